#!/usr/bin/env python3
"""Generates the menu skins that ship with Qx Menu: each skin's INI file and its skin image.

    python3 assets/skins/make-skins.py [output folder]      (default: this script's folder)

Everything is drawn here with signed distance fields (anti-aliased shapes), a Gaussian
shadow and a small PNG writer, so nothing beyond Python itself is needed. Change a palette
or a measure below and run it again; the INI's areas, frames, margins and hot spots are
computed from the same measures, so they always match the picture.

How a menu is built from the picture:
- The menu body is a rounded rectangle with a soft shadow, cut into nine pieces: four
  corners at natural size, four edge strips and the centre repeated.
- For a menu beside a dock icon, one corner piece is replaced by a longer piece that holds
  a pointer toward the icon; the pointer's tip is the background's hot spot, which the menu
  window puts on the icon's centre. Submenus use the "Normal" background without a pointer.
- The selected row is a glossy pill in three pieces (two caps and a stretched middle);
  submenu rows add a chevron; scroll rows show an up or down chevron; a separator is a thin
  etched line.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------
# Measures (pixels)

ITEM_HEIGHT = 26
PAD = 14            # transparent room around the body for the shadow and the pointer
INSET = 5           # between the body's edge and the rows
RADIUS = 8          # body corners
POINTER_LENGTH = 10
POINTER_HALF = 9    # half the pointer's base
POINTER_ALONG_EDGE = INSET + ITEM_HEIGHT // 2   # side pointers face the first (or last) row
POINTER_ALONG_TOP = 30                          # top and bottom pointers, from the body's corner
CORNER = PAD + RADIUS + 4                       # side of a corner piece
POINTER_PIECE = PAD + POINTER_ALONG_EDGE + POINTER_HALF + 12
POINTER_PIECE_WIDE = PAD + POINTER_ALONG_TOP + POINTER_HALF + 12
SUBMENU_GAP = 2     # between a menu's body and its submenu's body
MIN_WIDTH = 150
SHADOW_SIGMA = 3.5
SHADOW_DROP = 2
PILL_CAP = 8
PILL_RADIUS = 5
CANVAS_W = 2 * POINTER_PIECE_WIDE + 20
CANVAS_H = 2 * POINTER_PIECE + 20
SHEET_WIDTH = 256

MARGIN = PAD + INSET

# Text: a face with Chinese glyphs. Windows (Vista on) has Microsoft YaHei; Wine maps the
# name to WenQuanYi Zen Hei.
FONT = ("Microsoft YaHei", 14, "")
# Captions are drawn as plain anti-aliased text. A width of 1 or 2 draws them instead as glyph
# outlines with the shadow colours below stroked under them; those outlines are unhinted, so
# Chinese captions at menu sizes come out softer (and under Wine some strokes merge and the
# line sits a few pixels high), which is why the shipped skins keep the shadow off.
TEXT_SHADOW_WIDTH = 0
IMAGE_SIZE = 16
IMAGE_BORDER_LEFT = 6
TEXT_BORDERS = (8, 30)

SKINS = {
    "QxSkinMenuAqua": dict(
        fill=(250, 251, 253, 0.95),
        border=(40, 50, 70, 0.22),
        rim=(255, 255, 255, 0.85),
        shadow=0.24,
        pill_top=(92, 172, 255), pill_bottom=(30, 118, 232), pill_border=(22, 96, 200, 0.85),
        pill_gloss=0.28,
        arrow=(96, 106, 120, 1.0), arrow_hot=(255, 255, 255, 1.0),
        separator=(0, 0, 0, 0.10), separator_light=(255, 255, 255, 0.9),
        text=(30, 32, 36, 255), text_hot=(255, 255, 255, 255),
        text_shadow=(255, 255, 255, 110), text_shadow_hot=(10, 60, 140, 120),
        transparency=255,
    ),
    "QxSkinMenuDark": dict(
        fill=(40, 42, 47, 0.95),
        border=(0, 0, 0, 0.55),
        rim=(255, 255, 255, 0.10),
        shadow=0.42,
        pill_top=(74, 150, 242), pill_bottom=(28, 100, 208), pill_border=(14, 70, 160, 0.9),
        pill_gloss=0.20,
        arrow=(170, 176, 186, 1.0), arrow_hot=(255, 255, 255, 1.0),
        separator=(0, 0, 0, 0.45), separator_light=(255, 255, 255, 0.07),
        text=(236, 237, 240, 255), text_hot=(255, 255, 255, 255),
        text_shadow=(0, 0, 0, 120), text_shadow_hot=(8, 40, 100, 130),
        transparency=255,
    ),
}

# ---------------------------------------------------------------------------------------
# Pictures: premultiplied RGBA floats, row 0 at the top


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def over(self, x, y, rgb, alpha):
        """Paints straight colour rgb (0-255) with coverage alpha (0-1) over pixel (x, y)."""
        if alpha <= 0:
            return
        p = self.px[y * self.width + x]
        keep = 1.0 - alpha
        p[0] = rgb[0] / 255.0 * alpha + p[0] * keep
        p[1] = rgb[1] / 255.0 * alpha + p[1] * keep
        p[2] = rgb[2] / 255.0 * alpha + p[2] * keep
        p[3] = alpha + p[3] * keep

    def crop(self, x0, y0, w, h):
        piece = Canvas(w, h)
        for y in range(h):
            for x in range(w):
                piece.px[y * w + x] = list(self.px[(y0 + y) * self.width + x0 + x])
        return piece


def coverage(distance):
    return min(1.0, max(0.0, 0.5 - distance))


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return sdf


def triangle(a, b, c):
    """Exact distance to a triangle."""
    def sdf(x, y):
        def edge(p0, p1):
            ex, ey = p1[0] - p0[0], p1[1] - p0[1]
            vx, vy = x - p0[0], y - p0[1]
            t = max(0.0, min(1.0, (vx * ex + vy * ey) / (ex * ex + ey * ey)))
            dx, dy = vx - ex * t, vy - ey * t
            return dx * dx + dy * dy, ex * vy - ey * vx
        d = []
        s = []
        for p0, p1 in ((a, b), (b, c), (c, a)):
            dd, cross = edge(p0, p1)
            d.append(dd)
            s.append(cross)
        orientation = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        inside = all(v * orientation >= 0 for v in s)
        dist = math.sqrt(min(d))
        return -dist if inside else dist
    return sdf


def smooth_union(f, g, k):
    def sdf(x, y):
        a, b = f(x, y), g(x, y)
        h = max(k - abs(a - b), 0.0) / k
        return min(a, b) - h * h * k / 4.0
    return sdf


def capsule(ax, ay, bx, by, r):
    def sdf(x, y):
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
        return math.hypot(x - ax - ex * t, y - ay - ey * t) - r
    return sdf


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def gaussian_blur(values, width, height, sigma):
    radius = int(math.ceil(sigma * 3))
    kernel = [math.exp(-(i * i) / (2 * sigma * sigma)) for i in range(-radius, radius + 1)]
    total = sum(kernel)
    kernel = [k / total for k in kernel]

    def blur_rows(src, w, h):
        out = [0.0] * (w * h)
        for y in range(h):
            row = src[y * w:(y + 1) * w]
            for x in range(w):
                acc = 0.0
                for i, k in enumerate(kernel):
                    xx = x + i - radius
                    if 0 <= xx < w:
                        acc += row[xx] * k
                out[y * w + x] = acc
        return out

    rows = blur_rows(values, width, height)
    transposed = [rows[y * width + x] for x in range(width) for y in range(height)]
    cols = blur_rows(transposed, height, width)
    return [cols[x * height + y] for y in range(height) for x in range(width)]


# ---------------------------------------------------------------------------------------
# The menu body with its shadow and, for the placements beside a dock icon, a pointer


def pointer_shape(side, along):
    """The pointer's triangle for a body at (PAD, PAD)-(W - PAD, H - PAD) of the canvas.

    side: 'left', 'right', 'top' or 'bottom'; along: distance of the pointer's centre from
    the body's near corner, measured from the top (left/right sides) or left (top/bottom)
    when positive and from the bottom or right when negative. Returns (sdf, tip pixel).
    """
    w, h = CANVAS_W, CANVAS_H
    if side in ("left", "right"):
        c = PAD + along + 0.5 if along > 0 else h - PAD + along - 0.5
        base = PAD + 3 if side == "left" else w - PAD - 3
        tip = PAD - POINTER_LENGTH + 0.5 if side == "left" else w - PAD + POINTER_LENGTH - 0.5
        a, b, t = (base, c - POINTER_HALF), (base, c + POINTER_HALF), (tip, c)
        tip_pixel = (int(math.floor(tip)), int(math.floor(c)))
    else:
        c = PAD + along + 0.5 if along > 0 else w - PAD + along - 0.5
        base = PAD + 3 if side == "top" else h - PAD - 3
        tip = PAD - POINTER_LENGTH + 0.5 if side == "top" else h - PAD + POINTER_LENGTH - 0.5
        a, b, t = (c - POINTER_HALF, base), (c + POINTER_HALF, base), (c, tip)
        tip_pixel = (int(math.floor(c)), int(math.floor(tip)))
    # Round the tip a little: pull it in by r / sin(half angle) and grow the shape by r.
    r = 1.2
    half = math.atan2(POINTER_HALF, POINTER_LENGTH + 3)
    pull = r / math.sin(half)
    dx, dy = (a[0] + b[0]) / 2 - t[0], (a[1] + b[1]) / 2 - t[1]
    n = math.hypot(dx, dy)
    t = (t[0] + dx / n * pull, t[1] + dy / n * pull)
    tri = triangle(a, b, t)
    return (lambda x, y: tri(x, y) - r), tip_pixel


def render_menu_body(palette, pointer=None):
    """A whole menu background on the canvas; pointer is (side, along) or None."""
    w, h = CANVAS_W, CANVAS_H
    shape = rounded_rect(PAD, PAD, w - PAD, h - PAD, RADIUS)
    tip = None
    if pointer:
        tri, tip = pointer_shape(*pointer)
        shape = smooth_union(shape, tri, 4.0)
    canvas = Canvas(w, h)
    distances = [shape(x + 0.5, y + 0.5) for y in range(h) for x in range(w)]
    inside = [coverage(d) for d in distances]
    # Shadow: the shape's coverage dropped a little and blurred, kept only outside the body.
    dropped = [0.0] * (w * h)
    for y in range(h):
        for x in range(w):
            sy = y - SHADOW_DROP
            if 0 <= sy < h:
                dropped[y * w + x] = inside[sy * w + x]
    soft = gaussian_blur(dropped, w, h, SHADOW_SIGMA)
    for i in range(w * h):
        canvas.over(i % w, i // w, (0, 0, 0), soft[i] * palette["shadow"] * (1.0 - inside[i]))
    fill, border, rim = palette["fill"], palette["border"], palette["rim"]
    for i, d in enumerate(distances):
        x, y = i % w, i // w
        a = inside[i]
        if a <= 0:
            continue
        # The body replaces the shadow beneath it rather than blending with it.
        p = canvas.px[i]
        for k in range(4):
            p[k] *= (1.0 - a)
        canvas.over(x, y, fill[:3], fill[3] * a)
        outer_ring = a - coverage(d + 1.0)
        canvas.over(x, y, border[:3], border[3] * outer_ring)
        inner_ring = coverage(d + 1.0) - coverage(d + 2.0)
        # The light rim fades toward the bottom, as if lit from above.
        fade = max(0.0, 1.0 - (y - PAD) / float(h - 2 * PAD)) * 0.6 + 0.4
        canvas.over(x, y, rim[:3], rim[3] * inner_ring * fade)
    return canvas, tip


# ---------------------------------------------------------------------------------------
# Rows: the highlight pill, chevrons and the separator


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def render_pill(palette, width):
    canvas = Canvas(width, ITEM_HEIGHT)
    top, bottom = 1, ITEM_HEIGHT - 1
    shape = rounded_rect(0, top, width, bottom, PILL_RADIUS)
    height = bottom - top
    for y in range(ITEM_HEIGHT):
        t = min(1.0, max(0.0, (y + 0.5 - top) / height))
        colour = lerp(palette["pill_top"], palette["pill_bottom"], t)
        for x in range(width):
            d = shape(x + 0.5, y + 0.5)
            a = coverage(d)
            if a <= 0:
                continue
            canvas.over(x, y, colour, a)
            # Gloss: the upper half a little lighter, brightest at the top.
            if y + 0.5 < top + height * 0.48:
                canvas.over(x, y, (255, 255, 255), a * palette["pill_gloss"] * (1.0 - 0.5 * t))
            ring = a - coverage(d + 1.0)
            canvas.over(x, y, palette["pill_border"][:3], palette["pill_border"][3] * ring)
            inner = coverage(d + 1.0) - coverage(d + 2.0)
            if y < top + 3:
                canvas.over(x, y, (255, 255, 255), 0.35 * inner)
    return canvas


def render_chevron(colour, direction, w, h):
    canvas = Canvas(w, h)
    stroke = 0.85
    if direction == "right":
        a, b, c = (w * 0.32, h * 0.18), (w * 0.70, h * 0.5), (w * 0.32, h * 0.82)
    elif direction == "up":
        a, b, c = (w * 0.18, h * 0.70), (w * 0.5, h * 0.28), (w * 0.82, h * 0.70)
    else:
        a, b, c = (w * 0.18, h * 0.30), (w * 0.5, h * 0.72), (w * 0.82, h * 0.30)
    shape = union(capsule(a[0], a[1], b[0], b[1], stroke), capsule(b[0], b[1], c[0], c[1], stroke))
    for y in range(h):
        for x in range(w):
            canvas.over(x, y, colour[:3], colour[3] * coverage(shape(x + 0.5, y + 0.5)))
    return canvas


def render_separator(palette):
    canvas = Canvas(1, 2)
    canvas.over(0, 0, palette["separator"][:3], palette["separator"][3])
    canvas.over(0, 1, palette["separator_light"][:3], palette["separator_light"][3])
    return canvas


# ---------------------------------------------------------------------------------------
# The sheet (skin image) and its areas


class Sheet:
    def __init__(self):
        self.pieces = []   # (name, canvas)
        self.areas = {}    # name -> (index, x, y, w, h)

    def add(self, name, canvas):
        self.pieces.append((name, canvas))

    def pack(self):
        x = y = row_height = 0
        for index, (name, piece) in enumerate(self.pieces):
            if x + piece.width > SHEET_WIDTH:
                x, y, row_height = 0, y + row_height + 1, 0
            self.areas[name] = (index, x, y, piece.width, piece.height)
            x += piece.width + 1
            row_height = max(row_height, piece.height)
        self.height = y + row_height

    def area(self, name):
        return self.areas[name][0]

    def size(self, name):
        return self.areas[name][3], self.areas[name][4]

    def png(self):
        rows = []
        image = [[(0, 0, 0, 0)] * SHEET_WIDTH for _ in range(self.height)]
        for name, piece in self.pieces:
            _, x0, y0, w, h = self.areas[name]
            for y in range(h):
                for x in range(w):
                    r, g, b, a = piece.px[y * w + x]
                    if a <= 0:
                        continue
                    straight = [min(255, int(round(v / a * 255))) for v in (r, g, b)]
                    image[y0 + y][x0 + x] = (straight[0], straight[1], straight[2], min(255, int(round(a * 255))))
        for row in image:
            rows.append(b"\0" + b"".join(struct.pack("BBBB", *p) for p in row))
        return png_bytes(SHEET_WIDTH, self.height, b"".join(rows))


def png_bytes(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------
# Frames: elements as (area, left anchor, left offset, top anchor, top offset, right anchor,
# right offset, bottom anchor, bottom offset, mode); anchors 0 start, 1 centre, 2 end;
# modes 0 natural size, 1 tiled, 2 stretched.

START, CENTRE, END = 0, 1, 2
NATURAL, TILE = 0, 1
# Strips, the centre and the pill's middle are one pixel across and repeated (tiled) rather
# than stretched: the same picture, and Wine's nearest-neighbour stretch can drop the first
# row or column of a stretched strip at some positions.


def at_corner(area, w, h, right, bottom):
    left = (END, -(w - 1)) if right else (START, 0)
    top = (END, -(h - 1)) if bottom else (START, 0)
    r = (END, 0) if right else (START, w - 1)
    b = (END, 0) if bottom else (START, h - 1)
    return (area, left[0], left[1], top[0], top[1], r[0], r[1], b[0], b[1], NATURAL)


def background_frame(sheet, pointer_piece=None):
    """The nine-piece body; pointer_piece (name, corner) replaces that corner's piece."""
    corners = {"tl": "corner-tl", "tr": "corner-tr", "bl": "corner-bl", "br": "corner-br"}
    if pointer_piece:
        corners[pointer_piece[1]] = pointer_piece[0]
    size = {k: sheet.size(v) for k, v in corners.items()}
    elements = [(sheet.area("centre"), START, CORNER, START, CORNER, END, -CORNER, END, -CORNER, TILE)]
    elements.append((sheet.area("edge-top"), START, size["tl"][0], START, 0, END, -size["tr"][0], START, CORNER - 1,
                     TILE))
    elements.append((sheet.area("edge-bottom"), START, size["bl"][0], END, -(CORNER - 1), END, -size["br"][0], END, 0,
                     TILE))
    elements.append((sheet.area("edge-left"), START, 0, START, size["tl"][1], START, CORNER - 1, END, -size["bl"][1],
                     TILE))
    elements.append((sheet.area("edge-right"), END, -(CORNER - 1), START, size["tr"][1], END, 0, END, -size["br"][1],
                     TILE))
    for key, right, bottom in (("tl", False, False), ("tr", True, False), ("bl", False, True), ("br", True, True)):
        w, h = size[key]
        elements.append(at_corner(sheet.area(corners[key]), w, h, right, bottom))
    min_height = max(size["tl"][1] + size["bl"][1], size["tr"][1] + size["br"][1])
    min_width = max(MIN_WIDTH, size["tl"][0] + size["tr"][0], size["bl"][0] + size["br"][0])
    return (min_width, min_height, 1, 1), elements


