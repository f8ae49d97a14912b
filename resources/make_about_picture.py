#!/usr/bin/env python3
"""Draws the About window's background picture (about.png, 590 x 441).

A map-like scene: a sea-blue to pale-green gradient, a faint graticule of
longitude and latitude lines, a winding route and a few placemark pins. Uses
only the standard library; the output depends on nothing but this script.

Usage: make_about_picture.py [OUTPUT]
"""

import math
import struct
import sys
import zlib

W, H = 590, 441


def blend(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "about.png"
    top, bottom = (214, 234, 248), (226, 244, 222)
    px = [[blend(top, bottom, y / (H - 1)) for _ in range(W)] for y in range(H)]

    def put(x, y, colour, alpha):
        if 0 <= x < W and 0 <= y < H:
            px[y][x] = blend(px[y][x], colour, alpha)

    # Graticule, leaving the greeting's corner plain.
    line = (150, 180, 205)
    for gx in range(20, W, 48):
        for y in range(H):
            if not (gx < 290 and y < 160):
                put(gx, y, line, 0.45)
    for gy in range(24, H, 48):
        for x in range(W):
            if not (x < 290 and gy < 160):
                put(x, gy, line, 0.45)

    # A winding route through the lower half.
    route = (66, 120, 170)
    for i in range(4000):
        t = i / 3999
        x = 30 + t * (W - 60)
        y = 300 + 60 * math.sin(t * 5.2) + 25 * math.sin(t * 13.0)
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                put(int(x) + dx, int(y) + dy, route, 0.55 if dx or dy else 0.9)

    # Placemark pins along the route: a filled head with a white centre and a tip.
    pin, centre = (206, 62, 52), (255, 255, 255)
    for t in (0.12, 0.31, 0.52, 0.7, 0.9):
        x = 30 + t * (W - 60)
        y = 300 + 60 * math.sin(t * 5.2) + 25 * math.sin(t * 13.0)
        hx, hy = x, y - 22
        for yy in range(int(hy) - 12, int(y) + 1):
            for xx in range(int(hx) - 12, int(hx) + 13):
                d = math.hypot(xx - hx, yy - hy)
                tip = yy > hy and abs(xx - hx) <= (y - yy) * 0.5
                if d <= 10 or tip:
                    put(xx, yy, pin, 0.95)
                if d <= 4:
                    put(xx, yy, centre, 1.0)

    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
