#!/usr/bin/env python3
"""Draws the settings panels' sprites: the segmented control's highlight
("SegmentedControl/roundedRect", drawn nine-slice), its divider line ("BarLineTexture") and the
four pictures of the note-style segments ("Icons/pianoRollNote", "OutlineNoteIcon",
"Icons/clearNoteIcon.imageset/clearNoteIcon x3", "Icons/blurredNoteIcon.imageset/blurredNoteIcon x3").
All are white on transparent; the controls tint them.

Run from anywhere: python3 make_panel_sprites.py (writes next to this file).
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, alpha_at):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            a = max(0.0, min(1.0, alpha_at(x + 0.5, y + 0.5)))
            raw.extend((255, 255, 255, int(a * 255 + 0.5)))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path = os.path.join(HERE, name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def write_meta(name, extra=""):
    with open(os.path.join(HERE, name + ".sprite"), "w") as f:
        f.write("ppu 100\npivot 0.5 0.5\nfilter bilinear\n" + extra)


def rounded_rect_distance(x, y, w, h, r):
    """Signed distance to a rounded rectangle of size w x h centred in the image, negative inside."""
    qx = abs(x - w / 2) - (w / 2 - r)
    qy = abs(y - h / 2) - (h / 2 - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def coverage(distance):
    return 0.5 - distance


def main():
    size, radius = 64, 24
    write_png("SegmentedControl/roundedRect", size, size,
              lambda x, y: coverage(rounded_rect_distance(x, y, size, size, radius)))
    write_meta("SegmentedControl/roundedRect", "border 28 28 28 28\n")

    write_png("BarLineTexture", 4, 32, lambda x, y: 1.0)
    write_meta("BarLineTexture")

    icon = 48
    write_png("Icons/pianoRollNote", icon, icon,
              lambda x, y: coverage(rounded_rect_distance(x, y, icon, icon, 8) + 10))
    write_meta("Icons/pianoRollNote")

    def outline(x, y):
        d = rounded_rect_distance(x, y, icon, icon, 8) + 10
        return coverage(abs(d + 2) - 2)
    write_png("OutlineNoteIcon", icon, icon, outline)
    write_meta("OutlineNoteIcon")

    centre = icon / 2
    write_png("Icons/clearNoteIcon.imageset/clearNoteIcon x3", icon, icon,
              lambda x, y: coverage(math.hypot(x - centre, y - centre) - 16))
    write_meta("Icons/clearNoteIcon.imageset/clearNoteIcon x3")

    def blurred(x, y):
        r = math.hypot(x - centre, y - centre)
        return math.exp(-((r / 12.0) ** 2))
    write_png("Icons/blurredNoteIcon.imageset/blurredNoteIcon x3", icon, icon, blurred)
    write_meta("Icons/blurredNoteIcon.imageset/blurredNoteIcon x3")


if __name__ == "__main__":
    main()
