#!/usr/bin/env python3
"""Writes the sample configuration that ships with the docklet into one folder:

  QxMenus.ini, QxMenu.ini   the menus and the settings, UTF-16LE with a byte-order mark
  Images/*.png              32 x 32 entry pictures, drawn here
  Sound*.wav                the four sounds the settings name, short tones made here
  示例/                      a folder with subfolders and files for the folder menu; its text
                            files are UTF-8 with a byte-order mark, which Notepad (Chinese
                            Windows' included, whose code page is GBK) reads as UTF-8

Every path in the menus is relative, so the configuration works wherever the docklet
folder lies. The shortcuts start programs that every Windows (and Wine) has.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 32

MENUS = [
    ("主菜单", [
        ("记事本", ["IS", "Images\\notepad.png", "notepad.exe", "", "3", ""]),
        ("命令提示符", ["IS", "Images\\console.png", "cmd.exe", "/k ver", "3", "C:\\"]),
        ("分隔线 1", ["S", ""]),
        ("系统工具", ["IM", "Images\\tools.png", "系统工具"]),
        ("示例文件夹", ["F", "Images\\folder.png", "示例"]),
        ("Windows 文件夹", ["F", "", "C:\\windows"]),
        ("分隔线 2", ["S", ""]),
        ("关于 Windows", ["IS", "Images\\about.png", "winver.exe", "", "3", ""]),
    ]),
    ("系统工具", [
        ("注册表编辑器", ["IS", "Images\\registry.png", "regedit.exe", "", "3", ""]),
        ("文件管理器", ["IS", "Images\\files.png", "winefile.exe", "", "3", ""]),
        ("任务管理器", ["IS", "", "taskmgr.exe", "", "3", ""]),
        ("分隔线", ["S", ""]),
        ("控制面板", ["IS", "", "control.exe", "", "3", ""]),
        ("更多示例", ["IM", "Images\\folder.png", "示例"]),
    ]),
    ("*示例", []),
]

SETTINGS = [
    ("Settings", [("Skin File Name", '"QxSkinMenuAqua.ini"'), ("Auto Open Delay (in 10ms)", "40")]),
    ("Sounds", [
        ("Menu Opened", '"SoundMenuOpened.wav"'),
        ("Submenu Opened", '"SoundSubmenuOpened.wav"'),
        ("Command Executed", '"SoundCommandExecuted.wav"'),
        ("Command Failed", '"SoundCommandFailed.wav"'),
        ("Item Selected", '""'),
    ]),
]

# The sounds play synchronously on the dock's thread, each step waiting for its sound: they
# are kept to a few dozen milliseconds. Each is (file, [(frequency in Hz, milliseconds)]).
SOUND_RATE = 22050
SOUNDS = [
    ("SoundMenuOpened.wav", [(880, 35)]),
    ("SoundSubmenuOpened.wav", [(1175, 25)]),
    ("SoundCommandExecuted.wav", [(988, 30), (1319, 40)]),
    ("SoundCommandFailed.wav", [(220, 60), (196, 80)]),
]

FOLDER = {
    "文档": {"会议记录.txt": "周一例会\r\n", "年度计划.txt": "目标\r\n"},
    "图片": {},
    "Projects": {"readme.txt": "Projects\r\n"},
    "说明.txt": "这是 Qx Menu 的示例文件夹。\r\n",
    "待办事项.txt": "1. 试用文件夹菜单\r\n",
    "Notes.txt": "Folder menus list subfolders first, then files.\r\n",
}


def ini_text(sections):
    blocks = []
    for name, keys in sections:
        lines = ["[" + name + "]"] + [key + " = " + value for key, value in keys]
        blocks.append("\r\n".join(lines))
    return "\r\n\r\n".join(blocks)


def quoted(values):
    # The kind letter and the texts in double quotes, the show mode bare.
    # An entry without a picture leaves its image position empty, as the docklet writes it;
    # a separator keeps that empty position too, as the docklet leaves it after loading the
    # file, so that the shipped file stays byte for byte as it is until the user edits it.
    def text(i, v):
        if (i == 4 and values[0] == "IS") or (i == 1 and not v):
            return v
        return '"' + v + '"'
    return ",".join(text(i, v) for i, v in enumerate(values))


def write_utf16(path, text):
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))


def png(pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def picture(shapes):
    """shapes: (test(x, y) -> bool, (r, g, b)) painted in order, 4 x 4 samples per pixel."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    colour = None
                    for test, rgb in shapes:
                        if test(px, py):
                            colour = rgb
                    if colour:
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
            row.append((int(r / a) if a else 0, int(g / a) if a else 0, int(b / a) if a else 0, int(255 * a / 16)))
        rows.append(row)
    return png(rows)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded(x0, y0, x1, y1, radius):
    def test(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return test


def circle(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def ring(cx, cy, inner, outer, teeth=0):
    def test(x, y):
        d = math.hypot(x - cx, y - cy)
        edge = outer
        if teeth:
            edge += 2.5 * (math.cos(teeth * math.atan2(y - cy, x - cx)) > 0.3)
        return inner <= d <= edge
    return test


IMAGES = {
    "notepad.png": [
        (rounded(6, 3, 26, 29, 2), (250, 250, 250)),
        (rect(6, 3, 26, 7), (70, 130, 220)),
    ] + [(rect(9, y, 23, y + 1.5), (120, 140, 170)) for y in (11, 15, 19, 23)],
    "console.png": [
        (rounded(2, 5, 30, 27, 3), (30, 30, 36)),
        (rect(2, 5, 30, 9), (90, 90, 110)),
        (lambda x, y: 12 <= y < 20 and abs(x - 8 - (y - 12 if y < 16 else 20 - y)) < 1.2, (80, 230, 110)),
        (rect(13, 18.5, 21, 20), (80, 230, 110)),
    ],
    "tools.png": [
        (ring(16, 16, 5, 11, teeth=8), (150, 155, 165)),
        (ring(16, 16, 0, 3.5), (90, 95, 105)),
    ],
    "folder.png": [
        (rounded(3, 7, 15, 13, 2), (230, 170, 40)),
        (rounded(3, 10, 29, 27, 2), (250, 200, 70)),
    ],
    "registry.png": [
        (rect(5, 5, 15, 15), (60, 110, 210)),
        (rect(17, 5, 27, 15), (220, 80, 70)),
        (rect(5, 17, 15, 27), (70, 180, 90)),
        (rect(17, 17, 27, 27), (240, 190, 50)),
    ],
    "files.png": [
        (rounded(5, 3, 27, 29, 2), (120, 125, 135)),
    ] + [(rect(8, y, 24, y + 6), (200, 205, 215)) for y in (6, 14, 22)]
      + [(rect(14, y + 2, 18, y + 3.5), (90, 95, 105)) for y in (6, 14, 22)],
    "about.png": [
        (circle(16, 16, 13), (50, 120, 220)),
        (rect(14.5, 14, 17.5, 24), (255, 255, 255)),
        (circle(16, 9.5, 2), (255, 255, 255)),
    ],
}


def tone_samples(frequency, milliseconds):
    """A sine tone at a quarter of full scale, faded in and out over 5 ms so it does not click."""
    count = SOUND_RATE * milliseconds // 1000
    fade = SOUND_RATE * 5 // 1000
    samples = []
    for i in range(count):
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        samples.append(int(8191 * envelope * math.sin(2 * math.pi * frequency * i / SOUND_RATE)))
    return samples


def wave_file(tones):
    """A 16-bit mono PCM RIFF WAVE file of the tones one after another."""
    samples = [s for frequency, milliseconds in tones for s in tone_samples(frequency, milliseconds)]
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, SOUND_RATE, SOUND_RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write_folder(path, tree):
    os.makedirs(path, exist_ok=True)
    for name, content in tree.items():
        child = os.path.join(path, name)
        if isinstance(content, dict):
            write_folder(child, content)
        else:
            with open(child, "wb") as f:
                f.write(content.encode("utf-8-sig"))


def main(out):
    os.makedirs(os.path.join(out, "Images"), exist_ok=True)
    sections = [(name, [(key, quoted(values)) for key, values in entries]) for name, entries in MENUS]
    write_utf16(os.path.join(out, "QxMenus.ini"), ini_text(sections))
    write_utf16(os.path.join(out, "QxMenu.ini"), ini_text(SETTINGS))
    for name, shapes in IMAGES.items():
        with open(os.path.join(out, "Images", name), "wb") as f:
            f.write(picture(shapes))
    for name, tones in SOUNDS:
        with open(os.path.join(out, name), "wb") as f:
            f.write(wave_file(tones))
    write_folder(os.path.join(out, "示例"), FOLDER)


if __name__ == "__main__":
    main(sys.argv[1])
