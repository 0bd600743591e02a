#!/usr/bin/env python3
"""Writes the table tree icons (16x16, 24-bit Windows bitmaps, 822 bytes) into res/."""

import os
import struct
import sys

PALETTE = {
    ".": (255, 255, 255),  # background
    "k": (40, 40, 40),
    "g": (150, 150, 150),
    "s": (200, 200, 200),
    "b": (40, 90, 200),
    "l": (150, 190, 240),
    "r": (210, 50, 40),
    "G": (40, 160, 60),
    "y": (235, 190, 40),
    "o": (240, 140, 30),
}

ICONS = {
    "Table_Icon_chip.bmp": [
        "................",
        "...g.g.g.g.g....",
        "...g.g.g.g.g....",
        "..kkkkkkkkkkk...",
        "gggkbbbbbbbbkggg",
        "..kbbbbbbbbbk...",
        "gggkbblllbbbkggg",
        "..kbbblllbbbk...",
        "gggkbblllbbbkggg",
        "..kbbbbbbbbbk...",
        "gggkbbbbbbbbkggg",
        "..kkkkkkkkkkk...",
        "...g.g.g.g.g....",
        "...g.g.g.g.g....",
        "................",
        "................",
    ],
    "Table_Icon_commpage.bmp": [
        "................",
        "..kkkkkkkkk.....",
        "..k.......kk....",
        "..k.......k.k...",
        "..k.bbbbb.kkkk..",
        "..k..........k..",
        "..k.bbbbbbbb.k..",
        "..k..........k..",
        "..k.bbbbbbbb.k..",
        "..k..........k..",
        "..k.bbbbbb...k..",
        "..k..........k..",
        "..k.bbbbbbbb.k..",
        "..k..........k..",
        "..kkkkkkkkkkkk..",
        "................",
    ],
    "Table_Icon_curve.bmp": [
        "................",
        ".k..............",
        ".k...........rr.",
        ".k..........r...",
        ".k.........r....",
        ".k........r.....",
        ".k.......r......",
        ".k......r.......",
        ".k.....r........",
        ".k....r.........",
        ".k...r..........",
        ".k..r...........",
        ".k.r............",
        ".krr............",
        ".kkkkkkkkkkkkkk.",
        "................",
    ],
    "Table_Icon_awb.bmp": [
        "................",
        ".....kkkkkk.....",
        "...kkrrrbbbkk...",
        "..krrrrrbbbbbk..",
        "..krrrrrbbbbbk..",
        ".krrrrrrbbbbbbk.",
        ".krrrrrrbbbbbbk.",
        ".kGGGGGG......k.",
        ".kGGGGGG......k.",
        ".kGGGGGG......k.",
        "..kGGGGG.....k..",
        "..kGGGGG.....k..",
        "...kkGGG...kk...",
        ".....kkkkkk.....",
        "................",
        "................",
    ],
    "Table_Icon_balance.bmp": [
        "................",
        ".......k........",
        "..kkkkkkkkkkkk..",
        "..k....k.....k..",
        ".k.k...k....k.k.",
        ".k.k...k....k.k.",
        "k...k..k...k...k",
        "yyyyy..k...yyyyy",
        ".yyy...k....yyy.",
        ".......k........",
        ".......k........",
        ".......k........",
        ".......k........",
        ".....kkkkk......",
        "....kkkkkkk.....",
        "................",
    ],
    "Table_Icon_bin.bmp": [
        "................",
        ".kkkkkkkkkkkkkk.",
        ".k............k.",
        ".k..G....GGG..k.",
        ".k.GG...G...G.k.",
        ".k..G...G...G.k.",
        ".k..G...G...G.k.",
        ".k.GGG...GGG..k.",
        ".k............k.",
        ".k..GGG....G..k.",
        ".k.G...G..GG..k.",
        ".k.G...G...G..k.",
        ".k.G...G...G..k.",
        ".k..GGG...GGG.k.",
        ".kkkkkkkkkkkkkk.",
        "................",
    ],
    "Table_Icon_group.bmp": [
        "................",
        "................",
        ".kkkkk..........",
        "kyyyyyk.........",
        "kyyyyyykkkkkkkk.",
        "kyyyyyyyyyyyyyk.",
        "kookkkkkkkkkkkkk",
        "koyyyyyyyyyyyyyk",
        "koyyyyyyyyyyyyk.",
        "kyyyyyyyyyyyyyk.",
        "kyyyyyyyyyyyyyk.",
        "kyyyyyyyyyyyyk..",
        "kyyyyyyyyyyyyk..",
        "kkkkkkkkkkkkkk..",
        "................",
        "................",
    ],
    "Table_Icon_item.bmp": [
        "................",
        "................",
        "................",
        "................",
        "......kkkk......",
        ".....kllllk.....",
        "....kllbbllk....",
        "....klbbbblk....",
        "....klbbbblk....",
        "....kllbbllk....",
        ".....kllllk.....",
        "......kkkk......",
        "................",
        "................",
        "................",
        "................",
    ],
}


def bitmap(rows):
    """A bottom-up 24-bit BMP (BGR pixels; 48-byte rows need no padding)."""
    assert len(rows) == 16 and all(len(r) == 16 for r in rows)
    pixels = bytearray()
    for row in reversed(rows):
        for ch in row:
            r, g, b = PALETTE[ch]
            pixels += bytes((b, g, r))
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, 16, 16, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    data = file_header + info_header + bytes(pixels)
    assert len(data) == 822
    return data


def main():
    out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "res")
    os.makedirs(out_dir, exist_ok=True)
    for name, rows in ICONS.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(bitmap(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
