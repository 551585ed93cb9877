#!/usr/bin/python3
"""Draws every picture of the viewer and writes it into this folder.

Run with Debian's python3-pil: /usr/bin/python3 src/resources/make-pictures.py
The PNGs and lumtraviewer.xpm are committed; the build only embeds them,
and installs the icons/ folder's icon-N.png into the desktop's icon theme.
Shapes are drawn at SCALE times the final size and reduced by area
averaging, which gives smooth edges without any external tool.
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SCALE = 4

ORANGE = (255, 155, 6)
ORANGE_DARK = (214, 110, 0)
ORANGE_BRIGHT = (255, 182, 52)
CREAM = (255, 226, 178)
GREY = (102, 102, 102)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

try:
    BOX = Image.Resampling.BOX
except AttributeError:  # Pillow before 9.1
    BOX = Image.BOX


class Canvas:
    """An oversampled drawing surface addressed in final-pixel units."""

    def __init__(self, width, height, ground, scale=SCALE):
        self.width, self.height, self.s = width, height, scale
        self.img = Image.new("RGB", (width * scale, height * scale), ground)
        self.draw = ImageDraw.Draw(self.img)

    def _p(self, pts):
        return [(x * self.s, y * self.s) for x, y in pts]

    def _box(self, x0, y0, x1, y1):
        return [x0 * self.s, y0 * self.s, x1 * self.s - 1, y1 * self.s - 1]

    def rect(self, x0, y0, x1, y1, fill, radius=0):
        if radius:
            self.draw.rounded_rectangle(self._box(x0, y0, x1, y1), radius * self.s, fill=fill)
        else:
            self.draw.rectangle(self._box(x0, y0, x1, y1), fill=fill)

    def frame(self, x0, y0, x1, y1, colour, width, radius=0):
        self.draw.rounded_rectangle(self._box(x0, y0, x1, y1), radius * self.s,
                                    outline=colour, width=round(width * self.s))

    def poly(self, pts, fill, outline=None, width=0):
        self.draw.polygon(self._p(pts), fill=fill)
        if outline:
            self.line(pts + [pts[0]], outline, width)

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        box = [(cx - r) * self.s, (cy - r) * self.s, (cx + r) * self.s, (cy + r) * self.s]
        self.draw.ellipse(box, fill=fill, outline=outline,
                          width=round(width * self.s) if outline else 1)

    def line(self, pts, colour, width, round_caps=True):
        w = max(1, round(width * self.s))
        self.draw.line(self._p(pts), fill=colour, width=w, joint="curve")
        if round_caps:
            for x, y in (pts[0], pts[-1]):
                self.circle(x, y, width / 2, fill=colour)

    def text(self, x, y, string, size, colour, anchor="la"):
        font = ImageFont.truetype(FONT_BOLD, round(size * self.s))
        self.draw.text((x * self.s, y * self.s), string, font=font, fill=colour, anchor=anchor)

    def text_width(self, string, size):
        font = ImageFont.truetype(FONT_BOLD, round(size * self.s))
        return font.getlength(string) / self.s

    def result(self):
        return self.img.resize((self.width, self.height), BOX)


def save(img, name):
    img.save(os.path.join(HERE, name + ".png"), optimize=True)


def halftone(c, x0, y0, x1, y1, pitch, radius_at, colour):
    """Rows of dots whose radius radius_at(u, v) follows the place (u, v in 0..1)."""
    y = y0 + pitch / 2
    row = 0
    while y < y1:
        x = x0 + pitch / 2 + (pitch / 2 if row % 2 else 0)
        while x < x1:
            r = radius_at((x - x0) / (x1 - x0), (y - y0) / (y1 - y0))
            if r > 0.15:
                c.circle(x, y, r, fill=colour)
            x += pitch
        y += pitch * 0.866
        row += 1


def peak_line(c, x0, x1, base, peaks, colour, width):
    """A chromatogram-like curve: a sum of Gaussian peaks (centre, height, spread)."""
    pts = []
    steps = int((x1 - x0) * 2)
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        y = base - sum(h * math.exp(-((x - m) / s) ** 2) for m, h, s in peaks)
        pts.append((x, y))
    c.line(pts, colour, width)


# ---------------------------------------------------------------- tool bar

def word_mark(c, cx, cy, width, colour):
    """The maker's name fitted to `width`, centred on (cx, cy)."""
    size = 40.0
    size *= width / c.text_width("Lumtra", size)
    c.text(cx, cy, "Lumtra", size, colour, anchor="mm")
    return size


