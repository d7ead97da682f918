#!/usr/bin/env python3
"""Draws the UI icons of the settings window, the menu and the settings indicator: play and
pause, the record button (recording and idle), the camera view (on and off), the eye of the hide
button (show and hide) and the six tab icons. Each icon is a 64 x 64 PNG drawn from simple shapes
with 4 x 4 supersampling.

Run from anywhere: python3 make_icon_sprites.py (writes next to this file).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_keyboard_sprites  # noqa: E402  (its PNG writer)

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 64
SS = 4
WHITE = (1.0, 1.0, 1.0)
BLUE = (0.27, 0.55, 0.95)
GRAY = (0.75, 0.75, 0.78)
RED = (0.92, 0.2, 0.2)


def write_png(path, pixels):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    make_keyboard_sprites.write_png(path, SIZE, SIZE, pixels)


def draw(path, inside, color):
    """inside(x, y) -> bool with x, y in 0..1, y downwards."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    if inside((px + (sx + 0.5) / SS) / SIZE, (py + (sy + 0.5) / SS) / SIZE):
                        hits += 1
            row.append((*color, hits / (SS * SS)))
        rows.append(row)
    write_png(os.path.join(HERE, path + ".png"), rows)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        d1, d2, d3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)

    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def eye(open_):
    lens = lambda x, y: ((x - 0.5) / 0.42) ** 2 + ((y - 0.5) / 0.24) ** 2 <= 1
    outline = minus(lens, lambda x, y: ((x - 0.5) / 0.36) ** 2 + ((y - 0.5) / 0.18) ** 2 <= 1)
    shape = union(outline, circle(0.5, 0.5, 0.12))
    if open_:
        return shape
    slash = lambda x, y: abs((x - 0.5) + (y - 0.5)) < 0.05 and abs(x - 0.5) < 0.4
    return union(minus(shape, lambda x, y: abs((x - 0.5) + (y - 0.5)) < 0.1), slash)


def gear():
    def inside(x, y):
        dx, dy = x - 0.5, y - 0.5
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        tooth = 0.4 if math.cos(8 * a) > 0.3 else 0.32
        return 0.12 <= r <= tooth

    return inside


def main():
    play = triangle((0.28, 0.18), (0.28, 0.82), (0.82, 0.5))
    draw("Icons/playIcon", play, WHITE)
    draw("Icons/pauseIcon", union(rect(0.26, 0.2, 0.42, 0.8), rect(0.58, 0.2, 0.74, 0.8)), WHITE)
    draw("Icons/recordIcon.imageset/recordIcon x3", circle(0.5, 0.5, 0.34), RED)
    draw("Icons/recordIconOff.imageset/recordIconOff x3", union(ring(0.5, 0.5, 0.38, 0.06), circle(0.5, 0.5, 0.24)),
         RED)
    camera = union(rect(0.14, 0.3, 0.66, 0.72), triangle((0.66, 0.51), (0.88, 0.32), (0.88, 0.7)))
    draw("Icons/cameraIconBlue.imageset/cameraIconBlue x3", camera, BLUE)
    draw("Icons/cameraIconGray.imageset/cameraIconGray x3", camera, GRAY)
    draw("ShowPanelEyeIcon", eye(True), WHITE)
    draw("HidePanelEyeIcon", eye(False), WHITE)
    # Tab icons: colours, visuals, pieces, player, input, advanced.
    draw("Icons/tab1.imageset/tab1 x3-1", union(circle(0.36, 0.38, 0.18), circle(0.64, 0.38, 0.18),
                                               circle(0.5, 0.64, 0.18)), (0.95, 0.6, 0.3))
    draw("Icons/visualSettingsIcon x3 white",
         union(rect(0.2, 0.2, 0.3, 0.8), rect(0.45, 0.35, 0.55, 0.8), rect(0.7, 0.5, 0.8, 0.8)), WHITE)
    draw("Icons/tab2_white.imageset/tab2_white_3x",
         union(rect(0.18, 0.22, 0.82, 0.3), rect(0.18, 0.46, 0.82, 0.54), rect(0.18, 0.7, 0.82, 0.78)), WHITE)
    draw("Icons/ic_play_arrow_white.imageset/ic_play_arrow_white_3x", play, WHITE)
    keys = union(*[rect(0.14 + i * 0.18, 0.22, 0.28 + i * 0.18, 0.78) for i in range(4)])
    draw("Icons/midiIcon_white.imageset/midiIcon_white_3x", keys, WHITE)
    draw("Icons/settingsWhite.imageset/settings white x3", gear(), WHITE)


if __name__ == "__main__":
    main()
