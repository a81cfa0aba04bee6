#!/usr/bin/env python3
"""Checks that the plug-in's includes run one way.

- text/ includes no other folder;
- a portable file (no Windows header, not *_win.*) includes nothing of host/
  or frame/;
- host/ includes no subsystem (nor frame/);
- only frame/ includes another subsystem's Win32 glue (its *_win.h).

Usage: check_includes.py SOURCE_DIR
"""
import pathlib
import re
import sys

SUBSYSTEMS = ("settings", "quote", "folder", "receipt", "dialog")
FOLDERS = ("text", "host", "frame") + SUBSYSTEMS
WINDOWS_HEADERS = {"windows.h", "commctrl.h", "commdlg.h", "richedit.h", "shellapi.h", "shlwapi.h",
                   "winuser.h", "wingdi.h", "winbase.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def is_portable(path, includes):
    if path.stem.endswith("_win"):
        return False
    return not any(kind == "<" and name.lower() in WINDOWS_HEADERS for kind, name in includes)


def problems_of(path, folder, includes):
    portable = is_portable(path, includes)
    for kind, name in includes:
        if kind != '"' or "/" not in name:
            continue
        target = name.split("/", 1)[0]
        if target not in FOLDERS or target == folder:
            continue
        if folder == "text":
            yield f"text/ includes {name}"
        if portable and target in ("host", "frame"):
            yield f"a portable file includes {name}"
        if folder == "host" and target in SUBSYSTEMS + ("frame",):
            yield f"host/ includes {name}"
        if (folder != "frame" and target in SUBSYSTEMS
                and pathlib.PurePosixPath(name).stem.endswith("_win")):
            yield f"only frame/ includes another subsystem's glue, not {name}"


def main():
    root = pathlib.Path(sys.argv[1])
    failures = 0
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            includes = INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))
            for problem in problems_of(path, folder, includes):
                print(f"{path.relative_to(root)}: {problem}")
                failures += 1
    print(f"includes: {failures} problem(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
