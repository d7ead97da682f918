#!/usr/bin/env python3
"""Draws the keyboard's sprites: the key sprites ("Piano Key Sprites/"), the light-ray sprites
("Light Ray Sprites/" and its "No key shadows/" folder), the round light "keyboardLight", the
beam of a key light "keyboardLightBeam", the plain square "SquareTonelume" and the editor grid
("EditorPattern", "EditorPatternPadded").

Key sprites are placed by the keyboard at GetKeyPosition(i) x 0.3569015 inside a parent at
x = -8.888889 (itself at x = 0.146 in the keyboard container), with the scale 0.52670896 x
0.440325. Keys of one pitch class share a sprite, so each sprite carries its key's offset from
that placement in its pivot: the 52 white keys then tile the container's width of 17.777779,
centred, and the black keys sit on the boundaries between white keys.

Light rays are placed per octave group (see the keyboard's light layout); each ray sprite draws a
soft shaft at its key's offset inside a group-wide canvas.

Run from anywhere: python3 make_keyboard_sprites.py (writes next to this file).
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PPU = 100.0
SX = 0.52670896
SY = 0.440325
GROUP_FACTOR = 0.3569015
PARENT_X = -8.888889 + 0.146
KEYBOARD_HEIGHT = 0.1263 * 17.777779
BLACK_LENGTH = 0.63
BLACK_WIDTH = 0.58  # of a white key


def write_png(path, width, height, pixels):
    """pixels: list of rows (top first) of (r, g, b, a) floats 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw.extend(int(max(0, min(1, c)) * 255 + 0.5) for c in (r, g, b, a))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def write_meta(path, pivot_x, pivot_y, extra=""):
    with open(path, "w") as f:
        f.write("ppu 100\npivot %.6f %.6f\n%s" % (pivot_x, pivot_y, extra))


def key_position(i):
    o = i // 12
    if i % 12 in (0, 1) and i > 1:
        o -= 1
    return ((i - 44) / 2.3 - 3 + (o * 401.98456 + 229)) / 1080 * 17.777779


def is_white(k):
    r = (k + 1) % 12
    return r == 11 or (858 >> r) & 1 == 1


OCTAVE = key_position(25) * GROUP_FACTOR - key_position(13) * GROUP_FACTOR
WHITE = OCTAVE / 7
LEFT = -26 * WHITE - PARENT_X  # left edge of A0 in the keys' parent


def key_rect(k):
    """Left and right edge of key k in the keys' parent, and whether it is white."""
    n = sum(1 for j in range(k) if is_white(j))
    if is_white(k):
        left = LEFT + n * WHITE
        return left, left + WHITE, True
    centre = LEFT + n * WHITE
    return centre - BLACK_WIDTH * WHITE / 2, centre + BLACK_WIDTH * WHITE / 2, False


def sprite_name(i):
    if i == 1:
        return "lowA"
    if i == 88:
        return "highC"
    pc = i % 12 or 12
    return str(pc) + ("down" if (5284 >> pc) & 1 else "")


def white_key_pixels(w, h, notch_left, notch_right):
    """A white key; notches (in pixels) cut where the black keys lie over it."""
    notch_h = int(round(h * BLACK_LENGTH))
    rows = []
    for y in range(h):
        shade = 1.0 - 0.08 * max(0.0, (y - 0.8 * h) / (0.2 * h))
        if y > h - 5:
            shade *= 0.85
        row = []
        for x in range(w):
            inside = 2 <= x < w - 2
            if y < notch_h and (x < notch_left + 1 or x >= w - notch_right - 1):
                inside = False
            row.append((shade, shade, shade, 1.0) if inside else (0, 0, 0, 0))
        rows.append(row)
    return rows


