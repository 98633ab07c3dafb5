#!/usr/bin/env python3
"""Writes qxmenu.bmp, the 16 x 16 picture beside the context menu's item: a rounded blue
tile with a white arrow opening a document. 32 bits per pixel, the fourth byte always 0.
With a second argument it also writes qxmenu.ico, the same picture as the extension's icon
(16 x 16 and 32 x 32, the cut corners transparent), which Windows 11's menu and the
package's logos show."""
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


def icon_image(scale):
    size = SIZE * scale
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up rows
        sy = y // scale
        row = b""
        for x in range(size):
            sx = x // scale
            r, g, b = pixel(sx, sy)
            alpha = 0 if sx in (0, 15) and sy in (0, 15) else 0xFF
            row += struct.pack("<BBBB", b, g, r, alpha)
        rows.append(row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray(mask_row * size)
    for y in range(size):  # the AND mask, bottom-up too: set where transparent
        sy = (size - 1 - y) // scale
        for x in range(size):
            if x // scale in (0, 15) and sy in (0, 15):
                mask[y * mask_row + x // 8] |= 0x80 >> (x % 8)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return size, info + b"".join(rows) + bytes(mask)


def icon_bytes():
    images = [icon_image(1), icon_image(2)]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    data = b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    return header + entries + data


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "qxmenu.bmp"
    with open(out, "wb") as f:
        f.write(bitmap_bytes())
    if len(sys.argv) > 2:
        with open(sys.argv[2], "wb") as f:
            f.write(icon_bytes())
