#!/usr/bin/env python3
"""Static checks of the binaries we ship, for every architecture built.

    python3 tests/check-binaries.py build/x86/bin build/x64/bin

For each folder (its architecture read from the files themselves): QxMenu.dll names itself
"QxMenu.dll" in its export directory and exports exactly the six docklet entry points by
name, undecorated, with ordinals 1 to 6 in order; the context-menu extension (qxmenu.dll, 32-bit;
qxmenu64.dll, 64-bit; when built) names itself by its file name and exports exactly the four
server entry points by name, undecorated; QxMenu.dll, qxdock.exe and the extension import
system DLLs only and carry a version resource. One line per check; the exit
code is non-zero when any check fails. This is where the 32-bit build is checked on machines
that cannot run 32-bit code.
"""
import os
import re
import subprocess
import sys

DOCKLET_EXPORTS = ["OnGetInformation", "OnCreate", "OnDestroy", "OnLeftButtonClick", "OnRightButtonClick", "OnSave"]
SERVER_EXPORTS = ["DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"]

# The extension's file name for each architecture: both builds sit beside one opener.
SHELLEXT = {"pei-i386": "qxmenu.dll", "pei-x86-64": "qxmenu64.dll"}

# Binaries we ship; None: optional (built by its own part of the project).
SHIPPED = {"QxMenu.dll": True, "qxdock.exe": True, "qxmenu.dll": False, "qxmenu64.dll": False}

# DLLs every Windows installation has. The C++ runtime must be linked in statically.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "gdiplus.dll", "shell32.dll", "shlwapi.dll", "ole32.dll",
    "oleaut32.dll", "advapi32.dll", "comdlg32.dll", "comctl32.dll", "winmm.dll", "msimg32.dll", "msvcrt.dll",
    "version.dll", "uxtheme.dll", "oleacc.dll", "rpcrt4.dll", "ntdll.dll", "shcore.dll", "propsys.dll", "userenv.dll",
}
RUNTIME_DLL = re.compile(r"^(libgcc|libstdc\+\+|libwinpthread)", re.IGNORECASE)

OBJDUMP = {"pei-i386": "i686-w64-mingw32-objdump", "pei-x86-64": "x86_64-w64-mingw32-objdump"}


class Checker:
    def __init__(self):
        self.failures = 0

    def report(self, ok, what, detail=""):
        print(("ok      " if ok else "FAILED  ") + what + (": " + detail if detail else ""))
        if not ok:
            self.failures += 1


def pe_format(path):
    """The objdump target name of a PE file ("pei-i386" or "pei-x86-64"), from its header."""
    with open(path, "rb") as f:
        data = f.read(4096)
    if data[:2] != b"MZ":
        return None
    offset = int.from_bytes(data[0x3C:0x40], "little")
    machine = int.from_bytes(data[offset + 4:offset + 6], "little")
    return {0x14C: "pei-i386", 0x8664: "pei-x86-64"}.get(machine)


def objdump(path, fmt):
    return subprocess.run([OBJDUMP[fmt], "-p", path], capture_output=True, text=True, check=True).stdout


def exported(dump):
    """(module name, ordinal base, number of addresses, {name: ordinal})."""
    module = re.search(r"^Name\s+[0-9a-fA-F]+\s+(\S+)\s*$", dump, re.M)
    base = re.search(r"^Ordinal Base\s+(\d+)", dump, re.M)
    addresses = re.findall(r"^\s+\[\s*\d+\] \+base\[\s*\d+\]", dump, re.M)
    names = {}
    table = dump.split("[Ordinal/Name Pointer] Table", 1)
    if len(table) == 2 and base:
        for index, name in re.findall(r"^\s+\[\s*(\d+)\] (\S+)\s*$", table[1], re.M):
            names[name] = int(index) + int(base.group(1))
    return (module.group(1) if module else None, int(base.group(1)) if base else None, len(addresses), names)


def imports(dump):
    return re.findall(r"^\s+DLL Name: (\S+)", dump, re.M)


