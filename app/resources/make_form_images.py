#!/usr/bin/env python3
"""Writes the images of the main program's forms and views (24-bit Windows bitmaps) into res/.

Tool-bar buttons, panel buttons, register rows, group heads, the search bar and the log strip.
Shapes are sampled 4 x 4 per pixel and averaged, so edges come out smooth. Backgrounds that a
style sheet hands down to child widgets (tiled from each child's own origin) are flat fills.
"""

import math
import os
import struct
import sys

SS = 4  # samples per pixel along each axis

# Host colours: what lies behind a button face or fills a strip.
TOOLBAR_BG = (232, 236, 241)
PAGE_TITLE_BG = (208, 218, 230)
RWPANEL_TOP, RWPANEL_BOTTOM = (246, 248, 250), (222, 228, 236)
RWPANEL_MID = tuple((a + b) // 2 for a, b in zip(RWPANEL_TOP, RWPANEL_BOTTOM))
INFO_BG = (226, 231, 237)
REGEDITOR_BG = (240, 243, 246)
GROUP_BG = (228, 233, 239)
GROUP_EDGE = (168, 178, 190)
NAME_BG = (246, 248, 250)
CONTROL_BG = (252, 252, 253)
SELECTED_BG = (255, 232, 160)
SEPARATOR = (196, 203, 212)
SEARCH_BAR_BG = (201, 203, 206)  # set by the table area's own style sheet
SEARCH_FIELD = (255, 255, 255)
SEARCH_EDGE = (146, 154, 165)

TEXT = (38, 49, 61)
BLUE = (47, 109, 181)
DARK_BLUE = (31, 79, 136)
GREEN = (46, 158, 79)
RED = (200, 70, 61)
SLATE = (91, 107, 125)
OUTLINE = (74, 86, 99)

# Button face per look state: gradient top, gradient bottom, border.
FACES = {
    "normal": ((252, 253, 254), (226, 231, 238), (160, 172, 186)),
    "hover": ((255, 255, 255), (238, 245, 252), (88, 140, 200)),
    "down": ((194, 205, 218), (214, 222, 231), (104, 120, 140)),
    "disabled": ((241, 243, 245), (233, 236, 239), (202, 207, 213)),
}
DISABLED_TINT = (236, 238, 241)
BIG_STATES = {"normal": "", "hover": "_HOVER", "down": "_DOWN", "disabled": "_DISABLED"}
SMALL_STATES = {"normal": "", "hover": "_Hover", "down": "_Press"}

FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def lighter(color, t=0.18):
    return mix(color, (255, 255, 255), t)


def darker(color, t=0.15):
    return mix(color, (0, 0, 0), t)


def greyed(color):
    lum = round(0.30 * color[0] + 0.59 * color[1] + 0.11 * color[2])
    return mix((lum, lum, lum), DISABLED_TINT, 0.55)


class Canvas:
    """A supersampled picture; glyphs are drawn through an offset, a mirror and a tone."""

    def __init__(self, width, height, color):
        self.w, self.h = width, height
        self.sw, self.sh = width * SS, height * SS
        self.samples = [color] * (self.sw * self.sh)
        self.ox = self.oy = 0.0
        self.mirror = False
        self.tone = lambda c: c

    def paint(self, inside, bbox, color):
        """Sets every sample whose glyph point lies inside; color may depend on the point."""
        x0, y0, x1, y1 = bbox
        if self.mirror:
            x0, x1 = self.w - x1, self.w - x0
        i0 = max(0, math.floor((x0 + self.ox) * SS))
        i1 = min(self.sw, math.ceil((x1 + self.ox) * SS))
        j0 = max(0, math.floor((y0 + self.oy) * SS))
        j1 = min(self.sh, math.ceil((y1 + self.oy) * SS))
        flat = None if callable(color) else self.tone(color)
        for j in range(j0, j1):
            gy = (j + 0.5) / SS - self.oy
            row = j * self.sw
            for i in range(i0, i1):
                gx = (i + 0.5) / SS - self.ox
                if self.mirror:
                    gx = self.w - gx
                if inside(gx, gy):
                    self.samples[row + i] = flat if flat is not None else self.tone(color(gx, gy))

    def rect(self, x0, y0, x1, y1, color):
        self.paint(lambda x, y: True, (x0, y0, x1, y1), color)

    def rrect(self, x0, y0, x1, y1, r, color):
        def inside(x, y):
            dx = max(x0 + r - x, 0.0, x - (x1 - r))
            dy = max(y0 + r - y, 0.0, y - (y1 - r))
            return dx * dx + dy * dy <= r * r

        self.paint(inside, (x0, y0, x1, y1), color)

    def circle(self, cx, cy, r, color):
        self.paint(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r), color)

    def ring(self, cx, cy, r_out, r_in, color, a0=-180.0, a1=180.0):
        """An annulus, limited to the angles a0..a1 (degrees, y pointing down)."""

        def inside(x, y):
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if not r_in * r_in <= d2 <= r_out * r_out:
                return False
            a = math.degrees(math.atan2(y - cy, x - cx))
            while a < a0:
                a += 360.0
            return a <= a1

        self.paint(inside, (cx - r_out, cy - r_out, cx + r_out, cy + r_out), color)

    def polygon(self, points, color):
        def inside(x, y):
            hit = False
            n = len(points)
            for k in range(n):
                (xa, ya), (xb, yb) = points[k], points[(k + 1) % n]
                if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                    hit = not hit
            return hit

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.paint(inside, (min(xs), min(ys), max(xs), max(ys)), color)

    def line(self, points, width, color):
        """A polyline with round ends and joints."""
        half = width / 2.0
        for (xa, ya), (xb, yb) in zip(points, points[1:]):
            def inside(x, y, xa=xa, ya=ya, xb=xb, yb=yb):
                vx, vy = xb - xa, yb - ya
                t = ((x - xa) * vx + (y - ya) * vy) / (vx * vx + vy * vy)
                t = min(1.0, max(0.0, t))
                return (x - xa - t * vx) ** 2 + (y - ya - t * vy) ** 2 <= half * half

            bbox = (min(xa, xb) - half, min(ya, yb) - half, max(xa, xb) + half, max(ya, yb) + half)
            self.paint(inside, bbox, color)

    def arc_arrow(self, cx, cy, radius, width, a0, a1, head, color):
        """An arc from a0 to a1 with an arrow head at a1 pointing the way of rising angles."""
        self.ring(cx, cy, radius + width / 2.0, radius - width / 2.0, color, a0, a1)
        a = math.radians(a1)
        n = (math.cos(a), math.sin(a))
        d = (-n[1], n[0])
        px, py = cx + radius * n[0], cy + radius * n[1]
        self.polygon([(px + d[0] * head, py + d[1] * head),
                      (px - d[0] * 0.5 + n[0] * head * 0.9, py - d[1] * 0.5 + n[1] * head * 0.9),
                      (px - d[0] * 0.5 - n[0] * head * 0.9, py - d[1] * 0.5 - n[1] * head * 0.9)], color)

    def text(self, s, x, y, color, scale=1.0):
        for ch in s:
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        self.rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, color)
            x += 6 * scale

    def vgradient(self, x0, y0, x1, y1, top, bottom, r=0.0):
        span = max(y1 - y0, 1e-6)
        shade = lambda x, y: mix(top, bottom, min(1.0, max(0.0, (y - y0) / span)))
        if r > 0:
            self.rrect(x0, y0, x1, y1, r, shade)
        else:
            self.rect(x0, y0, x1, y1, shade)

    def pixels(self):
        out = []
        n = SS * SS
        for py in range(self.h):
            for px in range(self.w):
                acc = [0, 0, 0]
                for j in range(py * SS, py * SS + SS):
                    base = j * self.sw + px * SS
                    for s in self.samples[base:base + SS]:
                        acc[0] += s[0]
                        acc[1] += s[1]
                        acc[2] += s[2]
                out.append(tuple((v + n // 2) // n for v in acc))
        return out


def text_width(s, scale=1.0):
    return (6 * len(s) - 1) * scale


def bmp_bytes(width, height, pixels):
    """A bottom-up 24-bit BMP; rows padded to four bytes."""
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for r, g, b in pixels[y * width:(y + 1) * width]:
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        data += row
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(data), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return file_header + info_header + bytes(data)


IMAGES = {}


def emit(name, canvas):
    IMAGES[name + ".bmp"] = (canvas.w, canvas.h, canvas.pixels())


def flat(name, width, height, color):
    emit(name, Canvas(width, height, color))


# ---------------------------------------------------------------- buttons

def button(name, width, height, glyph, states, host, radius=3.0, shift=1.0):
    """One image per look state: a rounded face on the host colour, then the glyph toned."""
    for state, suffix in states.items():
        top, bottom, border = FACES[state]
        c = Canvas(width, height, host)
        c.rrect(0, 0, width, height, radius, border)
        c.vgradient(1, 1, width - 1, height - 1, top, bottom, max(radius - 1, 0.5))
        if state == "down":
            c.rect(radius, 1, width - radius, 2, darker(top, 0.08))  # inner shadow
            c.ox = c.oy = shift
            c.tone = darker
        elif state == "hover":
            c.tone = lighter
        elif state == "disabled":
            c.tone = greyed
        glyph(c)
        emit(name + suffix, c)


def caption(s):
    def draw(c):
        x = round((c.w - text_width(s)) / 2)
        y = round((c.h - 7) / 2)
        c.text(s, x, y, TEXT)

    return draw


# Tool-bar glyphs, on a 37 x 37 face.

def glyph_new(c):
    page = [(11, 6), (22, 6), (27, 11), (27, 30), (11, 30)]
    c.polygon(page, (255, 255, 255))
    c.line(page + [page[0]], 1.4, OUTLINE)
    c.polygon([(22, 6), (22, 11), (27, 11)], (201, 211, 222))
    c.line([(22, 6), (22, 11), (27, 11)], 1.2, OUTLINE)
    c.circle(26, 27, 6.5, GREEN)
    c.line([(22.8, 27), (29.2, 27)], 2.0, (255, 255, 255))
    c.line([(26, 23.8), (26, 30.2)], 2.0, (255, 255, 255))


def glyph_open(c):
    back = [(6, 10), (14, 10), (16.5, 13), (29, 13), (29, 28), (6, 28)]
    c.polygon(back, (224, 165, 38))
    c.line(back + [back[0]], 1.3, (156, 109, 18))
    front = [(10, 17), (32, 17), (28, 28), (6, 28)]
    c.polygon(front, (245, 200, 76))
    c.line(front + [front[0]], 1.3, (156, 109, 18))


def glyph_save(c):
    c.rrect(8, 8, 29, 29, 2.5, DARK_BLUE)
    c.rrect(9.2, 9.2, 27.8, 27.8, 1.5, BLUE)
    c.rect(13, 8.5, 24, 15, (213, 221, 230))
    c.rect(20, 9.8, 22.4, 13.8, BLUE)
    c.rect(11.5, 19, 25.5, 28.5, (255, 255, 255))
    c.line([(13.5, 22), (23.5, 22)], 1.0, (160, 172, 186))
    c.line([(13.5, 25), (23.5, 25)], 1.0, (160, 172, 186))


def glyph_redo(c):
    c.arc_arrow(17, 20.5, 7.2, 3.6, -215, 0, 5.5, BLUE)


def glyph_undo(c):
    c.mirror = True
    glyph_redo(c)


def link(c, xa, ya, xb, yb, color, clip=None):
    """A chain link: the ring around a segment, optionally only where clip holds."""
    r_out, r_in = 5.2, 2.6
    vx, vy = xb - xa, yb - ya

    def inside(x, y):
        if clip and not clip(x, y):
            return False
        t = min(1.0, max(0.0, ((x - xa) * vx + (y - ya) * vy) / (vx * vx + vy * vy)))
        d2 = (x - xa - t * vx) ** 2 + (y - ya - t * vy) ** 2
        return r_in * r_in <= d2 <= r_out * r_out

    c.paint(inside, (min(xa, xb) - r_out, min(ya, yb) - r_out, max(xa, xb) + r_out, max(ya, yb) + r_out), color)


def glyph_connect(c):
    # Two interlocked links: the second lies over the first, except at one crossing.
    link(c, 11, 26, 17, 20, GREEN)
    link(c, 20, 17, 26, 11, GREEN)
    link(c, 11, 26, 17, 20, GREEN, lambda x, y: x - y > 1.0 and (x - 18.5) ** 2 + (y - 18.5) ** 2 < 36.0)


def glyph_disconnect(c):
    link(c, 8.5, 28.5, 13.5, 23.5, RED)
    link(c, 23.5, 13.5, 28.5, 8.5, RED)
    for (xa, ya), (xb, yb) in (((16.5, 16.5), (18.5, 18.5)), ((20, 13.5), (20.5, 16.5)), ((13.5, 20), (16.5, 20.5))):
        c.line([(xa, ya), (xb, yb)], 1.6, OUTLINE)


def glyph_re(c):
    for x in (11, 16, 21, 26):
        c.rect(x - 1, 5, x + 1, 9, SLATE)
        c.rect(x - 1, 28, x + 1, 32, SLATE)
    c.rrect(6, 8, 31, 29, 2.5, BLUE)
    c.text("RE", 8, 11, (255, 255, 255), 2.0)


def glyph_bin(c):
    purple = (106, 79, 179)
    c.rrect(4, 9, 33, 28, 2.5, purple)
    c.text("BIN", 18.5 - text_width("BIN", 1.5) / 2, 18.5 - 10.5 / 2, (255, 255, 255), 1.5)


def glyph_config(c):
    cx = cy = 18.5
    teeth = []
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        u, v = (math.cos(a), math.sin(a)), (-math.sin(a), math.cos(a))
        teeth.append([(cx + u[0] * r + v[0] * s, cy + u[1] * r + v[1] * s)
                      for r, s in ((6.0, -2.6), (12.5, -2.0), (12.5, 2.0), (6.0, 2.6))])

    def in_poly(points, x, y):
        hit = False
        for k in range(len(points)):
            (xa, ya), (xb, yb) = points[k], points[(k + 1) % len(points)]
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                hit = not hit
        return hit

    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if d2 < 3.8 * 3.8:
            return False
        return d2 <= 9.0 * 9.0 or any(in_poly(t, x, y) for t in teeth)

    c.paint(inside, (cx - 13, cy - 13, cx + 13, cy + 13), SLATE)


def glyph_about(c):
    c.circle(18.5, 18.5, 12.5, BLUE)
    c.circle(18.5, 11.8, 2.0, (255, 255, 255))
    c.rrect(16.9, 15.5, 20.1, 26.5, 1.0, (255, 255, 255))


# Small glyphs.

def glyph_step(up):
    def draw(c):
        mid = c.w / 2.0
        if up:
            c.polygon([(mid, 2.3), (mid + 4.2, 7.2), (mid - 4.2, 7.2)], SLATE)
        else:
            c.polygon([(mid - 4.2, 2.8), (mid + 4.2, 2.8), (mid, 7.7)], SLATE)

    return draw


def glyph_chevrons(up):
    def draw(c):
        mid = c.w / 2.0
        for y in (7.5, 12.5):
            if up:
                c.line([(mid - 4.5, y + 4), (mid, y - 0.5), (mid + 4.5, y + 4)], 2.0, BLUE)
            else:
                c.line([(mid - 4.5, y - 0.5), (mid, y + 4), (mid + 4.5, y - 0.5)], 2.0, BLUE)

    return draw


def glyph_reset(c):
    c.arc_arrow(13.5, 13.5, 6.3, 2.8, -60, 240, 4.2, BLUE)


def search_start(name):
    """The magnifier lies over the white search field: no face, only the glyph."""
    for state, suffix in (("normal", ""), ("down", "_DOWN")):
        c = Canvas(18, 18, SEARCH_FIELD)
        if state == "down":
            c.rrect(0.5, 0.5, 17.5, 17.5, 3.0, FACES["down"][1])
            c.ox = c.oy = 1.0
        color = SLATE if state == "normal" else DARK_BLUE
        c.ring(7.5, 7.5, 5.6, 3.7, color)
        c.line([(11.6, 11.6), (15.2, 15.2)], 2.8, color)
        emit(name + suffix, c)


# ---------------------------------------------------------------- strips and row parts

def row_icon(name, host, writable):
    c = Canvas(33, 29, host)
    if writable:
        # A pencil: body, wooden tip, graphite point, eraser.
        c.line([(14, 18), (22, 10)], 4.4, (230, 150, 50))
        c.line([(22, 10), (24.2, 7.8)], 4.4, (205, 96, 96))
        c.polygon([(10.2, 21.8), (15.6, 19.6), (12.4, 16.4)], (240, 207, 152))
        c.polygon([(10.2, 21.8), (12.1, 21.0), (11.0, 19.9)], OUTLINE)
    else:
        # A padlock.
        c.ring(16.5, 12.5, 5.2, 3.2, (110, 120, 132), -180, 0)
        c.rect(11.3, 12.4, 13.3, 15, (110, 120, 132))
        c.rect(19.7, 12.4, 21.7, 15, (110, 120, 132))
        c.rrect(9.5, 14, 23.5, 24.5, 1.5, (124, 134, 146))
        c.circle(16.5, 18.2, 1.5, (60, 68, 78))
        c.rect(15.9, 18.5, 17.1, 21.5, (60, 68, 78))
    emit(name, c)


def search_end(name, right):
    c = Canvas(10, 25, SEARCH_BAR_BG)
    c.mirror = right
    c.rrect(0.5, 0, 18, 25, 8.0, SEARCH_EDGE)
    c.rrect(1.5, 1, 18, 24, 7.0, SEARCH_FIELD)
    emit(name, c)


def group_edge(name, right):
    c = Canvas(6, 99, GROUP_BG)
    c.mirror = right
    c.rect(0, 0, 1, 99, GROUP_EDGE)
    c.rect(1, 0, 2, 99, lighter(GROUP_BG, 0.5))
    emit(name, c)


def build():
    # Tool bars.
    flat("ToolBar", 8, 40, TOOLBAR_BG)
    toolbar = [
        ("New", glyph_new, False), ("Open", glyph_open, False), ("Save", glyph_save, True),
        ("Undo", glyph_undo, True), ("Redo", glyph_redo, True), ("Connect", glyph_connect, True),
        ("Disconnect", glyph_disconnect, True), ("RE", glyph_re, False), ("Bin", glyph_bin, True),
        ("Config", glyph_config, False), ("About", glyph_about, False),
    ]
    for name, glyph, with_disabled in toolbar:
        states = dict(BIG_STATES) if with_disabled else {k: v for k, v in BIG_STATES.items() if k != "disabled"}
        button("ToolBar_" + name, 37, 37, glyph, states, TOOLBAR_BG, radius=5.0)

    # Read/write panel and the page title strip (also the status bar).
    c = Canvas(64, 36, RWPANEL_TOP)
    c.vgradient(0, 0, 64, 36, RWPANEL_TOP, RWPANEL_BOTTOM)
    c.rect(0, 35, 64, 36, darker(RWPANEL_BOTTOM, 0.1))
    emit("RWPanel", c)
    flat("PageTitle", 8, 29, PAGE_TITLE_BG)
    no_disabled = {k: v for k, v in BIG_STATES.items() if k != "disabled"}
    for base, text in (("AllRead", "ALL READ"), ("AllWrite", "ALL WRITE"), ("ReadPage", "READ PAGE"),
                       ("WritePage", "WRITE PAGE"), ("AutoWrite", "AUTO WRITE")):
        button("RWPanel_" + base, 70, 23, caption(text), no_disabled, RWPANEL_MID)

    # Register group box head.
    flat("RegGroupView_Mid", 8, 99, GROUP_BG)
    group_edge("RegGroupView_Left", False)
    group_edge("RegGroupView_Right", True)
    for base, text in (("Read", "READ"), ("Write", "WRITE"), ("Gain", "GAIN")):
        button("RegGroupView_" + base, 58, 27, caption(text), no_disabled, GROUP_BG)
    for base, up in (("Expand", False), ("Collapse", True)):
        button("RegGroupView_Advance_" + base, 27, 23, glyph_chevrons(up), {"normal": ""}, GROUP_BG)

    # Register row.
    row_icon("RegFieldView_NORMAL_Icon", NAME_BG, True)
    row_icon("RegFieldView", NAME_BG, True)
    row_icon("RegFieldView_SEL", SELECTED_BG, True)
    row_icon("RegFieldView_READONLY", NAME_BG, False)
    row_icon("RegFieldView_READONLY_SEL", SELECTED_BG, False)
    flat("RegFieldView_NAME_Bg", 190, 29, NAME_BG)
    flat("RegFieldView_NAME_SEL", 190, 29, SELECTED_BG)
    flat("RegFieldView_Sep", 1, 29, SEPARATOR)
    flat("RegFieldView_CONTROL_Bg", 8, 29, CONTROL_BG)
    button("RegFieldView_Up", 19, 10, glyph_step(True), SMALL_STATES, CONTROL_BG, radius=2.0, shift=0.5)
    button("RegFieldView_Down", 19, 10, glyph_step(False), SMALL_STATES, CONTROL_BG, radius=2.0, shift=0.5)

    # Raw register editor.
    flat("RegEditor", 8, 119, REGEDITOR_BG)
    button("RE_Read", 58, 27, caption("READ"), no_disabled, REGEDITOR_BG)
    button("RE_Write", 58, 27, caption("WRITE"), no_disabled, REGEDITOR_BG)

    # Search bar of the table area.
    c = Canvas(120, 25, SEARCH_FIELD)
    c.rect(0, 0, 120, 1, SEARCH_EDGE)
    c.rect(0, 24, 120, 25, SEARCH_EDGE)
    emit("SearchPanel", c)
    search_end("SearchPanel_Left", False)
    search_end("SearchPanel_Right", True)
    search_start("SearchPanel_Start")
    button("SearchPanel_Reset", 27, 27, glyph_reset, no_disabled, SEARCH_BAR_BG, radius=4.0)

    # Log page tool strip.
    flat("InfoArea_ChildBg", 8, 34, INFO_BG)
    button("InfoArea_ClearAll", 77, 22, caption("CLEAR ALL"), no_disabled, INFO_BG)


def main():
    out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "res")
    os.makedirs(out_dir, exist_ok=True)
    build()
    for name, (width, height, pixels) in IMAGES.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(bmp_bytes(width, height, pixels))
    return 0


if __name__ == "__main__":
    sys.exit(main())
