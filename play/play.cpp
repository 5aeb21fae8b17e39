// play/play.cpp: placeholder until the game lands.
#include "play/play.h"

Play::Play() : Brondel() {}