def pill_elements(sheet):
    return [
        (sheet.area("pill-left"), START, 0, START, 0, START, PILL_CAP - 1, END, 0, NATURAL),
        (sheet.area("pill-middle"), START, PILL_CAP, START, 0, END, -PILL_CAP, END, 0, TILE),
        (sheet.area("pill-right"), END, -(PILL_CAP - 1), START, 0, END, 0, END, 0, NATURAL),
    ]


def arrow_element(sheet, name):
    w, h = sheet.size(name)
    right_gap = 9
    return (sheet.area(name), END, -(right_gap + w - 1), CENTRE, -(h // 2), END, -right_gap, CENTRE, h - 1 - h // 2,
            NATURAL)


def centred_element(sheet, name):
    w, h = sheet.size(name)
    return (sheet.area(name), CENTRE, -(w // 2), CENTRE, -(h // 2), CENTRE, w - 1 - w // 2, CENTRE, h - 1 - h // 2,
            NATURAL)


def separator_element(sheet):
    return (sheet.area("separator"), START, IMAGE_BORDER_LEFT, CENTRE, 0, END, -IMAGE_BORDER_LEFT, CENTRE, 1, TILE)


# Backgrounds in index order: name, pointer (side, distance along the edge), pointer piece
# corner, hot spot corner code.
BACKGROUNDS = [
    ("Left Top", ("left", POINTER_ALONG_EDGE), "tl", 0),
    ("Left Bottom", ("left", -POINTER_ALONG_EDGE), "bl", 1),
    ("Right Top", ("right", POINTER_ALONG_EDGE), "tr", 2),
    ("Right Bottom", ("right", -POINTER_ALONG_EDGE), "br", 3),
    ("Top Left", ("top", POINTER_ALONG_TOP), "tl", 4),
    ("Top Right", ("top", -POINTER_ALONG_TOP), "tr", 5),
    ("Bottom Left", ("bottom", POINTER_ALONG_TOP), "bl", 6),
    ("Bottom Right", ("bottom", -POINTER_ALONG_TOP), "br", 7),
    ("Normal", None, None, 0),
]


def pointer_piece_box(corner, side):
    """Where a pointer piece lies on the canvas: (x, y, w, h)."""
    if side in ("left", "right"):
        w, h = CORNER, POINTER_PIECE
    else:
        w, h = POINTER_PIECE_WIDE, CORNER
    x = 0 if corner in ("tl", "bl") else CANVAS_W - w
    y = 0 if corner in ("tl", "tr") else CANVAS_H - h
    return x, y, w, h


def hot_spot(corner_code, tip):
    """The hot spot of a tip pixel, measured from the corner the code names."""
    x, y = tip
    from_right = corner_code in (2, 3, 5, 7)
    from_bottom = corner_code in (1, 3, 6, 7)
    return (CANVAS_W - x if from_right else x), (CANVAS_H - y if from_bottom else y)


def build(name, palette):
    sheet = Sheet()
    normal, _ = render_menu_body(palette)
    mid_x, mid_y = CANVAS_W // 2, CANVAS_H // 2
    sheet.add("corner-tl", normal.crop(0, 0, CORNER, CORNER))
    sheet.add("corner-tr", normal.crop(CANVAS_W - CORNER, 0, CORNER, CORNER))
    sheet.add("corner-bl", normal.crop(0, CANVAS_H - CORNER, CORNER, CORNER))
    sheet.add("corner-br", normal.crop(CANVAS_W - CORNER, CANVAS_H - CORNER, CORNER, CORNER))
    sheet.add("edge-top", normal.crop(mid_x, 0, 1, CORNER))
    sheet.add("edge-bottom", normal.crop(mid_x, CANVAS_H - CORNER, 1, CORNER))
    sheet.add("edge-left", normal.crop(0, mid_y, CORNER, 1))
    sheet.add("edge-right", normal.crop(CANVAS_W - CORNER, mid_y, CORNER, 1))
    sheet.add("centre", normal.crop(mid_x, mid_y, 1, 1))

    hot_spots = []
    for bg_name, pointer, corner, code in BACKGROUNDS:
        if not pointer:
            hot_spots.append((PAD - INSET - SUBMENU_GAP, MARGIN + ITEM_HEIGHT // 2))
            continue
        canvas, tip = render_menu_body(palette, pointer)
        x, y, w, h = pointer_piece_box(corner, pointer[0])
        sheet.add("pointer-" + bg_name, canvas.crop(x, y, w, h))
        hot_spots.append(hot_spot(code, tip))

    pill = render_pill(palette, 2 * PILL_CAP + 1)
    sheet.add("pill-left", pill.crop(0, 0, PILL_CAP, ITEM_HEIGHT))
    sheet.add("pill-middle", pill.crop(PILL_CAP, 0, 1, ITEM_HEIGHT))
    sheet.add("pill-right", pill.crop(PILL_CAP + 1, 0, PILL_CAP, ITEM_HEIGHT))
    sheet.add("arrow", render_chevron(palette["arrow"], "right", 8, 12))
    sheet.add("arrow-hot", render_chevron(palette["arrow_hot"], "right", 8, 12))
    for state, colour in (("", palette["arrow"]), ("-hot", palette["arrow_hot"])):
        sheet.add("up" + state, render_chevron(colour, "up", 14, 9))
        sheet.add("down" + state, render_chevron(colour, "down", 14, 9))
    sheet.add("separator", render_separator(palette))
    sheet.pack()

    frames = []
    for bg_name, pointer, corner, code in BACKGROUNDS:
        frames.append(background_frame(sheet, ("pointer-" + bg_name, corner) if pointer else None))
    row_limits = (0, 0, 1, 1)
    pill_frame = pill_elements(sheet)
    shared = [
        ("Normal Item", []),
        ("Normal Sub Item", [arrow_element(sheet, "arrow")]),
        ("Highlighted Item", pill_frame),
        ("Highlighted Sub Item", pill_frame + [arrow_element(sheet, "arrow-hot")]),
        ("Separator", [separator_element(sheet)]),
        ("Normal Scroll Up", [centred_element(sheet, "up")]),
        ("Normal Scroll Down", [centred_element(sheet, "down")]),
        ("Highlighted Scroll Up", pill_frame + [centred_element(sheet, "up-hot")]),
        ("Highlighted Scroll Down", pill_frame + [centred_element(sheet, "down-hot")]),
    ]
    shared_index = {}
    for frame_name, elements in shared:
        shared_index[frame_name] = len(frames)
        frames.append((row_limits, elements))

    return sheet, frames, hot_spots, shared_index


def ini_text(name, palette, sheet, frames, hot_spots, shared_index):
    lines = []

    def section(title):
        if lines:
            lines.append("")
        lines.append("[%s]" % title)

    def key(k, *values):
        lines.append("%s = %s" % (k, ",".join(str(v) for v in values)))

    section("Strings")
    key("Number Of Strings", 0)
    section("Skin Image")
    key("File Name", '"%s.png"' % name)
    section("Areas")
    key("Number Of Areas", len(sheet.pieces))
    for piece_name, _ in sheet.pieces:
        index, x, y, w, h = sheet.areas[piece_name]
        key("Area %d" % (index + 1), x, y, w, h)
    section("Frames")
    key("Number Of Frames", len(frames))
    for number, (limits, elements) in enumerate(frames, 1):
        section("Frame %d" % number)
        key("Frame Limits", *limits)
        key("Number Of Elements", len(elements))
        for e, element in enumerate(elements, 1):
            key("Element %d" % e, *element)
    section("Menu Metrics")
    key("Item Height", ITEM_HEIGHT)
    key("Transparency", palette["transparency"])
    section("Menu Backgrounds")
    for index, (bg_name, pointer, corner, code) in enumerate(BACKGROUNDS):
        hx, hy = hot_spots[index]
        key("Background " + bg_name, MARGIN, MARGIN, MARGIN, MARGIN, code, hx, hy, index)
    section("Menu Shared Frames")
    for frame_name, index in shared_index.items():
        key("Frame " + frame_name, index)
    section("Menu Text")
    key("Font", '"%s"' % FONT[0], FONT[1], '"%s"' % FONT[2])
    key("Normal Text Color RGBA", *palette["text"])
    key("Highlighted Text Color RGBA", *palette["text_hot"])
    key("Normal Text Shadow Color RGBA", *palette["text_shadow"])
    key("Highlighted Text Shadow Color RGBA", *palette["text_shadow_hot"])
    key("Text Shadow Width", TEXT_SHADOW_WIDTH)
    key("Text Shadow Offset", 0, 1)
    key("Text Borders", *TEXT_BORDERS)
    key("Image Size", IMAGE_SIZE)
    key("Image Border Left", IMAGE_BORDER_LEFT)
    # The docklet's own text format: UTF-16 with a byte-order mark, lines ended by CR LF.
    return b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    for name, palette in SKINS.items():
        sheet, frames, hot_spots, shared_index = build(name, palette)
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(sheet.png())
        with open(os.path.join(out, name + ".ini"), "wb") as f:
            f.write(ini_text(name, palette, sheet, frames, hot_spots, shared_index))
        print("%s: %d areas, %d frames, image %dx%d" % (name, len(sheet.pieces), len(frames), SHEET_WIDTH,
                                                      sheet.height))


if __name__ == "__main__":
    main()