def has_version_resource(path, dump):
    # RT_VERSION (16) at the top of the resource tree, and the block itself in the file.
    typed = re.search(r"^[0-9a-f]+ {3}Entry: ID: 0x0*10,", dump, re.M) is not None
    with open(path, "rb") as f:
        block = "VS_VERSION_INFO".encode("utf-16-le") in f.read()
    return typed and block


def check_docklet_exports(check, label, dump):
    module, base, count, names = exported(dump)
    check.report(module == "QxMenu.dll", label + " export directory names the module",
                 "%r" % module if module != "QxMenu.dll" else "QxMenu.dll")
    expected = {name: ordinal for ordinal, name in enumerate(DOCKLET_EXPORTS, 1)}
    check.report(names == expected and count == len(DOCKLET_EXPORTS) and base == 1,
                 label + " exports exactly the six entry points with ordinals 1-6",
                 ", ".join("%s@%d" % (n, o) for n, o in sorted(names.items(), key=lambda item: item[1])))
    decorated = [n for n in names if "@" in n or n.startswith("_")]
    check.report(not decorated, label + " export names are undecorated", ", ".join(decorated))


def check_server_exports(check, label, name, fmt, dump):
    check.report(SHELLEXT.get(fmt) == name, label + " file name matches its architecture",
                 "expected %s" % SHELLEXT.get(fmt) if SHELLEXT.get(fmt) != name else name)
    module, _, count, names = exported(dump)
    check.report(module == name, label + " export directory names the module", "%r" % module)
    check.report(sorted(names) == SERVER_EXPORTS and count == len(SERVER_EXPORTS),
                 label + " exports exactly the four server entry points", ", ".join(sorted(names)))
    decorated = [n for n in names if "@" in n or n.startswith("_")]
    check.report(not decorated, label + " export names are undecorated", ", ".join(decorated))


def check_imports(check, label, dump):
    dlls = imports(dump)
    foreign = [d for d in dlls if d.lower() not in SYSTEM_DLLS]
    runtime = [d for d in foreign if RUNTIME_DLL.match(d)]
    detail = ", ".join(dlls) if not foreign else "not system DLLs: " + ", ".join(foreign)
    if runtime:
        detail += " (the runtime must be linked statically)"
    check.report(bool(dlls) and not foreign, label + " imports system DLLs only", detail)


def check_folder(check, folder):
    # The folder's architecture is its dock's; the extension of that architecture must be there.
    dock = os.path.join(folder, "qxdock.exe")
    expected = SHELLEXT.get(pe_format(dock)) if os.path.isfile(dock) else None
    if expected:
        check.report(expected in os.listdir(folder), os.path.join(folder, expected), "present" if expected in os.listdir(folder) else "missing")
    for name, required in SHIPPED.items():
        path = os.path.join(folder, name)
        # Case matters here: QxMenu.dll and qxmenu.dll are different deliverables.
        present = os.path.isfile(path) and name in os.listdir(folder)
        if not present:
            if required:
                check.report(False, path, "missing")
            continue
        fmt = pe_format(path)
        label = "%s [%s]" % (path, {"pei-i386": "i686", "pei-x86-64": "x86_64"}.get(fmt, "?"))
        if fmt is None:
            check.report(False, label, "not a 32- or 64-bit Windows binary")
            continue
        dump = objdump(path, fmt)
        if name == "QxMenu.dll":
            check_docklet_exports(check, label, dump)
        elif name in SHELLEXT.values():
            check_server_exports(check, label, name, fmt, dump)
        check_imports(check, label, dump)
        check.report(has_version_resource(path, dump), label + " has a version resource")


def main(folders):
    if not folders:
        sys.exit(__doc__)
    check = Checker()
    for folder in folders:
        if not os.path.isdir(folder):
            check.report(False, folder, "no such folder (not built?)")
            continue
        check_folder(check, folder)
    print("check-binaries: %s" % ("all checks passed" if check.failures == 0 else "%d check(s) failed" % check.failures))
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
