#!/usr/bin/env python3
"""Draws the player tab's icons: loop (the list, and one piece), shuffle and the screen-capture
record button. 64 x 64 PNGs drawn from simple shapes by the icon script's helpers.

Run from anywhere: python3 make_player_icon_sprites.py (writes next to this file).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icon_sprites import WHITE, RED, draw, rect, ring, triangle, union, circle  # noqa: E402


def loop_arrows():
    # A rounded loop with an arrow head at its top right and bottom left.
    def band(x, y):
        dx, dy = abs(x - 0.5), abs(y - 0.5)
        return 0.16 <= max(dx / 1.5, dy) <= 0.24 and not (dx < 0.06 and dy > 0.1 and x > 0.5 and y < 0.5)
    head1 = triangle((0.52, 0.14), (0.52, 0.38), (0.66, 0.26))
    head2 = triangle((0.48, 0.62), (0.48, 0.86), (0.34, 0.74))
    return union(band, head1, head2)


def shuffle():
    def cross(x, y):
        d1 = abs((y - 0.3) - (x - 0.2) * 0.4 / 0.55)
        d2 = abs((y - 0.7) + (x - 0.2) * 0.4 / 0.55)
        return 0.16 <= x <= 0.72 and (d1 < 0.045 or d2 < 0.045)
    return union(cross, triangle((0.7, 0.6), (0.7, 0.86), (0.86, 0.73)), triangle((0.7, 0.14), (0.7, 0.4), (0.86, 0.27)))


def main():
    loop = loop_arrows()
    draw("Icons/baseline_loop.imageset/ic_loop x3", loop, WHITE)
    one = union(loop, rect(0.47, 0.4, 0.53, 0.6))
    draw("Icons/baseline_loop-1.imageset/ic_loop1 x3", one, WHITE)
    draw("Icons/shuffleIcon.imageset/shuffleIcon x3", shuffle(), WHITE)
    screen = union(ring(0.5, 0.5, 0.4, 0.05), rect(0.28, 0.36, 0.72, 0.64))
    draw("Icons/screenCaptureIconOff.imageset/screenCaptureIconOff x3", screen, RED)


if __name__ == "__main__":
    main()
