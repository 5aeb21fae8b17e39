"""Drawing helpers shared by every picture of images.dat: palette, fonts, shapes, text, and the
packing of 24-bit colour into the 16-bit (5-6-5) pixels the game runs with."""

import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

# ---------------------------------------------------------------------------------------------
# 16-bit colour

RED_BITS, GREEN_BITS, BLUE_BITS = 5, 6, 5


def expand(q, bits):
    """The 8-bit value whose top bits are q, with q's own top bits repeated below. Both ways of
    reducing 8 bits to `bits` (cutting and rounding) give q back, so a colour made of such
    values survives the trip into the datafile exactly."""
    return (q << (8 - bits)) | (q >> (2 * bits - 8))


def snap(rgb):
    """The 16-bit colour nearest to rgb, written as 8-bit values. Every flat colour that a glyph
    strip must match (box fills, table bands, the name field) goes through here, because the
    ordered dither leaves exactly these colours untouched."""
    out = []
    for v, bits in zip(rgb, (RED_BITS, GREEN_BITS, BLUE_BITS)):
        top = (1 << bits) - 1
        q = min(range(top + 1), key=lambda k: abs(expand(k, bits) - v))
        out.append(expand(q, bits))
    return tuple(out)


# The 4x4 ordered-dither matrix: a pixel goes up to the next 16-bit level when its fraction of
# the step exceeds its threshold here.
BAYER4 = (
    (0, 8, 2, 10),
    (12, 4, 14, 6),
    (3, 11, 1, 9),
    (15, 7, 13, 5),
)


def _dither_lut(threshold):
    lut = []
    for bits in (RED_BITS, GREEN_BITS, BLUE_BITS):
        levels = [expand(q, bits) for q in range(1 << bits)]
        for v in range(256):
            q = max(k for k, e in enumerate(levels) if e <= v)
            if q + 1 < len(levels):
                frac = (v - levels[q]) / (levels[q + 1] - levels[q])
                if frac > threshold:
                    q += 1
            lut.append(levels[q])
    return lut


_LUTS = [_dither_lut((k + 0.5) / 16) for k in range(16)]


def _tile(cell, w, h):
    """cell repeated to cover w x h, by doubling rather than one paste per repeat."""
    img = cell
    while img.width < w:
        wider = Image.new(img.mode, (img.width * 2, img.height))
        wider.paste(img, (0, 0))
        wider.paste(img, (img.width, 0))
        img = wider
    while img.height < h:
        taller = Image.new(img.mode, (img.width, img.height * 2))
        taller.paste(img, (0, 0))
        taller.paste(img, (0, img.height))
        img = taller
    return img.crop((0, 0, w, h))


_masks = {}


def _dither_masks(w, h):
    """For each of the 16 thresholds, the pixels of a w x h picture that use it."""
    if (w, h) not in _masks:
        masks = []
        for k in range(16):
            cell = Image.new("L", (4, 4), 0)
            for y in range(4):
                for x in range(4):
                    if BAYER4[y][x] == k:
                        cell.putpixel((x, y), 255)
            masks.append(_tile(cell, w, h))
        _masks[(w, h)] = masks
    return _masks[(w, h)]


def to_16bit(img):
    """Ordered dither to 16-bit levels. Colours already on a level (see snap) stay flat; smooth
    gradients become a fine, even pattern instead of visible bands. The pattern is tied to the
    picture's own pixel grid, so crop strips out of a full screen only after this step."""
    img = img.convert("RGB")
    out = img.copy()
    for k, mask in enumerate(_dither_masks(*img.size)):
        out.paste(img.point(_LUTS[k]), (0, 0), mask)
    return out


MASK_COLOUR = (255, 0, 255)


def mask_pixels(img):
    """How many pixels draw_sprite would treat as holes once packed into 16 bits: red and blue
    at 248 or more with green at 3 or less."""
    r, g, b = img.convert("RGB").split()
    hit = ImageChops.multiply(
        ImageChops.multiply(r.point(lambda v: 255 if v >= 248 else 0),
                            b.point(lambda v: 255 if v >= 248 else 0)),
        g.point(lambda v: 255 if v <= 3 else 0))
    return hit.histogram()[255]


