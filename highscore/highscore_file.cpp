// highscore/highscore_file.cpp: placeholder until the table lands.
#include "highscore/highscore_file.h"

void ensure_highscore_file() {}
