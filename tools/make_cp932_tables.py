#!/usr/bin/env python3
"""Writes the code page 932 tables of the header decoder, from one source:
the code-to-character mapping of Python's cp932 codec (and its euc_jp codec
for JIS X 0212).

Code page 932 has several codes for some characters. The form kept is the
one that Windows' own conversion of the character gives: the JIS X 0208
code where there is one, else the NEC row 13 code, else the IBM extension,
never the NEC-selected copy of the IBM extensions.

Usage: make_cp932_tables.py OUT.h [EXPECTED_BMP.h]
  OUT.h          the plug-in's tables (namespace kovinard::cp932)
  EXPECTED_BMP.h for the tests: what every code point of the BMP becomes
"""
import sys

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))


def preference(code):
    if 0x8740 <= code <= 0x879F:
        return 1  # NEC row 13
    if 0xFA40 <= code <= 0xFC4B:
        return 2  # IBM extensions
    if 0xED40 <= code <= 0xEEFC:
        return 3  # NEC-selected IBM extensions
    return 0


def double_byte_codes():
    """Every double-byte code and the character it stands for."""
    for lead in LEADS:
        for trail in TRAILS:
            try:
                character = bytes([lead, trail]).decode("cp932")
            except UnicodeDecodeError:
                continue
            yield lead << 8 | trail, character


# Bytes that are no character of Shift_JIS, though the codec reads them as
# U+0080 and private-use code points; the decoder makes those "?".
NO_CHARACTER = {0x80, 0xA0, 0xFD, 0xFE, 0xFF}


def single_byte_codes():
    for byte in range(0x00, 0x100):
        if byte in NO_CHARACTER:
            continue
        try:
            yield byte, bytes([byte]).decode("cp932")
        except UnicodeDecodeError:
            pass


def encoding_map():
    """Each character's one code: the preferred among all that decode to it."""
    codes = {}
    for code, character in single_byte_codes():
        codes.setdefault(character, []).append(code)
    for code, character in double_byte_codes():
        codes.setdefault(character, []).append(code)
    return {character: min(found, key=lambda c: (preference(c), c)) for character, found in codes.items()}


def jis_x0212(encode):
    """JIS X 0212 row and cell bytes (0x21 to 0x7E) to the code page 932 code."""
    pairs = []
    for row in range(0x21, 0x7F):
        for cell in range(0x21, 0x7F):
            try:
                character = bytes([0x8F, row | 0x80, cell | 0x80]).decode("euc_jp")
            except UnicodeDecodeError:
                continue
            if character in encode:
                pairs.append((row << 8 | cell, encode[character]))
    return pairs


def ordinal(code):
    """A double-byte code's place among all of them (trail bytes 0x40 to 0x7E, 0x80 to 0xFC)."""
    trail = code & 0xFF
    return (code >> 8) * 188 + trail - 0x40 - (1 if trail > 0x7F else 0)


def runs(pairs):
    """Pairs whose codes both follow one another, as (first code, its one form, count)."""
    found = []
    for code, kept in pairs:
        if found:
            first, first_kept, count = found[-1]
            if ordinal(code) == ordinal(first) + count and ordinal(kept) == ordinal(first_kept) + count:
                found[-1] = (first, first_kept, count + 1)
                continue
        found.append((code, kept, 1))
    return found


def write_runs(out, name, comment, found):
    out.write(f"// {comment}\ninline constexpr CodeRun {name}[] = {{\n")
    for i in range(0, len(found), 4):
        out.write("    " + " ".join(f"{{0x{a:04X}, 0x{b:04X}, {n}}}," for a, b, n in found[i:i + 4]) + "\n")
    out.write("};\n\n")


def write_pairs(out, name, comment, pairs):
    out.write(f"// {comment}\ninline constexpr CodePair {name}[] = {{\n")
    for i in range(0, len(pairs), 6):
        out.write("    " + " ".join(f"{{0x{a:04X}, 0x{b:04X}}}," for a, b in pairs[i:i + 6]) + "\n")
    out.write("};\n\n")


HEADER = """// Written by tools/make_cp932_tables.py at build time; do not edit.
#pragma once

#include <cstdint>

namespace kovinard::cp932 {

struct CodePair {
  uint16_t from;
  uint16_t to;
};

// `count` double-byte codes from `from` on (in the order of their bytes,
// trail bytes 0x40 to 0x7E and 0x80 to 0xFC) and as many from `to` on.
struct CodeRun {
  uint16_t from;
  uint16_t to;
  uint16_t count;
};

"""


def main():
    encode = encoding_map()
    one_form = sorted((code, encode[character]) for code, character in double_byte_codes()
                      if encode[character] != code)
    with open(sys.argv[1], "w", encoding="ascii") as out:
        out.write(HEADER)
        write_runs(out, "kOneForm", "Double-byte codes of a character that has another code, "
                   "and the codes kept; sorted by the first.", runs(one_form))
        write_pairs(out, "kJisX0212", "JIS X 0212 characters that code page 932 holds: row and "
                    "cell, and the code; sorted by the first.", jis_x0212(encode))
        out.write("}  // namespace kovinard::cp932\n")
    if len(sys.argv) > 2:
        bmp = sorted((ord(character), code) for character, code in encode.items()
                     if len(character) == 1 and ord(character) < 0x10000)
        with open(sys.argv[2], "w", encoding="ascii") as out:
            out.write(HEADER.replace("kovinard::cp932", "kovinard::cp932_expected"))
            write_pairs(out, "kBmp", "Every character of the BMP that code page 932 holds and its "
                        "code; sorted by the first.", bmp)
            out.write("}  // namespace kovinard::cp932_expected\n")


main()
