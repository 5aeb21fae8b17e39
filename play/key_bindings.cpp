// play/key_bindings.cpp: the play keys of the player's choosing and their file.
#include "play/key_bindings.h"

#include "play/play_input.h"

// Only the scancodes: the logic core calls nothing of the library.
#include <allegro/keyboard.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace
{

// Indexed by the values of Action, so the order here must match that enum and kActionBits. The
// same words are looked up when the file is read and written out by keys_text(), and the reader
// lowers a word before comparing, so an entry must be lower case.
constexpr const char* kActionNames[kActions] = {"left", "right", "turn", "drop", "pause", "end"};

// The bit each action's keys set: what its first design key set, so the loop needs no change.
constexpr unsigned kActionBits[kActions] = {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeyP, kKeyEsc};

// X's key names for the keys the library tells apart, lower case. The first row of a scancode is
// the name the file is written with; later rows are other names X gives the same key.
struct KeyName {
    int scancode;
    const char* name;
};
// Searched from the top in both directions: key_name() takes a scancode's first row, key_of_name()
// any row whose name matches. So "Page_Up" is read as KEY_PGUP but written back as "prior". Names
// must be lower case, or the lowered word never matches.
constexpr KeyName kKeyNames[] = {
    {KEY_A, "a"},
    {KEY_B, "b"},
    {KEY_C, "c"},
    {KEY_D, "d"},
    {KEY_E, "e"},
    {KEY_F, "f"},
    {KEY_G, "g"},
    {KEY_H, "h"},
    {KEY_I, "i"},
    {KEY_J, "j"},
    {KEY_K, "k"},
    {KEY_L, "l"},
    {KEY_M, "m"},
    {KEY_N, "n"},
    {KEY_O, "o"},
    {KEY_P, "p"},
    {KEY_Q, "q"},
    {KEY_R, "r"},
    {KEY_S, "s"},
    {KEY_T, "t"},
    {KEY_U, "u"},
    {KEY_V, "v"},
    {KEY_W, "w"},
    {KEY_X, "x"},
    {KEY_Y, "y"},
    {KEY_Z, "z"},
    {KEY_0, "0"},
    {KEY_1, "1"},
    {KEY_2, "2"},
    {KEY_3, "3"},
    {KEY_4, "4"},
    {KEY_5, "5"},
    {KEY_6, "6"},
    {KEY_7, "7"},
    {KEY_8, "8"},
    {KEY_9, "9"},
    {KEY_0_PAD, "kp_0"},
    {KEY_1_PAD, "kp_1"},
    {KEY_2_PAD, "kp_2"},
    {KEY_3_PAD, "kp_3"},
    {KEY_4_PAD, "kp_4"},
    {KEY_5_PAD, "kp_5"},
    {KEY_6_PAD, "kp_6"},
    {KEY_7_PAD, "kp_7"},
    {KEY_8_PAD, "kp_8"},
    {KEY_9_PAD, "kp_9"},
    {KEY_F1, "f1"},
    {KEY_F2, "f2"},
    {KEY_F3, "f3"},
    {KEY_F4, "f4"},
    {KEY_F5, "f5"},
    {KEY_F6, "f6"},
    {KEY_F7, "f7"},
    {KEY_F8, "f8"},
    {KEY_F9, "f9"},
    {KEY_F10, "f10"},
    {KEY_F11, "f11"},
    {KEY_F12, "f12"},
    {KEY_ESC, "escape"},
    {KEY_TILDE, "grave"},
    {KEY_MINUS, "minus"},
    {KEY_EQUALS, "equal"},
    {KEY_BACKSPACE, "backspace"},
    {KEY_TAB, "tab"},
    {KEY_OPENBRACE, "bracketleft"},
    {KEY_CLOSEBRACE, "bracketright"},
    {KEY_ENTER, "return"},
    {KEY_COLON, "semicolon"},
    {KEY_QUOTE, "apostrophe"},
    {KEY_BACKSLASH, "backslash"},
    {KEY_BACKSLASH2, "less"},
    {KEY_COMMA, "comma"},
    {KEY_STOP, "period"},
    {KEY_SLASH, "slash"},
    {KEY_SPACE, "space"},
    {KEY_INSERT, "insert"},
    {KEY_DEL, "delete"},
    {KEY_HOME, "home"},
    {KEY_END, "end"},
    {KEY_PGUP, "prior"},
    {KEY_PGUP, "page_up"},
    {KEY_PGDN, "next"},
    {KEY_PGDN, "page_down"},
    {KEY_LEFT, "left"},
    {KEY_RIGHT, "right"},
    {KEY_UP, "up"},
    {KEY_DOWN, "down"},
    {KEY_SLASH_PAD, "kp_divide"},
    {KEY_ASTERISK, "kp_multiply"},
    {KEY_MINUS_PAD, "kp_subtract"},
    {KEY_PLUS_PAD, "kp_add"},
    {KEY_DEL_PAD, "kp_decimal"},
    {KEY_ENTER_PAD, "kp_enter"},
    {KEY_PRTSCR, "print"},
    {KEY_PAUSE, "pause"},
    {KEY_LSHIFT, "shift_l"},
    {KEY_RSHIFT, "shift_r"},
    {KEY_LCONTROL, "control_l"},
    {KEY_RCONTROL, "control_r"},
    {KEY_ALT, "alt_l"},
    {KEY_ALTGR, "alt_r"},
    {KEY_ALTGR, "iso_level3_shift"},
    {KEY_LWIN, "super_l"},
    {KEY_RWIN, "super_r"},
    {KEY_MENU, "menu"},
    {KEY_SCRLOCK, "scroll_lock"},
    {KEY_NUMLOCK, "num_lock"},
    {KEY_CAPSLOCK, "caps_lock"},
};

std::string lower(std::string s)
{
    for (char& c : s) {
        // The cast to unsigned char matters: std::tolower is undefined for the negative values a
        // plain char can hold with bytes above 127.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// A word of the file as the player is shown it: bytes that are not printable become "?".
std::string shown(const std::string& word)
{
    std::string s = word;
    for (char& c : s) {
        if (!std::isprint(static_cast<unsigned char>(c))) {
            c = '?';
        }
    }
    return s;
}

int action_index(const std::string& name)
{
    for (int a = 0; a < kActions; ++a) {
        if (name == kActionNames[a]) {
            return a;
        }
    }
    return -1;
}

// One action's line as the file gave it, before the keys are checked against each other.
struct Wanted {
    // An index into kActionNames and KeyBindings::keys.
    int action;
    // One or two scancodes, none of them 0 or reserved, since a line left with no usable key is
    // never stored. The same key may stand here twice.
    std::vector<int> keys;
    std::string line;
};

bool bound(const KeyBindings& b, int scancode)
{
    return action_of_key(b, scancode) >= 0;
}

} // namespace

const char* action_name(Action action)
{
    return kActionNames[static_cast<int>(action)];
}

// Returns an index into kDelaySteps, not milliseconds. The strict comparison gives a tie to the
// shorter delay: 275 is 25 from both 250 and 300, and the result is 5, the index of 250. Values
// outside the range end at the first or last step.
int nearest_delay_step(int ms)
{
    int best = 0;
    for (int i = 1; i < kDelayStepCount; ++i) {
        if (std::abs(kDelaySteps[i] - ms) < std::abs(kDelaySteps[best] - ms)) {
            best = i;
        }
    }
    return best;
}

KeyBindings design_bindings()
{
    KeyBindings b;
    b.keys = {{{KEY_LEFT, 0},
               {KEY_RIGHT, 0},
               {KEY_UP, KEY_SPACE},
               {KEY_DOWN, 0},
               {KEY_P, 0},
               {KEY_ESC, 0}}};
    return b;
}

// The order of the two slots counts: Up then Space differs from Space then Up, though both play
// alike.
bool operator==(const KeyBindings& a, const KeyBindings& b)
{
    return a.keys == b.keys && a.delay_ms == b.delay_ms;
}

const char* key_name(int scancode)
{
    for (const KeyName& k : kKeyNames) {
        if (k.scancode == scancode) {
            return k.name;
        }
    }
    return "";
}

int key_of_name(const std::string& name)
{
    const std::string wanted = lower(name);
    for (const KeyName& k : kKeyNames) {
        if (wanted == k.name) {
            return k.scancode;
        }
    }
    return 0;
}

bool reserved_key(int scancode)
{
    return scancode == KEY_F11;
}

int action_of_key(const KeyBindings& bindings, int scancode)
{
    for (int a = 0; a < kActions; ++a) {
        for (int k : bindings.keys[a]) {
            // An empty slot holds 0, so without the first test scancode 0 would be found in the
            // first action with a free slot.
            if (k != 0 && k == scancode) {
                return a;
            }
        }
    }
    return -1;
}

unsigned play_key(const KeyBindings& bindings, int scancode)
{
    const int a = action_of_key(bindings, scancode);
    return a < 0 ? 0 : kActionBits[a];
}

bool action_held(const KeyBindings& bindings, Action action, const volatile char* key_state)
{
    for (int k : bindings.of(action)) {
        // The array is indexed by scancode; empty slots are skipped so that key_state[0] is never
        // taken for a held key.
        if (k != 0 && key_state[k]) {
            return true;
        }
    }
    return false;
}

namespace
{

// What the file asks for: the actions it names, each with the keys its line gave, and the delay.
struct Asked {
    std::vector<Wanted> wanted;
    int delay_ms = kDesignDelayMs;
};

// The delay's line: one number of milliseconds in the delays offered.
bool read_delay(const std::vector<std::string>& rest, int& delay_ms)
{
    char* end = nullptr;
    const long ms = rest.size() == 1 ? std::strtol(rest[0].c_str(), &end, 10) : 0;
    if (rest.size() != 1 || *end != '\0' || ms < kMinDelayMs || ms > kMaxDelayMs) {
        return false;
    }
    delay_ms = static_cast<int>(ms);
    return true;
}

// One line of the file into asked; what of it makes no sense is told in set_aside, after where
// ("line 3").
void parse_line(const std::string& line, const std::string& where, Asked& asked,
                std::vector<std::string>& set_aside)
{
    if (line.size() > kKeysLineLimit) {
        set_aside.push_back(where + " is too long");
        return;
    }
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') {
        return; // blank lines and comments
    }
    std::vector<std::string> rest;
    for (std::string w; words >> w;) {
        rest.push_back(w);
    }
    const std::string what = lower(first);
    if (what == "delay") {
        if (!read_delay(rest, asked.delay_ms)) {
            set_aside.push_back(where + ": the delay is a number of milliseconds from " +
                                std::to_string(kMinDelayMs) + " to " + std::to_string(kMaxDelayMs));
        }
        return;
    }
    const int a = action_index(what);
    if (a < 0) {
        set_aside.push_back(where + ": no action is called \"" + shown(first) + "\"");
        return;
    }
    if (rest.empty() || rest.size() > 2) {
        set_aside.push_back(where + ": " + what + " takes one or two keys");
        return;
    }
    Wanted w{a, {}, where};
    for (const std::string& name : rest) {
        const int k = key_of_name(name);
        if (k == 0) {
            set_aside.push_back(where + ": no key is called \"" + shown(name) + "\"");
        } else if (reserved_key(k)) {
            set_aside.push_back(where + ": F11 switches the screen and cannot be bound");
        } else {
            w.keys.push_back(k);
        }
    }
    bool again = false;
    for (const Wanted& before : asked.wanted) {
        again = again || before.action == a;
    }
    if (again) {
        set_aside.push_back(where + ": " + what + " was given its keys above");
    } else if (!w.keys.empty()) {
        asked.wanted.push_back(w);
    }
}

// Parsing: every line that makes sense, each action named once, and the delay.
Asked parse_keys_text(const std::string& text, std::vector<std::string>& set_aside)
{
    Asked asked;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        parse_line(line, "line " + std::to_string(number), asked, set_aside);
    }
    return asked;
}

// One try at the bindings: the design's keys for the actions not named, and for each named one in
// the file's order the keys that no action holds yet. A named action left with no key is named no
// more, with the reason in dropped, and the try fails: the next one leaves it its own keys.
bool try_bindings(const Asked& asked, std::vector<bool>& named, KeyBindings& b,
                  std::vector<std::string>& conflicts, std::vector<std::string>& dropped)
{
    b = design_bindings();
    b.delay_ms = asked.delay_ms;
    for (int a = 0; a < kActions; ++a) {
        if (named[a]) {
            b.keys[a] = {0, 0};
        }
    }
    conflicts.clear();
    bool settled = true;
    for (const Wanted& w : asked.wanted) {
        if (!named[w.action]) {
            continue;
        }
        int slot = 0;
        std::vector<std::string> refused;
        for (int k : w.keys) {
            if (bound(b, k)) {
                refused.push_back(std::string(key_name(k)) + " is bound to " +
                                  kActionNames[action_of_key(b, k)] + " already");
            } else {
                b.keys[w.action][slot++] = k;
            }
        }
        if (slot == 0) {
            dropped.push_back(w.line + ": " + kActionNames[w.action] + " keeps its own keys, as " +
                              refused[0]);
            named[w.action] = false;
            settled = false;
        } else {
            for (const std::string& r : refused) {
                conflicts.push_back(w.line + ": " + r);
            }
        }
    }
    return settled;
}

// Settling: the actions the file leaves out keep their design keys, which no line may take. A
// named action left with no key of its own is left out too, and so is tried again until none is:
// every action always has a key.
KeyBindings settle_keys(const Asked& asked, std::vector<std::string>& set_aside)
{
    std::vector<bool> named(kActions, false);
    for (const Wanted& w : asked.wanted) {
        named[w.action] = true;
    }
    KeyBindings b;
    std::vector<std::string> conflicts;
    std::vector<std::string> dropped;
    // A failed try names one action fewer, so there are at most kActions + 1.
    while (!try_bindings(asked, named, b, conflicts, dropped)) {
    }
    set_aside.insert(set_aside.end(), conflicts.begin(), conflicts.end());
    set_aside.insert(set_aside.end(), dropped.begin(), dropped.end());
    return b;
}

} // namespace

KeyBindings read_keys_text(const std::string& text, std::vector<std::string>& set_aside)
{
    return settle_keys(parse_keys_text(text, set_aside), set_aside);
}

// The text reads back through read_keys_text() to the same bindings, provided each action has a
// key and each key a row in kKeyNames. Turn's design keys give "turn up space".
std::string keys_text(const KeyBindings& bindings)
{
    std::string text = "# Brondel's play keys: an action, then one or two of X's key names.\n";
    for (int a = 0; a < kActions; ++a) {
        text += kActionNames[a];
        for (int k : bindings.keys[a]) {
            if (k != 0) {
                text += std::string(" ") + key_name(k);
            }
        }
        text += "\n";
    }
    text += "# How soon a held left or right repeats, in milliseconds (" +
            std::to_string(kMinDelayMs) + " to " + std::to_string(kMaxDelayMs) + ").\n";
    text += "delay " + std::to_string(bindings.delay_ms) + "\n";
    return text;
}
