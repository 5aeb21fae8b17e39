// platform/notice.cpp: the panels that tell the player what happened: a file not kept, a pause.
#include "platform/notice.h"

#include "platform/keys.h"
#include "platform/monitor_layout.h"
#include "platform/session_end.h"
#include "store/safe_file.h"
#include "platform/window_scale.h"

#include <allegro.h>

#include <algorithm>
#include <thread>

namespace
{

// The panel takes the look of the highscore table: a dark blue field inside a lavender frame with
// round corners. The field is the letter strip's own background, read from the strip, so that the
// heading's letters and the text's glyphs sit on it without a seam.
constexpr int kFrame[] = {90, 101, 173};

// Laid out on the game's picture, whatever the window's scale.
constexpr int kPanelX = 16;
constexpr int kPanelWidth = kPictureWidth - 2 * kPanelX;
constexpr int kFrameWidth = 2;
constexpr int kCorner = 10;
constexpr int kPad = 16;
constexpr int kLetterWidth = 20; // notice_letters: 20 x 22 per letter
constexpr int kLetterHeight = 22;
constexpr int kParagraphGap = 6;     // more room where a new paragraph starts
constexpr int kGap = 16;             // between the heading, the text and the hint
constexpr int kShade[] = {8, 6, 24}; // the screen behind the panel is darkened towards this
constexpr int kShadeAlpha = 160;

// A path takes at most this many lines; a longer one loses its middle.
constexpr std::size_t kPathLines = 3;

constexpr int kPausePad = 12; // the pause panel's room inside the area it covers

// The bands of notice_glyphs, one for each colour the panels write in.
enum class Ink { text, path, hint };
constexpr int kInks = 3;

// The panels' lettering in one colour: a font made from its band of notice_glyphs, drawn in the
// glyphs' own colours; the library's font in white where that font cannot be made.
struct Lettering {
    FONT* font;
    int colour;
};

Lettering lettering(Ink ink)
{
    static FONT* fonts[kInks] = {};
    static bool made = false;
    if (!made && notice_glyphs) {
        made = true;
        const int band = (notice_glyphs->h - 1) / kInks;
        for (int i = 0; i < kInks; ++i) {
            // Each band with the yellow lines above and below it, as the grid's reader wants.
            if (BITMAP* part =
                    create_sub_bitmap(notice_glyphs, 0, i * band, notice_glyphs->w, band + 1)) {
                fonts[i] = grab_font_from_bitmap(part);
                destroy_bitmap(part);
            }
        }
    }
    FONT* f = fonts[static_cast<int>(ink)];
    return f ? Lettering{f, -1} : Lettering{font, makecol(255, 255, 255)};
}

int line_height()
{
    return text_height(lettering(Ink::text).font) + 1;
}

int char_width(const std::string& character)
{
    return text_length(lettering(Ink::text).font, character.c_str());
}

struct Line {
    std::string text;
    bool path;
    int top; // from the top of the text
};

int colour(const int (&rgb)[3])
{
    return makecol(rgb[0], rgb[1], rgb[2]);
}

void round_rect(BITMAP* bmp, int x1, int y1, int x2, int y2, int r, int c)
{
    rectfill(bmp, x1 + r, y1, x2 - r, y2, c);
    rectfill(bmp, x1, y1 + r, x2, y2 - r, c);
    circlefill(bmp, x1 + r, y1 + r, r, c);
    circlefill(bmp, x2 - r, y1 + r, r, c);
    circlefill(bmp, x1 + r, y2 - r, r, c);
    circlefill(bmp, x2 - r, y2 - r, r, c);
}

} // namespace

BITMAP* notice_letters = nullptr;
BITMAP* notice_glyphs = nullptr;

