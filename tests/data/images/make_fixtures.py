#!/usr/bin/env python3
"""Writes the image fixtures of the image tests and, beside each readable one, NAME.expect:
a line "width height bitsPerPixel" followed by the pixel bytes a reader must produce
(rows top first). PNG, TGA, BMP, PPM and most TIFFs are written byte by byte here;
JPEG comes from cjpeg (expected pixels from djpeg, the same library's decoder), the plain
RGB and grey TIFFs from ppm2tiff, the LZW and JPEG-compressed ones from tiffcp. Run it
from anywhere; it rewrites this folder's fixtures and the fuzzers' seed folders. found/
keeps inputs the fuzzers turned up; it is left alone."""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def sample(x, y, c):
    # Every pixel and channel differs, so a flipped, shifted or swapped row shows.
    return (x * 37 + y * 71 + c * 101 + 13) & 0xFF


def picture(w, h, channels):
    return [[[sample(x, y, c) for c in range(channels)] for x in range(w)] for y in range(h)]


def flat(rows):
    return bytes(v for row in rows for px in row for v in px)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def expect(name, w, h, bpp, pixels):
    assert len(pixels) == w * h * bpp // 8, name
    write(name + ".expect", b"%d %d %d\n" % (w, h, bpp) + bytes(pixels))


# ---------------------------------------------------------------- PNG

def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def pack_row(values, bits):
    if bits >= 8:
        return bytes(values)
    out, acc, n = bytearray(), 0, 0
    for v in values:
        acc = (acc << bits) | v
        n += bits
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(w, h, bits, colour_type, rows, plte=None, trns=None, interlace=False):
    """rows: per row a list of per-pixel sample lists (16-bit samples as ints)."""
    def encode(sub):
        raw = bytearray()
        for row in sub:
            values = [v for px in row for v in px]
            raw.append(0)
            if bits == 16:
                raw += b"".join(struct.pack(">H", v) for v in values)
            else:
                raw += pack_row(values, bits)
        return raw
    if interlace:
        raw = bytearray()
        for x0, y0, dx, dy in ADAM7:
            sub = [[rows[y][x] for x in range(x0, w, dx)] for y in range(y0, h, dy)]
            if sub and sub[0]:
                raw += encode(sub)
    else:
        raw = encode(rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, bits, colour_type, 0, 0, 1 if interlace else 0))
    if plte is not None:
        out += png_chunk(b"PLTE", bytes(v for e in plte for v in e))
    if trns is not None:
        out += png_chunk(b"tRNS", trns)
    out += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    out += png_chunk(b"IEND", b"")
    return out


