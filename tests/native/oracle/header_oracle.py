#!/usr/bin/env python3
"""Writes header values as mail clients write them, each with its decoding by
Python's email package, for the decoder's differential test.

Usage: header_oracle.py OUT.tsv [COUNT]
Each line: the value's bytes in hex, its decoding by email.policy.default in
hex (UTF-8; bytes Python could not read come back as they were), and the
classes of what the value holds, comma-separated."""
import base64
import codecs
import email
import email.header
import email.policy
import random
import sys

JAPANESE = ["会議のお知らせ", "髙橋様より", "ﾗｼﾞｵ体操", "№1 ≒ ∵", "1日〜3日", "【重要】資料",
            "﨑ちゃん", "ｶﾀｶﾅとかな", "Re: 打ち合わせ"]
WORLD = ["Meeting notes", "Größe £5", "привет мир", "Ελλάδα", "會議通知", "会议通知", "회의 안내",
         "€ price", "naïve café"]
CHARSETS = {
    "ISO-2022-JP": "iso2022_jp", "Shift_JIS": "shift_jis", "CP932": "cp932", "Windows-31J": "cp932",
    "EUC-JP": "euc_jp", "UTF-8": "utf-8", "ISO-8859-1": "latin-1", "ISO-8859-15": "iso8859_15",
    "windows-1252": "cp1252", "KOI8-R": "koi8_r", "ISO-8859-5": "iso8859_5", "ISO-8859-7": "iso8859_7",
    "Big5": "big5", "GB2312": "gb2312", "GBK": "gbk", "GB18030": "gb18030", "EUC-KR": "euc_kr",
    "ks_c_5601-1987": "cp949", "US-ASCII": "ascii",
}
PREFIXES = ["", "Re: ", "[ml:0042] ", "Fwd: "]
SUFFIXES = ["", " (2)", " x"]
SEPARATORS = [" ", "\t", "  ", ""]


def mixed_case(name, rng):
    return "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in name)


def char_boundaries(text, codec):
    """Where characters end in the encoded bytes; for a stateful codec only
    its end, since a word of it begun anywhere else lacks its escape state."""
    if codec == "iso2022_jp":
        return {len(text.encode(codec))}
    ends, at = set(), 0
    for character in text:
        at += len(character.encode(codec))
        ends.add(at)
    return ends


def codec_is_stateful(boundaries, data):
    return boundaries == {len(data)}


def words(data, name, rng, classes, boundaries):
    """The bytes as encoded-words of random sizes; a cut inside a character is noted."""
    pieces, at = [], 0
    while at < len(data):
        size = rng.randint(1, 12)
        pieces.append(data[at:at + size])
        at += size
        if at < len(data) and at not in boundaries:
            classes.add("cut-iso2022" if codec_is_stateful(boundaries, data) else "cut")
    out = []
    for piece in pieces:
        if rng.random() < 0.5:
            out.append("=?%s?B?%s?=" % (name, base64.b64encode(piece).decode()))
        else:
            q = "".join(chr(b) if (0x30 <= b <= 0x39 or 0x41 <= b <= 0x5A or 0x61 <= b <= 0x7A) else
                        "_" if b == 0x20 else "=%02X" % b for b in piece)
            out.append("=?%s?Q?%s?=" % (name, q))
    return out


def outlook_iso2022(text, name, rng):
    """Outlook's folding: each word whole characters, each ending in ASCII."""
    out, at = [], 0
    while at < len(text):
        size = rng.randint(1, 6)
        part = text[at:at + size].encode("iso2022_jp")
        out.append("=?%s?B?%s?=" % (name, base64.b64encode(part).decode()))
        at += size
    return out


def one_value(rng):
    classes = set()
    kind = rng.random()
    prefix, suffix = rng.choice(PREFIXES), rng.choice(SUFFIXES)
    if kind < 0.15:  # raw 8-bit text
        text = rng.choice(JAPANESE)
        codec = rng.choice(["utf-8", "cp932"])
        try:
            raw = text.encode(codec)
        except UnicodeEncodeError:
            raw = text.encode("utf-8")
            codec = "utf-8"
        classes.add("raw-utf8" if codec == "utf-8" else "raw-sjis")
        return prefix.encode() + raw + suffix.encode(), classes
    if kind < 0.25:  # Python's own folding, unfolded
        text = rng.choice(JAPANESE + WORLD)
        name = rng.choice(["utf-8", "iso-2022-jp", "shift_jis", "euc-jp"])
        try:
            folded = email.header.Header(text, name, maxlinelen=rng.randint(30, 76)).encode()
        except (UnicodeEncodeError, LookupError):
            folded = email.header.Header(text, "utf-8").encode()
        classes.add("python-folding")
        return (prefix + folded.replace("\n", "") + suffix).encode(), classes
    text = rng.choice(JAPANESE + WORLD)
    name = rng.choice(sorted(CHARSETS))
    codec = CHARSETS[name]
    try:
        data = text.encode(codec)
    except UnicodeEncodeError:
        name, codec, data = "UTF-8", "utf-8", text.encode("utf-8")
    if codec == "big5" and any(0x0400 <= ord(c) <= 0x04FF or 0x3040 <= ord(c) <= 0x30FF for c in text):
        classes.add("big5-eten")
    if rng.random() < 0.05:
        name = "X-UNKNOWN"
        classes.add("unknown-charset")
    else:
        try:
            codecs.lookup(name)
        except LookupError:
            classes.add("python-lacks-charset")
    if codec == "iso2022_jp" and rng.random() < 0.5 and "unknown-charset" not in classes:
        pieces = outlook_iso2022(text, mixed_case(name, rng), rng)
    else:
        pieces = words(data, mixed_case(name, rng), rng, classes, char_boundaries(text, codec))
    separator = rng.choice(SEPARATORS)
    if separator == "":
        classes.add("touching")
    return (prefix + separator.join(pieces) + suffix).encode(), classes


def oracle(value):
    message = email.message_from_bytes(b"Subject: " + value + b"\n\n", policy=email.policy.default)
    return str(message["Subject"]).encode("utf-8", "surrogateescape")


def main():
    rng = random.Random(2026)
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    with open(sys.argv[1], "w", encoding="ascii") as out:
        for _ in range(count):
            value, classes = one_value(rng)
            out.write("%s\t%s\t%s\n" % (value.hex(), oracle(value).hex(), ",".join(sorted(classes))))


main()
