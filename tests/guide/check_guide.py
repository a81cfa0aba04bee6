#!/usr/bin/env python3
"""Checks the shipped user's guide as Notepad on a Japanese Windows shows it:
Shift_JIS (code page 932) only, every line ended by CR LF, at most 76
columns a line (a double-byte character takes two), no tab, no Markdown and
nothing left of the guide's placeholders; Japanese first, then English.
With --source, also that the guide's source takes every default that the
settings dialog shows from the code, in both languages, and types none:
a changed default can then not leave the guide telling the old one.
Usage: check_guide.py Kovinard.txt [--source docs/guide.txt]"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import make_guide  # noqa: E402

WIDTH = 76
# What Markdown would leave for the reader to see.
MARKUP = [
    (re.compile(r"^\s*#"), "a heading mark"),
    (re.compile(r"\*\*|__"), "an emphasis mark"),
    (re.compile(r"`"), "a backtick"),
    (re.compile(r"^\s*\|.*\|\s*$"), "a table row"),
    (re.compile(r"^\s*\|?\s*:?-{3,}:?\s*\|"), "a table rule"),
    (re.compile(r"\]\("), "a link"),
    (re.compile(r"\{\{|\}\}"), "a placeholder"),
]


def problems(data):
    found = []
    try:
        text = data.decode("cp932")
    except UnicodeDecodeError as error:
        return ["not Shift_JIS at byte %d" % error.start]
    if not text.endswith("\r\n"):
        found.append("the last line has no CR LF")
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines, 1):
        if "\r" in line or "\n" in line:
            found.append("line %d: a CR or LF outside a CR LF pair" % number)
        if "\t" in line:
            found.append("line %d: a tab" % number)
        columns = len(line.encode("cp932"))
        if columns > WIDTH:
            found.append("line %d: %d columns" % (number, columns))
        for pattern, what in MARKUP:
            if pattern.search(line):
                found.append("line %d: %s: %s" % (number, what, line))
    japanese = [i for i, line in enumerate(lines) if re.search(r"[\u3040-\u30ff]", line)]
    english = [i for i, line in enumerate(lines) if "user's guide" in line.lower()]
    if not japanese or japanese[0] != 0:
        found.append("the guide does not open in Japanese")
    if not english:
        found.append("no English part")
    elif english[0] < len(lines) // 3:
        found.append("the English part comes before the Japanese one")
    return found


# Defaults as the guide would type them: colours, the version.
TYPED_DEFAULTS = [
    (re.compile(r"赤 ?\d+・緑 ?\d+・青 ?\d+"), "a colour typed in"),
    (re.compile(r"red \d+, green \d+, blue \d+"), "a colour typed in"),
    (re.compile(r"\b[Vv]er\.? ?\d"), "a version typed in"),
]


def source_problems(source):
    found = []
    # Every key the dialog shows; TextColor is the client's, not the dialog's.
    for key in make_guide.setting_defaults():
        if key == "TextColor":
            continue
        for kind in ("default", "default_en"):
            if "{{%s:%s}}" % (kind, key) not in source:
                found.append("the guide does not tell the default of %s with {{%s:%s}}" % (key, kind, key))
    outside = re.sub(r"\{\{\w+:\w+\}\}", "", source)
    for number, line in enumerate(outside.split("\n"), 1):
        for pattern, what in TYPED_DEFAULTS:
            if pattern.search(line):
                found.append("source line %d: %s, not taken from the code: %s" % (number, what, line))
    return found


def main():
    with open(sys.argv[1], "rb") as guide:
        found = problems(guide.read())
    if len(sys.argv) > 3 and sys.argv[2] == "--source":
        with open(sys.argv[3], encoding="utf-8") as source:
            found += source_problems(source.read())
    for problem in found:
        print(problem)
    if found:
        sys.exit(1)
    print("guide: Shift_JIS, CR LF, at most %d columns, no markup" % WIDTH)


if __name__ == "__main__":
    main()