def make_png():
    w, h = 7, 5
    rgb = picture(w, h, 3)
    write("png_rgb.png", png(w, h, 8, 2, rgb))
    expect("png_rgb.png", w, h, 24, flat(rgb))
    write("png_rgb_interlaced.png", png(w, h, 8, 2, rgb, interlace=True))
    expect("png_rgb_interlaced.png", w, h, 24, flat(rgb))

    rgba = picture(w, h, 4)
    write("png_rgba.png", png(w, h, 8, 6, rgba))
    expect("png_rgba.png", w, h, 32, flat(rgba))

    grey = picture(w, h, 1)
    write("png_grey.png", png(w, h, 8, 0, grey))
    expect("png_grey.png", w, h, 8, flat(grey))

    ga = picture(w, h, 2)
    write("png_greyalpha.png", png(w, h, 8, 4, ga))
    expect("png_greyalpha.png", w, h, 16, flat(ga))

    # 2-bit grey expands to 0, 85, 170, 255.
    g2 = [[[(x + y) % 4] for x in range(w)] for y in range(h)]
    write("png_grey2.png", png(w, h, 2, 0, g2))
    expect("png_grey2.png", w, h, 8, bytes(px[0] * 85 for row in g2 for px in row))

    # Grey with a transparent value: that value gets alpha 0, the rest 255.
    write("png_grey_trns.png", png(w, h, 8, 0, grey, trns=struct.pack(">H", grey[1][2][0])))
    expect("png_grey_trns.png", w, h, 16,
           bytes(v for row in grey for px in row for v in (px[0], 0 if px[0] == grey[1][2][0] else 255)))

    # An RGB colour made transparent: alpha appears for every pixel.
    key = rgb[2][3]
    write("png_rgb_trns.png", png(w, h, 8, 2, rgb, trns=struct.pack(">HHH", *key)))
    expect("png_rgb_trns.png", w, h, 32,
           bytes(v for row in rgb for px in row for v in px + [0 if px == key else 255]))

    # 16-bit samples keep their high byte.
    rgb16 = [[[(v << 8) | (255 - v) for v in px] for px in row] for row in rgb]
    write("png_rgb16.png", png(w, h, 16, 2, rgb16))
    expect("png_rgb16.png", w, h, 24, flat(rgb))

    plte = [(i * 40 % 256, 255 - i * 17, i * 91 % 256) for i in range(12)]
    idx = [[[(x * 3 + y) % 12] for x in range(w)] for y in range(h)]
    mapped = bytes(v for row in idx for px in row for v in plte[px[0]])
    write("png_palette.png", png(w, h, 8, 3, idx, plte=plte))
    expect("png_palette.png", w, h, 24, mapped)
    write("png_palette4.png", png(w, h, 4, 3, idx, plte=plte))
    expect("png_palette4.png", w, h, 24, mapped)
    # Entries past the end of tRNS stay opaque.
    alpha = [0, 64, 128, 192, 255, 10]
    write("png_palette_trns.png", png(w, h, 8, 3, idx, plte=plte, trns=bytes(alpha)))
    expect("png_palette_trns.png", w, h, 32,
           bytes(v for row in idx for px in row
                 for v in plte[px[0]] + ((alpha[px[0]] if px[0] < len(alpha) else 255),)))

    whole = png(w, h, 8, 2, rgb)
    write("png_truncated.png", whole[:len(whole) - 30])
    # A header promising 65536 x 65536 RGBA (16 GiB) in a few bytes.
    write("png_huge.png", png(65536, 65536, 8, 6, [[[0, 0, 0, 0]]]))
    bad = bytearray(whole)
    bad[20] ^= 0x40  # inside IHDR: its CRC no longer matches
    write("png_badcrc.png", bytes(bad))


# ---------------------------------------------------------------- TGA

def tga(w, h, depth, image_type, pixels_bgr, descriptor=0, id_field=b"", cmap=None, cmap_bits=0):
    cmap_bytes = b"" if cmap is None else bytes(cmap)
    cmap_len = 0 if cmap is None else len(cmap) // ((cmap_bits + 7) // 8)
    header = struct.pack("<BBBHHBHHHHBB", len(id_field), 1 if cmap is not None else 0, image_type,
                         0, cmap_len, cmap_bits, 0, 0, w, h, depth, descriptor)
    return header + id_field + cmap_bytes + bytes(pixels_bgr)


def bgr(px):
    return [px[2], px[1], px[0]] + px[3:]


