#!/usr/bin/env python3
"""Checks dist/QxMenu-shell.msix as Windows reads a package, one line per check:

    tests/check-package.py DIST

- the archive: every payload file's 64 KiB blocks hash (SHA-256) to AppxBlockMap.xml's
  values, its size and local header size are the ones recorded, and the block map lists
  exactly the payload; [Content_Types].xml types every part;
- the manifest: the same bytes as dist/x64/shellext/AppxManifest.xml; identity, external
  content, one verb per item kind ("*" and "Directory") naming the class that com:Class
  registers from qxmenu64.dll; the logos it names are PNG images of their sizes;
- the signature: with QX_SIGN_PFX set (the build signed), osslsigncode verify accepts the
  package, both extension DLLs and the setup program against that certificate; without
  it the package carries no signature.
Exit code 0 when every check passes.
"""
import base64
import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

BLOCK_SIZE = 64 * 1024
FOUNDATION = "http://schemas.microsoft.com/appx/manifest/foundation/windows10"
NS = {
    "m": FOUNDATION,
    "uap": "http://schemas.microsoft.com/appx/manifest/uap/windows10",
    "uap10": "http://schemas.microsoft.com/appx/manifest/uap/windows10/10",
    "desktop4": "http://schemas.microsoft.com/appx/manifest/desktop/windows10/4",
    "desktop5": "http://schemas.microsoft.com/appx/manifest/desktop/windows10/5",
    "com": "http://schemas.microsoft.com/appx/manifest/com/windows10",
    "b": "http://schemas.microsoft.com/appx/2010/blockmap",
    "t": "http://schemas.openxmlformats.org/package/2006/content-types",
}
FOOTPRINT = {"AppxBlockMap.xml", "[Content_Types].xml", "AppxSignature.p7x"}


class Checks:
    def __init__(self):
        self.failed = 0

    def report(self, ok, text):
        print(("ok    " if ok else "FAIL  ") + text)
        if not ok:
            self.failed += 1
        return ok


def local_header_size(raw, info):
    name_length, extra_length = struct.unpack_from("<HH", raw, info.header_offset + 26)
    return 30 + name_length + extra_length