# ---------------------------------------------------------------------------------------------
# Palette: a deep indigo night with warm amber for what matters. The flat colours are snapped so
# that glyph strips and the boxes they are copied into match to the bit.

SKY_TOP = (14, 18, 44)
SKY_BOTTOM = (36, 20, 62)
PANEL = snap((24, 28, 64))  # boxes, table band, name field: the glyph strips' background
PANEL_EDGE = (86, 98, 170)
PANEL_SHINE = (130, 142, 214)
TEXT = snap((238, 240, 252))
MUTED = (150, 158, 204)
DIM = (100, 108, 156)
AMBER = (255, 190, 64)
AMBER_DEEP = (236, 128, 32)
CYAN = (96, 204, 236)
BAR_TEXT = (28, 18, 44)

# Block colours, chosen apart in lightness as well as hue, each with its own inner mark so that
# no player has to tell them apart by hue alone.
BLOCK_COLOURS = (
    {"face": (244, 204, 44), "mark": "dot"},  # 0 yellow
    {"face": (82, 178, 236), "mark": "ring"},  # 1 sky blue
    {"face": (214, 66, 30), "mark": "cross"},  # 2 vermilion
    {"face": (24, 168, 118), "mark": "diagonal"},  # 3 bluish green
    {"face": (128, 72, 196), "mark": "square"},  # 4 violet
)

# ---------------------------------------------------------------------------------------------
# Fonts: League Spartan for titles and everything the game counts with, DejaVu Sans for text.

FONT_DIR_SPARTAN = "/usr/share/fonts/opentype/league-spartan/"
FONT_DIR_DEJAVU = "/usr/share/fonts/truetype/dejavu/"
FONT_FILES = {
    "title": FONT_DIR_SPARTAN + "LeagueSpartan-Black.otf",
    "title_bold": FONT_DIR_SPARTAN + "LeagueSpartan-Bold.otf",
    "text": FONT_DIR_DEJAVU + "DejaVuSans.ttf",
    "text_bold": FONT_DIR_DEJAVU + "DejaVuSans-Bold.ttf",
}
_fonts = {}


FONT_PACKAGES = {FONT_DIR_SPARTAN: "fonts-league-spartan", FONT_DIR_DEJAVU: "fonts-dejavu-core"}


def font(kind, size):
    key = (kind, size)
    if key not in _fonts:
        path = FONT_FILES[kind]
        if not os.path.exists(path):
            package = FONT_PACKAGES[os.path.dirname(path) + "/"]
            sys.exit("font %s is missing: install the Debian package %s" % (path, package))
        _fonts[key] = ImageFont.truetype(path, size)
    return _fonts[key]


# ---------------------------------------------------------------------------------------------
# Shapes. Pillow draws shapes without anti-aliasing, so shapes are drawn four times larger into
# a mask and scaled down.

SUPER = 4


def shape_mask(size, draw_fn):
    """A soft-edged mask of size (w, h); draw_fn(draw, s) draws in white with coordinates
    multiplied by s."""
    w, h = size
    big = Image.new("L", (w * SUPER, h * SUPER), 0)
    draw_fn(ImageDraw.Draw(big), SUPER)
    return big.resize((w, h), Image.BOX)


def fill(img, colour, mask):
    img.paste(Image.new("RGB", img.size, colour), (0, 0), mask)


def rounded_mask(size, box, radius):
    x0, y0, x1, y1 = box

    def draw(d, s):
        d.rounded_rectangle(
            (x0 * s, y0 * s, (x1 + 1) * s - 1, (y1 + 1) * s - 1), radius * s, fill=255
        )

    return shape_mask(size, draw)