def make_tga():
    w, h = 5, 3
    rgb = picture(w, h, 3)
    top = bytes(v for row in rgb for px in row for v in bgr(px))
    bottom = bytes(v for row in reversed(rgb) for px in row for v in bgr(px))
    write("tga_rgb_bottom.tga", tga(w, h, 24, 2, bottom, 0))
    expect("tga_rgb_bottom.tga", w, h, 24, flat(rgb))
    write("tga_rgb_top.tga", tga(w, h, 24, 2, top, 0x20))
    expect("tga_rgb_top.tga", w, h, 24, flat(rgb))
    # An ID field and a colour map in front of true-colour rows.
    write("tga_rgb_idmap.tga", tga(w, h, 24, 2, top, 0x20, id_field=b"zelvo",
                                   cmap=bytes(range(30)), cmap_bits=24))
    expect("tga_rgb_idmap.tga", w, h, 24, flat(rgb))

    rgba = picture(w, h, 4)
    write("tga_rgba.tga", tga(w, h, 32, 2, bytes(v for row in reversed(rgba) for px in row for v in bgr(px)), 0x08))
    expect("tga_rgba.tga", w, h, 32, flat(rgba))

    grey = picture(w, h, 1)
    write("tga_grey.tga", tga(w, h, 8, 3, bytes(v for row in reversed(grey) for px in row for v in px), 0))
    expect("tga_grey.tga", w, h, 8, flat(grey))

    pal = [[(i * 53) & 255, (i * 29 + 7) & 255, (255 - i * 11) & 255, (i * 60) & 255] for i in range(9)]
    idx = [[(x + 2 * y) % 9 for x in range(w)] for y in range(h)]
    rows_top = bytes(i for row in idx for i in row)
    write("tga_mapped24.tga", tga(w, h, 8, 1, rows_top, 0x20, cmap=[v for e in pal for v in bgr(e[:3])], cmap_bits=24))
    expect("tga_mapped24.tga", w, h, 24, bytes(v for row in idx for i in row for v in pal[i][:3]))
    rows_bottom = bytes(i for row in reversed(idx) for i in row)
    write("tga_mapped32.tga", tga(w, h, 8, 1, rows_bottom, 0, cmap=[v for e in pal for v in bgr(e)], cmap_bits=32))
    expect("tga_mapped32.tga", w, h, 32, bytes(v for row in idx for i in row for v in pal[i]))

    # No image from these.
    write("tga_mapped_badindex.tga", tga(w, h, 8, 1, bytes([9] * (w * h)), 0, cmap=[1] * 27, cmap_bits=24))
    write("tga_mapped16.tga", tga(w, h, 8, 1, rows_top, 0, cmap=[1] * 18, cmap_bits=16))
    write("tga_mapped_nomap.tga", tga(w, h, 8, 1, rows_top, 0))
    write("tga_rle.tga", tga(w, h, 24, 10, bytes([0x80 | (w * h - 1), 1, 2, 3]), 0))
    write("tga_16bit.tga", tga(w, h, 16, 2, bytes(2 * w * h), 0))
    write("tga_truncated.tga", tga(w, h, 24, 2, bottom, 0)[:-4])
    write("tga_short_header.tga", tga(w, h, 24, 2, b"", 0)[:12])
    write("tga_huge.tga", tga(65535, 65535, 32, 2, bytes(64), 0))
    write("tga_map_truncated.tga", tga(w, h, 8, 1, b"", 0, cmap=[1] * 27, cmap_bits=24)[:30])
    # A bare header whose pixels would take 48 MB: refused before they are allocated.
    write("tga_header_4000.tga", tga(4000, 4000, 24, 2, b"", 0))


# ---------------------------------------------------------------- BMP

def bmp(w, h, rows_bottom_first, bits=24, compression=0, planes=1, offset=54, sig=b"BM", pad=True):
    data = bytearray()
    for row in rows_bottom_first:
        line = bytes(v for px in row for v in bgr(px))
        data += line + (bytes((4 - len(line) % 4) % 4) if pad else b"")
    header = sig + struct.pack("<IHHI", 54 + len(data), 0, 0, offset)
    header += struct.pack("<IiiHHIIiiII", 40, w, h, planes, bits, compression, len(data), 2835, 2835, 0, 0)
    return header + bytes(offset - 54) + bytes(data)