def logo_links():
    c = Canvas(64, 60, WHITE)
    word_mark(c, 32, 27, 54, GREY)
    c.line([(7, 38), (57, 38)], GREY, 1.2)
    for i in range(5):
        c.circle(20 + i * 6, 45, 1.3, fill=ORANGE)
    return c.result()


def dotted_square(c, x0, y0, x1, y1):
    """Orange square with white dots growing toward its lower right corner."""
    c.rect(x0, y0, x1, y1, ORANGE)
    pitch = (x1 - x0) / 7.5
    halftone(c, x0, y0, x1, y1, pitch,
             lambda u, v: pitch * (0.12 + 0.30 * (u + v) / 2), WHITE)


def logo_rechts():
    c = Canvas(65, 60, ORANGE)
    dotted_square(c, 0, 0, 65, 60)
    return c.result()


def go_button(selected):
    c = Canvas(20, 20, ORANGE, scale=8)
    if selected:
        c.circle(10, 10, 9.6, fill=WHITE)
        c.circle(10, 10, 8.2, fill=ORANGE_BRIGHT)
        colour = WHITE
    else:
        c.circle(10, 10, 9.4, fill=GREY)
        colour = WHITE
    c.text(10, 10.4, "Go", 8.6, colour, anchor="mm")
    return c.result()


# 32 x 32 tool-button glyphs, drawn in white; `hole` is the ground colour for cut-outs.

def glyph_open(c, hole):
    c.poly([(4, 9), (11, 9), (13, 11.5), (25, 11.5), (25, 25), (4, 25)], CREAM)
    c.poly([(8.5, 15), (28.5, 15), (24.5, 25.5), (4, 25.5)], WHITE)


def glyph_save(c, hole):
    c.poly([(6, 5.5), (23, 5.5), (26.5, 9), (26.5, 26.5), (6, 26.5)], WHITE)
    c.rect(10, 5.5, 22, 13, hole)
    c.rect(17.5, 7, 20.5, 11.5, WHITE)
    c.rect(9, 16.5, 23.5, 26.5, hole, radius=1)
    for y in (19.5, 22.5):
        c.line([(11.5, y), (21, y)], WHITE, 1.1)


def glyph_config(c, hole):
    head = (21, 11)
    c.line([(8.5, 23.5), head], WHITE, 5)
    c.circle(head[0], head[1], 6.6, fill=WHITE)
    d = (1 / math.sqrt(2), -1 / math.sqrt(2))
    n = (1 / math.sqrt(2), 1 / math.sqrt(2))
    half = 2.2
    jaw = [(head[0] + n[0] * half, head[1] + n[1] * half),
           (head[0] + n[0] * half + d[0] * 9, head[1] + n[1] * half + d[1] * 9),
           (head[0] - n[0] * half + d[0] * 9, head[1] - n[1] * half + d[1] * 9),
           (head[0] - n[0] * half, head[1] - n[1] * half)]
    c.poly(jaw, hole)
    c.circle(head[0], head[1], half, fill=hole)
    c.circle(8.5, 23.5, 3.6, fill=WHITE)
    c.circle(8.5, 23.5, 1.3, fill=hole)


def glyph_print(c, hole):
    c.rect(10, 4.5, 22, 14, WHITE)
    c.rect(4.5, 12, 27.5, 23.5, WHITE, radius=2.2)
    c.frame(4.5, 12, 27.5, 23.5, hole, 0.9, radius=2.2)
    c.line([(8.5, 19.5), (23.5, 19.5)], hole, 1.6, round_caps=False)
    c.rect(10, 20.3, 22, 28, WHITE)
    for y in (23, 25.5):
        c.line([(12, y), (20, y)], hole, 0.9, round_caps=False)
    c.circle(24.2, 15.2, 1.1, fill=hole)


