#!/usr/bin/env python3
"""Draws the white, tintable shapes the shared UI styles are built from.

Run it from this folder after changing a shape; the PNGs and their 9-slice side files are
committed. Each shape is white with a slightly darker lip along its bottom edge, so a tint
colour gives a lit top face and a shaded edge.
"""
import math
import struct
import zlib


def write_png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rounded_box_distance(px, py, w, h, r):
    # Signed distance from a point to a rounded rectangle of size w x h (pixel centres).
    qx = abs(px - w / 2) - (w / 2 - r)
    qy = abs(py - h / 2) - (h / 2 - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    inside = min(max(qx, qy), 0)
    return outside + inside - r


def shape(name, w, h, r, lip, border):
    data = bytearray()
    for y in range(h):  # PNG rows run top to bottom
        for x in range(w):
            d = rounded_box_distance(x + 0.5, y + 0.5, w, h, r)
            a = max(0.0, min(1.0, 0.5 - d))
            # The lip: the bottom `lip` pixels of the shape, inside its outline.
            shade = 1.0
            if lip > 0:
                dl = rounded_box_distance(x + 0.5, y + 0.5 + lip, w, h, r)
                if dl > -0.5:
                    shade = 0.72 + 0.28 * max(0.0, min(1.0, -dl - 0.5))
            v = int(round(255 * shade))
            data += bytes((v, v, v, int(round(255 * a))))
    write_png(name + ".png", w, h, data)
    with open(name + ".sprite.json", "w") as f:
        f.write('{ "border": [%d, %d, %d, %d] }\n' % border)


if __name__ == "__main__":
    shape("Panel", 96, 96, 28, 8, (32, 36, 32, 32))
    shape("Button", 64, 64, 20, 7, (24, 28, 24, 24))
    shape("Pill", 64, 64, 32, 5, (31, 31, 31, 31))
    shape("Circle", 96, 96, 48, 8, (0, 0, 0, 0))
