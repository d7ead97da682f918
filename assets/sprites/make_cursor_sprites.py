#!/usr/bin/env python3
"""Draws the note editor's pointer images: add (a plus), move (a four-way arrow) and the two
drag-end arrows (up-down for the falling directions, left-right for the sideways ones), each at
its normal size and at twice that size for dense screens. White shapes with a dark outline, so
they read on the editor's dark background and on light notes; 4 x 4 supersampling.

Sizes (width x height, hotspot at the centre pixel the editor names):
  add 17 x 17 (8, 8), move 19 x 19 (9, 9), drag ends 15 x 11 (7, 5), drag ends sideways
  15 x 15 (7, 7); the large images are twice as big with doubled hotspots.

Run from anywhere: python3 make_cursor_sprites.py (writes Cursors/ next to this file).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_keyboard_sprites  # noqa: E402  (its PNG writer)
from make_icon_sprites import rect, triangle, union  # noqa: E402  (shape tests)

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4
WHITE = (1.0, 1.0, 1.0)
DARK = (0.08, 0.08, 0.1)


def grown(shape, r):
    """The shape widened by r in every direction (sampled on a ring of points)."""
    offsets = [(dx * r, dy * r) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (0.7, 0.7), (-0.7, 0.7),
                                                (0.7, -0.7), (-0.7, -0.7))]
    return lambda x, y: shape(x, y) or any(shape(x + dx, y + dy) for dx, dy in offsets)


def draw(name, width, height, shape, scale):
    """shape(x, y) in pixel units of the normal size, y downwards; drawn at `scale`."""
    w, h = width * scale, height * scale
    outline = grown(shape, 0.8)
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            fill = edge = 0
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / scale
                    y = (py + (sy + 0.5) / SS) / scale
                    if shape(x, y):
                        fill += 1
                    elif outline(x, y):
                        edge += 1
            n = SS * SS
            a = (fill + edge) / n
            if a == 0:
                row.append((0, 0, 0, 0))
                continue
            t = fill / (fill + edge)
            row.append(tuple(DARK[i] + (WHITE[i] - DARK[i]) * t for i in range(3)) + (a,))
        rows.append(row)
    make_keyboard_sprites.write_png(os.path.join(HERE, "Cursors", name + ".png"), w, h, rows)


def arrow_pair_vertical(cx, top, bottom, head, half, stem):
    return union(triangle((cx, top), (cx - half, top + head), (cx + half, top + head)),
                 triangle((cx, bottom), (cx - half, bottom - head), (cx + half, bottom - head)),
                 rect(cx - stem, top + head - 0.5, cx + stem, bottom - head + 0.5))


def arrow_pair_horizontal(cy, left, right, head, half, stem):
    return union(triangle((left, cy), (left + head, cy - half), (left + head, cy + half)),
                 triangle((right, cy), (right - head, cy - half), (right - head, cy + half)),
                 rect(left + head - 0.5, cy - stem, right - head + 0.5, cy + stem))


def main():
    # Centres are those of the hotspot pixels.
    add = union(rect(7.0, 2.0, 10.0, 15.0), rect(2.0, 7.0, 15.0, 10.0))
    move = union(arrow_pair_vertical(9.5, 1.2, 17.8, 3.5, 2.6, 0.7),
                 arrow_pair_horizontal(9.5, 1.2, 17.8, 3.5, 2.6, 0.7))
    drag_ends = union(arrow_pair_vertical(7.5, 0.8, 10.2, 3.0, 2.6, 0.7), rect(1.5, 5.0, 13.5, 6.0))
    drag_ends_sideways = union(arrow_pair_horizontal(7.5, 1.2, 13.8, 3.0, 2.6, 0.7), rect(7.0, 1.5, 8.0, 13.5))
    images = [("CursorAdd", 17, 17, add), ("CursorMove", 19, 19, move), ("CursorDragEnds", 15, 11, drag_ends),
              ("CursorDragEndsHorizontal", 15, 15, drag_ends_sideways)]
    for name, w, h, shape in images:
        draw(name, w, h, shape, 1)
        draw(name + "Retina", w, h, shape, 2)


if __name__ == "__main__":
    main()
