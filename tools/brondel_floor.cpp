// tools/brondel_floor.cpp: a window of the library that does nothing: the library, the keyboard,
// the 400x500 16-bit window, the sound and the timer, each started as the game starts them, then a
// sleep in the kernel. What it costs is what the game pays the library before doing anything;
// tools/bench-idle measures the game against it.
#include "tools/game_start.h"

#include <allegro.h>

#include <unistd.h>

int main()
{
    if (!start_as_the_game("brondel_floor", "Brondel floor")) {
        return 1;
    }
    install_timer();
    for (;;) {
        pause();
    }
}
END_OF_MAIN()
