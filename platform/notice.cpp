// platform/notice.cpp: the panels that tell the player what happened: a file not kept, a pause.
#include "platform/notice.h"

#include "store/safe_file.h"
#include "platform/keys.h"
#include "platform/window_scale.h"

#include <allegro.h>

#include <algorithm>
#include <thread>

namespace
{

// The panel takes the look of the highscore table: a dark blue field inside a lavender frame with
// round corners. The field is the letter strip's own background, read from the strip, so that the
// heading's letters sit on it without a seam.
constexpr int kFrame[] = {90, 101, 173};
constexpr int kText[] = {222, 224, 246};
constexpr int kPathText[] = {255, 196, 84}; // the gold of the table's column heads
constexpr int kHint[] = {150, 140, 200};    // the "press any key" lines

// Laid out on the game's 400 x 500 picture, whatever the window's scale.
constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 500;
constexpr int kPanelX = 16;
constexpr int kPanelWidth = kPictureWidth - 2 * kPanelX;
constexpr int kFrameWidth = 2;
constexpr int kCorner = 10;
constexpr int kPad = 16;
constexpr int kLetterWidth = 20; // notice_letters: 20 x 22 per letter
constexpr int kLetterHeight = 22;
constexpr int kLineHeight = 12; // the library's 8 x 8 font with room between lines
constexpr int kCharWidth = 8;
constexpr int kParagraphGap = 6;     // more room where a new paragraph starts
constexpr int kGap = 16;             // between the heading, the text and the hint
constexpr int kShade[] = {8, 6, 24}; // the screen behind the panel is darkened towards this
constexpr int kShadeAlpha = 160;

// A path takes at most this many lines; a longer one loses its middle.
constexpr std::size_t kPathLines = 3;

// The pause panel lies across the well (x 166 to 365, y 49 to 448), inside its frame.
constexpr int kWellLeft = 166;
constexpr int kWellTop = 49;
constexpr int kWellWidth = 200;
constexpr int kWellHeight = 400;
constexpr int kPausePad = 12;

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

std::string shorten_path(const std::string& path, std::size_t width, std::size_t max_lines)
{
    if (wrap_text(path, width).size() <= max_lines) {
        return path;
    }
    // The file's own name is what the player looks for: it stays whole while it fits, and the
    // folders lose their middle.
    const std::string dots = "...";
    const std::size_t slash = path.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash;
    for (std::size_t keep = path.size(); keep > 0; --keep) {
        const std::size_t tail_length = std::min(path.size() - name_start, keep);
        const std::size_t head_length = keep - tail_length;
        const std::string shortened =
            path.substr(0, head_length) + dots + path.substr(path.size() - tail_length);
        if (wrap_text(shortened, width).size() <= max_lines) {
            return shortened;
        }
    }
    return dots;
}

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
    const std::size_t columns = static_cast<std::size_t>((width - 2 * pad) / kCharWidth);
    const std::vector<std::string> hint_lines = wrap_text(hint, columns);
    const int hint_height = static_cast<int>(hint_lines.size()) * kLineHeight;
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
        for (std::string& text :
             wrap_text(path ? shorten_path(paragraph, columns, kPathLines) : paragraph, columns)) {
            const int line_top = text_height + (first && !lines.empty() ? kParagraphGap : 0);
            if (line_top + kLineHeight > text_room) {
                cut = true;
                break;
            }
            lines.push_back({std::move(text), path, line_top});
            text_height = line_top + kLineHeight;
            first = false;
        }
        if (cut) {
            break;
        }
    }
    if (cut && !lines.empty()) {
        std::string& last = lines.back().text;
        last = last.substr(0, std::min(last.size(), columns - 3)) + "...";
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
        textout_centre_ex(screen, font, line.text.c_str(), centre, y + line.top,
                          colour(line.path ? kPathText : kText), -1);
    }
    y += text_block;
    for (const std::string& text : hint_lines) {
        textout_centre_ex(screen, font, text.c_str(), centre, y, colour(kHint), -1);
        y += kLineHeight;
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
    // Another thread's store (a lost display's) must not draw behind the game's back.
    if (std::this_thread::get_id() != waiting_thread || waiting == (under_wait != nullptr)) {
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

PausePanel::PausePanel(bool focus_lost)
    : under_(create_bitmap_ex(16, kPictureWidth, kPictureHeight))
{
    // Without the memory to keep what it covers, the pause shows nothing, as it always did.
    if (!under_) {
        return;
    }
    blit(screen, under_, 0, 0, 0, 0, kPictureWidth, kPictureHeight);
    shade(kWellLeft, kWellTop, kWellWidth, kWellHeight);
    draw_panel(kWellLeft, kWellWidth, kPausePad, kWellTop, kWellHeight, "paused",
               focus_lost ? std::vector<std::string>{"The window lost the keyboard."}
                          : std::vector<std::string>{},
               focus_lost ? "Press a key in this window to go on." : "Press a key to go on.");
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
