#!/usr/bin/env python3
"""Writes the dock's default icon picture: a rounded blue tile with three menu rows.

Usage: make-default-png.py OUTPUT.png
Pure Python (zlib only), so the build needs no image tools.
"""
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4  # per axis, for smooth edges


def inside_rounded_square(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and left <= x <= right and top <= y <= bottom


def shape_at(x, y):
    """Colour (r, g, b) and coverage of the picture at a point, or None outside it."""
    if not inside_rounded_square(x, y, 6, 6, SIZE - 6, SIZE - 6, 22):
        return None
    t = y / SIZE
    colour = (int(52 + 30 * t), int(132 - 50 * t), int(230 - 60 * t))
    # Three menu rows with a bullet each; the middle one highlighted.
    for row, (top, highlight) in enumerate(((34, False), (58, True), (82, False))):
        if highlight and inside_rounded_square(x, y, 22, top - 4, SIZE - 22, top + 16, 6):
            colour = (255, 196, 64)
        if inside_rounded_square(x, y, 30, top + 2, 38, top + 10, 4):
            return ((40, 60, 110) if highlight else (255, 255, 255))
        if inside_rounded_square(x, y, 46, top + 3, SIZE - 30 - row * 10, top + 9, 3):
            return ((40, 60, 110) if highlight else (255, 255, 255))
    return colour


def pixel(px, py):
    r = g = b = covered = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            found = shape_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            if found:
                r, g, b, covered = r + found[0], g + found[1], b + found[2], covered + 1
    if covered == 0:
        return (0, 0, 0, 0)
    return (r // covered, g // covered, b // covered, 255 * covered // (SAMPLES * SAMPLES))


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(sys.argv[1], "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
