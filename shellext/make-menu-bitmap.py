#!/usr/bin/env python3
"""Writes qxmenu.bmp, the 16 x 16 picture beside the context menu's item: a rounded blue
tile with a white arrow opening a document. 32 bits per pixel, the fourth byte always 0."""
import struct
import sys

SIZE = 16
BLUE = (0x2B, 0x6C, 0xD8)
DARK = (0x1A, 0x47, 0x9A)
WHITE = (0xFF, 0xFF, 0xFF)
PAPER = (0xF4, 0xF4, 0xF4)
BACKGROUND = (0xFF, 0xFF, 0xFF)


def pixel(x, y):
    if x in (0, 15) and y in (0, 15):  # cut corners
        return BACKGROUND
    # A sheet of paper at the left ...
    if 2 <= x <= 8 and 2 <= y <= 13:
        return DARK if x in (2, 8) or y in (2, 13) else PAPER
    # ... and an arrow that points out of it: shaft, then a head narrowing to the right.
    if 9 <= x <= 10 and 7 <= y <= 8:
        return WHITE
    if 10 <= x <= 13 and abs(y - 7.5) <= 13.5 - x:
        return WHITE
    return DARK if x in (0, 15) or y in (0, 15) else BLUE


def bitmap_bytes():
    rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom-up rows
        row = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in (pixel(x, y) for x in range(SIZE)))
        rows.append(row)
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + pixels


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "qxmenu.bmp"
    with open(out, "wb") as f:
        f.write(bitmap_bytes())
