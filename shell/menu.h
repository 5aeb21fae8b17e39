// shell/menu.h: the main menu's highlight, its screen and its key step.
#pragma once

#include "base/brondel.h"
#include "base/screen.h"

#include <optional>

// The highlighted item of the main menu: 0 play, 1 highscores, 2 credits, 3 settings, 4 exit.
// Item i is drawn at (0, 139 + 50 i) with imenu[2 i], or imenu[2 i + 1] when highlighted.
class Menu : public Brondel
{
public:
    Menu(int last_point, int point);

    int point_down();     // next item, wrapping to 0; redraws
    int point_up();       // previous item, wrapping to the last; redraws
    int set_point(int n); // highlights item n; redraws

    int point;
    int last_point;

private:
    void redraw(); // all items, then the 60 ms pause that drops held-key repeats
};

// Draws the menu screen with item n highlighted and runs it.
Next init_menu(int n);

// Runs the menu with item n highlighted (already drawn) until a key hands over.
Next start_menu(int n);

// One key step, after the wait: tests key[] in the menu's order. Returns the next screen when a
// key hands over, nothing when the menu waits for the next key; n follows the highlight.
std::optional<Next> menu_key_step(int& n);

extern Menu menu; // the main menu's highlight
