#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Gives every source file of Sparvel the SPDX line that names its licence, or checks them.

    python3 tools/spdx-lines.py [--check] [TOP]

TOP is the top of the source tree (the folder above this script's when not given). The files are
those git tracks there, or, outside a git checkout, those below TOP but for build folders.

Each source file gets the line in the comment form of its kind, as near its top as the kind
allows: after a "#!" line, after an XML declaration, after a manual page's preprocessor line.
A file that names its licence already is left as it is, so a second run changes nothing.
Data (the starter library, fixtures, the fuzz corpus, pictures) and documents that are not
source (README, LICENSE, the changelog, the copyright file) are passed over.

With --check nothing is changed: the files that lack the line, and any file of a kind this
script does not know, are listed, and the exit status is 1.
"""

import fnmatch
import os
import subprocess
import sys

IDENTIFIER = "GPL-3.0-or-later"
TAG = "SPDX-License-Identifier:"

# Paths (shell patterns, from the top) that are not source.
NOT_SOURCE = [
    "data/*", "docs/*", "tests/fixtures/*", "fuzz/corpus/*", "tests/boundary/cases/*",
    "README.md", "LICENSE", ".gitignore", ".gitattributes", "*/.gitattributes",
    "packaging/changelog.in", "packaging/copyright.in", "*.png", "*.ico", "*.json",
]

# How each kind of file writes a comment line: the text before and after the tag.
HASH = ("# ", "")
SLASHES = ("// ", "")
XML = ("<!-- ", " -->")
ROFF = ('.\\" ', "")

# Kinds by the end of the file name, the longest first where two could match.
BY_NAME = [
    ("CMakeLists.txt", HASH), (".cmake", HASH),
    (".cpp", SLASHES), (".h", SLASHES), (".h.in", SLASHES),
    (".sh", HASH), (".py", HASH),
    (".desktop.in", HASH), (".desktop", HASH),
    (".xml.in", XML), (".xml", XML), (".svg", XML), (".its", XML), (".loc", XML),
    (".po", HASH), (".pot", HASH), ("LINGUAS", HASH),
    ("lintian-overrides", HASH), (".supp", HASH), (".clang-tidy", HASH), (".clang-format", HASH),
    (".1", ROFF), (".6", ROFF),
]


def kind_of(path, first_line):
    name = os.path.basename(path)
    for end, kind in sorted(BY_NAME, key=lambda entry: -len(entry[0])):
        if name == end or name.endswith(end):
            return kind
    # Scripts without an ending: the shell's and Python's use "#" comments.
    if first_line.startswith("#!") and ("sh" in first_line or "python" in first_line):
        return HASH
    return None


def source_files(top):
    try:
        listed = subprocess.run(["git", "-C", top, "ls-files", "-z"], check=True,
                                capture_output=True).stdout.decode().split("\0")
        files = [path for path in listed if path]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, subfolders, names in os.walk(top):
            relative = os.path.relpath(folder, top)
            subfolders[:] = [name for name in subfolders
                             if name != ".git" and not (relative == "." and
                                                        (name.startswith("build") or name == ".cache"))]
            files += [os.path.normpath(os.path.join(relative, name)) for name in names]
    return sorted(path for path in files
                  if not any(fnmatch.fnmatch(path, pattern) for pattern in NOT_SOURCE))


def place_for_line(lines, kind):
    """The index of the line the SPDX line goes before."""
    at = 0
    if lines and lines[0].startswith("#!"):
        at = 1
    elif kind == XML and lines and lines[0].startswith("<?xml"):
        at = 1
    elif kind == ROFF and lines and lines[0].startswith("'\\\""):
        at = 1
    return at


def main(arguments):
    check = "--check" in arguments
    rest = [argument for argument in arguments if argument != "--check"]
    top = rest[0] if rest else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    lacking, unknown, stamped = [], [], []
    for path in source_files(top):
        full = os.path.join(top, path)
        if not os.path.isfile(full) or os.path.islink(full):
            continue
        with open(full, encoding="utf-8", newline="") as file:
            text = file.read()
        lines = text.splitlines(keepends=True)
        kind = kind_of(path, lines[0] if lines else "")
        if kind is None:
            unknown.append(path)
            continue
        if any(TAG in line for line in lines[:6]):
            continue
        if check:
            lacking.append(path)
            continue
        line_end = "\r\n" if lines and lines[0].endswith("\r\n") else "\n"
        at = place_for_line(lines, kind)
        lines.insert(at, f"{kind[0]}{TAG} {IDENTIFIER}{kind[1]}{line_end}")
        with open(full, "w", encoding="utf-8", newline="") as file:
            file.write("".join(lines))
        stamped.append(path)
    for path in stamped:
        print(f"stamped: {path}")
    for path in unknown:
        print(f"{path}: of a kind that has no known comment form; add it to tools/spdx-lines.py",
              file=sys.stderr)
    for path in lacking:
        print(f"{path}: no SPDX line ({TAG} {IDENTIFIER})", file=sys.stderr)
    if check and not lacking and not unknown:
        print("every source file names its licence")
    return 1 if lacking or unknown else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