def vertical_gradient(size, top, bottom):
    w, h = size
    col = Image.new("RGB", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        col.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return col.resize((w, h), Image.NEAREST)


def radial_glow(img, centre, radius, colour, strength):
    """Adds a soft round glow of colour around centre (a light, screen-like blend)."""
    w, h = img.size
    cx, cy = centre
    mask = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(mask)
    d.ellipse((cx - radius, cy - radius * 0.7, cx + radius, cy + radius * 0.7), fill=255)
    mask = mask.filter(ImageFilter.GaussianBlur(radius * 0.45))
    mask = mask.point(lambda v: int(v * strength))
    img.paste(Image.new("RGB", (w, h), colour), (0, 0), mask)


def panel(img, box, radius=8, fill_colour=PANEL, edge=PANEL_EDGE, shadow=True):
    """A rounded box with a soft shadow, a thin edge and a faint lit top edge. The inside is
    exactly fill_colour, so glyphs blitted into it match."""
    x0, y0, x1, y1 = box
    size = img.size
    if shadow:
        sh = rounded_mask(size, (x0 + 2, y0 + 4, x1 + 2, y1 + 4), radius)
        sh = sh.filter(ImageFilter.GaussianBlur(4)).point(lambda v: int(v * 0.55))
        fill(img, (4, 4, 12), sh)
    fill(img, edge, rounded_mask(size, box, radius))
    fill(img, PANEL_SHINE, rounded_mask(size, (x0 + 1, y0 + 1, x1 - 1, y0 + radius), radius - 1))
    fill(img, edge, rounded_mask(size, (x0 + 1, y0 + 2, x1 - 1, y1 - 1), radius - 1))
    inner = rounded_mask(size, (x0 + 2, y0 + 2, x1 - 2, y1 - 2), radius - 2)
    # A hard-edged inside: soft edges would leave stray in-between colours where glyphs land.
    fill(img, fill_colour, inner.point(lambda v: 255 if v >= 128 else 0))


# ---------------------------------------------------------------------------------------------
# Text


def text(img, xy, s, fnt, colour, anchor="la", shadow=None, spacing=0):
    """Draws s; shadow is an (dx, dy, colour) tuple for a hard drop shadow. spacing adds pixels
    between letters (for titles set wide)."""
    d = ImageDraw.Draw(img)
    if spacing == 0:
        if shadow:
            dx, dy, sc = shadow
            d.text((xy[0] + dx, xy[1] + dy), s, font=fnt, fill=sc, anchor=anchor)
        d.text(xy, s, font=fnt, fill=colour, anchor=anchor)
        return
    # Letter-spaced text: lay out the letters one by one, then place the line by its anchor.
    width = sum(fnt.getlength(c) for c in s) + spacing * (len(s) - 1)
    x, y = xy
    if anchor[0] == "m":
        x -= width / 2
    elif anchor[0] == "r":
        x -= width
    a = "l" + anchor[1]
    for c in s:
        if shadow:
            dx, dy, sc = shadow
            d.text((x + dx, y + dy), c, font=fnt, fill=sc, anchor=a)
        d.text((x, y), c, font=fnt, fill=colour, anchor=a)
        x += fnt.getlength(c) + spacing


def text_mask(size, xy, s, fnt, anchor="la", spacing=0):
    mask = Image.new("L", size, 0)
    text(mask, xy, s, fnt, 255, anchor=anchor, spacing=spacing)
    return mask


def gradient_text(img, xy, s, fnt, top, bottom, anchor="la", spacing=0, outline=None, glow=None):
    """Title text filled with a vertical gradient, with an optional dark outline (width, colour)
    and a soft glow (radius, colour, strength) behind it."""
    mask = text_mask(img.size, xy, s, fnt, anchor=anchor, spacing=spacing)
    bbox = mask.getbbox()
    if glow:
        radius, colour, strength = glow
        g = mask.filter(ImageFilter.GaussianBlur(radius)).point(lambda v: int(min(255, v * strength)))
        fill(img, colour, g)
    if outline:
        width, colour = outline
        fill(img, colour, mask.filter(ImageFilter.MaxFilter(2 * width + 1)))
    if bbox:
        x0, y0, x1, y1 = bbox
        grad = Image.new("RGB", img.size)
        grad.paste(vertical_gradient((x1 - x0, y1 - y0), top, bottom), (x0, y0))
        img.paste(grad, (0, 0), mask)


def blend(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def lighten(c, t):
    return blend(c, (255, 255, 255), t)


def darken(c, t):
    return blend(c, (0, 0, 0), t)