void draw_words(const std::string& words, int centre, int y)
{
    // The strip has no space: a gap of half a letter stands for one.
    int width = 0;
    for (const char c : words) {
        width += c == ' ' ? kLetterWidth / 2 : kLetterWidth;
    }
    int x = centre - width / 2;
    for (const char c : words) {
        if (c >= 'a' && c <= 'z') {
            blit(notice_letters, screen, kLetterWidth * (c - 'a'), 0, x, y, kLetterWidth,
                 kLetterHeight);
        }
        x += c == ' ' ? kLetterWidth / 2 : kLetterWidth;
    }
}

namespace
{

// A panel of the given width (in pixels, from left) centred in the band from top to top + room of
// the picture, with its heading in the game's letters, the paragraphs (a path in gold, never more
// than kPathLines lines) and the key line. Lines that would not fit the band are left out, the
// last kept one ending in "...", so the heading and the key line always show.
void draw_panel(int left, int width, int pad, int top, int room, const std::string& heading,
                const std::vector<std::string>& paragraphs, const std::string& hint)
{
    const int line_width = width - 2 * pad;
    const int line_step = line_height();
    const std::vector<std::string> hint_lines = wrap_text(hint, line_width, char_width);
    const int hint_height = static_cast<int>(hint_lines.size()) * line_step;
    const int frame_height = 2 * pad + kLetterHeight + kGap + hint_height;
    // Room for the text, with the gap that parts it from the key line.
    const int text_room = room - frame_height - kGap;
    std::vector<Line> lines;
    int text_height = 0;
    bool cut = false;
    for (const std::string& paragraph : paragraphs) {
        // A paragraph that starts with "~" or "/" is a path, and stands out in gold.
        const bool path = !paragraph.empty() && (paragraph[0] == '~' || paragraph[0] == '/');
        bool first = true;
        for (std::string& text : wrap_text(
                 path ? shorten_path(paragraph, line_width, kPathLines, char_width) : paragraph,
                 line_width, char_width)) {
            const int line_top = text_height + (first && !lines.empty() ? kParagraphGap : 0);
            if (line_top + line_step > text_room) {
                cut = true;
                break;
            }
            lines.push_back({std::move(text), path, line_top});
            text_height = line_top + line_step;
            first = false;
        }
        if (cut) {
            break;
        }
    }
    if (cut && !lines.empty()) {
        std::string& last = lines.back().text;
        while (!last.empty() && text_width(last + "...", char_width) > line_width) {
            last.pop_back();
        }
        last += "...";
    }
    const int text_block = lines.empty() ? 0 : text_height + kGap;
    const int height = frame_height + text_block;
    const int panel_top = top + (room - height) / 2;
    const int right = left + width - 1;
    const int centre = left + width / 2;

    round_rect(screen, left, panel_top, right, panel_top + height - 1, kCorner, colour(kFrame));
    round_rect(screen, left + kFrameWidth, panel_top + kFrameWidth, right - kFrameWidth,
               panel_top + height - 1 - kFrameWidth, kCorner - kFrameWidth,
               getpixel(notice_letters, 0, 0));

    int y = panel_top + pad;
    draw_words(heading, centre, y);
    y += kLetterHeight + kGap;
    for (const Line& line : lines) {
        const Lettering l = lettering(line.path ? Ink::path : Ink::text);
        textout_centre_ex(screen, l.font, line.text.c_str(), centre, y + line.top, l.colour, -1);
    }
    y += text_block;
    const Lettering hint_lettering = lettering(Ink::hint);
    for (const std::string& text : hint_lines) {
        textout_centre_ex(screen, hint_lettering.font, text.c_str(), centre, y,
                          hint_lettering.colour, -1);
        y += line_step;
    }
}

// Darkens a part of the picture, so the panel over it stands out and what it is about stays in
// view.
void shade(int x, int y, int w, int h)
{
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    set_trans_blender(0, 0, 0, kShadeAlpha);
    rectfill(screen, x, y, x + w - 1, y + h - 1, colour(kShade));
    solid_mode();
}

void draw_notice(const std::string& heading, const std::vector<std::string>& paragraphs,
                 const std::string& hint)
{
    acquire_screen();
    shade(0, 0, kPictureWidth, kPictureHeight);
    draw_panel(kPanelX, kPanelWidth, kPad, 0, kPictureHeight, heading, paragraphs, hint);
    release_screen();
}

// The picture under the waiting panel, while it shows, and the thread whose waits it shows.
BITMAP* under_wait = nullptr;
std::thread::id waiting_thread;

void show_lock_wait(bool waiting)
{
    // Another thread's store (a lost display's) must not draw behind the game's back, and nothing
    // draws once the display is lost: the drawing would never return.
    if (std::this_thread::get_id() != waiting_thread || waiting == (under_wait != nullptr) ||
        display_lost()) {
        return;
    }
    if (!waiting) {
        blit(under_wait, screen, 0, 0, 0, 0, kPictureWidth, kPictureHeight);
        destroy_bitmap(under_wait);
        under_wait = nullptr;
        show_picture();
        return;
    }
    under_wait = create_bitmap_ex(16, kPictureWidth, kPictureHeight);
    if (!under_wait) {
        return;
    }
    blit(screen, under_wait, 0, 0, 0, 0, kPictureWidth, kPictureHeight);
    draw_notice("waiting",
                {"Another copy of the game is storing into your highscores or settings.",
                 "This one goes on as soon as that one is done."},
                "Closing the window stops waiting.");
    show_picture();
}

} // namespace

