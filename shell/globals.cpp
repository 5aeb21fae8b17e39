// shell/globals.cpp: one translation unit for all five objects, so their order is fixed.
#include "shell/globals.h"

Brondel brondel;
Menu menu(4, 0);
Sounds sounds(4);
Settings settings(5);
Play play;
