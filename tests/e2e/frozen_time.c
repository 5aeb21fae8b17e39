/* tests/e2e/frozen_time.c: preloaded into the game by the harness, so that time(NULL) returns
 * BRONDEL_FROZEN_TIME (seconds since 1970) and every srand(time(NULL)) gets a known seed.
 * libfaketime cannot do this: it freezes gettimeofday too, on which Allegro's timer thread and
 * rest() depend, and the intro then never ends. Only time() is replaced here. */
#include <stdlib.h>
#include <time.h>

time_t time(time_t* result)
{
    const char* frozen = getenv("BRONDEL_FROZEN_TIME");
    const time_t now = frozen ? (time_t)strtoll(frozen, NULL, 10) : 0;
    if (result) {
        *result = now;
    }
    return now;
}
