#!/usr/bin/env python3
"""Includes only go down: no file of the product (docklet/, common/, shellext/) includes a
header that only the tools around it have (fuzz/, tests/, tools/, bench/, standins/).

A build that needs another version of a header (the native fuzz build's stand-ins for the
platform) gets it from an include folder of its own under the same name, so the product's
files name only headers the product has or the system's.

  tests/check-includes.py [ROOT]     (ROOT: the repository, by default the one holding this file)

Exit status: 0 when every include is the product's own or the system's; 1 otherwise, with one
line per offending include.
"""
import os
import re
import sys

PRODUCT = ("docklet", "common", "shellext")
SKIPPED = {".git", "build", "dist", "out"}
SOURCES = (".h", ".hpp", ".cpp", ".c", ".rc", ".idl", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def files_of(root):
    """Every file of the repository, as a path relative to its root with forward slashes."""
    found = []
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [d for d in subfolders if not (folder == root and d in SKIPPED)]
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def in_product(path):
    return path.split("/", 1)[0] in PRODUCT


def holders(header, all_files):
    """The repository's files that an include of `header` may name (by its trailing path)."""
    wanted = header.replace("\\", "/").lstrip("./")
    return [path for path in all_files if path == wanted or path.endswith("/" + wanted)]


def problems(root):
    all_files = files_of(root)
    found = []
    for path in all_files:
        if not in_product(path) or not path.endswith(SOURCES):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                places = holders(match.group(1), all_files)
                # None: the system's header (or one the build generates).
                if places and not any(in_product(place) for place in places):
                    found.append("%s:%d includes %s, which only %s has" % (
                        path, number, match.group(1), ", ".join(sorted(places))))
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    found = problems(root)
    for problem in found:
        print("include check: " + problem)
    if not found:
        print("include check: the product's files include only the product's headers and the system's")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
