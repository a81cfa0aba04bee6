#!/usr/bin/env python3
"""Checks the shipped user's guide as Notepad on a Japanese Windows shows it:
Shift_JIS (code page 932) only, every line ended by CR LF, at most 76
columns a line (a double-byte character takes two), no tab, no Markdown and
nothing left of the guide's placeholders; Japanese first, then English.
Usage: check_guide.py Kovinard.txt"""
import re
import sys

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


def main():
    with open(sys.argv[1], "rb") as guide:
        found = problems(guide.read())
    for problem in found:
        print(problem)
    if found:
        sys.exit(1)
    print("guide: Shift_JIS, CR LF, at most %d columns, no markup" % WIDTH)


if __name__ == "__main__":
    main()
