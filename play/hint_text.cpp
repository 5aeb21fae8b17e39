// play/hint_text.cpp: the words of the play screen's hint.
#include "play/hint_text.h"

// Only the scancodes: the logic core calls nothing of the library.
#include <allegro/keyboard.h>

#include <cctype>
#include <vector>

namespace
{

// The keys whose X name would read poorly in a line of prose; any other key shows its X name with
// a capital ("Home", "F5"), and a letter as its capital alone.
struct Label {
    int scancode;
    const char* label;
};
constexpr Label kLabels[] = {
    {KEY_LEFT, "\u2190"},      {KEY_RIGHT, "\u2192"},
    {KEY_UP, "\u2191"},        {KEY_DOWN, "\u2193"},
    {KEY_ESC, "Esc"},          {KEY_ENTER, "Enter"},
    {KEY_TILDE, "`"},          {KEY_MINUS, "-"},
    {KEY_EQUALS, "="},         {KEY_OPENBRACE, "["},
    {KEY_CLOSEBRACE, "]"},     {KEY_COLON, ";"},
    {KEY_QUOTE, "'"},          {KEY_BACKSLASH, "\\"},
    {KEY_BACKSLASH2, "<"},     {KEY_COMMA, ","},
    {KEY_STOP, "."},           {KEY_SLASH, "/"},
    {KEY_DEL, "Del"},          {KEY_INSERT, "Ins"},
    {KEY_PGUP, "PgUp"},        {KEY_PGDN, "PgDn"},
    {KEY_SLASH_PAD, "KP /"},   {KEY_ASTERISK, "KP *"},
    {KEY_MINUS_PAD, "KP -"},   {KEY_PLUS_PAD, "KP +"},
    {KEY_DEL_PAD, "KP ."},     {KEY_ENTER_PAD, "KP Enter"},
    {KEY_LSHIFT, "Shift"},     {KEY_RSHIFT, "R Shift"},
    {KEY_LCONTROL, "Ctrl"},    {KEY_RCONTROL, "R Ctrl"},
    {KEY_ALT, "Alt"},          {KEY_ALTGR, "AltGr"},
    {KEY_LWIN, "Super"},       {KEY_RWIN, "R Super"},
    {KEY_PRTSCR, "Print"},     {KEY_SCRLOCK, "Scroll Lock"},
    {KEY_NUMLOCK, "Num Lock"}, {KEY_CAPSLOCK, "Caps Lock"},
};

constexpr const char* kWords[kActions] = {"move", "move", "turn", "drop", "pause", "end"};

struct Group {
    std::vector<std::string> keys;
    const char* word;
};

std::string line(const std::vector<Group>& groups, const std::string& gap)
{
    std::string s;
    for (const Group& g : groups) {
        if (!s.empty()) {
            s += gap;
        }
        for (const std::string& k : g.keys) {
            s += k + " ";
        }
        s += g.word;
    }
    return s;
}

// The name a letter shorter, its cut marked with a full stop ("Backspace", "Backspa.", "Backsp.");
// false for a name of four characters or fewer, which a cut would hardly shorten ("Esc", "PgUp",
// "KP .", "Scr."), and for an arrow.
bool cut(std::string& label)
{
    for (const char c : label) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    if (label.size() <= 4) {
        return false;
    }
    // The full stop takes the place of the last letter kept, or of the one before it.
    std::string kept = label.substr(0, label.size() - 2);
    while (!kept.empty() && kept.back() == ' ') {
        kept.pop_back();
    }
    if (kept.empty()) {
        return false;
    }
    label = kept + ".";
    return true;
}

// Cuts the widest name that can still lose a letter; false when none can.
bool cut_widest(std::vector<Group>& groups, const TextWidth& width)
{
    std::string* widest = nullptr;
    for (Group& g : groups) {
        for (std::string& k : g.keys) {
            std::string shorter = k;
            if (cut(shorter) && (!widest || width(k) > width(*widest))) {
                widest = &k;
            }
        }
    }
    return widest && cut(*widest);
}

} // namespace

std::string hint_key_label(int scancode)
{
    for (const Label& l : kLabels) {
        if (l.scancode == scancode) {
            return l.label;
        }
    }
    std::string name = key_name(scancode);
    if (name.rfind("kp_", 0) == 0) {
        return "KP " + name.substr(3);
    }
    if (!name.empty()) {
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

std::string hint_text(const KeyBindings& bindings, const TextWidth& width, int room)
{
    std::vector<Group> groups;
    for (int a = 0; a < kActions; ++a) {
        const std::string label = hint_key_label(bindings.keys[a][0]);
        if (label.empty()) {
            continue;
        }
        // Right shares its word with Left, when Left is shown.
        if (a == 1 && !groups.empty()) {
            groups.back().keys.push_back(label);
        } else {
            groups.push_back({{label}, kWords[a]});
        }
    }
    if (width(line(groups, "   ")) <= room) {
        return line(groups, "   ");
    }
    // Gaps of two still part the actions clearly; names cut to fit with them read better than
    // whole names run together.
    for (const char* gap : {"  ", " "}) {
        do {
            if (width(line(groups, gap)) <= room) {
                return line(groups, gap);
            }
        } while (cut_widest(groups, width));
    }
    return line(groups, " ");
}
