// platform/notice.h: telling the player, in the game's own window, that a state file was not kept.
#pragma once

#include "platform/notice_text.h"

#include <string>
#include <vector>

// The letter strip of the panel's heading (a-z, 20 x 22 each, on the panel's colour), and the
// picture of the panels' lettering (three bands of Allegro's bitmap-font grid, ASCII 32 to 126, in
// the colours of the text, a path and the call to press a key), set by the resource module above
// this layer once the pictures are loaded.
extern struct BITMAP* notice_letters;
extern struct BITMAP* notice_glyphs;

// Draws words in the game's letters (a-z; a space is half a letter wide), centred on x = centre,
// their top at y.
void draw_words(const std::string& words, int centre, int y);

// Draws a panel in the game's colours over the middle of the game's picture: the heading in the
// game's letters (a-z and spaces), the paragraphs below it, each wrapped to the panel's width (a
// path in gold, shortened to three lines), and a call to press a key; then waits for the key.
// Text that would not fit the picture is cut, so the heading and the key line always show.
// Whatever screen comes next draws itself whole. Returns false when the window was closed instead.
bool show_notice(const std::string& heading, const std::vector<std::string>& paragraphs);

struct BITMAP;

// A rectangle of the game's picture, in its pixels.
struct PictureArea {
    int x, y, width, height;
};

// While alive, a panel across area (the play screen's well) says that the game is paused, why,
// when it was not the P key, and which key goes on; dimmed (the next stone's box) is darkened as
// the area behind the panel is. Going, it puts back the picture it covered, exactly as it was.
class PausePanel
{
public:
    PausePanel(PauseCause cause, const PictureArea& area, const PictureArea& dimmed = {});
    ~PausePanel();
    PausePanel(const PausePanel&) = delete;
    PausePanel& operator=(const PausePanel&) = delete;

private:
    BITMAP* under_;
};

// What the player makes of a store that could not be done in time.
enum class Retry { again, give_up, closed };

// The panel for a store that another copy of the game kept waiting (or that failed otherwise, in a
// list with such a one): what (e.g. "Your result") is not stored yet, where and why, and that it is
// kept until the player chooses: Enter tries again, Escape gives it up. Other keys do nothing.
// closed when the window was closed instead.
Retry ask_to_try_again(const std::string& what, const std::vector<FileProblem>& problems);

// From now on, a wait of the calling thread for another copy's lock that lasts a second puts a
// panel over the picture that says so, until the wait ends and the picture comes back as it was.
void show_lock_waits();

// The paragraphs that tell what happened (intro), to which files, why, and what became of them
// (outro). unreadable says that each file is there but could not be read.

std::vector<std::string> file_problem_lines(const std::string& intro,
                                            const std::vector<FileProblem>& problems,
                                            bool unreadable, const std::string& outro);

// The panel for state files that could not be written: what (e.g. "Your result") was not stored,
// where, and why. unreadable says that the file is there but could not be read, and so was not
// written over.
bool tell_not_saved(const std::string& what, const std::vector<FileProblem>& problems,
                    bool unreadable = false);
