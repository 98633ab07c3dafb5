#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/TARGET/seed-*: the shipped
skins, the sample menus and settings, the registry script, catalogues as the tests write
them, and small picture headers of every format the probe reads. Run once when a target is
added; tools/fuzz minimize then keeps what the fuzzing adds to them.
"""
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    skins = [os.path.join(ROOT, "assets", "skins", n) for n in sorted(os.listdir(os.path.join(ROOT, "assets", "skins")))
             if n.endswith(".ini")]
    sample = tempfile.mkdtemp()
    subprocess.run([sys.executable, os.path.join(ROOT, "assets", "sample", "make-sample.py"), sample], check=True)
    menus = read(os.path.join(sample, "QxMenus.ini"))
    settings = read(os.path.join(sample, "QxMenu.ini"))

    # The INI format: the first byte chooses reading bytes (even) or building a document (odd).
    for path in skins:
        write("ini_text", os.path.basename(path), b"\0" + read(path))
    write("ini_text", "sample-menus", b"\0" + menus)
    write("ini_text", "sample-settings", b"\0" + settings)
    write("ini_text", "utf8-hand-edit", b"\0" + "[菜单]\r\nA = IS,\"C:\\a, b\",x\r\n[x = y]\r\nk = a,\r\n".encode("utf-8"))
    write("ini_text", "built", b"\1" + bytes(range(64)))

    write("menus_file", "sample", menus)
    write("menus_file", "kinds", utf16("[M]\r\nA = IS,\"img.png\",\"t.exe\",\"\",3,\"\",extra\r\nB = S,\r\n"
                                      "C = IM,,\"Sub\"\r\nD = F,,\"C:\\\\\"\r\nE = Q,1,2\r\n[Sub]\r\nX = S\r\n[*C:\\\\]\r\n"))
    write("settings_file", "sample", settings)
    write("settings_file", "delay", utf16("[Settings]\r\nSkin File Name = \"QxSkinMenuDark.ini\"\r\n"
                                         "Auto Open Delay (in 10ms) = 4294967295\r\n[Sounds]\r\nMenu Opened = \"\"\r\n"))

    # The layout's seeds: each shipped skin as UTF-8 with the menu's own sections first, so
    # that what max_len keeps is a skin that loads; the tail of an input is where the target
    # takes the menu's entries and points from.
    for path in skins:
        text = read(path).decode("utf-16")
        sections = ["[" + part for part in text.split("\r\n[")]
        sections[0] = sections[0][1:]
        sections.sort(key=lambda part: (not part.startswith("[Menu"), not part.startswith(("[Skin", "[Areas", "[Frames"))))
        body = "\r\n".join(sections).encode("utf-8")
        write("menu_layout", os.path.basename(path), body[:1900] + b"\r\n" + bytes(range(120)))

    write("menu_navigation", "keys", bytes([0x28, 0x28, 0x26, 0x0D, 0x22, 0x21, 0x24, 0x23, 0x41, 0x42]) * 4)

    # Picture headers.
    png = read(os.path.join(ROOT, "assets", "skins", "QxSkinMenuAqua.png"))[:64]
    write("image_probe", "png", png)
    write("image_probe", "gif", b"GIF89a" + struct.pack("<HH", 16, 16) + b"\0" * 8)
    write("image_probe", "bmp", b"BM" + b"\0" * 12 + struct.pack("<Iii", 40, 32, -32) + b"\0" * 8)
    write("image_probe", "bmp-core", b"BM" + b"\0" * 12 + struct.pack("<IHH", 12, 32, 32) + b"\0" * 8)
    write("image_probe", "jpeg", b"\xff\xd8\xff\xe0" + struct.pack(">H", 16) + b"JFIF\0" + b"\0" * 9 +
          b"\xff\xc0" + struct.pack(">HBHH", 11, 8, 48, 64) + b"\0" * 6)
    write("image_probe", "tiff-le", b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", 2) +
          struct.pack("<HHII", 256, 3, 1, 300) + struct.pack("<HHII", 257, 4, 1, 200))
    write("image_probe", "tiff-be", b"MM\0*" + struct.pack(">I", 8) + struct.pack(">H", 2) +
          struct.pack(">HHIHH", 256, 3, 1, 300, 0) + struct.pack(">HHII", 257, 4, 1, 200))

    # Catalogues as the handler tests write them (8 bytes of command ids first).
    ids = struct.pack("<II", 100, 0x7FFF)
    write("catalogue", "handler", ids + utf16("[extinfo]\r\n.txt=0,1,5,6,7\r\n.doc=1 2,,3\r\n[appinfo]\r\n"
                                              "app1=Editor\r\nappname1=Editor\r\nappcmd1=editor\r\n"
                                              "app5=Five\r\nappname5=Five\r\napp6=con\r\nappname6=Device\r\n"
                                              "app7=..\r\nappname7=Up\r\n"))
    write("catalogue", "ansi", ids + b"[extinfo]\r\n.jpg=0,2\r\n[appinfo]\r\napp2=Viewer\r\nappname2=View\r\n")

    drop = struct.pack("<IiiII", 20, 0, 0, 0, 1) + "C:\\a.txt\0C:\\b.doc\0\0".encode("utf-16-le")
    write("drop_list", "wide", drop)
    write("drop_list", "narrow", struct.pack("<IiiII", 20, 0, 0, 0, 0) + b"C:\\a.txt\0\0")

    rgs = read(os.path.join(ROOT, "shellext", "QXMenuShell.rgs")).decode("ascii")
    write("registry_script", "shell", rgs.encode("utf-16-le"))


if __name__ == "__main__":
    main()
