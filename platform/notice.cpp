// platform/notice.cpp: the "not saved" panel.
#include "platform/notice.h"

#include "store/safe_file.h"
#include "platform/keys.h"

#include <allegro.h>

namespace
{

// The panel takes the look of the highscore table: a dark blue field inside a lavender frame with
// round corners. The field is the letter strip's own background, read from the strip, so that the
// heading's letters sit on it without a seam.
constexpr int kFrame[] = {90, 101, 173};
constexpr int kText[] = {222, 224, 246};
constexpr int kPathText[] = {255, 196, 84}; // the gold of the table's column heads
constexpr int kHint[] = {150, 140, 200};    // the "press any key" lines

constexpr int kPanelX = 16;
constexpr int kPanelWidth = 400 - 2 * kPanelX;
constexpr int kFrameWidth = 2;
constexpr int kCorner = 10;
constexpr int kPad = 16;
constexpr int kLetterWidth = 20; // notice_letters: 20 x 22 per letter
constexpr int kLetterHeight = 22;
constexpr int kLineHeight = 12;      // the library's 8 x 8 font with room between lines
constexpr int kParagraphGap = 6;     // more room where a new paragraph starts
constexpr int kGap = 16;             // between the heading, the text and the hint
constexpr int kShade[] = {8, 6, 24}; // the screen behind the panel is darkened towards this
constexpr int kShadeAlpha = 160;

constexpr std::size_t kTextColumns = (kPanelWidth - 2 * kPad) / 8;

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

bool show_notice(const std::string& heading, const std::vector<std::string>& paragraphs)
{
    std::vector<Line> lines;
    int text_height = 0;
    for (const std::string& paragraph : paragraphs) {
        // A paragraph that starts with "~" or "/" is a path, and stands out in gold.
        const bool path = !paragraph.empty() && (paragraph[0] == '~' || paragraph[0] == '/');
        text_height += lines.empty() ? 0 : kParagraphGap;
        for (std::string& text : wrap_text(paragraph, kTextColumns)) {
            lines.push_back({std::move(text), path, text_height});
            text_height += kLineHeight;
        }
    }
    const int height = 2 * kPad + kLetterHeight + kGap + text_height + kGap + kLineHeight;
    const int top = (SCREEN_H - height) / 2;
    const int left = kPanelX;
    const int right = kPanelX + kPanelWidth - 1;
    const int centre = SCREEN_W / 2;

    acquire_screen();
    // The screen behind stays in view, darkened, so it is plain what the panel is about.
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    set_trans_blender(0, 0, 0, kShadeAlpha);
    rectfill(screen, 0, 0, SCREEN_W - 1, SCREEN_H - 1, colour(kShade));
    solid_mode();
    round_rect(screen, left, top, right, top + height - 1, kCorner, colour(kFrame));
    round_rect(screen, left + kFrameWidth, top + kFrameWidth, right - kFrameWidth,
               top + height - 1 - kFrameWidth, kCorner - kFrameWidth,
               getpixel(notice_letters, 0, 0));

    // The strip has no space: a gap of half a letter stands for one.
    int heading_width = 0;
    for (const char c : heading) {
        heading_width += c == ' ' ? kLetterWidth / 2 : kLetterWidth;
    }
    int x = centre - heading_width / 2;
    int y = top + kPad;
    for (const char c : heading) {
        if (c >= 'a' && c <= 'z') {
            blit(notice_letters, screen, kLetterWidth * (c - 'a'), 0, x, y, kLetterWidth,
                 kLetterHeight);
        }
        x += c == ' ' ? kLetterWidth / 2 : kLetterWidth;
    }
    y += kLetterHeight + kGap;
    for (const Line& line : lines) {
        textout_centre_ex(screen, font, line.text.c_str(), centre, y + line.top,
                          colour(line.path ? kPathText : kText), -1);
    }
    textout_centre_ex(screen, font, "Press a key to go on.", centre, y + text_height + kGap,
                      colour(kHint), -1);
    release_screen();
    return wait_key() >= 0;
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
