#!/usr/bin/env python3
"""Draws the note sprites: the circle-style bodies and traces ("Tonelume Note", "Tonelume Note
no streak", "Tonelume Note small streak", "Tonelume Note trace", "Tonelume Note trace small
streak", "Tonelume Note trace blurred"), the glow dots "NoteGlowSmall" and "NoteGlowLarge", and
the squares "Square with Border", "noteSpriteTexture 128", "noteSpriteTexture 128 outline" and
"noteSpriteTexture 128 outline only".

Circle sprites are 0.6 world units high (the base diameter of a circle note) and sliced with
half-width borders, so a note stretches only its straight middle. The head leads to the right;
the notes turn them for the other directions.

Run from anywhere: python3 make_note_sprites.py (writes next to this file).
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 128
CIRCLE_PPU = SIZE / 0.6


def png(path, w, h, pixel):
    rows = b""
    for y in range(h):
        rows += b"\x00"
        for x in range(w):
            r, g, b, a = pixel(x + 0.5, h - y - 0.5)
            rows += bytes((int(r), int(g), int(b), int(a)))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def write(name, w, h, pixel, ppu, border):
    png(os.path.join(HERE, name + ".png"), w, h, pixel)
    with open(os.path.join(HERE, name + ".sprite"), "w") as f:
        f.write("ppu %.4f\npivot 0.5 0.5\nborder %d %d %d %d\nfilter bilinear\n" % ((ppu,) + border))


def smooth(edge0, edge1, v):
    t = min(max((v - edge0) / (edge1 - edge0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def disc(soft, tail):
    """A round head on the right half; the left half fades to `tail` along the streak."""
    def pixel(x, y):
        c = SIZE / 2
        dy = (y - c) / c
        if x >= c:
            d = math.hypot((x - c) / c, dy)
        else:
            d = abs(dy)
        a = 1 - smooth(1 - soft, 1.0, d)
        if x < c:
            a *= tail + (1 - tail) * (x / c)
        return (255, 255, 255, 255 * max(0.0, min(1.0, a)))
    return pixel


def blur(soft):
    """A soft round blob, faded to nothing on every side: the blurred trace behind a head."""
    def pixel(x, y):
        c = SIZE / 2
        d = math.hypot((x - c) / c, (y - c) / c)
        a = 1 - smooth(1 - soft, 1.0, d)
        return (255, 255, 255, 255 * max(0.0, min(1.0, a)))
    return pixel


def ring(width, tail):
    def pixel(x, y):
        c = SIZE / 2
        dy = (y - c) / c
        d = math.hypot((x - c) / c, dy) if x >= c else abs(dy)
        a = (1 - smooth(1 - width, 1.0, d)) * smooth(0.2, 0.6, d)
        if x < c:
            a *= tail + (1 - tail) * (x / c)
        return (255, 255, 255, 255 * max(0.0, min(1.0, a)))
    return pixel


def glow(spread):
    def pixel(x, y):
        c = SIZE / 2
        d = math.hypot(x - c, y - c) / c
        a = max(0.0, 1 - d) ** spread
        return (255, 255, 255, 255 * a)
    return pixel


def square(border_px, inside):
    def pixel(x, y):
        edge = min(x, y, SIZE - x, SIZE - y)
        if edge < 1:
            return (255, 255, 255, 0)
        if edge < border_px:
            return (255, 255, 255, 255)
        return (255, 255, 255, 255 * inside)
    return pixel


half = SIZE // 2
circle_border = (half, 0, half - 1, 0)
write("Tonelume Note", SIZE, SIZE, disc(0.12, 1.0), CIRCLE_PPU, circle_border)
write("Tonelume Note no streak", SIZE, SIZE, disc(0.12, 0.0), CIRCLE_PPU, circle_border)
write("Tonelume Note small streak", SIZE, SIZE, disc(0.12, 0.35), CIRCLE_PPU, circle_border)
write("Tonelume Note trace", SIZE, SIZE, ring(0.35, 1.0), CIRCLE_PPU, circle_border)
write("Tonelume Note trace small streak", SIZE, SIZE, ring(0.35, 0.35), CIRCLE_PPU, circle_border)
write("Tonelume Note trace blurred", SIZE, SIZE, blur(0.9), CIRCLE_PPU, circle_border)
write("NoteGlowSmall", SIZE, SIZE, glow(2.0), SIZE, (0, 0, 0, 0))
write("NoteGlowLarge", SIZE, SIZE, glow(1.2), SIZE / 2, (0, 0, 0, 0))
write("Square with Border", SIZE, SIZE, square(8, 0.6), SIZE, (16, 16, 16, 16))
write("noteSpriteTexture 128", SIZE, SIZE, square(0, 1.0), SIZE, (16, 16, 16, 16))
write("noteSpriteTexture 128 outline", SIZE, SIZE, square(10, 0.75), SIZE, (16, 16, 16, 16))
write("noteSpriteTexture 128 outline only", SIZE, SIZE, square(10, 0.0), SIZE, (16, 16, 16, 16))
