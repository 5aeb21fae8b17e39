// play/key_bindings.h: the play keys of the player's choosing, their file, and the mapping from a
// pressed key to what it does in play.
#pragma once

#include "play/play_input.h"

#include <array>
#include <string>
#include <vector>

// What a key can do in play. The order is the file's and the Controls screen's.
enum class Action { left, right, turn, drop, pause, end };
constexpr int kActions = 6;

// The action's name in the keys file ("left", "turn", ...).
const char* action_name(Action action);

// How soon a held Left or Right moves again, in milliseconds; the game's own delay is 44 ticks of
// 1/240 s. The repeat that follows stays one column a key window.
constexpr int kDesignDelayMs = 183;
constexpr int kMinDelayMs = 100;
constexpr int kMaxDelayMs = 400;
// The steps the Controls screen offers, the game's own among them.
constexpr int kDelaySteps[] = {100, 133, 150, 183, 217, 250, 300, 350, 400};
constexpr int kDelayStepCount = sizeof(kDelaySteps) / sizeof(kDelaySteps[0]);

// The delay in ticks of 1/240 s, rounded to the nearest: 183 ms is the game's 44 ticks.
constexpr int delay_ticks(int ms)
{
    return (ms * kTicksPerSecond + 500) / 1000;
}
static_assert(delay_ticks(kDesignDelayMs) == kShiftDelay, "the game's own delay, in either unit");

// The step of kDelaySteps nearest to ms.
int nearest_delay_step(int ms);

// Up to two keys an action, as the library's scancodes (0 where there is none), and the delay.
struct KeyBindings {
    std::array<std::array<int, 2>, kActions> keys;
    int delay_ms = kDesignDelayMs;

    const std::array<int, 2>& of(Action a) const { return keys[static_cast<int>(a)]; }
    std::array<int, 2>& of(Action a) { return keys[static_cast<int>(a)]; }
};

// Left, Right, Up or Space, Down, P, Escape, and 183 ms.
KeyBindings design_bindings();

bool operator==(const KeyBindings& a, const KeyBindings& b);

// The key's name as the file writes it (X's name, lower case), or "" for a key without one.
const char* key_name(int scancode);

// The scancode of a name as X names keys, in any case ("a", "Space", "KP_4", "Prior"), or 0.
int key_of_name(const std::string& name);

// F11 switches the screen wherever the game is, so no action may have it.
bool reserved_key(int scancode);

// The action a key is bound to, or -1.
int action_of_key(const KeyBindings& bindings, int scancode);

// The play key bits (PlayKey) of a pressed key under these bindings, or 0 for a key play does not
// use: an action's keys all act as its first design key did (Turn's as Up).
unsigned play_key(const KeyBindings& bindings, int scancode);

// Whether any of an action's keys is held, for the library's key-state array.
bool action_held(const KeyBindings& bindings, Action action, const volatile char* key_state);

// Reads the keys file's text. Lines that make sense are used, an action the file leaves out keeps
// its design keys, and every line or key set aside is described in set_aside, one line each.
KeyBindings read_keys_text(const std::string& text, std::vector<std::string>& set_aside);

// The file's text for these bindings: every action, then the delay.
std::string keys_text(const KeyBindings& bindings);

// Far more than any file the game writes: a longer line or file is not the game's.
constexpr std::size_t kKeysLineLimit = 120;
constexpr std::size_t kKeysFileLimit = 4096;
