#!/usr/bin/env python3
"""Writes the files the examples load into this folder: tiles.png, a 32 x 32 RGB image
of coloured tiles (textures.lua), and torus.obj, a torus of 16 x 8 quads split into
triangles, with a texture coordinate and a normal at every vertex (models.lua). Run it from anywhere; the output
is the same every time."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png_rgb(w, h, pixel):
    def chunk(kind, body):
        c = kind + body
        return struct.pack(">I", len(body)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes(v for x in range(w) for v in pixel(x, y)) for y in range(h))
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def tile(x, y):
    palette = [(230, 80, 60), (250, 200, 70), (70, 170, 110), (60, 110, 210)]
    tx, ty = x // 8, y // 8
    r, g, b = palette[(tx + 2 * ty) % 4]
    # A dark line around each tile, so that the filtering of the texture shows.
    if x % 8 == 0 or y % 8 == 0:
        r, g, b = r // 3, g // 3, b // 3
    return r, g, b


def torus(major=1.0, minor=0.4, around=16, across=8):
    lines = ["# torus: %d x %d quads as triangles (examples/data/make_data.py)" % (around, across)]
    for i in range(around):
        u = 2 * math.pi * i / around
        for j in range(across):
            v = 2 * math.pi * j / across
            n = (math.cos(u) * math.cos(v), math.sin(u) * math.cos(v), math.sin(v))
            c = (major * math.cos(u), major * math.sin(u), 0.0)
            lines.append("v %.5f %.5f %.5f" % tuple(c[k] + minor * n[k] for k in range(3)))
            lines.append("vt %.5f %.5f" % (i / around, j / across))
            lines.append("vn %.5f %.5f %.5f" % n)

    def index(i, j):
        return (i % around) * across + (j % across) + 1

    for i in range(around):
        for j in range(across):
            a, b, c, d = index(i, j), index(i + 1, j), index(i + 1, j + 1), index(i, j + 1)
            lines.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (a, a, a, b, b, b, c, c, c))
            lines.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (a, a, a, c, c, c, d, d, d))
    return "\n".join(lines) + "\n"


with open(os.path.join(HERE, "tiles.png"), "wb") as f:
    f.write(png_rgb(32, 32, tile))
with open(os.path.join(HERE, "torus.obj"), "w") as f:
    f.write(torus())