def black_key_pixels(w, h, lit):
    rows = []
    for y in range(h):
        t = y / max(1, h - 1)
        if lit:
            v = 0.95 - 0.1 * t
        else:
            v = 0.05 + 0.05 * t
            if y > h - 12:
                v = 0.28  # the lit front edge of a black key at rest
        row = []
        for x in range(w):
            inside = 1 <= x < w - 1
            edge = x < 3 or x >= w - 3
            c = v * (0.8 if edge and not lit else 1.0)
            row.append((c, c, c, 1.0) if inside else (0, 0, 0, 0))
        rows.append(row)
    return rows


def make_key_sprites():
    folder = os.path.join(HERE, "Piano Key Sprites")
    seen = {}
    h_units = KEYBOARD_HEIGHT
    for i in range(1, 89):
        k = i - 1
        left, right, white = key_rect(k)
        p = key_position(i) * GROUP_FACTOR
        name = sprite_name(i)
        offset = left - p
        if name in seen:
            assert abs(seen[name] - offset) < 1e-3, (name, seen[name], offset)
            continue
        seen[name] = offset
        w_px = int(round((right - left) / SX * PPU))
        if white:
            h_px = int(round(h_units / SY * PPU))
            notch_l = notch_r = 0
            if k > 0 and not is_white(k - 1):
                l2, r2, _ = key_rect(k - 1)
                notch_l = int(round((r2 - left) / SX * PPU))
            if k < 87 and not is_white(k + 1):
                l2, r2, _ = key_rect(k + 1)
                notch_r = int(round((right - l2) / SX * PPU))
            write_png(os.path.join(folder, name + ".png"), w_px, h_px,
                      white_key_pixels(w_px, h_px, notch_l, notch_r))
            write_meta(os.path.join(folder, name + ".sprite"), -offset / (right - left), 0.5)
        else:
            h_px = int(round(h_units * BLACK_LENGTH / SY * PPU))
            pivot_y = (BLACK_LENGTH - 0.5) / BLACK_LENGTH
            pc = name[:-4]
            for suffix, lit in (("down", True), ("up", False)):
                write_png(os.path.join(folder, pc + suffix + ".png"), w_px, h_px,
                          black_key_pixels(w_px, h_px, lit))
                write_meta(os.path.join(folder, pc + suffix + ".sprite"), -offset / (right - left),
                           pivot_y)


RAY_NAMES = ["A", "A sharp", "B", "C", "C sharp", "D", "D sharp", "E", "F", "F sharp", "G", "G sharp"]
RAY_W, RAY_H = 256, 96
RAY_CANVAS = 3.5024 * 2.16 * 0.592704 * 1.2324219 * 0.592704  # group-wide canvas, container units


def ray_pixels(k, shadows, edge):
    """A soft shaft over key k (key index mod 12 picks the offset inside the group)."""
    g = (k + 5) // 12
    origin = (g * 2.4242423 - 8.888888) * 0.98
    left, right, white = key_rect(k)
    centre = (left + right) / 2 + PARENT_X
    u0 = 0.5 + (centre - origin) / RAY_CANVAS
    half = (WHITE if white else WHITE * BLACK_WIDTH) / RAY_CANVAS * 0.7
    rows = []
    for y in range(RAY_H):
        t = 1 - y / (RAY_H - 1)  # 0 at the bottom
        up = max(0.0, (t - 0.25) / 0.75)
        fall = (1 - up) ** 1.6 if t >= 0.25 else t / 0.25
        row = []
        for x in range(RAY_W):
            u = (x + 0.5) / RAY_W
            spread = half * (1 + 2.5 * up)
            d = (u - u0) / spread
            a = math.exp(-d * d) * fall
            if shadows and t < 0.25:
                # darker gaps between the neighbouring keys, as if they shaded the light
                a *= 0.75 + 0.25 * math.cos((u - u0) / (WHITE / RAY_CANVAS) * 2 * math.pi)
            if edge == "LowA" and u < 0.5 + (LEFT + PARENT_X - origin) / RAY_CANVAS:
                a = 0
            if edge == "HighC" and u > 0.5 + (LEFT + PARENT_X + 52 * WHITE - origin) / RAY_CANVAS:
                a = 0
            row.append((1, 1, 1, max(0.0, a)))
        rows.append(row)
    return rows


