#!/usr/bin/env python3
"""Draws the error window's pictures (our own artwork) as PNG files beside this script:
error_background.png (the window's background) and error_icon.png (its icon).

Plain Python, no imaging library: shapes are sampled 4 x 4 per pixel for smooth edges.
Run it again after changing a colour or a size; the PNGs are kept in the tree."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), 0..255 each."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def coverage(x, y, inside, n=4):
    hits = 0
    for i in range(n):
        for j in range(n):
            if inside(x + (i + 0.5) / n, y + (j + 0.5) / n):
                hits += 1
    return hits / (n * n)


# The background: white, a pale column on the left under the icon, a dark red strip along the
# top and a thin grey-blue edge, since the window has no frame of its own.
BG_W, BG_H = 420, 220
WHITE = (255, 255, 255)
PALE = (236, 241, 248)
EDGE = (138, 155, 176)
ACCENT = (178, 34, 34)
COLUMN = 76


def background(x, y):
    if x == 0 or y == 0 or x == BG_W - 1 or y == BG_H - 1:
        return EDGE + (255,)
    if y <= 4:
        return ACCENT + (255,)
    if x < COLUMN:
        # Fades from the pale tone at the top to white at the bottom.
        return mix(PALE, WHITE, (y - 5) / (BG_H - 6)) + (255,)
    if x == COLUMN:
        return mix(EDGE, WHITE, 0.75) + (255,)
    return WHITE + (255,)


# The icon: a red disc with a darker rim and a white cross.
IC = 48
RED = (198, 40, 40)
DARK = (142, 24, 24)
R_OUT, R_IN = 22.5, 20.5
C = IC / 2


def icon(x, y):
    disc = coverage(x, y, lambda u, v: math.hypot(u - C, v - C) <= R_OUT)
    if disc == 0:
        return (0, 0, 0, 0)
    inner = coverage(x, y, lambda u, v: math.hypot(u - C, v - C) <= R_IN)

    def on_cross(u, v):
        du, dv = u - C, v - C
        half = 2.6
        reach = 10.5
        a = abs(du - dv) / math.sqrt(2) <= half and abs(du + dv) / math.sqrt(2) <= reach
        b = abs(du + dv) / math.sqrt(2) <= half and abs(du - dv) / math.sqrt(2) <= reach
        return a or b

    cross = coverage(x, y, on_cross)
    colour = mix(DARK, RED, inner)
    colour = mix(colour, WHITE, cross)
    return colour + (round(255 * disc),)


if __name__ == "__main__":
    write_png(os.path.join(HERE, "error_background.png"), BG_W, BG_H, background)
    write_png(os.path.join(HERE, "error_icon.png"), IC, IC, icon)
