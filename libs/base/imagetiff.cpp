// TIFF reader over libtiff's RGBA interface.
//
// libtiff decodes and converts; a few of its put routines (the step that turns one
// decoded strip or tile into raster pixels) are replaced by ours: 8-bit RGB goes straight
// into a three-byte-a-pixel image, and 8-bit RGB with unassociated alpha keeps its colour
// as it stands instead of premultiplying it. Everything else keeps libtiff's routines,
// and what they premultiply is divided back afterwards, so every image with alpha leaves
// the reader with straight colour, as from the PNG and TGA readers.
#include "base/image.h"
#include "base/imagefile.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include <tiffio.h>

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
const bool bigEndian = true;
#else
const bool bigEndian = false;
#endif

// libtiff packs each pixel as one 32-bit value with red in the low byte; the image
// wants the bytes red, green, blue, alpha in memory.
void rasterToBytes(unsigned char* pixels, size_t count) {
    if (!bigEndian) return;
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    for (size_t i = 0; i < count; ++i) p[i] = __builtin_bswap32(p[i]);
}

// Drops alpha: RGBA RGBA ... becomes RGB RGB ..., in place when `out` is `in`. Sixteen
// pixels at a time through words, stored as one 48-byte block: byte-sized stores are
// what makes this slow. The shifts take the bytes in little-endian word order. The
// writes trail the reads, so nothing is overwritten before it is read.
void compactToRgb(const unsigned char* in, unsigned char* out, size_t count) {
    size_t i = 0;
    if (!bigEndian) {
        for (; i + 16 <= count; i += 16, in += 64, out += 48) {
            uint64_t q[6];
            for (int k = 0; k < 2; ++k) {
                uint64_t p[4];
                memcpy(p, in + 32 * k, 32);
                // Two pixels a word: six colour bytes each.
                for (uint64_t& v : p) v = (v & 0xFFFFFF) | ((v >> 8) & 0xFFFFFF000000ull);
                q[3 * k] = p[0] | (p[1] << 48);
                q[3 * k + 1] = (p[1] >> 16) | (p[2] << 32);
                q[3 * k + 2] = (p[2] >> 32) | (p[3] << 16);
            }
            memcpy(out, q, sizeof q);
        }
    }
    for (; i < count; ++i, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

// Premultiplied RGBA bytes back to straight colour: each colour byte times 255 over
// alpha, rounded to nearest, at most 255. Alpha 0 and 255 leave the pixel as it is.
void unpremultiply(unsigned char* p, size_t count) {
    for (size_t i = 0; i < count; ++i, p += 4) {
        const unsigned a = p[3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            const unsigned v = (p[c] * 255u + a / 2) / a;
            p[c] = static_cast<unsigned char>(v > 255 ? 255 : v);
        }
    }
}

// libtiff's reader state with what our put routines need beside it. libtiff hands the
// put routines its own TIFFRGBAImage pointer, which is the first member here.
struct Reader {
    TIFFRGBAImage img;
    uint32_t* raster;    // the base libtiff works out its destinations from
    unsigned char* rgb;  // three bytes a pixel, at the raster's address
    size_t count;        // pixels
};

// For 8-bit contiguous RGB without alpha: writes each row straight into the three-byte
// image. libtiff gives the destination as a pointer into a raster of 32-bit pixels and
// the step to the next row (`toskew`, pixels past the end of this row's run); the same
// pixel index times three is the place in the image. Strips, clipped tiles and vertical
// flips all come out of those two numbers. The image is only three quarters of the
// raster libtiff counts in, so its pointer is taken as a number: nothing is ever read or
// written through it.
void putRgb8(TIFFRGBAImage* img, uint32_t* cp, uint32_t, uint32_t, uint32_t w, uint32_t h,
             int32_t fromskew, int32_t toskew, unsigned char* pp) {
    Reader* r = reinterpret_cast<Reader*>(img);
    ptrdiff_t at = ptrdiff_t(uintptr_t(cp) - uintptr_t(r->raster)) / ptrdiff_t(sizeof *cp);
    // Three samples a pixel: a row of samples is a row of image bytes.
    const size_t run = size_t(w) * 3;
    const ptrdiff_t skip = ptrdiff_t(fromskew) * 3;
    for (; h > 0; --h) {
        assert(at >= 0 && size_t(at) + w <= r->count);
        memcpy(r->rgb + size_t(at) * 3, pp, run);
        pp += ptrdiff_t(run) + skip;
        at += ptrdiff_t(w) + toskew;
    }
}

// For 8-bit contiguous RGB with unassociated alpha: the samples as they stand, where
// libtiff's own routine would premultiply colour by alpha. Alpha is the fourth sample.
void putRgbaStraight8(TIFFRGBAImage* img, uint32_t* cp, uint32_t, uint32_t, uint32_t w, uint32_t h,
                      int32_t fromskew, int32_t toskew, unsigned char* pp) {
    const int spp = img->samplesperpixel;
    const ptrdiff_t skip = ptrdiff_t(fromskew) * spp;
    for (; h > 0; --h) {
        if (spp == 4 && !bigEndian) {
            memcpy(cp, pp, size_t(w) * 4);  // bytes R G B A are the packed pixel
            cp += w;
            pp += size_t(w) * 4;
        } else {
            for (uint32_t x = 0; x < w; ++x, pp += spp)
                *cp++ = uint32_t(pp[0]) | uint32_t(pp[1]) << 8 | uint32_t(pp[2]) << 16 |
                        uint32_t(pp[3]) << 24;
        }
        cp += toskew;
        pp += skip;
    }
}

// Orientations 5 to 8 store the picture's columns as rows. With top-left requested,
// libtiff has already flipped them so that a transposition finishes the job for 5
// (left-top) and 7 (right-bottom), and one about the other diagonal for 6 (right-top)
// and 8 (left-bottom). `in` is w x h; the result is h x w. In blocks, so both sides
// stay in cache.
template <int B>
void transposeInto(const unsigned char* in, unsigned char* out, size_t w, size_t h, bool anti) {
    const size_t block = 32;
    for (size_t y0 = 0; y0 < h; y0 += block)
        for (size_t x0 = 0; x0 < w; x0 += block) {
            const size_t y1 = y0 + block < h ? y0 + block : h;
            const size_t x1 = x0 + block < w ? x0 + block : w;
            for (size_t y = y0; y < y1; ++y)
                for (size_t x = x0; x < x1; ++x) {
                    // Pixel (x, y) goes to row x, column y; the other diagonal mirrors both.
                    const size_t to = anti ? (w - 1 - x) * h + (h - 1 - y) : x * h + y;
                    memcpy(out + to * B, in + (y * w + x) * B, B);
                }
        }
}

// The upright picture of an image read in orientation 5 to 8, or null when the one
// more buffer it needs cannot be had. `pixels` is freed either way.
unsigned char* transpose(unsigned char* pixels, size_t w, size_t h, int bytes, bool anti) {
    unsigned char* out = static_cast<unsigned char*>(malloc(w * h * bytes));
    if (out) {
        if (bytes == 3)
            transposeInto<3>(pixels, out, w, h, anti);
        else
            transposeInto<4>(pixels, out, w, h, anti);
    }
    free(pixels);
    return out;
}

// The whole image through libtiff's RGBA reader, top row first, not stopping at the
// first error; upright, with straight colour; three bytes a pixel with `rgb`, else four.
// `w` and `h` come in as stored and go out as the picture stands. The pixels, or null.
unsigned char* readImage(TIFF* tif, uint32_t& w, uint32_t& h, bool rgb) {
    char emsg[1024] = "";
    Reader r;
    if (!TIFFRGBAImageOK(tif, emsg) || !TIFFRGBAImageBegin(&r.img, tif, 0, emsg)) {
        TIFFError(TIFFFileName(tif), "%s", emsg);
        return nullptr;  // " failed to read the image into a RGBA format"
    }
    TIFFRGBAImage& img = r.img;
    img.req_orientation = ORIENTATION_TOPLEFT;
    const uint16_t orientation = img.orientation;
    const bool eightBitRgb = img.isContig && img.photometric == PHOTOMETRIC_RGB &&
                             img.bitspersample == 8 && img.put.contig && !img.Map && !img.redcmap;
    // For orientations 2, 3, 6 and 7 libtiff mirrors the rows afterwards by swapping 32-bit
    // pixels across the raster, which a three-byte image cannot take: those keep libtiff's
    // own routine. The other four flip, if at all, through the rows' destinations.
    const bool unmirrored = orientation == ORIENTATION_TOPLEFT ||
                            orientation == ORIENTATION_BOTLEFT ||
                            orientation == ORIENTATION_LEFTTOP || orientation == ORIENTATION_LEFTBOT;
    const bool straightRgb =
        rgb && eightBitRgb && img.samplesperpixel == 3 && img.alpha == 0 && unmirrored;
    const bool straightRgba =
        eightBitRgb && img.alpha == EXTRASAMPLE_UNASSALPHA && img.samplesperpixel >= 4;
    // What libtiff's routines hand over premultiplied: files that store associated alpha,
    // and unassociated alpha wherever libtiff built its table to premultiply it.
    const bool premultiplied =
        !rgb && !straightRgba && (img.alpha == EXTRASAMPLE_ASSOCALPHA || img.UaToAa != nullptr);
    if (straightRgb)
        img.put.contig = putRgb8;
    else if (straightRgba)
        img.put.contig = putRgbaStraight8;

    r.count = static_cast<size_t>(w) * h;
    // The three-byte image gets exactly its own size, though libtiff counts its
    // destinations in a raster of 32-bit pixels from this address: with our put routine
    // libtiff writes nothing there itself (the orientations it mirrors afterwards keep its
    // own routine), and putRgb8 turns each destination back into a pixel index. A block
    // of the final size matters beyond the quarter it saves: the C library hands large
    // blocks out as fresh pages, each faulted in on first write, and only keeps freed
    // memory for blocks of the sizes it has seen come back, so a four-byte block given
    // back as three bytes a pixel is fresh pages on every load.
    unsigned char* pixels = static_cast<unsigned char*>(malloc(r.count * (straightRgb ? 3 : 4)));
    r.raster = reinterpret_cast<uint32_t*>(pixels);
    r.rgb = pixels;
    // A read that succeeds has written every pixel; one that fails gives no image.
    const bool ok = pixels && TIFFRGBAImageGet(&img, r.raster, w, h);
    TIFFRGBAImageEnd(&img);
    if (!ok) {
        free(pixels);
        return nullptr;  // " failed to alloc imgdata buffer " or " failed to read ..."
    }
    if (!straightRgb) {
        rasterToBytes(pixels, r.count);
        if (premultiplied) unpremultiply(pixels, r.count);
        if (rgb) compactToRgb(pixels, pixels, r.count);
    }
    if (orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT) {
        const bool anti = orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_LEFTBOT;
        pixels = transpose(pixels, w, h, rgb ? 3 : 4, anti);
        const uint32_t t = w;
        w = h;
        h = t;
    }
    return pixels;
}

}  // namespace

Image* ImageLoadTIFF::load(const char* path, const char* extension) {
    if (strcasecmp(extension, "tif") != 0 && strcasecmp(extension, "tiff") != 0) return nullptr;
    int fd = imageOpenRegular(path);
    // libtiff sizes its strip and tile buffers from the file's tags, however small the
    // picture: a few bytes can ask for gigabytes. No buffer an image within the cap
    // needs at 8 bits a sample is larger than its RGBA raster.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options)
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(imageMaxPixels * 4));
    TIFF* tif = fd >= 0 && options ? TIFFFdOpenExt(fd, path, "r", options) : nullptr;
    TIFFOpenOptionsFree(options);
    if (!tif) {
        if (fd >= 0) close(fd);
        return nullptr;  // " couldn't open file "
    }
    uint32_t w = 0, h = 0;
    uint16_t samples = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);

    const int bits = samples == 3 ? 24 : 32;
    unsigned char* pixels = imageSizeAllowed(w, h) ? readImage(tif, w, h, bits == 24) : nullptr;
    // No pixels: " failed to alloc imgdata buffer " or " failed to read the image into a RGBA
    // format". imageAdopt owns them from here, and frees them when it makes no image.
    Image* img =
        pixels ? imageAdopt(static_cast<int>(w), static_cast<int>(h), bits, pixels) : nullptr;
    TIFFClose(tif);
    return img;
}