def glyph_search(c, hole):
    c.circle(13, 13, 6.6, fill=CREAM)
    c.circle(13, 13, 8, outline=WHITE, width=3)
    c.line([(10, 9.8), (12.2, 8.6)], WHITE, 1.3)
    c.line([(19.5, 19.5), (26, 26)], WHITE, 4.4)


def glyph_primer(c, hole):
    x0, x1 = 4.5, 27.5

    def strand(x, phase):
        return 16 + 7.5 * math.cos(2 * math.pi * (x - x0) / (x1 - x0) * 0.9 + phase)

    x = x0 + 1.6
    while x < x1 - 1:
        y0, y1 = strand(x, 0), strand(x, math.pi)
        if abs(y1 - y0) > 1.5:
            c.line([(x, y0), (x, y1)], CREAM, 1.3, round_caps=False)
        x += 2.6
    for phase in (0, math.pi):
        pts = [(x0 + (x1 - x0) * i / 60, 0) for i in range(61)]
        pts = [(px, strand(px, phase)) for px, _ in pts]
        c.line(pts, WHITE, 2.4)


def tool_button(glyph, selected):
    ground = ORANGE_BRIGHT if selected else ORANGE
    c = Canvas(32, 32, ground)
    glyph(c, ground)
    if selected:
        c.frame(0.5, 0.5, 31.5, 31.5, WHITE, 1.5, radius=4)
    img = c.result()
    return img


# ------------------------------------------------------------- page edges

STRIP_TOP = (255, 178, 60)
STRIP_BOTTOM = (236, 128, 0)


def strip(c, x0, x1, y0):
    """The 10-pixel orange strip at the foot of the information page."""
    for i in range(10):
        t = i / 9
        colour = tuple(round(a + (b - a) * t) for a, b in zip(STRIP_TOP, STRIP_BOTTOM))
        c.rect(x0, y0 + i, x1, y0 + i + 1, colour)


def background_mitte():
    c = Canvas(1024, 10, ORANGE, scale=1)
    strip(c, 0, 1024, 0)
    return c.result()


def background_links():
    c = Canvas(95, 224, WHITE)
    halftone(c, 0, 0, 95, 214, 9,
             lambda u, v: 4.0 * (1 - u) ** 1.3 * (0.25 + 0.75 * v), ORANGE)
    c.rect(0, 214, 95, 224, ORANGE)
    img = c.result()
    edge = Canvas(95, 10, ORANGE, scale=1)
    strip(edge, 0, 95, 0)
    img.paste(edge.result(), (0, 214))
    return img


def background_rechts():
    c = Canvas(24, 224, WHITE)
    halftone(c, 0, 0, 24, 214, 8,
             lambda u, v: 3.4 * u ** 1.2 * (0.25 + 0.75 * v), ORANGE)
    img = c.result()
    edge = Canvas(24, 10, ORANGE, scale=1)
    strip(edge, 0, 24, 0)
    img.paste(edge.result(), (0, 214))
    return img


# ------------------------------------------------------------------ logos

def dot_disc(c, cx, cy, radius, pitch):
    """A round cluster of orange dots, large in the middle, fading outward."""
    def r_at(u, v):
        x = c_x0 + u * 2 * radius - cx
        y = c_y0 + v * 2 * radius - cy
        d = math.hypot(x, y) / radius
        return 0 if d > 1 else pitch * 0.46 * (1 - d ** 1.6)
    c_x0, c_y0 = cx - radius, cy - radius
    halftone(c, c_x0, c_y0, cx + radius, cy + radius, pitch, r_at, ORANGE)