def make_bmp():
    for w in (1, 4, 5):
        h = 3
        rgb = picture(w, h, 3)
        write("bmp_w%d.bmp" % w, bmp(w, h, list(reversed(rgb))))
        expect("bmp_w%d.bmp" % w, w, h, 24, flat(rgb))
    w, h = 5, 3
    rgb = picture(w, h, 3)
    write("bmp_topdown.bmp", bmp(w, -h, rgb))
    expect("bmp_topdown.bmp", w, h, 24, flat(rgb))
    write("bmp_offset.bmp", bmp(w, h, list(reversed(rgb)), offset=70))
    expect("bmp_offset.bmp", w, h, 24, flat(rgb))

    good = bmp(w, h, list(reversed(rgb)))
    write("bmp_8bit.bmp", bmp(w, h, list(reversed(rgb)), bits=8))
    write("bmp_rle.bmp", bmp(w, h, list(reversed(rgb)), compression=1))
    write("bmp_planes.bmp", bmp(w, h, list(reversed(rgb)), planes=2))
    write("bmp_badsig.bmp", bmp(w, h, list(reversed(rgb)), sig=b"MB"))
    write("bmp_short.bmp", good[:40])
    write("bmp_truncated.bmp", good[:-5])
    write("bmp_nopad.bmp", bmp(w, h, list(reversed(rgb)), pad=False))
    lying = bytearray(good)
    struct.pack_into("<I", lying, 10, 0xFFFFFF00)
    write("bmp_bigoffset.bmp", bytes(lying))
    for name, lw, lh in (("bmp_wide.bmp", 0x7FFFFFFF, 3), ("bmp_zero.bmp", 0, 3),
                         ("bmp_huge.bmp", 65536, 65536), ("bmp_overflow.bmp", 0x7FFFFFFF, 0x7FFFFFFF), ("bmp_negwidth.bmp", -5, 3),
                         ("bmp_minheight.bmp", 5, -0x80000000)):
        lying = bytearray(good)
        struct.pack_into("<ii", lying, 18, lw, lh)
        write(name, bytes(lying))
    # A bare header whose pixels would take 12 MB: refused before they are allocated.
    write("bmp_header_2000.bmp", bmp(2000, 2000, [])[:54])


# ---------------------------------------------------------------- PPM

def make_ppm():
    w, h = 4, 3
    rgb = picture(w, h, 3)
    values = [v for row in rgb for px in row for v in px]
    text = " ".join(map(str, values))
    for name, body in (
        ("ppm_comment.ppm", "P3\n# written by zelvo's fixture script\n%d %d\n255\n%s\n" % (w, h, text)),
        ("ppm_nocomment.ppm", "P3\n%d %d\n255\n%s\n" % (w, h, text)),
        ("ppm_oneline.ppm", "P3 %d %d 255 %s" % (w, h, text)),
        ("ppm_noeol.ppm", "P3\n# no line end at the end\n%d %d\n255\n%s" % (w, h, text)),
        ("ppm_onevalue.ppm", "P3\n#\n%d %d\n255\n%s\n" % (w, h, "\n".join(map(str, values)))),
        # Every line longer than any reader's line buffer: numbers must not be cut.
        ("ppm_longlines.ppm", "P3\n# long rows\n%d %d\n255\n%s\n" %
         (w, h, ("   \t" * 60).join(map(str, values)))),
        ("ppm_crlf.ppm", "P3\r\n# dos\r\n%d %d\r\n255\r\n%s\r\n" % (w, h, "\r\n".join(map(str, values)))),
        ("ppm_comments.ppm", "P3\n# one\n# two\n%d # width\n%d\n# max follows\n255\n%s\n" % (w, h, text)),
    ):
        write(name, body.encode())
        expect(name, w, h, 24, bytes(values))

    # Low 8 bits; words are skipped; "0" counts; missing values read 0.
    write("ppm_wrap.ppm", b"P3\n# x\n2 2\n255\n256 300 -1 word 0 007 1000 65535 12 4 5\n")
    expect("ppm_wrap.ppm", 2, 2, 24, bytes([0, 44, 255, 0, 7, 232, 255, 12, 4, 5, 0, 0]))
    # Room for every value (two bytes each, the last without a separator), fewer values.
    write("ppm_short.ppm", b"P3\n3 1\n255\n1 2 3 4\n# more to come\n")
    expect("ppm_short.ppm", 3, 1, 24, bytes([1, 2, 3, 4, 0, 0, 0, 0, 0]))
    write("ppm_tight.ppm", b"P3\n3 1\n255\n1 2 3 4 5 6 7 8 9")
    expect("ppm_tight.ppm", 3, 1, 24, bytes(range(1, 10)))

    for name, body in (("ppm_p6.ppm", b"P6\n2 1\n255\n" + bytes(6)),
                       ("ppm_zero.ppm", b"P3\n0 3\n255\n"),
                       ("ppm_negative.ppm", b"P3\n-4 3\n255\n1 2 3\n"),
                       ("ppm_huge.ppm", b"P3\n100000 100000\n255\n1 2 3\n"),
                       ("ppm_overflow.ppm", b"P3\n99999999999999999999 3\n255\n1\n"),
                       ("ppm_noheight.ppm", b"P3\n4\n"),
                       # Too short to hold its values at two bytes a value: refused before
                       # the pixels are allocated (768 MB for the large one).
                       ("ppm_tooshort.ppm", b"P3\n3 1\n255\n1 2 3 4 5 6 7 8 "),
                       ("ppm_16000.ppm", b"P3\n16000 16000\n255\n1 2 3\n"),
                       ("ppm_empty.ppm", b"")):
        write(name, body)


