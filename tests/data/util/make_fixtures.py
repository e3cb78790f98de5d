#!/usr/bin/env python3
"""Writes the fixtures of the utility-binding tests into this folder: 4 x 4 PNG images of
each pixel form (grey, grey and alpha, RGB, RGBA), height images for normal maps with the
normal-map bytes expected from them (NAME_hH.expect, 4 bytes a pixel, rows in the image's
order), raw volume files good and bad, the BMP that writeTex2D must write for the 5 x 2
texture the test uploads, and two OBJ models. The test scripts compute image texels from
sample() themselves. Run it from anywhere."""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def sample(x, y, c):
    # Every pixel and channel differs, so a flipped, shifted or swapped row shows.
    # tests/util/utilcommon.lua has the same formula.
    return (x * 37 + y * 71 + c * 101 + 13) & 0xFF


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def png(w, h, colour_type, rows):
    def chunk(kind, body):
        c = kind + body
        return struct.pack(">I", len(body)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    ihdr = struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


FORMS = {"grey": (0, 1), "greyalpha": (4, 2), "rgb": (2, 3), "rgba": (6, 4)}


def image_rows(w, h, channels, value=None):
    return [[value(x, y, c) if value else sample(x, y, c)
             for x in range(w) for c in range(channels)] for y in range(h)]


# Single-precision arithmetic, one rounding per operation, as the normal-map builder does it.
def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def normal_map(w, h, channels, rows, height):
    def grey(x, y):
        p = rows[y][x * channels:(x + 1) * channels]
        if channels < 3:
            return f32(p[0])
        s = f32(f32(0.3) * p[0])
        s = f32(s + f32(f32(0.59) * p[1]))
        return f32(s + f32(f32(0.11) * p[2]))

    def byte(n):
        return int(f32(f32(f32(255.0) * f32(n + 1.0)) * 0.5))

    z = f32(2.0 / f32(height))
    out = bytearray()
    for y in range(h):
        for x in range(w):
            nx = f32(f32(grey((x - 1) % w, y) / 255.0) - f32(grey((x + 1) % w, y) / 255.0))
            ny = f32(f32(grey(x, (y - 1) % h) / 255.0) - f32(grey(x, (y + 1) % h) / 255.0))
            l2 = f32(f32(f32(nx * nx) + f32(ny * ny)) + f32(z * z))
            l = f32(l2 ** 0.5)
            n = [f32(nx / l), f32(ny / l), f32(z / l)]
            out += bytes([byte(n[0]), byte(n[1]), byte(n[2]), int(grey(x, y))])
    return bytes(out)


def main():
    for form, (ctype, channels) in FORMS.items():
        write("img_%s.png" % form, png(4, 4, ctype, image_rows(4, 4, channels)))

    write("nm_flat128.png", png(4, 4, 2, image_rows(4, 4, 3, lambda x, y, c: 128)))
    write("nm_grey7.png", png(4, 4, 2, image_rows(4, 4, 3, lambda x, y, c: 7)))
    bumps = image_rows(4, 4, 3)
    write("nm_bumps.png", png(4, 4, 2, bumps))
    write("nm_bumps_h1.expect", normal_map(4, 4, 3, bumps, 1.0))
    write("nm_bumps_h0.25.expect", normal_map(4, 4, 3, bumps, 0.25))
    grey = image_rows(4, 4, 1)
    write("nm_bumps_grey_h1.expect", normal_map(4, 4, 1, grey, 1.0))

    def volume(sizes, voxels=b""):
        return b"".join(struct.pack("<i", s) for s in sizes) + voxels
    vox = bytes(sample(i % 8, i // 8, 0) for i in range(2 * 2 * 2 * 4))
    write("vol_2x2x2.raw", volume((2, 2, 2), vox + b"trailing bytes are ignored"))
    write("vol_empty.raw", b"")
    write("vol_short.raw", volume((1, 1, 1)))
    write("vol_half_size.raw", volume((2,))[:4] + b"\x02\x00")
    write("vol_negative.raw", volume((-1, 2, 2), b"\0" * 16))
    write("vol_truncated.raw", volume((2, 2, 2), vox[:10]))
    write("vol_max.raw", volume((1024, 1024, 256)))
    write("vol_over_max.raw", volume((1024, 1024, 257)))
    write("vol_huge.raw", volume((0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), b"\0" * 4))

    # writeTex2D of a 5 x 2 RGB texture whose texel (x, y) is sample(x, y, c): rows of
    # 16 bytes, texture row 0 first, pixels blue, green, red, zero padding.
    w, h = 5, 2
    row = 4 * ((3 * w + 3) // 4)
    pixels = b"".join(bytes(v for x in range(w) for v in (sample(x, y, 2), sample(x, y, 1),
                                                          sample(x, y, 0)))
                      + b"\0" * (row - 3 * w) for y in range(h))
    header = (b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
              + struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), w, h, 0, 0))
    write("write_5x2.bmp", header + pixels)

    write("quad.obj", b"# a unit square in two triangles with one normal\n"
          b"v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\n"
          b"f 1//1 2//1 3//1\nf 1//1 3//1 4//1\n")
    write("tri.obj", b"v 0 0 0\nv 2 0 0\nv 0 3 0\nf 1 2 3\n")


main()
