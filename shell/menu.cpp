// shell/menu.cpp: the main menu.
#include "shell/menu.h"

#include "base/resources.h"
#include "platform/keys.h"
#include "platform/waits.h"

#include <allegro.h>

// Shows the main menu and turns keys into a moved highlight or a next screen. init_menu paints the
// background and places the highlight, then start_menu has run_key_steps work through
// menu_key_step. The highlight is held twice, in the global menu's point and in the caller's n, so
// start_menu needs both to agree already.
Menu::Menu(int last_point, int point) : Brondel(), point(point), last_point(last_point) {}

void Menu::redraw()
{
    for (int i = 0; i <= last_point; ++i) {
        draw_sprite(screen, imenu[2 * i + (i == point ? 1 : 0)], 0, 139 + 50 * i);
    }
    pause_ms(60);
}

int Menu::point_down()
{
    point = point == last_point ? 0 : point + 1;
    redraw();
    return point;
}

int Menu::point_up()
{
    point = point == 0 ? last_point : point - 1;
    redraw();
    return point;
}

int Menu::set_point(int n)
{
    // Going through n - 1 lets point_down do the drawing; n = 0 passes through -1.
    point = n - 1;
    return point_down();
}

Next init_menu(int n)
{
    draw_sprite(screen, background, 0, 0);
    menu.set_point(n);
    return start_menu(n);
}

std::optional<Next> menu_key_step(int& n)
{
    if (step_key(KEY_DOWN)) {
        n = menu.point_down();
    }
    if (step_key(KEY_UP)) {
        n = menu.point_up();
    }
    // Only the main Enter key chooses; the keypad's is not tested.
    const bool choose = step_key(KEY_ENTER) || step_key(KEY_SPACE);
    // n already includes a move made in this same step, so Down and Enter together on item 0 open
    // item 1.
    if (choose && n == 0) {
        return Next{Screen::play, 0};
    }
    if (choose && n == 1) {
        return Next{Screen::highscore, 0};
    }
    if (choose && n == 2) {
        return Next{Screen::credits, 0};
    }
    if (choose && n == 3) {
        return Next{Screen::settings, 0};
    }
    // Escape leaves from whichever item is highlighted, but a choice of items 0 to 3 has returned
    // before it is tested.
    if ((choose && n == 4) || step_key(KEY_ESC)) {
        return Next{Screen::quit, 0};
    }
    return std::nullopt;
}

Next start_menu(int n)
{
    return run_key_steps(menu_key_step, n);
}