def check_archive(check, path):
    with open(path, "rb") as f:
        raw = f.read()
    archive = zipfile.ZipFile(path)
    infos = archive.infolist()
    names = [info.filename for info in infos]
    check.report(all(info.compress_type in (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED) for info in infos),
                 "every part is stored or deflated")
    payload = [info for info in infos if info.filename not in FOOTPRINT]
    check.report(names[len(payload):len(payload) + 2] == ["AppxBlockMap.xml", "[Content_Types].xml"],
                 "the payload comes first, then AppxBlockMap.xml and [Content_Types].xml")

    block_map = ET.fromstring(archive.read("AppxBlockMap.xml"))
    check.report(block_map.get("HashMethod") == "http://www.w3.org/2001/04/xmlenc#sha256", "the block map hashes with SHA-256")
    recorded = {f.get("Name"): f for f in block_map.findall("b:File", NS)}
    check.report(sorted(recorded) == sorted(info.filename.replace("/", "\\") for info in payload),
                 "the block map lists exactly the payload (%d files)" % len(payload))
    for info in payload:
        entry = recorded.get(info.filename.replace("/", "\\"))
        if entry is None:
            continue
        data = archive.read(info)
        blocks = entry.findall("b:Block", NS)
        expected = [base64.b64encode(hashlib.sha256(data[i:i + BLOCK_SIZE]).digest()).decode("ascii")
                    for i in range(0, len(data), BLOCK_SIZE)]
        check.report([b.get("Hash") for b in blocks] == expected,
                     "%s: its %d blocks match their hashes" % (info.filename, len(expected)))
        check.report(entry.get("Size") == str(len(data)) and entry.get("LfhSize") == str(local_header_size(raw, info)),
                     "%s: size and local header size as recorded" % info.filename)
        if info.compress_type == zipfile.ZIP_STORED:
            check.report(all(b.get("Size") is None for b in blocks), "%s: stored blocks carry no size" % info.filename)

    types = ET.fromstring(archive.read("[Content_Types].xml"))
    defaults = {d.get("Extension").lower() for d in types.findall("t:Default", NS)}
    overrides = {o.get("PartName"): o.get("ContentType") for o in types.findall("t:Override", NS)}
    check.report(overrides.get("/AppxManifest.xml") == "application/vnd.ms-appx.manifest+xml" and
                 overrides.get("/AppxBlockMap.xml") == "application/vnd.ms-appx.blockmap+xml",
                 "[Content_Types].xml types the manifest and the block map")
    untyped = [n for n in names if n not in ("[Content_Types].xml",) and "/" + n not in overrides
               and n.rsplit(".", 1)[-1].lower() not in defaults]
    check.report(not untyped, "[Content_Types].xml types every part %s" % (untyped or ""))
    return archive


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def check_manifest(check, archive, dist):
    packaged = archive.read("AppxManifest.xml")
    with open(os.path.join(dist, "x64", "shellext", "AppxManifest.xml"), "rb") as f:
        shipped = f.read()
    check.report(packaged == shipped, "the package's manifest is the one beside qxmenu64.dll")
    root = ET.fromstring(packaged)
    identity = root.find("m:Identity", NS)
    check.report(identity is not None and identity.get("Name") and identity.get("Publisher", "").startswith("CN=")
                 and len(identity.get("Version", "").split(".")) == 4, "the manifest has an identity")
    check.report(root.findtext("m:Properties/uap10:AllowExternalContent", namespaces=NS) == "true",
                 "the package allows external content")
    menus = root.find(".//desktop4:FileExplorerContextMenus", NS)
    kinds = {t.get("Type"): [v.get("Clsid") for v in t.findall("desktop5:Verb", NS)]
             for t in (menus.findall("desktop5:ItemType", NS) if menus is not None else [])}
    classes = root.findall(".//com:Extension/com:ComServer/com:SurrogateServer/com:Class", NS)
    check.report(sorted(kinds) == ["*", "Directory"] and all(len(v) == 1 for v in kinds.values()),
                 "one verb for files (*) and one for folders (Directory)")
    check.report(len(classes) == 1 and classes[0].get("Path") == "qxmenu64.dll",
                 "com:Class registers the class from qxmenu64.dll in the external location")
    class_id = classes[0].get("Id") if classes else None
    check.report(class_id is not None and all(v == [class_id] for v in kinds.values()),
                 "the verbs name the registered class %s" % class_id)
    visual = root.find(".//uap:VisualElements", NS)
    logos = {root.findtext("m:Properties/m:Logo", namespaces=NS): 50}
    if visual is not None:
        logos[visual.get("Square150x150Logo")] = 150
        logos[visual.get("Square44x44Logo")] = 44
    for name, size in logos.items():
        part = (name or "").replace("\\", "/")
        data = archive.read(part) if part in archive.namelist() else b""
        check.report(png_size(data) == (size, size), "logo %s is a %dx%d PNG" % (name, size, size))


def check_signatures(check, archive, dist):
    pfx = os.environ.get("QX_SIGN_PFX")
    signed = "AppxSignature.p7x" in archive.namelist()
    if not pfx:
        check.report(not signed, "unsigned build: the package carries no signature")
        return
    check.report(signed, "signing asked: the package carries AppxSignature.p7x")
    with tempfile.TemporaryDirectory() as work:
        certificate = os.path.join(work, "certificate.pem")
        subprocess.run(["openssl", "pkcs12", "-in", pfx, "-nokeys", "-clcerts", "-out", certificate, "-passin", "stdin"],
                       input=os.environ.get("QX_SIGN_PASSWORD", "").encode(), check=True, capture_output=True)
        for part in ("QxMenu-shell.msix", "QxMenu-setup.exe", "x86/shellext/qxmenu.dll", "x64/shellext/qxmenu64.dll"):
            result = subprocess.run(["osslsigncode", "verify", "-CAfile", certificate, "-in", os.path.join(dist, part)],
                                    capture_output=True, text=True)
            check.report(result.returncode == 0, "osslsigncode verify accepts %s" % part)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    dist = sys.argv[1]
    check = Checks()
    package = os.path.join(dist, "QxMenu-shell.msix")
    if not check.report(os.path.isfile(package), "%s exists (./run build makes it)" % package):
        return 1
    archive = check_archive(check, package)
    check_manifest(check, archive, dist)
    check_signatures(check, archive, dist)
    print("%d check(s) failed" % check.failed if check.failed else "all checks passed")
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
