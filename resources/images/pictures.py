"""Every picture of images.dat, drawn with Pillow. Positions here are the screen positions where
the game draws or blits into these pictures; they must stay in step with the code."""

import os
import sys

from PIL import Image, ImageDraw, ImageFilter

import art
from art import AMBER, AMBER_DEEP, BAR_TEXT, CYAN, DIM, MUTED, PANEL, TEXT, font, text

W, H = 400, 500

# ---------------------------------------------------------------------------------------------
# Positions the game draws at (pixels of the 400 x 500 screen)

MENU_TOP, MENU_STEP = 139, 50  # item i at (0, 139 + 50 i), 400 x 50
MENU_ITEMS = ("Play", "Highscores", "Credits", "Settings", "Exit")

WELL = (166, 49, 365, 448)  # visible well, inclusive
CELL = 20
PREVIEW = (34, 29, 113, 108)  # 80 x 80 preview square, inclusive
DIGIT_W, DIGIT_H = 15, 20  # erasbmp09_18px cells
COUNTERS = {  # label, y of the digits' top
    "level": ("LEVEL", 173),
    "best": ("BEST", 227),
    "score": ("SCORE", 277),
    "lines": ("LINES", 328),
    "time": ("TIME", 377),
}
TIME_COLON_X = (79, 83)  # between the minutes' last cell (64..78) and the seconds (84..113)

GAME_OVER_SIZE = (238, 171)  # each quadrant of game_over; blitted to (147, 155)

TABLE_TOP, TABLE_STEP, TABLE_ROWS = 96, 23, 14  # highscore row r top at 96 + 23 r
TABLE_NAME_X, TABLE_SCORE_X, TABLE_LINES_X = 24, 173, 300
LETTER_W, LETTER_H = 20, 22

# Inclusive: the blank cell at 115, letters at 135..254, and a cell's width free on the right too,
# so that six letters sit in the middle of the box.
NAME_FIELD = (115, 195, 274, 216)

SETTINGS_LABELS = (116, 205, 412)  # music, sound effects, back: (0, y), 400 x 40
SETTINGS_MUSIC_AT = (0, 163)  # 400 x 40
SETTINGS_SOUND_AT = (150, 247)  # 160 x 40
SETTINGS_ITEM_H = 40
# The items added after the sound effects: the two volumes (label left, meter right) and the way to
# the Controls screen, each 400 x 36 at (0, y); the meters 130 x 36 at (VOLUME_X, y).
SETTINGS_VOLUME_ROWS = (290, 326)  # music, effects
SETTINGS_CONTROLS_Y = 368
SETTINGS_ROW_H = 36
VOLUME_X, VOLUME_W = 236, 130
VOLUME_LEVELS = 5  # 0 off .. 4 the game's own loudness
VOLUME_LABEL_X = 136  # the centre of a volume row's label
MUSIC_NAMES = ("Sunny Well", "Lantern Waltz", "Night Shift", "Hill Jig", "No music")

# The proportional digits of the highscore table: (x, width) of digit d in font_highscore_09,
# read from the game's own table, which the drawing code uses.
_RESOURCES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, _RESOURCES)
import object_list  # noqa: E402  (in resources/, shared with the picture and sound builds)

DIGIT_GLYPHS = object_list.digit_glyphs(
    os.path.join(os.path.dirname(_RESOURCES), "base", "brondel.h"))
assert all(DIGIT_GLYPHS[d][0] + DIGIT_GLYPHS[d][1] == DIGIT_GLYPHS[d + 1][0] for d in range(9))
assert DIGIT_GLYPHS[9][0] + DIGIT_GLYPHS[9][1] == 124

# Glyphs of the tables and counters sit on this baseline, so letters (22 high) and digits
# (20 high) blitted at the same row top line up.
GLYPH_BASELINE = 17

# ---------------------------------------------------------------------------------------------
# Shared pieces


def backdrop():
    """The night-sky background shared by every screen: a vertical gradient, a soft glow and a
    few faint blocks drifting down."""
    img = art.vertical_gradient((W, H), art.SKY_TOP, art.SKY_BOTTOM)
    art.radial_glow(img, (200, 90), 210, (70, 48, 130), 0.55)
    art.radial_glow(img, (330, 470), 160, (90, 30, 90), 0.35)
    d = ImageDraw.Draw(img, "RGBA")
    # Ghost stones: outlines only, barely there, so text stays readable wherever it lands.
    ghosts = (
        ((18, 428), ((0, 0), (1, 0), (1, 1), (2, 1))),
        ((330, 36), ((0, 0), (0, 1), (0, 2), (1, 2))),
        ((346, 300), ((0, 0), (1, 0), (0, 1), (1, 1))),
        ((24, 60), ((1, 0), (0, 1), (1, 1), (2, 1))),
        ((300, 440), ((0, 0), (1, 0), (2, 0), (3, 0))),
    )
    for (ox, oy), cells in ghosts:
        for cx, cy in cells:
            x, y = ox + cx * 18, oy + cy * 18
            d.rectangle((x, y, x + 16, y + 16), outline=(150, 160, 255, 22), width=1)
            d.rectangle((x + 3, y + 3, x + 13, y + 13), fill=(150, 160, 255, 8))
    return img


