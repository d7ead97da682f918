#!/usr/bin/env python3
"""Draws the window's icon, "Tonelume Icon.png" (128 x 128), from the desktop icon
packaging/tonelume.svg, so the title bar shows the picture the menu shows. It reads the few SVG
shapes that icon uses (rounded rectangles, ellipses, groups giving fill and stroke, vertical linear
and radial gradients over each shape's box) and paints them in order with 4 x 4 supersampling.

Run from anywhere: python3 make_program_icon.py (writes next to this file).
"""
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_keyboard_sprites  # noqa: E402  (its PNG writer)

HERE = os.path.dirname(os.path.abspath(__file__))
SVG = os.path.join(HERE, "..", "..", "packaging", "tonelume.svg")
SIZE = 128
SS = 4
NS = "{http://www.w3.org/2000/svg}"


def colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))


def stops(node):
    out = []
    for s in node.findall(NS + "stop"):
        out.append((float(s.get("offset")), colour(s.get("stop-color")), float(s.get("stop-opacity", "1"))))
    return out


def along(stop_list, t):
    t = max(0.0, min(1.0, t))
    for (o0, c0, a0), (o1, c1, a1) in zip(stop_list, stop_list[1:]):
        if t <= o1:
            f = 0 if o1 == o0 else (t - o0) / (o1 - o0)
            return tuple(c0[i] + f * (c1[i] - c0[i]) for i in range(3)), a0 + f * (a1 - a0)
    return stop_list[-1][1], stop_list[-1][2]


def paint(ref, gradients):
    """A function (u, v) -> (rgb, alpha) over the shape's box, u and v in 0..1."""
    if ref.startswith("url(#"):
        kind, node = gradients[ref[5:-1]]
        s = stops(node)
        if kind == "linear":
            y1, y2 = float(node.get("y1", "0")), float(node.get("y2", "0"))
            return lambda u, v: along(s, (v - y1) / (y2 - y1))
        cx, cy, r = float(node.get("cx", "0.5")), float(node.get("cy", "0.5")), float(node.get("r", "0.5"))
        return lambda u, v: along(s, ((u - cx) ** 2 + (v - cy) ** 2) ** 0.5 / r)
    rgb = colour(ref)
    return lambda u, v: (rgb, 1.0)


def rounded(x, y, w, h, rx):
    def inside(px, py, grow=0.0):
        x0, y0, x1, y1, r = x - grow, y - grow, x + w + grow, y + h + grow, rx + grow
        if px < x0 or px > x1 or py < y0 or py > y1:
            return False
        cx = min(max(px, x0 + r), x1 - r)
        cy = min(max(py, y0 + r), y1 - r)
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    return inside


def shapes(root):
    gradients = {}
    for node in root.iter():
        if node.tag == NS + "linearGradient":
            gradients[node.get("id")] = ("linear", node)
        elif node.tag == NS + "radialGradient":
            gradients[node.get("id")] = ("radial", node)
    out = []

    def visit(node, fill, stroke, stroke_width):
        fill = node.get("fill", fill)
        stroke = node.get("stroke", stroke)
        stroke_width = float(node.get("stroke-width", stroke_width))
        if node.tag == NS + "rect":
            x, y, w, h = (float(node.get(k)) for k in ("x", "y", "width", "height"))
            rx = float(node.get("rx", "0"))
            box = (x, y, w, h)
            inside = rounded(x, y, w, h, rx)
            if stroke:
                half = stroke_width / 2
                out.append((lambda px, py, i=inside, g=half: i(px, py, g), box, paint(stroke, gradients)))
                out.append((lambda px, py, i=inside, g=half: i(px, py, -g), box, paint(fill, gradients)))
            else:
                out.append((inside, box, paint(fill, gradients)))
        elif node.tag == NS + "ellipse":
            cx, cy, rx, ry = (float(node.get(k)) for k in ("cx", "cy", "rx", "ry"))
            inside = lambda px, py, cx=cx, cy=cy, rx=rx, ry=ry: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1
            out.append((inside, (cx - rx, cy - ry, 2 * rx, 2 * ry), paint(fill, gradients)))
        for child in node:
            if child.tag != NS + "defs":
                visit(child, fill, stroke, stroke_width)

    visit(root, "#000000", None, 1)
    return out, float(root.get("width"))


def main():
    root = ET.parse(SVG).getroot()
    drawn, side = shapes(root)
    scale = side / SIZE
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) * scale
                    y = (py + (sy + 0.5) / SS) * scale
                    r = g = b = a = 0.0
                    for inside, (bx, by, bw, bh), fill in drawn:
                        if not inside(x, y):
                            continue
                        rgb, alpha = fill((x - bx) / bw, (y - by) / bh)
                        r = rgb[0] * alpha + r * (1 - alpha)
                        g = rgb[1] * alpha + g * (1 - alpha)
                        b = rgb[2] * alpha + b * (1 - alpha)
                        a = alpha + a * (1 - alpha)
                    for i, c in enumerate((r, g, b, a)):
                        acc[i] += c / (SS * SS)
            alpha = acc[3]
            row.append(tuple(c / alpha for c in acc[:3]) + (alpha,) if alpha > 0 else (0, 0, 0, 0))
        rows.append(row)
    make_keyboard_sprites.write_png(os.path.join(HERE, "Tonelume Icon.png"), SIZE, SIZE, rows)


if __name__ == "__main__":
    main()