# ---------------------------------------------------------------- TIFF and JPEG (Debian's tools)

def netpbm(w, h, rows, channels):
    tag = b"P6" if channels == 3 else b"P5"
    return b"%s\n%d %d\n255\n" % (tag, w, h) + flat(rows)


def read_netpbm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    w, h = int(fields[1]), int(fields[2])
    channels = 3 if fields[0] == b"P6" else 1
    return w, h, channels, data[pos:pos + w * h * channels]


def run(*args):
    subprocess.run(args, check=True)


def tiff(w, h, rows, bits=8, photometric=2, extra=None, planar=False, orientation=None,
         rows_per_strip=None, tile=None):
    """Baseline little-endian TIFF, uncompressed. rows: per row a list of per-pixel sample
    lists (16-bit samples as ints). extra: the ExtraSamples value of a fourth (or second)
    sample. Strips of rows_per_strip rows, or tiles of tile x tile pixels; planar puts
    each sample in planes of its own."""
    spp = len(rows[0][0])
    fmt = "<H" if bits == 16 else "<B"

    def encode(values):
        return b"".join(struct.pack(fmt, v) for v in values)

    chunks = []
    if tile is None:
        rps = rows_per_strip or h
        for plane in range(spp if planar else 1):
            for y0 in range(0, h, rps):
                band = rows[y0:y0 + rps]
                if planar:
                    chunks.append(encode(px[plane] for row in band for px in row))
                else:
                    chunks.append(encode(v for row in band for px in row for v in px))
    else:
        per = 1 if planar else spp
        for plane in range(spp if planar else 1):
            for ty in range(0, h, tile):
                for tx in range(0, w, tile):
                    values = []
                    for y in range(ty, ty + tile):
                        for x in range(tx, tx + tile):
                            if y < h and x < w:
                                px = rows[y][x]
                                values += [px[plane]] if planar else px
                            else:
                                values += [0] * per  # tiles are padded past the edge
                    chunks.append(encode(values))
    entries = {256: (4, [w]), 257: (4, [h]), 258: (3, [bits] * spp), 259: (3, [1]),
               262: (3, [photometric]), 277: (3, [spp]), 284: (3, [2 if planar else 1])}
    if orientation is not None:
        entries[274] = (3, [orientation])
    if extra is not None:
        entries[338] = (3, [extra])
    if tile is None:
        entries[278] = (4, [rows_per_strip or h])
        offsets_tag, counts_tag = 273, 279
    else:
        entries[322] = (4, [tile])
        entries[323] = (4, [tile])
        offsets_tag, counts_tag = 324, 325
    entries[offsets_tag] = (4, [0] * len(chunks))
    entries[counts_tag] = (4, [len(c) for c in chunks])

    # Header, pixel data, then the values too long for an entry, then the IFD.
    out = bytearray(b"II*\x00\x00\x00\x00\x00")
    offsets = []
    for c in chunks:
        offsets.append(len(out))
        out += c
        if len(out) % 2:
            out += b"\x00"
    entries[offsets_tag] = (4, offsets)
    packed = {}
    for tag, (kind, values) in sorted(entries.items()):
        body = b"".join(struct.pack("<H" if kind == 3 else "<I", v) for v in values)
        if len(body) > 4:
            packed[tag] = struct.pack("<I", len(out))
            out += body
            if len(out) % 2:
                out += b"\x00"
        else:
            packed[tag] = body + bytes(4 - len(body))
    ifd = len(out)
    struct.pack_into("<I", out, 4, ifd)
    out += struct.pack("<H", len(entries))
    for tag, (kind, values) in sorted(entries.items()):
        out += struct.pack("<HHI", tag, kind, len(values)) + packed[tag]
    out += struct.pack("<I", 0)
    return bytes(out)