def welcome_image():
    c = Canvas(450, 188, WHITE)
    dot_disc(c, 78, 94, 62, 11)
    x = 156
    size = 40.0
    size *= (450 - 12 - x) / c.text_width("LumtraViewer", size)
    c.text(x, 82, "Lumtra", size, GREY, anchor="ls")
    c.text(x + c.text_width("Lumtra", size), 82, "Viewer", size, ORANGE, anchor="ls")
    right = x + c.text_width("LumtraViewer", size)
    c.line([(x, 140), (right, 140)], (200, 200, 200), 1)
    peaks = {
        BLACK: [(178, 26, 5), (262, 34, 6), (352, 22, 5)],
        (0, 160, 0): [(196, 38, 5), (300, 28, 6), (396, 30, 5)],
        (220, 0, 0): [(222, 30, 5), (330, 36, 6)],
        (0, 0, 220): [(242, 24, 5), (280, 20, 5), (374, 34, 6), (414, 18, 5)],
    }
    for colour, ps in peaks.items():
        peak_line(c, x, right, 140, ps, colour, 1.6)
    return c.result()


def lumtra_klein():
    c = Canvas(426, 195, WHITE)
    dotted_square(c, 18, 22, 169, 173)
    size = word_mark(c, 296, 92, 224, GREY)
    c.line([(184, 92 + size * 0.55), (408, 92 + size * 0.55)], GREY, 2.5)
    for i in range(9):
        c.circle(214 + i * 20, 92 + size * 0.55 + 18, 4, fill=ORANGE)
    return c.result()


# ------------------------------------------------------------------ flags

def flag_deu():
    img = Image.new("RGB", (16, 11))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 15, 3], fill=BLACK)
    d.rectangle([0, 4, 15, 6], fill=(221, 0, 0))
    d.rectangle([0, 7, 15, 10], fill=(255, 206, 0))
    return img


def flag_fr():
    img = Image.new("RGB", (18, 11))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 5, 10], fill=(0, 85, 164))
    d.rectangle([6, 0, 11, 10], fill=WHITE)
    d.rectangle([12, 0, 17, 10], fill=(239, 65, 53))
    return img


def flag_eng():
    img = Image.new("RGB", (18, 11), WHITE)
    d = ImageDraw.Draw(img)
    # Left half: stripes with the starred canton.
    for y in range(0, 11, 2):
        d.line([(0, y), (8, y)], fill=(178, 34, 52))
    d.rectangle([0, 0, 4, 5], fill=(60, 59, 110))
    for x, y in ((1, 1), (3, 1), (2, 2), (1, 3), (3, 3), (2, 4)):
        img.putpixel((x, y), WHITE)
    # Right half: the Union flag, drawn large and reduced.
    c = Canvas(9, 11, (1, 33, 105), scale=8)
    red = (200, 16, 46)
    for a, b in (((0, 0), (9, 11)), ((9, 0), (0, 11))):
        c.line([a, b], WHITE, 2.4, round_caps=False)
        c.line([a, b], red, 0.9, round_caps=False)
    c.rect(3.2, 0, 5.8, 11, WHITE)
    c.rect(0, 4.2, 9, 6.8, WHITE)
    c.rect(3.8, 0, 5.2, 11, red)
    c.rect(0, 4.8, 9, 6.2, red)
    img.paste(c.result(), (9, 0))
    return img


# ------------------------------------------------------------------- icon

ICON_COLOURS = 74
XPM_CHARS = (" .+@#$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyz"
             "ABCDEFGHIJKLMNOPQRSTUVWXYZ`")


ICON_SIZES = (16, 32, 48, 64, 128, 256)  # the desktop's icon theme, in pixels


def icon_picture(size=32):
    """The program icon: a white card with four-colour peaks on a rounded orange tile.

    Drawn on a 32-unit grid at `size` pixels (a multiple of 4), eight times
    oversampled at 32 pixels and as finely at the other sizes."""
    s = size // 4
    c = Canvas(32, 32, ORANGE, scale=s)
    tile = Image.new("L", c.img.size, 0)
    ImageDraw.Draw(tile).rounded_rectangle([0, 0, 32 * s - 1, 32 * s - 1], 6 * s, fill=255)
    for i in range(32 * s):  # a gentle top-to-bottom shading of the tile
        t = i / (32 * s)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(ORANGE_BRIGHT, ORANGE_DARK))
        c.draw.line([(0, i), (32 * s, i)], fill=colour)
    c.rect(4, 7, 28, 26, WHITE, radius=2)
    peaks = {
        BLACK: [(9, 10, 1.6)],
        (0, 160, 0): [(13.5, 14, 1.7)],
        (220, 0, 0): [(18.5, 9, 1.6)],
        (0, 0, 220): [(23, 12, 1.7)],
    }
    for colour, ps in peaks.items():
        peak_line(c, 5.5, 26.5, 23.5, ps, colour, 1.4)
    c.circle(8, 4, 1.2, fill=WHITE)
    c.circle(12, 4, 0.9, fill=WHITE)
    c.circle(15.5, 4, 0.6, fill=WHITE)
    rgb = c.img.resize((size, size), BOX)
    alpha = tile.resize((size, size), BOX)
    return rgb, alpha