bool show_notice(const std::string& heading, const std::vector<std::string>& paragraphs)
{
    draw_notice(heading, paragraphs, "Press a key to go on.");
    return wait_key() >= 0;
}

Retry ask_to_try_again(const std::string& what, const std::vector<FileProblem>& problems)
{
    draw_notice("not saved yet",
                file_problem_lines(what + " could not be stored yet in", problems, false,
                                   "It is kept until you choose."),
                "Enter: try again.   Escape: give it up.");
    // The key that asked for the store, still held, is no answer.
    hold_back_keys();
    for (;;) {
        const int c = wait_key();
        if (c < 0) {
            return Retry::closed;
        }
        if (c == 13) {
            return Retry::again;
        }
        if (c == 27) {
            return Retry::give_up;
        }
    }
}

void show_lock_waits()
{
    waiting_thread = std::this_thread::get_id();
    set_lock_wait_shown(show_lock_wait);
}

PausePanel::PausePanel(PauseCause cause, const PictureArea& area, const PictureArea& dimmed)
    : under_(create_bitmap_ex(16, kPictureWidth, kPictureHeight))
{
    // Without the memory to keep what it covers, the pause shows nothing, as it always did.
    if (!under_) {
        return;
    }
    blit(screen, under_, 0, 0, 0, 0, kPictureWidth, kPictureHeight);
    shade(area.x, area.y, area.width, area.height);
    if (dimmed.width > 0 && dimmed.height > 0) {
        shade(dimmed.x, dimmed.y, dimmed.width, dimmed.height);
    }
    const PanelWords words = pause_words(cause);
    draw_panel(area.x, area.width, kPausePad, area.y, area.height, words.heading, words.paragraphs,
               words.key_line);
}

PausePanel::~PausePanel()
{
    if (under_) {
        blit(under_, screen, 0, 0, 0, 0, kPictureWidth, kPictureHeight);
        destroy_bitmap(under_);
    }
}

std::vector<std::string> file_problem_lines(const std::string& intro,
                                            const std::vector<FileProblem>& problems,
                                            bool unreadable, const std::string& outro)
{
    std::vector<std::string> lines = {intro};
    for (const FileProblem& p : problems) {
        lines.push_back(shown_path(p.name));
        lines.push_back((unreadable ? "It cannot be read. " : "") + error_text(p.error));
    }
    lines.push_back(outro);
    return lines;
}

bool tell_not_saved(const std::string& what, const std::vector<FileProblem>& problems,
                    bool unreadable)
{
    const char* outro =
        problems.size() > 1 ? "The files were left as they were." : "The file was left as it was.";
    return show_notice("not saved", file_problem_lines(what + " could not be stored in", problems,
                                                       unreadable, outro));
}
