// base/screen.h: how one screen hands over to the next.
#pragma once

#include <optional>

// The screens of the game. A screen function never starts the next screen itself: it returns it
// to the loop in init_game, so the call depth stays the same however long the game runs.
enum class Screen { menu, play, highscore, credits, settings, controls, new_highscore, quit };

struct Next {
    Screen screen;
    int item; // for Screen::menu and Screen::settings: the item to highlight
};

inline bool operator==(const Next& a, const Next& b)
{
    return a.screen == b.screen && (a.screen != Screen::menu || a.item == b.item);
}

// Runs a screen of items chosen with keys (the menu, the settings): waits for a key, then runs
// step, which follows the highlight in point, until step hands over. When the window is closed
// instead, on_close runs first (when given) and the game quits.
Next run_key_steps(std::optional<Next> (*step)(int& point), int point,
                   void (*on_close)() = nullptr);
