#!/usr/bin/env python3
"""Writes the user's guide for Notepad: docs/guide.txt (UTF-8, LF) with each
{{...}} replaced by the text the DLL itself shows, from the code's one source
of it, then Shift_JIS with CR LF.

  {{dialog:IDC_NAME}}  a control's text in the settings dialog (or CAPTION)
  {{menu:kName}}       a menu caption constant, as the menu shows it (no &)
  {{menu:partner0}}    the partner item's caption, 0 Darling, 1 Honey
  {{text:kName}}       a text constant as it is
  {{default:key}}      the default of a Mailbox.ini key, as the guide tells it in
                       Japanese ({{default_en:key}} in English): a colour as its
                       red, green and blue, an option as on or off, the partner
                       choice as the dialog's radio button, a text as it is
  {{colour:kName}}     a colour constant the same way ({{colour_en:kName}})

Usage: make_guide.py SOURCE OUTPUT"""
import glob
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CODE_FOLDERS = ("frame", "text", "host", "settings", "quote", "folder", "receipt", "dialog")


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as source:
        return source.read()


def dialog_text(name):
    for path in glob.glob(os.path.join(ROOT, "dialog", "*.rc")):
        text = read(path)
        if name == "CAPTION":
            found = re.search(r'^CAPTION "([^"]*)"', text, re.M)
        else:
            found = re.search(r'CONTROL "([^"]*)", %s,' % re.escape(name), text)
        if found:
            return found.group(1)
    return None


def version_macros():
    return dict(re.findall(r'^#define (KOVINARD_\w+) "([^"]*)"', read("frame/version.h"), re.M))


def joined_literal(expression):
    # String literals and the version header's macros, side by side.
    macros = version_macros()
    parts = re.findall(r'"([^"]*)"|(KOVINARD_\w+)', expression)
    return "".join(literal if macro == "" else macros[macro] for literal, macro in parts)


def constant_text(name):
    pattern = re.compile(r'constexpr char %s\[\] =\s*((?:"[^"]*"|KOVINARD_\w+|\s)+);' % re.escape(name))
    for folder in CODE_FOLDERS:
        for path in glob.glob(os.path.join(ROOT, folder, "*.[ch]*")):
            found = pattern.search(read(path))
            if found:
                return joined_literal(found.group(1))
    return None


def settings_header():
    return read("settings/settings_store.h")


def setting_defaults():
    """Each Mailbox.ini key of the store's table with the value a missing key
    gives: a number, or a text."""
    header = settings_header()
    numbers = dict((name, int(value)) for name, value in
                   re.findall(r"constexpr int32_t (kDefault\w+) = (-?\d+);", header))
    texts = dict(re.findall(r'constexpr char (k\w+Default\w+)\[\] = "([^"]*)";', header))
    defaults = {}
    for key, fallback in re.findall(r'constexpr (?:Number|Text)Key \w+ = \{k\w+Section, "(\w+)", (k\w+|"[^"]*")',
                                    header):
        if fallback.startswith('"'):
            defaults[key] = fallback[1:-1]
        else:
            defaults[key] = numbers[fallback] if fallback in numbers else texts[fallback]
    return defaults


COLOUR_KEYS = ("line1", "line2", "line3", "TextColor")
PARTNER_CHOICE_KEY = "IsQelvo"


def colour_words(value, english):
    red, green, blue = value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF
    if english:
        return "red %d, green %d, blue %d" % (red, green, blue)
    return "赤 %d・緑 %d・青 %d" % (red, green, blue)


def default_words(key, english):
    defaults = setting_defaults()
    if key not in defaults:
        return None
    value = defaults[key]
    if value == "":
        return "(empty)" if english else "（空）"
    if isinstance(value, str):
        return value
    if key in COLOUR_KEYS:
        return colour_words(value, english)
    if key == PARTNER_CHOICE_KEY:
        # IsQelvo 0 chooses the Darling, any other value the Honey.
        text = dialog_text("IDC_TO_HONEY" if value else "IDC_TO_DARLING")
        return text + (" (Honey)" if value else " (Darling)") if english else text
    if english:
        return "on" if value else "off"
    return "オン" if value else "オフ"


def colour_constant(name, english):
    pattern = re.compile(r"constexpr uint32_t %s = (0x[0-9A-Fa-f]+|\d+);" % re.escape(name))
    for folder in CODE_FOLDERS:
        for path in glob.glob(os.path.join(ROOT, folder, "*.[ch]*")):
            found = pattern.search(read(path))
            if found:
                return colour_words(int(found.group(1), 0), english)
    return None


def partner_caption(index):
    table = re.search(r"PartnerIdentity\[2\] = \{(.*?)\};", read("settings/settings_store.cpp"), re.S)
    captions = re.findall(r'\{"([^"]*)",', table.group(1)) if table else []
    return captions[index] if index < len(captions) else None


def as_menu_shows(caption):
    # "&X" underlines X; "&&" is a plain "&".
    return re.sub(r"&(.)", r"\1", caption)


def resolve(match):
    kind, name = match.group(1), match.group(2)
    if kind == "dialog":
        text = dialog_text(name)
    elif kind == "menu" and name.startswith("partner"):
        text = partner_caption(int(name[len("partner"):]))
        text = text and as_menu_shows(text)
    elif kind == "menu":
        text = constant_text(name)
        text = text and as_menu_shows(text)
    elif kind == "text":
        text = constant_text(name)
    elif kind in ("default", "default_en"):
        text = default_words(name, kind == "default_en")
    elif kind in ("colour", "colour_en"):
        text = colour_constant(name, kind == "colour_en")
    else:
        text = None
    if text is None:
        sys.exit("make_guide: no source for {{%s:%s}}" % (kind, name))
    return text


def main():
    source, output = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as guide:
        text = re.sub(r"\{\{(\w+):(\w+)\}\}", resolve, guide.read())
    with open(output, "wb") as shipped:
        shipped.write(text.replace("\n", "\r\n").encode("cp932"))


if __name__ == "__main__":
    main()