# What the reader gives for colour that went through premultiplication: libtiff's
# rounding into the file's (or its own) premultiplied bytes, then ours back out. Alpha
# 0 and 255 leave a pixel as it is.
def premultiply(px):
    a = px[3]
    return [(v * a + 127) // 255 for v in px[:3]] + [a]


def unpremultiply(px):
    a = px[3]
    if a in (0, 255):
        return list(px)
    return [min(255, (v * 255 + a // 2) // a) for v in px[:3]] + [a]


def alpha_picture(w, h):
    # Partial alpha over the whole range. Below half coverage premultiplied colour loses
    # too much to come back within one step, unless it divides exactly: there alpha is
    # 17, 51 or 85 (255/15, /5, /3) and colour a multiple of 15. Colour is 0 where
    # alpha is.
    levels = [0, 17, 51, 85, 128, 140, 163, 200, 231, 254, 255]
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            a = levels[(x + 3 * y) % len(levels)]
            rgb = [sample(x, y, c) for c in range(3)]
            if a == 0:
                rgb = [0, 0, 0]
            elif a < 128:
                rgb = [v // 15 * 15 for v in rgb]
            row.append(rgb + [a])
        rows.append(row)
    return rows


def oriented(rows, orientation):
    """The stored rows of a file with this orientation tag whose picture is `rows`."""
    h, w = len(rows), len(rows[0])
    at = {  # stored (r, c) -> picture (y, x)
        1: lambda r, c: (r, c), 2: lambda r, c: (r, w - 1 - c),
        3: lambda r, c: (h - 1 - r, w - 1 - c), 4: lambda r, c: (h - 1 - r, c),
        5: lambda r, c: (c, r), 6: lambda r, c: (c, w - 1 - r),
        7: lambda r, c: (h - 1 - c, w - 1 - r), 8: lambda r, c: (h - 1 - c, r),
    }[orientation]
    sw, sh = (w, h) if orientation <= 4 else (h, w)
    return sw, sh, [[rows[at(r, c)[0]][at(r, c)[1]] for c in range(sw)] for r in range(sh)]


def make_tiff_alpha():
    w, h = 9, 6
    pic = alpha_picture(w, h)
    # The same picture as PNG: the TIFFs below must decode to its bytes (straight alpha
    # exactly, premultiplied within one step).
    write("png_alpha.png", png(w, h, 8, 6, pic))
    expect("png_alpha.png", w, h, 32, flat(pic))
    back = [[unpremultiply(premultiply(px)) for px in row] for row in pic]
    premul = [[premultiply(px) for px in row] for row in pic]
    wide = lambda rows: [[[v * 257 for v in px] for px in row] for row in rows]
    for name, rows, kw, result in (
        # 8-bit contiguous unassociated alpha: the samples as they stand.
        ("tiff_unassoc.tif", pic, dict(extra=2, rows_per_strip=4), pic),
        ("tiff_unassoc_tiled.tif", pic, dict(extra=2, tile=16), pic),
        # Read by libtiff's own routines, premultiplied there and divided back.
        ("tiff_unassoc16.tif", wide(pic), dict(bits=16, extra=2), back),
        ("tiff_unassoc_planar.tif", pic, dict(extra=2, planar=True, rows_per_strip=4), back),
        # Associated alpha: premultiplied in the file.
        ("tiff_assoc.tif", premul, dict(extra=1, rows_per_strip=4), back),
        ("tiff_assoc16.tif", wide(premul), dict(bits=16, extra=1), back),
        ("tiff_assoc_planar.tif", premul, dict(extra=1, planar=True), back),
    ):
        write(name, tiff(w, h, rows, **kw))
        expect(name, w, h, 32, flat(result))

    # Grey and alpha comes out as RGBA with red, green and blue equal.
    grey = [[[px[0], px[3]] for px in row] for row in pic]
    write("tiff_grey_unassoc.tif", tiff(w, h, grey, photometric=1, extra=2))
    expect("tiff_grey_unassoc.tif", w, h, 32, bytes(v for row in grey for g, a in row for v in (g, g, g, a)))
    grey_premul = [[[(g * a + 127) // 255, a] for g, a in row] for row in grey]
    write("tiff_grey_assoc.tif", tiff(w, h, grey_premul, photometric=1, extra=1))
    expect("tiff_grey_assoc.tif", w, h, 32,
           bytes(v for row in grey_premul for g, a in row for v in unpremultiply([g, g, g, a])))


def make_tiff_orientations():
    # Every orientation of one upright picture, as strips (the last one short) and as
    # tiles clipped at the right and bottom edges, RGB and RGBA with unassociated alpha.
    w, h = 19, 11
    rgb = picture(w, h, 3)
    rgba = [[px[:3] + [(px[3] * 5) & 255] for px in row] for row in picture(w, h, 4)]
    for n in range(1, 9):
        for suffix, pic, bpp, kw in (("", rgb, 24, dict(rows_per_strip=4)),
                                     ("_tiled", rgb, 24, dict(tile=16)),
                                     ("_rgba", rgba, 32, dict(extra=2, rows_per_strip=3))):
            name = "tiff_orient%d%s.tif" % (n, suffix)
            sw, sh, stored = oriented(pic, n)
            write(name, tiff(sw, sh, stored, orientation=n, **kw))
            expect(name, w, h, bpp, flat(pic))


def make_tiff_jpeg(tmp):
    w, h = 6, 4
    rgb = picture(w, h, 3)
    grey = picture(w, h, 1)
    ppm = os.path.join(tmp, "rgb.ppm")
    pgm = os.path.join(tmp, "grey.pgm")
    with open(ppm, "wb") as f:
        f.write(netpbm(w, h, rgb, 3))
    with open(pgm, "wb") as f:
        f.write(netpbm(w, h, grey, 1))

    run("ppm2tiff", "-r", "1", ppm, os.path.join(HERE, "tiff_rgb.tif"))
    expect("tiff_rgb.tif", w, h, 24, flat(rgb))
    run("ppm2tiff", "-c", "lzw", pgm, os.path.join(HERE, "tiff_grey.tiff"))
    expect("tiff_grey.tiff", w, h, 32, bytes(v for row in grey for px in row for v in (px[0],) * 3 + (255,)))
    # Associated alpha, colour never above alpha: divided back to straight colour.
    rgba = [[[min(v, px[3]) for v in px[:3]] + [px[3]] for px in row] for row in picture(w, h, 4)]
    write("tiff_rgba.tif", tiff(w, h, rgba, extra=1))
    expect("tiff_rgba.tif", w, h, 32, bytes(v for row in rgba for px in row for v in unpremultiply(px)))

    # RGB through the other layouts and codecs libtiff reads.
    w, h = 23, 37
    rgb = picture(w, h, 3)
    write("tiff_rgb_planar.tif", tiff(w, h, rgb, planar=True, rows_per_strip=5))
    expect("tiff_rgb_planar.tif", w, h, 24, flat(rgb))
    write("tiff_rgb16.tif", tiff(w, h, [[[v * 257 for v in px] for px in row] for row in rgb], bits=16))
    expect("tiff_rgb16.tif", w, h, 24, flat(rgb))
    strips = os.path.join(tmp, "strips.tif")
    with open(strips, "wb") as f:
        f.write(tiff(w, h, rgb, rows_per_strip=3))
    run("tiffcp", "-c", "lzw:2", "-r", "4", strips, os.path.join(HERE, "tiff_rgb_lzw.tif"))
    expect("tiff_rgb_lzw.tif", w, h, 24, flat(rgb))
    # JPEG in YCbCr, which libtiff has libjpeg turn back into RGB: no exact pixels to
    # expect, the test compares with libtiff's own RGBA read.
    run("tiffcp", "-c", "jpeg:90", "-r", "16", strips, os.path.join(HERE, "tiff_rgb_jpeg.tif"))
    with open(os.path.join(HERE, "tiff_rgb.tif"), "rb") as f:
        whole = f.read()
    write("tiff_truncated.tif", whole[:len(whole) // 2])
    write("tiff_garbage.tif", b"II*\x00" + bytes(range(60)))

    w, h = 48, 32
    rgb = picture(w, h, 3)
    grey = picture(w, h, 1)
    with open(ppm, "wb") as f:
        f.write(netpbm(w, h, rgb, 3))
    with open(pgm, "wb") as f:
        f.write(netpbm(w, h, grey, 1))
    for name, src, extra in (("jpeg_rgb.jpg", ppm, []), ("jpeg_grey.jpeg", pgm, ["-grayscale"]),
                             ("jpeg_progressive.jpg", ppm, ["-progressive"])):
        run("cjpeg", "-quality", "90", *extra, "-outfile", os.path.join(HERE, name), src)
    # A comment longer than the memory source's 4096-byte buffer: skipped across refills.
    comment = os.path.join(tmp, "comment.txt")
    with open(comment, "w") as f:
        f.write("zelvo " * 2000)
    with open(os.path.join(HERE, "jpeg_comment.jpg"), "wb") as out:
        subprocess.run(["wrjpgcom", "-cfile", comment, os.path.join(HERE, "jpeg_rgb.jpg")],
                       check=True, stdout=out)
    with open(os.path.join(HERE, "jpeg_rgb.jpg"), "rb") as f:
        whole = f.read()
    # Cut inside the entropy-coded data: libjpeg completes the picture itself.
    write("jpeg_truncated.jpg", whole[:len(whole) * 2 // 3])
    write("jpeg_header_only.jpg", whole[:200])
    # A progressive header promising 60000 x 60000: refused before libjpeg sizes its
    # whole-image buffers.
    with open(os.path.join(HERE, "jpeg_progressive.jpg"), "rb") as f:
        prog = bytearray(f.read())
    sof = prog.find(b"\xff\xc2")
    struct.pack_into(">HH", prog, sof + 5, 60000, 60000)
    write("jpeg_huge.jpg", bytes(prog))
    write("jpeg_garbage.jpg", b"\xff\xd8\xff" + bytes(range(100)))
    for name in ("jpeg_rgb.jpg", "jpeg_grey.jpeg", "jpeg_progressive.jpg", "jpeg_truncated.jpg",
                 "jpeg_comment.jpg"):
        # djpeg exits 2 after a warning (the cut-off file), with the picture written.
        done = subprocess.run(["djpeg", "-pnm", os.path.join(HERE, name)],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        assert done.returncode in (0, 2) and done.stdout, name
        out = done.stdout
        dw, dh, channels, pixels = read_netpbm(out)
        expect(name, dw, dh, 8 * channels, pixels)


def make_seeds():
    # The fuzzers start from the fixtures of their format, readable and refused alike.
    import shutil
    fuzz = os.path.join(HERE, "..", "fuzz")
    formats = {"jpeg": ("jpg", "jpeg"), "jpegmem": ("jpg", "jpeg"), "png": ("png",),
               "tiff": ("tif", "tiff"), "tga": ("tga",), "ppm": ("ppm",), "bmp": ("bmp",)}
    for name, exts in formats.items():
        folder = os.path.join(fuzz, "image_" + name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for where in (HERE, os.path.join(HERE, "found")):
            for f in sorted(os.listdir(where)):
                if f.split(".")[-1] in exts:
                    shutil.copy(os.path.join(where, f), folder)


def main():
    for name in os.listdir(HERE):
        if name.split(".")[-1] in ("png", "tga", "bmp", "ppm", "tif", "tiff", "jpg", "jpeg", "expect"):
            os.remove(os.path.join(HERE, name))
    make_png()
    make_tga()
    make_bmp()
    make_ppm()
    with tempfile.TemporaryDirectory() as tmp:
        make_tiff_jpeg(tmp)
    make_tiff_alpha()
    make_tiff_orientations()
    make_seeds()
    return 0


if __name__ == "__main__":
    sys.exit(main())
