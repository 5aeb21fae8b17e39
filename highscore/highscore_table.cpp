// highscore/highscore_table.cpp: placeholder until the table lands.
#include "play/play.h"

int Play::is_highscore_valid()
{
    return 1;
}

void Play::set_best_score() {}

int Play::is_new_highscore()
{
    return 0;
}

void Play::output_highscore() {}
