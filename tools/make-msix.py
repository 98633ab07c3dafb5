#!/usr/bin/env python3
"""Packs the sparse package of the Explorer extension (plain Python 3, no other tools):

    tools/make-msix.py MANIFEST ICON OUT [--publisher SUBJECT]

MANIFEST is AppxManifest.xml; ICON the extension's icon (a .ico with 32-bit images), from
which the logos the manifest names are drawn; OUT the .msix to write. --publisher writes
SUBJECT (the signing certificate's subject) as the package's publisher, into MANIFEST
itself too, since a package is only accepted when the two are the same.

The package is a zip archive as the format requires: every payload file stored
uncompressed and without extra fields (and [Content_Types].xml deflated), the payload first, then AppxBlockMap.xml (the SHA-256 hash of each
64 KiB block of each payload file, with the size of its local header), then
[Content_Types].xml. A signature (AppxSignature.p7x) is added afterwards by osslsigncode.
"""
import argparse
import base64
import hashlib
import re
import struct
import sys
import zipfile
import zlib
from xml.sax.saxutils import escape, quoteattr

BLOCK_SIZE = 64 * 1024
LOCAL_HEADER_SIZE = 30  # a zip local file header without its name and extra field
FIXED_TIME = (2020, 1, 1, 0, 0, 0)  # the same bytes from the same input

# The logos the manifest names, at their sizes in pixels.
LOGOS = {
    "Assets/StoreLogo.png": 50,
    "Assets/Square44x44Logo.png": 44,
    "Assets/Square150x150Logo.png": 150,
}


def largest_icon_image(data):
    """The biggest 32-bit image of an .ico file, as rows of (r, g, b, a) from the top."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1 or count == 0:
        raise ValueError("not an icon file")
    best = None
    for i in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        width = width or 256
        if bits == 32 and (best is None or width > best[0]):
            best = (width, height or 256, offset, size)
    if best is None:
        raise ValueError("the icon has no 32-bit image")
    width, height, offset, _ = best
    header_size, dib_width, dib_height, _, bit_count = struct.unpack_from("<IiiHH", data, offset)
    if bit_count != 32 or dib_width != width or abs(dib_height) != 2 * height:
        raise ValueError("unexpected icon image")
    pixels = offset + header_size
    rows = []
    for y in range(height):
        source = height - 1 - y if dib_height > 0 else y  # bottom-up unless the height is negative
        start = pixels + source * width * 4
        rows.append([(data[start + 4 * x + 2], data[start + 4 * x + 1], data[start + 4 * x], data[start + 4 * x + 3])
                     for x in range(width)])
    return rows


def scaled(rows, size):
    """Nearest-neighbour scaling keeps the pixel art's hard edges."""
    height, width = len(rows), len(rows[0])
    return [[rows[y * height // size][x * width // size] for x in range(size)] for y in range(size)]


def png_bytes(rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(channel for pixel in row for channel in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def block_map(files):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<BlockMap xmlns="http://schemas.microsoft.com/appx/2010/blockmap" '
             'HashMethod="http://www.w3.org/2001/04/xmlenc#sha256">']
    for name, data in files:
        lfh = LOCAL_HEADER_SIZE + len(name.encode("utf-8"))
        lines.append('<File Name=%s Size="%d" LfhSize="%d">' % (quoteattr(name.replace("/", "\\")), len(data), lfh))
        for start in range(0, len(data), BLOCK_SIZE):
            digest = hashlib.sha256(data[start:start + BLOCK_SIZE]).digest()
            lines.append('<Block Hash="%s"/>' % base64.b64encode(digest).decode("ascii"))
        lines.append("</File>")
    lines.append("</BlockMap>")
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


def content_types(files):
    extensions = sorted({name.rsplit(".", 1)[1].lower() for name, _ in files if name != "AppxManifest.xml"})
    known = {"png": "image/png", "xml": "application/xml", "dll": "application/x-msdownload"}
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">']
    for extension in extensions:
        lines.append('<Default Extension="%s" ContentType="%s"/>' % (escape(extension),
                                                                     known.get(extension, "application/octet-stream")))
    lines.append('<Override PartName="/AppxManifest.xml" ContentType="application/vnd.ms-appx.manifest+xml"/>')
    lines.append('<Override PartName="/AppxBlockMap.xml" ContentType="application/vnd.ms-appx.blockmap+xml"/>')
    lines.append("</Types>")
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


def with_publisher(manifest, publisher):
    text = manifest.decode("utf-8")
    identity = re.search(r"<Identity\b[^>]*>", text)
    if not identity:
        raise ValueError("the manifest has no Identity")
    element = re.sub(r'Publisher="[^"]*"', 'Publisher="%s"' % escape(publisher, {'"': "&quot;"}).replace("\\", "\\\\"), identity.group(0))
    return (text[:identity.start()] + element + text[identity.end():]).encode("utf-8")


def stored(archive, name, data, method=zipfile.ZIP_STORED):
    info = zipfile.ZipInfo(name, FIXED_TIME)
    info.compress_type = method
    info.create_system = 0
    archive.writestr(info, data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("manifest")
    parser.add_argument("icon")
    parser.add_argument("out")
    parser.add_argument("--publisher")
    options = parser.parse_args()

    with open(options.manifest, "rb") as f:
        manifest = f.read()
    if options.publisher:
        manifest = with_publisher(manifest, options.publisher)
        with open(options.manifest, "wb") as f:
            f.write(manifest)
    with open(options.icon, "rb") as f:
        icon = largest_icon_image(f.read())

    payload = [("AppxManifest.xml", manifest)]
    payload += [(name, png_bytes(scaled(icon, size))) for name, size in sorted(LOGOS.items())]
    with zipfile.ZipFile(options.out, "w") as archive:
        for name, data in payload:
            stored(archive, name, data)
        stored(archive, "AppxBlockMap.xml", block_map(payload))
        # Deflated, as packaging tools write it: osslsigncode rewrites this part deflated when
        # it signs, and keeps the method the part had.
        stored(archive, "[Content_Types].xml", content_types(payload), zipfile.ZIP_DEFLATED)
    return 0


if __name__ == "__main__":
    sys.exit(main())
