// base/screen.cpp: the key loop that the screens of items share.
#include "base/screen.h"

#include "platform/keys.h"

Next run_key_steps(std::optional<Next> (*step)(int& point), int point, void (*on_close)())
{
    for (;;) {
        if (wait_key() < 0) {
            if (on_close) {
                on_close();
            }
            return Next{Screen::quit, 0};
        }
        if (std::optional<Next> next = step(point)) {
            return *next;
        }
    }
}
