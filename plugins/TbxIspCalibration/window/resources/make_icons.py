#!/usr/bin/env python3
"""Writes the RAW table icons (16x16, 32-bit Windows icons) into res/."""

import os
import struct
import sys

PALETTE = {
    ".": None,  # transparent
    "k": (40, 40, 40),
    "b": (40, 90, 200),
    "l": (150, 190, 240),
    "r": (210, 50, 40),
    "G": (40, 160, 60),
    "g": (150, 210, 150),
}

ICONS = {
    # A region drawn over a chart: dashed frame around a patch.
    "roi.ico": [
        "................",
        ".bb.bb.bb.bb.bb.",
        ".b............b.",
        "................",
        ".b..llllllll..b.",
        ".b..llllllll..b.",
        "....llllllll....",
        ".b..llllllll..b.",
        ".b..llllllll..b.",
        "....llllllll....",
        ".b..llllllll..b.",
        ".b..llllllll..b.",
        "................",
        ".b............b.",
        ".bb.bb.bb.bb.bb.",
        "................",
    ],
    # A corrected copy: a tick.
    "correct.ico": [
        "................",
        "................",
        "............GG..",
        "...........GGG..",
        "..........GGG...",
        ".........GGG....",
        "........GGG.....",
        ".GG....GGG......",
        ".GGG..GGG.......",
        "..GGGGGG........",
        "...GGGGg........",
        "....GGg.........",
        ".....g..........",
        "................",
        "................",
        "................",
    ],
    # Delete: a red cross.
    "del.ico": [
        "................",
        "................",
        "..rr........rr..",
        "..rrr......rrr..",
        "...rrr....rrr...",
        "....rrr..rrr....",
        ".....rrrrrr.....",
        "......rrrr......",
        "......rrrr......",
        ".....rrrrrr.....",
        "....rrr..rrr....",
        "...rrr....rrr...",
        "..rrr......rrr..",
        "..rr........rr..",
        "................",
        "................",
    ],
    # Apply to the board: an arrow into a chip.
    "apply.ico": [
        "................",
        "......bb........",
        "......bbb.......",
        "......bbbb......",
        ".bbbbbbbbbb.....",
        ".bbbbbbbbbbb....",
        ".bbbbbbbbbb.....",
        "......bbbb......",
        "......bbb.......",
        "......bb........",
        "................",
        "..kkkkkkkkkkkk..",
        "..k..........k..",
        "..k.llllllll.k..",
        "..kkkkkkkkkkkk..",
        "................",
    ],
    # Swap the two RAWs of a pair: two opposite arrows.
    "swap.ico": [
        "................",
        "....b...........",
        "...bb...........",
        "..bbbbbbbbbbb...",
        ".bbbbbbbbbbbb...",
        "..bbbbbbbbbbb...",
        "...bb...........",
        "....b...........",
        "...........r....",
        "...........rr...",
        "...rrrrrrrrrrr..",
        "...rrrrrrrrrrrr.",
        "...rrrrrrrrrrr..",
        "...........rr...",
        "...........r....",
        "................",
    ],
}


def icon_bytes(rows):
    size = 16
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up
        bits = 0
        for x, ch in enumerate(row):
            colour = PALETTE[ch]
            if colour is None:
                pixels += bytes((0, 0, 0, 0))
                bits |= 1 << (15 - x)
            else:
                r, g, b = colour
                pixels += bytes((b, g, r, 255))
        mask += struct.pack(">HH", bits, 0)  # 16 bits, padded to 32
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22)
    return directory + image


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "res")
    os.makedirs(out, exist_ok=True)
    for name, rows in ICONS.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        with open(os.path.join(out, name), "wb") as f:
            f.write(icon_bytes(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
