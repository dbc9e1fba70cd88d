#!/usr/bin/python3
"""Cuts the game's two fonts down to the characters it can show, for the web download.

The desktop loads Debian's fonts whole; the page carries only the glyphs the game draws: the Latin set the
font loader always takes, and every character of the localized texts.
Usage: subset-fonts.py OUT_DIR LOCALIZE_JSON UI_FONT TEXT_FONT
Writes OUT_DIR/ui.ttf and OUT_DIR/text.ttf.
"""
import json
import sys

from fontTools import subset


def latin_set():
    cps = set(range(32, 127)) | set(range(160, 256))
    cps |= {0x2026, 0x20AC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0xFFFD}
    return cps


def strings(node):
    if isinstance(node, str):
        yield node
    elif isinstance(node, dict):
        for key, value in node.items():
            yield key
            yield from strings(value)
    elif isinstance(node, list):
        for value in node:
            yield from strings(value)


def main():
    out_dir, localize, ui_font, text_font = sys.argv[1:5]
    with open(localize, encoding="utf-8") as f:
        texts = json.load(f)
    cps = latin_set()
    for text in strings(texts):
        cps |= {ord(c) for c in text if ord(c) >= 32}
    for source, name in ((ui_font, "ui.ttf"), (text_font, "text.ttf")):
        options = subset.Options()
        options.font_number = 0  # the first face of a collection
        options.layout_features = ["kern"]
        options.notdef_outline = True
        font = subset.load_font(source, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(cps))
        subsetter.subset(font)
        subset.save_font(font, f"{out_dir}/{name}", options)


if __name__ == "__main__":
    main()