def title(img, cx, baseline, size, spacing=2):
    fnt = font("title", size)
    art.gradient_text(img, (cx, baseline), "BRONDEL", fnt, (255, 226, 128), AMBER_DEEP,
                      anchor="ms", spacing=spacing, outline=(2, (34, 14, 40)),
                      glow=(10, (255, 140, 40), 0.6))


def block_row(img, cx, y, size=12, gap=4):
    """The five block colours in a row: the game's signature under its titles."""
    n = len(art.BLOCK_COLOURS)
    x0 = cx - (n * size + (n - 1) * gap) // 2
    for c in range(n):
        b = block(c).resize((size, size), Image.LANCZOS)
        img.paste(b, (x0 + c * (size + gap), y))


def heading(img, s, y=52):
    """Screen title: League Spartan, amber, with the block row under it."""
    fnt = font("title", 34)
    art.gradient_text(img, (W // 2, y), s, fnt, (255, 220, 120), AMBER_DEEP, anchor="ms",
                      spacing=2, outline=(2, (30, 12, 36)), glow=(8, (255, 140, 40), 0.45))
    block_row(img, W // 2, y + 10, size=8, gap=3)


def hint(img, s, y=482, colour=DIM):
    text(img, (W // 2, y), s, font("text", 12), colour, anchor="ms")


def highlight_bar(img, cy, half_width, height=34, cx=W // 2, pointer=(12, 10, 7)):
    """The highlight of menus: an amber pill with a warm glow and a pointer on each side; pointer
    is the tip's distance from the pill, the pointer's length and its half height."""
    x0, x1 = cx - half_width, cx + half_width
    y0, y1 = cy - height // 2, cy + height // 2 - 1
    glow = art.rounded_mask(img.size, (x0 - 2, y0 - 2, x1 + 2, y1 + 2), height // 2)
    glow = glow.filter(ImageFilter.GaussianBlur(7)).point(lambda v: int(v * 0.7))
    art.fill(img, (255, 150, 40), glow)
    bar = art.rounded_mask(img.size, (x0, y0, x1, y1), height // 2)
    grad = Image.new("RGB", img.size)
    grad.paste(art.vertical_gradient((x1 - x0 + 1, y1 - y0 + 1), (255, 222, 120), (246, 150, 44)),
               (x0, y0))
    img.paste(grad, (0, 0), bar)
    shine = art.rounded_mask(img.size, (x0 + 6, y0 + 2, x1 - 6, y0 + height // 2 - 3), height // 4)
    art.fill(img, (255, 244, 200), shine.point(lambda v: int(v * 0.35)))
    gap, length, half_height = pointer
    for side in (-1, 1):
        tip = cx + side * (half_width + gap)
        base = tip + side * length

        def tri(d, s, tip=tip, base=base):
            d.polygon(((tip * s, cy * s), (base * s, (cy - half_height) * s),
                       (base * s, (cy + half_height) * s)), fill=255)

        art.fill(img, AMBER, art.shape_mask(img.size, tri))


def item_text(img, s, cy, highlighted, size=26, cx=W // 2, drop=9):
    """An item's label, its baseline drop pixels below the row's middle."""
    fnt = font("title_bold", size)
    if highlighted:
        text(img, (cx, cy + drop), s, fnt, BAR_TEXT, anchor="ms", spacing=1)
    else:
        text(img, (cx, cy + drop), s, fnt, MUTED, anchor="ms", spacing=1,
             shadow=(0, 2, (10, 8, 24)))


def strip(img, x, y, w, h):
    return img.crop((x, y, x + w, y + h))


# ---------------------------------------------------------------------------------------------
# Blocks


def block(c):
    """A 20 x 20 block: bevelled face in its colour and its own inner mark."""
    look = art.BLOCK_COLOURS[c]
    face = look["face"]
    img = Image.new("RGB", (CELL, CELL), art.darken(face, 0.55))
    img.paste(art.vertical_gradient((18, 18), art.lighten(face, 0.14), art.darken(face, 0.1)),
              (1, 1))
    d = ImageDraw.Draw(img)
    light, shade = art.lighten(face, 0.5), art.darken(face, 0.35)
    d.line(((1, 1), (18, 1)), fill=light)
    d.line(((1, 1), (1, 18)), fill=light)
    d.line(((2, 2), (17, 2)), fill=art.lighten(face, 0.28))
    d.line(((2, 2), (2, 17)), fill=art.lighten(face, 0.28))
    d.line(((1, 18), (18, 18)), fill=shade)
    d.line(((18, 1), (18, 18)), fill=shade)
    d.line(((2, 17), (17, 17)), fill=art.darken(face, 0.18))
    d.line(((17, 2), (17, 17)), fill=art.darken(face, 0.18))

    # Marks in a darker tone of the face on light colours and a lighter tone on dark ones.
    lum = 0.3 * face[0] + 0.59 * face[1] + 0.11 * face[2]
    mark_colour = art.darken(face, 0.62) if lum > 120 else art.lighten(face, 0.7)
    kind = look["mark"]

    def draw(dr, s):
        def L(*pts, w):
            dr.line([(x * s, y * s) for x, y in pts], fill=255, width=round(w * s))

        if kind == "dot":
            dr.ellipse((6.5 * s, 6.5 * s, 13.5 * s, 13.5 * s), fill=255)
        elif kind == "ring":
            dr.ellipse((5 * s, 5 * s, 15 * s, 15 * s), fill=255)
            dr.ellipse((7.4 * s, 7.4 * s, 12.6 * s, 12.6 * s), fill=0)
        elif kind == "cross":
            L((5.5, 5.5), (14.5, 14.5), w=2.4)
            L((14.5, 5.5), (5.5, 14.5), w=2.4)
        elif kind == "diagonal":
            L((4.5, 15.5), (15.5, 4.5), w=3.2)
        elif kind == "square":
            dr.rectangle((5.5 * s, 5.5 * s, 14.5 * s, 14.5 * s), fill=255)
            dr.rectangle((8 * s, 8 * s, 12 * s, 12 * s), fill=0)

    art.fill(img, mark_colour, art.shape_mask((CELL, CELL), draw))
    return img


def blocks_strip():
    img = Image.new("RGB", (CELL * 5, CELL))
    for c in range(5):
        img.paste(block(c), (CELL * c, 0))
    return img


# ---------------------------------------------------------------------------------------------
# Glyph strips: League Spartan on the panel colour, every glyph centred in its cell.


def glyph_cells(cells, h, size, upper=False):
    """cells: (character, x, width); returns a strip of height h on PANEL with each glyph
    centred in its cell, in League Spartan Bold of the given size, smaller for any glyph that
    would otherwise touch its neighbours."""
    w = cells[-1][1] + cells[-1][2]
    img = Image.new("RGB", (w, h), PANEL)
    d = ImageDraw.Draw(img)
    for ch, x, cw in cells:
        s = ch.upper() if upper else ch
        fnt = font("title_bold", size)
        while True:
            left, _, right, _ = fnt.getbbox(s, anchor="ls")
            if right - left <= cw - 1:
                break
            fnt = font("title_bold", fnt.size - 1)
        gx = x + (cw - (right - left)) / 2 - left
        d.text((round(gx), GLYPH_BASELINE), s, font=fnt, fill=TEXT, anchor="ls")
    return img


def counter_digits():
    return glyph_cells([(str(d), DIGIT_W * d, DIGIT_W) for d in range(10)], DIGIT_H, 22)


def table_digits():
    return glyph_cells([(str(d), x, w) for d, (x, w) in enumerate(DIGIT_GLYPHS)], 20, 21)


# The letters are set at a fixed step of one cell (the table's names, the name entry, the panels'
# headings), so each capital is widened to fill its cell, and the narrow I takes bars: with the
# typeface's own widths a name reads letter-spaced ("I V O").
LETTER_WIDENING = 1.15
LETTER_MAX_W = LETTER_W - 1  # a pixel's gap at the least between two wide letters
LETTER_MIN_W = 15  # the narrow E, F, L, T widened further, short of looking stretched
LETTER_SIZE = 23
OVERSAMPLE = 4


def letters():
    img = Image.new("RGB", (LETTER_W * 26, LETTER_H), PANEL)
    fnt = font("title", LETTER_SIZE * OVERSAMPLE)
    for n in range(26):
        ch = chr(65 + n)
        left, top, right, bottom = fnt.getbbox(ch, anchor="ls")
        big = Image.new("L", (right - left, LETTER_H * OVERSAMPLE), 0)
        d = ImageDraw.Draw(big)
        d.text((-left, GLYPH_BASELINE * OVERSAMPLE), ch, font=fnt, fill=255, anchor="ls")
        w = right - left
        if ch == "I":
            # Bars twice as long as the stem is wide, and half as thick.
            side, thick = w // 2, w // 2
            wide = Image.new("L", (w + 2 * side, big.height), 0)
            wide.paste(big, (side, 0))
            baseline = GLYPH_BASELINE * OVERSAMPLE
            for y in (baseline + top, baseline - thick):
                ImageDraw.Draw(wide).rectangle((0, y, wide.width - 1, y + thick - 1), fill=255)
            big = wide
            gw = round(big.width / OVERSAMPLE)
        else:
            gw = min(LETTER_MAX_W, max(LETTER_MIN_W, round(w * LETTER_WIDENING / OVERSAMPLE)))
        glyph = big.resize((gw, LETTER_H), Image.LANCZOS)
        img.paste(Image.new("RGB", glyph.size, TEXT), (LETTER_W * n + (LETTER_W - gw) // 2, 0),
                  glyph)
    return img


# The panels' lettering: DejaVu Sans, the typeface of the game's other text, in the grid that
# Allegro's grab_font_from_bitmap reads: ASCII 32 to 126 in one row of boxes parted by yellow, each
# box as wide as its glyph's advance, the glyph drawn on the panel's field. One band for each
# colour the panels write in, in this order (platform/notice.cpp reads them so): the text, a path
# (the gold of the table's column heads) and the call to press a key.
NOTICE_FONT_SIZE = 12
# Snapped, so that the glyphs' full strokes stay one flat colour through the 16-bit dither.
NOTICE_COLOURS = tuple(art.snap(c) for c in ((222, 224, 246), (255, 196, 84), (150, 140, 200)))
NOTICE_CHARS = [chr(c) for c in range(32, 127)]
FONT_BORDER = (255, 255, 0)


def notice_font_size():
    """(width, height) of the notice font's picture."""
    fnt = font("text", NOTICE_FONT_SIZE)
    ascent, descent = fnt.getmetrics()
    widths = [max(1, round(fnt.getlength(c))) for c in NOTICE_CHARS]
    return sum(widths) + len(widths) + 1, len(NOTICE_COLOURS) * (ascent + descent + 1) + 1


def notice_font():
    fnt = font("text", NOTICE_FONT_SIZE)
    ascent, descent = fnt.getmetrics()
    h = ascent + descent
    img = Image.new("RGB", notice_font_size(), FONT_BORDER)
    for band, colour in enumerate(NOTICE_COLOURS):
        top = 1 + band * (h + 1)
        x = 1
        for c in NOTICE_CHARS:
            w = max(1, round(fnt.getlength(c)))
            cell = Image.new("RGB", (w, h), PANEL)
            ImageDraw.Draw(cell).text((0, ascent), c, font=fnt, fill=colour, anchor="ls")
            img.paste(cell, (x, top))
            x += w + 1
    return img


# The play screen's hint, written by the game from the keys in force into the blank band below
# the well: the lettering of the other screens' hints, its coverage as grey (white on black), so
# that the game lays the hint's colour over the band's sky as the picture's own text was. The grid
# is notice_font's, one band for ASCII 32 to 126 and one for the four arrows, in the order of
# their code points (U+2190 to U+2193).
HINT_FONT_SIZE = 12
HINT_BANDS = ([chr(c) for c in range(32, 127)], ["\u2190", "\u2191", "\u2192", "\u2193"])


def hint_font():
    fnt = font("text", HINT_FONT_SIZE)
    ascent, descent = fnt.getmetrics()
    h = ascent + descent
    widths = [[max(1, round(fnt.getlength(c))) for c in band] for band in HINT_BANDS]
    w = max(sum(band) + len(band) + 1 for band in widths)
    img = Image.new("RGB", (w, len(HINT_BANDS) * (h + 1) + 1), FONT_BORDER)
    for b, band in enumerate(HINT_BANDS):
        top = 1 + b * (h + 1)
        x = 1
        for c, cw in zip(band, widths[b]):
            cell = Image.new("L", (cw, h), 0)
            ImageDraw.Draw(cell).text((0, ascent), c, font=fnt, fill=255, anchor="ls")
            img.paste(cell.convert("RGB"), (x, top))
            x += cw + 1
    return img


# ---------------------------------------------------------------------------------------------
# Intro and main menu


def intro(emblem):
    img = backdrop()
    art.radial_glow(img, (200, 170), 150, (120, 70, 170), 0.5)
    img.paste(emblem, (200 - emblem.width // 2, 86), emblem)
    title(img, W // 2, 318, 72, spacing=3)
    block_row(img, W // 2, 336, size=14, gap=5)
    text(img, (W // 2, 392), "a falling-block puzzle", font("text", 16), MUTED, anchor="ms")
    text(img, (W // 2, 476), "by the Brondel team", font("text", 12), DIM, anchor="ms")
    return img


def menu_screen(highlight=None):
    """The whole main menu with item `highlight` (or none) highlighted."""
    img = backdrop()
    title(img, W // 2, 104, 64, spacing=2)
    block_row(img, W // 2, 116, size=10, gap=4)
    for i, name in enumerate(MENU_ITEMS):
        cy = MENU_TOP + MENU_STEP * i + MENU_STEP // 2
        if i == highlight:
            highlight_bar(img, cy, 104)
        item_text(img, name, cy, i == highlight)
    hint(img, "\u2191 \u2193  choose      Enter  select      Esc  leave", y=440)
    return img


# ---------------------------------------------------------------------------------------------
# Play screen


def frame(img, box, width=5, radius=6):
    """A bevelled frame around box (inclusive), entirely outside it; the inside is left alone."""
    x0, y0, x1, y1 = box
    outer = (x0 - width - 1, y0 - width - 1, x1 + width + 1, y1 + width + 1)
    sh = art.rounded_mask(img.size, (outer[0] + 2, outer[1] + 5, outer[2] + 2, outer[3] + 5),
                          radius)
    art.fill(img, (4, 4, 12), sh.filter(ImageFilter.GaussianBlur(5)).point(lambda v: int(v * .6)))
    art.fill(img, (54, 60, 120), art.rounded_mask(img.size, outer, radius))
    art.fill(img, (112, 124, 206), art.rounded_mask(img.size, (outer[0] + 1, outer[1] + 1,
                                                               outer[2] - 1, outer[3] - 1),
                                                    radius - 1))
    art.fill(img, (70, 78, 150), art.rounded_mask(img.size, (outer[0] + 2, outer[1] + 2,
                                                             outer[2] - 1, outer[3] - 1),
                                                  radius - 1))
    d = ImageDraw.Draw(img)
    d.rectangle((x0 - 2, y0 - 2, x1 + 2, y1 + 2), fill=(30, 32, 66))
    d.rectangle((x0 - 1, y0 - 1, x1 + 1, y1 + 1), fill=(6, 6, 18))


def well_inside(img):
    """Empty cells: deep ink with a faint grid, so a cleared cell looks like it was never used."""
    x0, y0, x1, y1 = WELL
    inside = art.vertical_gradient((x1 - x0 + 1, y1 - y0 + 1), (14, 16, 40), (8, 10, 26))
    d = ImageDraw.Draw(inside)
    for k in range(10):
        for j in range(20):
            x, y = k * CELL, j * CELL
            d.point((x + 10, y + 10), fill=(30, 34, 70))
            d.rectangle((x, y, x + CELL - 1, y + CELL - 1), outline=(18, 22, 50))
    img.paste(inside, (x0, y0))


def play_screen():
    img = backdrop()

    # Small title above the well, where the two hidden rows would be.
    art.gradient_text(img, (265, 34), "BRONDEL", font("title", 26), (255, 226, 128), AMBER_DEEP,
                      anchor="ms", spacing=2, outline=(1, (34, 14, 40)))

    frame(img, WELL)
    well_inside(img)

    # Preview: a little well of its own.
    px0, py0, px1, py1 = PREVIEW
    # Left edge in line with the counters' panel; the square itself stays where stones land.
    art.panel(img, (14, py0 - 24, px0 + px1 - 14, py1 + 10), radius=8)
    text(img, ((px0 + px1 + 1) // 2, py0 - 8), "NEXT", font("text_bold", 11), AMBER,
         anchor="ms", spacing=2)
    d = ImageDraw.Draw(img)
    d.rectangle((px0 - 2, py0 - 2, px1 + 2, py1 + 2), fill=(30, 32, 66))
    d.rectangle((px0 - 1, py0 - 1, px1 + 1, py1 + 1), fill=(6, 6, 18))
    img.paste(art.vertical_gradient((80, 80), (14, 16, 40), (8, 10, 26)), (px0, py0))

    # Counters: one panel, exactly the digit strip's background inside, a label over each.
    art.panel(img, (14, 147, 150, 405), radius=8)
    labels = font("text_bold", 11)
    rows = list(COUNTERS.values())
    for n, (label, y) in enumerate(rows):
        text(img, (30, y - 6), label, labels, AMBER, anchor="ls", spacing=2)
        if n + 1 < len(rows):
            sep = (y + DIGIT_H + rows[n + 1][1] - 16) // 2
            d.line(((24, sep), (140, sep)), fill=(44, 50, 96))

    # The clock's colon, in the digits' colour and on their baseline.
    y = COUNTERS["time"][1]
    for top in (y + 6, y + 13):
        d.rectangle((80, top, 82, top + 2), fill=TEXT)

    # The band below the well stays blank: the game writes the keys in force there (hint_font).
    return img


# ---------------------------------------------------------------------------------------------
# Game over: four cards, each a full 238 x 171 rectangle (it is blitted, not masked).


def game_over_card(style):
    w, h = GAME_OVER_SIZE
    looks = (
        # background top, bottom, edge, text top, text bottom, small-text colour
        ((34, 28, 74), (16, 12, 38), AMBER, (255, 230, 140), AMBER_DEEP, MUTED),
        ((150, 30, 40), (70, 10, 26), (255, 160, 150), (255, 255, 255), (255, 200, 190),
         (255, 200, 200)),
        ((16, 96, 110), (8, 40, 60), CYAN, (240, 255, 255), (150, 230, 240), (190, 236, 244)),
        ((20, 20, 30), (6, 6, 12), (200, 200, 220), (255, 255, 255), (190, 190, 210),
         (170, 170, 190)),
    )[style]
    top, bottom, edge, t0, t1, small = looks
    img = art.vertical_gradient((w, h), top, bottom)
    d = ImageDraw.Draw(img)
    if style == 2:
        # Soft diagonal sheen.
        for k in range(-h, w, 24):
            d.line(((k, h), (k + h, 0)), fill=art.blend(top, bottom, 0.35), width=7)
    if style == 3:
        # A border of the game's own blocks at half size, on one 10-pixel grid: 23 across,
        # 17 down, with the odd pixels left as margin.
        tiles = [block(c).resize((10, 10), Image.LANCZOS) for c in range(5)]
        ring = [(i, 0) for i in range(23)] + [(22, j) for j in range(1, 17)]
        ring += [(i, 16) for i in range(21, -1, -1)] + [(0, j) for j in range(15, 0, -1)]
        for n, (i, j) in enumerate(ring):
            img.paste(tiles[n % 5], (4 + 10 * i, 10 * j))
    else:
        d.rectangle((0, 0, w - 1, h - 1), outline=art.darken(edge, 0.5), width=1)
        d.rectangle((1, 1, w - 2, h - 2), outline=edge, width=3)
        d.rectangle((4, 4, w - 5, h - 5), outline=art.darken(edge, 0.6), width=1)
    glow = {0: (255, 140, 40), 1: (255, 60, 60), 2: (80, 220, 255), 3: (140, 150, 255)}[style]
    fnt = font("title", 52)
    art.gradient_text(img, (w // 2, 74), "GAME", fnt, t0, t1, anchor="ms", spacing=3,
                      outline=(2, art.darken(bottom, 0.6)), glow=(8, glow, 0.55))
    art.gradient_text(img, (w // 2, 124), "OVER", fnt, t0, t1, anchor="ms", spacing=3,
                      outline=(2, art.darken(bottom, 0.6)), glow=(8, glow, 0.55))
    text(img, (w // 2, 150), "press any key", font("text", 12), small, anchor="ms")
    return img


def game_over():
    w, h = GAME_OVER_SIZE
    img = Image.new("RGB", (2 * w, 2 * h))
    for style in range(4):
        img.paste(art.to_16bit(game_over_card(style)), ((style % 2) * w, (style // 2) * h))
    return img


# ---------------------------------------------------------------------------------------------
# Highscores and name entry


def highscore_screen():
    img = backdrop()
    heading(img, "HIGHSCORES", y=50)
    top = TABLE_TOP
    bottom = TABLE_TOP + TABLE_STEP * (TABLE_ROWS - 1) + LETTER_H - 1
    art.panel(img, (4, 70, 395, bottom + 6), radius=10)
    heads = font("text_bold", 11)
    for label, x in (("NAME", TABLE_NAME_X), ("SCORE", TABLE_SCORE_X), ("LINES", TABLE_LINES_X)):
        text(img, (x + 1, 87), label, heads, AMBER, anchor="ls", spacing=2)
    d = ImageDraw.Draw(img)
    d.line(((12, 91), (387, 91)), fill=(60, 68, 130))
    # Small enough that the two digits of ranks 10 to 14 keep clear of the frame (inside from
    # x 6), and ending far enough left that the names' cells (from x 24) keep a gap from them.
    ranks = font("text_bold", 9)
    for r in range(TABLE_ROWS):
        y = top + TABLE_STEP * r
        text(img, (18, y + GLYPH_BASELINE), str(r + 1), ranks, DIM, anchor="rs")
        if r + 1 < TABLE_ROWS:
            # The one free pixel row between two table rows.
            d.line(((12, y + LETTER_H), (387, y + LETTER_H)), fill=(36, 42, 84))
    hint(img, "press any key", y=470, colour=MUTED)
    return img


def name_entry_screen():
    img = backdrop()
    heading(img, "NEW HIGHSCORE!", y=70)
    art.panel(img, (40, 112, 359, 340), radius=12)
    text(img, (W // 2, 146), "Your result enters the table.", font("text", 13), MUTED,
         anchor="ms")
    text(img, (W // 2, 176), "Type your name", font("title_bold", 22), TEXT, anchor="ms",
         spacing=1)
    x0, y0, x1, y1 = NAME_FIELD
    d = ImageDraw.Draw(img)
    glow = art.rounded_mask(img.size, (x0 - 5, y0 - 5, x1 + 5, y1 + 5), 6)
    art.fill(img, (255, 150, 40), glow.filter(ImageFilter.GaussianBlur(6)).point(
        lambda v: int(v * 0.45)))
    art.fill(img, AMBER, art.rounded_mask(img.size, (x0 - 4, y0 - 4, x1 + 4, y1 + 4), 5))
    d.rectangle((x0 - 2, y0 - 2, x1 + 2, y1 + 2), fill=art.darken(AMBER, 0.55))
    d.rectangle((x0 - 1, y0 - 1, x1 + 1, y1 + 1), fill=(10, 10, 28))
    d.rectangle((x0, y0, x1, y1), fill=PANEL)
    text(img, (W // 2, 248), "up to six letters     Backspace erases", font("text", 12), DIM,
         anchor="ms")
    art.fill(img, (44, 50, 100), art.rounded_mask(img.size, (120, 272, 279, 308), 18))
    text(img, (W // 2, 297), "Enter to save", font("title_bold", 20), AMBER, anchor="ms",
         spacing=1)
    block_row(img, W // 2, 370, size=14, gap=5)
    return img


# ---------------------------------------------------------------------------------------------
# Settings


def volume_meter(img, x, cy, level):
    """Four bars rising to the right, lit up to the level; OFF beside them at 0."""
    for i in range(VOLUME_LEVELS - 1):
        h = 8 + 5 * i
        bx = x + 6 + 16 * i
        box = (bx, cy + 11 - h, bx + 10, cy + 11)
        lit = i < level
        art.fill(img, AMBER if lit else (52, 56, 96), art.rounded_mask(img.size, box, 2))
    word = "OFF" if level == 0 else "%d%%" % (25 * level)
    text(img, (x + 74, cy + 7), word, font("title_bold", 16), TEXT if level else MUTED,
         anchor="ls", spacing=1)


def settings_screen(highlight=None, music=None, sound=None, volume=None):
    """highlight: the item lit (0 music, 1 sound, 2 back, 3 music volume, 4 effects volume,
    5 controls); volume: (row, level) of a meter to draw."""
    img = backdrop()
    heading(img, "SETTINGS", y=62)
    art.panel(img, (40, 104, 359, 364), radius=12, fill_colour=art.snap((20, 22, 52)))
    text(img, (W // 2, 462), "Your choices are kept when you leave.", font("text", 12), DIM,
         anchor="ms")
    for i, (label, y) in enumerate(zip(("Music", "Sound effects", "Back"), SETTINGS_LABELS)):
        cy = y + SETTINGS_ITEM_H // 2
        if i == highlight:
            highlight_bar(img, cy, 100, height=32)
        item_text(img, label, cy, i == highlight, size=24)
    for i, (label, y) in enumerate(zip(("Music volume", "Effects volume"), SETTINGS_VOLUME_ROWS)):
        cy = y + SETTINGS_ROW_H // 2
        if highlight == 3 + i:
            highlight_bar(img, cy, 76, height=28, cx=VOLUME_LABEL_X)
        item_text(img, label, cy, highlight == 3 + i, size=19, cx=VOLUME_LABEL_X)
    cy = SETTINGS_CONTROLS_Y + SETTINGS_ROW_H // 2
    if highlight == 5:
        highlight_bar(img, cy, 100, height=32)
    item_text(img, "Controls", cy, highlight == 5, size=24)
    if volume is not None:
        row, level = volume
        volume_meter(img, VOLUME_X, SETTINGS_VOLUME_ROWS[row] + SETTINGS_ROW_H // 2, level)
    if music is not None:
        cy = SETTINGS_MUSIC_AT[1] + SETTINGS_ITEM_H // 2
        fnt = font("text_bold", 17)
        text(img, (W // 2, cy + 6), MUSIC_NAMES[music], fnt, TEXT if music < 4 else MUTED,
             anchor="ms")
        arrows = font("text_bold", 14)
        text(img, (W // 2 - 90, cy + 5), "\u25c0", arrows, DIM, anchor="ms")
        text(img, (W // 2 + 90, cy + 5), "\u25b6", arrows, DIM, anchor="ms")
    if sound is not None:
        cy = SETTINGS_SOUND_AT[1] + SETTINGS_ITEM_H // 2
        on = sound == 1
        box = (W // 2 - 34, cy - 13, W // 2 + 33, cy + 12)
        art.fill(img, (60, 180, 120) if on else (64, 68, 110),
                 art.rounded_mask(img.size, box, 13))
        art.fill(img, (24, 96, 64) if on else (30, 32, 62),
                 art.rounded_mask(img.size, (box[0] + 2, box[1] + 2, box[2] - 2, box[3] - 2), 11))
        text(img, (W // 2, cy + 6), "ON" if on else "OFF", font("title_bold", 17),
             (200, 255, 220) if on else MUTED, anchor="ms", spacing=1)
    hint(img, "\u2191 \u2193 choose    \u2190 \u2192 change    Esc back", y=482)
    return img


# ---------------------------------------------------------------------------------------------
# Controls

# Rows of the Controls screen, each at (0, y): the six actions and the repeat delay 400 x 34 from
# CONTROLS_TOP, then the game's own keys and Back. An action's keys sit in two cells of
# KEY_CELL at KEY_CELL_X, KEY_CELL_TOP below the row's top; the delay's value at KEY_CELL_X too.
CONTROLS_TOP, CONTROLS_STEP = 84, 34
CONTROLS_DESIGN_Y, CONTROLS_BACK_Y, CONTROLS_ROW_H = 334, 374, 36
CONTROLS_LABEL_X = 95
KEY_CELL = (98, 26)
KEY_CELL_X = (180, 282)
KEY_CELL_TOP = 4
DELAY_W = 200
CONTROLS_MESSAGE_Y, CONTROLS_MESSAGE_H = 420, 26
ACTION_LABELS = ("Left", "Right", "Turn", "Drop", "Pause", "End")


def controls_rows():
    """(y, height) of every item of the Controls screen, in order."""
    rows = [(CONTROLS_TOP + CONTROLS_STEP * i, CONTROLS_STEP) for i in range(7)]
    return rows + [(CONTROLS_DESIGN_Y, CONTROLS_ROW_H), (CONTROLS_BACK_Y, CONTROLS_ROW_H)]


def controls_messages(actions):
    """What the screen says below its items, by index: nothing, then a wait for each action's
    first key, the wait for a second, a refusal for each action, and the game's keys restored."""
    return ([""] + ["Press the first key for %s   (Esc: no change)" % a for a in actions]
            + ["Press a second key, or Esc for one key only"]
            + ["Refused: that key is bound to %s" % a for a in actions]
            + ["The game's own keys and delay are back"])


def controls_screen(highlight=None, message=None, delay=None):
    img = backdrop()
    heading(img, "CONTROLS", y=50)
    art.panel(img, (12, 78, 387, 326), radius=10, fill_colour=art.snap((20, 22, 52)))
    labels = ACTION_LABELS + ("Repeat delay",)
    rows = controls_rows()
    for i, label in enumerate(labels):
        y, h = rows[i]
        cy = y + h // 2
        if i == highlight:
            # Pointers shorter and nearer the pill than the menus', so the left one stays inside
            # the panel's border.
            highlight_bar(img, cy, 60, height=28, cx=CONTROLS_LABEL_X, pointer=(5, 9, 6))
        if i < 6:
            item_text(img, label, cy, i == highlight, size=19, cx=CONTROLS_LABEL_X)
        else:
            # Smaller, and higher, than the actions' capitals: the delay's words are wider and
            # have descenders, which keep clear of the pill's ends and lower edge.
            item_text(img, label, cy, i == highlight, size=14, cx=CONTROLS_LABEL_X, drop=7)
    for i, label in enumerate(("The game's own keys", "Back")):
        y, h = rows[7 + i]
        cy = y + h // 2
        if 7 + i == highlight:
            highlight_bar(img, cy, 120, height=30)
        item_text(img, label, cy, 7 + i == highlight, size=22)
    if delay is not None:
        y = rows[6][0]
        cy = y + CONTROLS_STEP // 2
        cx = KEY_CELL_X[0] + DELAY_W // 2
        text(img, (cx, cy + 6), "%d ms" % delay, font("text_bold", 16), TEXT, anchor="ms")
        arrows = font("text_bold", 13)
        text(img, (cx - 70, cy + 5), "\u25c0", arrows, DIM, anchor="ms")
        text(img, (cx + 70, cy + 5), "\u25b6", arrows, DIM, anchor="ms")
    if message:
        text(img, (W // 2, CONTROLS_MESSAGE_Y + 18), message, font("text_bold", 13), AMBER,
             anchor="ms")
    hint(img, "Enter binds a key    \u2190 \u2192 the delay    Esc back", y=482)
    return img


def key_cell(name):
    """One key's cell: its name in a small box, or a dash for no key."""
    img = Image.new("RGB", KEY_CELL, art.snap((20, 22, 52)))
    box = (1, 1, KEY_CELL[0] - 2, KEY_CELL[1] - 2)
    art.fill(img, (64, 72, 130) if name else (40, 44, 84), art.rounded_mask(img.size, box, 6))
    art.fill(img, art.snap((28, 32, 72)),
             art.rounded_mask(img.size, (box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1), 5))
    # The longest names (bracketright, kp_subtract) take a smaller size to stay in the box.
    size = 13
    while size > 9 and font("text_bold", size).getlength(name) > KEY_CELL[0] - 8:
        size -= 1
    text(img, (KEY_CELL[0] // 2, 18), name or "\u2013", font("text_bold", size),
         TEXT if name else DIM, anchor="ms")
    return img


def key_cells(names):
    """The cells of every scancode stacked from the top, cell k at y = k * KEY_CELL height;
    names maps a scancode to its name, and a scancode without one shows as no key."""
    strip_img = Image.new("RGB", (KEY_CELL[0], KEY_CELL[1] * 128))
    for k in range(128):
        strip_img.paste(key_cell(names.get(k, "")), (0, KEY_CELL[1] * k))
    return strip_img


# ---------------------------------------------------------------------------------------------
# Credits


CREDITS = (
    ("head", "GAME, ART AND MUSIC"),
    ("team", "the Brondel team"),
    ("small", "All tunes are original work of the Brondel team."),
    ("head", "FONTS"),
    ("centre", "League Spartan  \u00b7  SIL Open Font License 1.1"),
    ("small", "Micah Rich, Caroline Hadilaksono, Tyler Finck"),
    ("centre", "DejaVu Sans  \u00b7  Bitstream Vera licence"),
    ("small", "Bitstream, Inc.; DejaVu changes in the public domain"),
    ("head", "BUILT WITH"),
    ("pair", "Allegro 4", "giftware licence"),
    ("pair", "abcmidi", "GNU GPL"),
    ("pair", "SoX", "GNU GPL / LGPL"),
    ("pair", "FreePats sound patches", "GNU GPL 2+, music exception"),
    ("pair", "librsvg", "GNU LGPL 2+"),
    ("pair", "Pillow", "HPND (PIL licence)"),
)


def credits_screen():
    img = backdrop()
    heading(img, "CREDITS", y=50)
    art.panel(img, (20, 74, 379, 446), radius=10, fill_colour=art.snap((20, 22, 52)))
    y = 84
    for entry in CREDITS:
        kind = entry[0]
        if kind == "head":
            y += 32
            text(img, (W // 2, y), entry[1], font("text_bold", 11), AMBER, anchor="ms",
                 spacing=2)
            y += 6
        elif kind == "team":
            y += 26
            text(img, (W // 2, y), entry[1], font("title_bold", 24), TEXT, anchor="ms")
            y += 2
        elif kind == "centre":
            y += 21
            text(img, (W // 2, y), entry[1], font("text_bold", 12), TEXT, anchor="ms")
        elif kind == "small":
            y += 16
            text(img, (W // 2, y), entry[1], font("text", 11), MUTED, anchor="ms")
        else:
            y += 19
            text(img, (182, y), entry[1], font("text_bold", 11), TEXT, anchor="rs")
            text(img, (194, y), entry[2], font("text", 11), MUTED, anchor="ls")
    hint(img, "press any key", y=478, colour=MUTED)
    return img
