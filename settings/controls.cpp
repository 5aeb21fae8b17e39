// settings/controls.cpp: the Controls screen.
#include "settings/controls.h"

#include "play/player_keys.h"
#include "platform/keys.h"
#include "platform/notice.h"
#include "platform/waits.h"
#include "base/resources.h"

#include <allegro.h>

#include <atomic>
#include <string>

namespace
{

// Items 0..5 are the actions, in the order of Action, 6 the delay, then the game's own keys and
// Back. Each item's label is icontrols[2 i], or the picture after it when highlighted.
constexpr int kDelayItem = kActions;
constexpr int kDesignItem = kActions + 1;
constexpr int kBackItem = kActions + 2;
constexpr int kItemY[] = {84, 118, 152, 186, 220, 254, 288, 334, 374};
static_assert(sizeof(kItemY) / sizeof(kItemY[0]) == kBackItem + 1, "a place for every item");

// The keys' cells, and the delay's value on its row.
constexpr int kCellX[2] = {180, 282};
constexpr int kCellTop = 4; // below the row's top
constexpr int kCellW = 98, kCellH = 26;

// The lines of controls_messages, 26 high, shown at (0, 420).
constexpr int kMessageY = 420, kMessageW = 400, kMessageH = 26;
constexpr int kNoMessage = 0;
constexpr int kFirstKeyMessage = 1;             // + the action
constexpr int kSecondKeyMessage = 1 + kActions; // after the first key
constexpr int kRefusedMessage = 2 + kActions;   // + the action that has the key
constexpr int kRestoredMessage = 2 + 2 * kActions;

constexpr int kUpPause = 60;      // as on the settings screen
constexpr int kChangePause = 100; // after a change; keys pressed meanwhile are dropped
constexpr int kSettingsControlsItem = 4;

// The keys as the visit found them: leaving writes the file only when they changed.
KeyBindings on_entry;

void draw_item(int i, bool highlighted)
{
    draw_sprite(screen, icontrols[2 * i + (highlighted ? 1 : 0)], 0, kItemY[i]);
    if (i < kActions) {
        for (int slot = 0; slot < 2; ++slot) {
            const int k = player_keys.keys[i][slot];
            // A key without a name has no cell of its own: it shows as the dash of no key.
            const int cell = key_name(k)[0] != '\0' ? k : 0;
            blit(controls_keys, screen, 0, kCellH * cell, kCellX[slot], kItemY[i] + kCellTop,
                 kCellW, kCellH);
        }
    }
    if (i == kDelayItem) {
        draw_sprite(screen, controls_delay[nearest_delay_step(player_keys.delay_ms)], kCellX[0],
                    kItemY[i]);
    }
}

void show_message(int m)
{
    blit(controls_messages, screen, 0, kMessageH * m, 0, kMessageY, kMessageW, kMessageH);
}

// The first key pressed while a binding waits, told by the keyboard thread, or -1.
std::atomic<int> caught_scancode{-1};

// Alt is left out, as Alt+Enter switches the screen wherever the game is; the keys file can
// still bind it.
void catch_press(int scancode, bool pressed)
{
    int none = -1;
    if (pressed && scancode != KEY_ALT && scancode != KEY_ALTGR) {
        caught_scancode.compare_exchange_strong(none, scancode);
    }
}

bool caught()
{
    return caught_scancode >= 0;
}

// Waits for the next press, the ones still held not counting; -1 when the window was closed. The
// press is caught as the keyboard tells it, so a key with no character (Shift, Control) counts
// too; the library's own wait, where the keyboard's events are not followed, sees only the others.
int next_scancode()
{
    hold_back_keys();
    if (!key_events_followed()) {
        return wait_key() < 0 ? -1 : waited_scancode();
    }
    caught_scancode = -1;
    key_listener = catch_press;
    while (!caught() && !window_closed()) {
        sleep_until(caught, 1000);
    }
    key_listener = nullptr;
    // The key's character, if it has one, must not end the screen's next wait.
    clear_keybuf();
    return window_closed() ? -1 : caught_scancode.load();
}

// Binds the action's keys from the next presses: the first replaces its keys, a second joins it.
// Escape keeps what the action has, and a key of another action is refused with a word.
void bind(int action)
{
    show_message(kFirstKeyMessage + action);
    const int first = next_scancode();
    if (first < 0 || first == KEY_ESC || key_name(first)[0] == '\0') {
        show_message(kNoMessage);
        return;
    }
    const int owner = action_of_key(player_keys, first);
    if (owner >= 0 && owner != action) {
        show_message(kRefusedMessage + owner);
        return;
    }
    player_keys.keys[action] = {first, 0};
    draw_item(action, true);
    show_message(kSecondKeyMessage);
    const int second = next_scancode();
    if (second < 0 || second == KEY_ESC || second == first || key_name(second)[0] == '\0') {
        show_message(kNoMessage);
        return;
    }
    const int other = action_of_key(player_keys, second);
    if (other >= 0) {
        show_message(kRefusedMessage + other);
        return;
    }
    player_keys.keys[action][1] = second;
    draw_item(action, true);
    show_message(kNoMessage);
}

void step_delay(int point, int by)
{
    const int step = nearest_delay_step(player_keys.delay_ms) + by;
    if (step >= 0 && step < kDelayStepCount) {
        player_keys.delay_ms = kDelaySteps[step];
        draw_item(point, true);
    }
    pause_ms(kChangePause);
}

void move_to(int& point, int to)
{
    draw_item(point, false);
    point = to;
    draw_item(point, true);
    show_message(kNoMessage);
}

Next start_controls(int point)
{
    return run_key_steps(controls_key_step, point, save_controls);
}

} // namespace

void save_controls()
{
    if (player_keys == on_entry) {
        return;
    }
    int error = 0;
    static std::string path;
    path = keys_file_path();
    if (save_player_keys(error)) {
        on_entry = player_keys;
    } else if (!window_closed()) {
        tell_not_saved("Your keys", {{path.c_str(), error}});
    }
}

Next init_controls()
{
    on_entry = player_keys;
    draw_sprite(screen, background_controls, 0, 0);
    for (int i = 0; i <= kBackItem; ++i) {
        draw_item(i, i == 0);
    }
    return start_controls(0);
}

std::optional<Next> controls_key_step(int& point)
{
    if (step_key(KEY_DOWN)) {
        move_to(point, point == kBackItem ? 0 : point + 1);
    }
    if (step_key(KEY_UP)) {
        move_to(point, point == 0 ? kBackItem : point - 1);
        pause_ms(kUpPause);
    }
    const bool choose = step_key(KEY_ENTER) || step_key(KEY_SPACE);
    if (point == kDelayItem && step_key(KEY_LEFT)) {
        step_delay(point, -1);
    }
    if (point == kDelayItem && step_key(KEY_RIGHT)) {
        step_delay(point, 1);
    }
    if (step_key(KEY_ESC) || (step_key(KEY_ENTER) && point == kBackItem)) {
        save_controls();
        return Next{Screen::settings, kSettingsControlsItem};
    }
    if (choose && point < kActions) {
        bind(point);
        // The keys just bound may be held still: they act on this screen only when pressed again.
        hold_back_keys();
    }
    if (choose && point == kDesignItem) {
        const KeyBindings design = design_bindings();
        player_keys = design;
        for (int i = 0; i <= kDelayItem; ++i) {
            draw_item(i, false);
        }
        show_message(kRestoredMessage);
        pause_ms(kChangePause);
    }
    return std::nullopt;
}