def write_theme_icons():
    """The icon at each size of the desktop's icon theme, with its transparent corners."""
    folder = os.path.join(HERE, "icons")
    os.makedirs(folder, exist_ok=True)
    for size in ICON_SIZES:
        rgb, alpha = icon_picture(size)
        rgba = rgb.convert("RGBA")
        rgba.putalpha(alpha)
        rgba.save(os.path.join(folder, "icon-%d.png" % size), optimize=True)


def write_icon():
    rgb, alpha = icon_picture()
    opaque = [alpha.getpixel((x, y)) >= 128 for y in range(32) for x in range(32)]
    # Transparent pixels take a colour already in the picture so they cost no entry;
    # they become "None", which is the 74th colour.
    wanted = ICON_COLOURS - 1
    for request in range(wanted, 256):
        pal = rgb.quantize(colors=request, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
        indexes = list(pal.getdata())
        used = sorted({i for i, o in zip(indexes, opaque) if o})
        if len(used) >= wanted:
            break
    if len(used) != wanted:
        raise SystemExit("icon: %d colours instead of %d" % (len(used), wanted))
    palette = pal.getpalette()
    code = {i: XPM_CHARS[n + 1] for n, i in enumerate(used)}
    lines = ['"32 32 %d 1",' % ICON_COLOURS, '"%s c None",' % XPM_CHARS[0]]
    for i in used:
        r, g, b = palette[3 * i:3 * i + 3]
        lines.append('"%s c #%02X%02X%02X",' % (code[i], r, g, b))
    for y in range(32):
        row = "".join(code[indexes[y * 32 + x]] if opaque[y * 32 + x] else XPM_CHARS[0]
                      for x in range(32))
        lines.append('"%s"%s' % (row, "," if y < 31 else ""))
    with open(os.path.join(HERE, "lumtraviewer.xpm"), "w") as out:
        out.write("/* XPM */\n/* The program icon, written by make-pictures.py. */\n")
        out.write("static const char* const lumtraviewer_xpm[] = {\n")
        out.write("\n".join(lines))
        out.write("\n};\n")


# ------------------------------------------------------------------- main

TOOL_GLYPHS = {
    "WxOpen": glyph_open,
    "WxSave": glyph_save,
    "WxConfig": glyph_config,
    "WxPrint": glyph_print,
    "WxSearch": glyph_search,
    "WxPrimer": glyph_primer,
}


def main():
    save(logo_links(), "LumtraLogoLinks")
    save(logo_rechts(), "LumtraLogoRechts")
    save(go_button(False), "ButtonGoNotSelected")
    save(go_button(True), "ButtonGoSelected")
    for name, glyph in TOOL_GLYPHS.items():
        save(tool_button(glyph, False), name + "Normal")
        save(tool_button(glyph, True), name + "Selected")
    save(background_links(), "backgroundPagesLinks")
    save(background_mitte(), "backgroundPagesMitte")
    save(background_rechts(), "backgroundPagesRechts")
    save(welcome_image(), "WelcomeImage")
    save(lumtra_klein(), "Lumtraklein")
    save(flag_deu(), "flagge_deu_16x11")
    save(flag_fr(), "flagge_fr_16x11")
    save(flag_eng(), "flagge_eng_16x11")
    write_icon()
    write_theme_icons()


if __name__ == "__main__":
    main()