def make_ray_sprites():
    for k in range(12):
        # one sample key per name for the plain variants, in the middle of the keyboard
        mid = 36 + k
        name = RAY_NAMES[k]
        base = os.path.join(HERE, "Light Ray Sprites")
        write_png(os.path.join(base, name + " LightRay.png"), RAY_W, RAY_H, ray_pixels(mid, True, None))
        write_meta(os.path.join(base, name + " LightRay.sprite"), 0.5, 0.25)
        write_png(os.path.join(base, "No key shadows", name + " LightRay.png"), RAY_W, RAY_H,
                  ray_pixels(mid, False, None))
        write_meta(os.path.join(base, "No key shadows", name + " LightRay.sprite"), 0.5, 0.25)
    for k in range(8):
        name = RAY_NAMES[k % 12] + " LightRay LowA"
        write_png(os.path.join(HERE, "Light Ray Sprites", name + ".png"), RAY_W, RAY_H,
                  ray_pixels(k, True, "LowA"))
        write_meta(os.path.join(HERE, "Light Ray Sprites", name + ".sprite"), 0.5, 0.25)
    for k in range(80, 88):
        name = RAY_NAMES[k % 12] + " LightRay HighC"
        write_png(os.path.join(HERE, "Light Ray Sprites", name + ".png"), RAY_W, RAY_H,
                  ray_pixels(k, True, "HighC"))
        write_meta(os.path.join(HERE, "Light Ray Sprites", name + ".sprite"), 0.5, 0.25)


def make_glow_sprites():
    n = 128
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            d = math.hypot((x + 0.5) / n - 0.5, (y + 0.5) / n - 0.5) * 2
            a = max(0.0, 1 - d) ** 2
            row.append((1, 1, 1, a))
        rows.append(row)
    write_png(os.path.join(HERE, "keyboardLight.png"), n, n, rows)
    # a beam rising from a key light: narrow at the key, widening and fading upwards
    w, h = 64, 128
    rows = []
    for y in range(h):
        t = 1 - y / (h - 1)
        row = []
        for x in range(w):
            u = ((x + 0.5) / w - 0.5) * 2
            spread = 0.25 + 0.75 * t
            a = math.exp(-(u / spread) ** 2 * 3) * (1 - t) ** 1.5
            row.append((1, 1, 1, a))
        rows.append(row)
    write_png(os.path.join(HERE, "keyboardLightBeam.png"), w, h, rows)
    write_meta(os.path.join(HERE, "keyboardLightBeam.sprite"), 0.5, 0.0)
    write_png(os.path.join(HERE, "SquareTonelume.png"), 4, 4, [[(1, 1, 1, 1)] * 4 for _ in range(4)])
    with open(os.path.join(HERE, "SquareTonelume.sprite"), "w") as f:
        f.write("ppu 4\npivot 0.5 0.5\nfilter point\n")  # one unit square


def make_editor_patterns():
    """The editor's grid behind the notes: faint lines, one cell per sprite; the padded form keeps a
    transparent margin so its edges do not bleed when it is turned."""
    n = 64
    for name, pad in (("EditorPattern", 0), ("EditorPatternPadded", 4)):
        size = n + 2 * pad
        rows = []
        for y in range(size):
            row = []
            for x in range(size):
                inside = pad <= x < size - pad and pad <= y < size - pad
                line = inside and (x - pad in (0, n - 1) or y - pad in (0, n - 1))
                row.append((1, 1, 1, 0.12 if line else (0.03 if inside else 0)))
            rows.append(row)
        write_png(os.path.join(HERE, name + ".png"), size, size, rows)
        b = pad + 2
        with open(os.path.join(HERE, name + ".sprite"), "w") as f:
            f.write("ppu 64\npivot 0.5 0.5\nwrap repeat\nborder %d %d %d %d\n" % (b, b, b, b))


if __name__ == "__main__":
    make_key_sprites()
    make_ray_sprites()
    make_glow_sprites()
    make_editor_patterns()
