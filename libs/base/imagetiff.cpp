// TIFF reader over libtiff's RGBA interface.
#include "base/image.h"
#include "base/imagefile.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>
#include <unistd.h>

#include <tiffio.h>

namespace {

// libtiff packs each pixel as one 32-bit value with red in the low byte; the image
// wants the bytes red, green, blue, alpha in memory.
void rasterToBytes(unsigned char* pixels, size_t count) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    for (size_t i = 0; i < count; ++i)
        p[i] = __builtin_bswap32(p[i]);
#else
    (void)pixels;
    (void)count;
#endif
}

// Drops alpha: RGBA RGBA ... becomes RGB RGB ..., in place when `out` is `in`. Sixteen
// pixels at a time through words, stored as one 48-byte block: byte-sized stores are
// what makes this slow. The shifts take the bytes in little-endian word order. The
// writes trail the reads, so nothing is overwritten before it is read.
void compactToRgb(const unsigned char* in, unsigned char* out, size_t count) {
    size_t i = 0;
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; i + 16 <= count; i += 16, in += 64, out += 48) {
        uint64_t q[6];
        for (int k = 0; k < 2; ++k) {
            uint64_t p[4];
            memcpy(p, in + 32 * k, 32);
            // Two pixels a word: six colour bytes each.
            for (uint64_t& v : p)
                v = (v & 0xFFFFFF) | ((v >> 8) & 0xFFFFFF000000ull);
            q[3 * k] = p[0] | (p[1] << 48);
            q[3 * k + 1] = (p[1] >> 16) | (p[2] << 32);
            q[3 * k + 2] = (p[2] >> 32) | (p[3] << 16);
        }
        memcpy(out, q, sizeof q);
    }
#endif
    for (; i < count; ++i, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

// libtiff's oriented RGBA read, top row first, not stopping at the first error; with
// `rgb` the raster is compacted in place to three bytes a pixel. The pixels, or null.
unsigned char* readRaster(TIFF* tif, uint32_t w, uint32_t h, bool rgb) {
    const size_t count = static_cast<size_t>(w) * h;
    // A read that succeeds has written every pixel; one that fails gives no image.
    unsigned char* pixels = static_cast<unsigned char*>(malloc(count * 4));
    if (!pixels)
        return nullptr;  // " failed to alloc imgdata buffer "
    if (!TIFFReadRGBAImageOriented(tif, w, h, reinterpret_cast<uint32_t*>(pixels),
                                   ORIENTATION_TOPLEFT, 0)) {
        free(pixels);
        return nullptr;  // " failed to read the image into a RGBA format"
    }
    rasterToBytes(pixels, count);
    if (rgb)
        compactToRgb(pixels, pixels, count);
    return pixels;
}

}  // namespace

Image* ImageLoadTIFF::load(const char* path, const char* extension) {
    if (strcasecmp(extension, "tif") != 0 && strcasecmp(extension, "tiff") != 0)
        return nullptr;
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
        if (fd >= 0)
            close(fd);
        return nullptr;  // " couldn't open file "
    }
    uint32_t w = 0, h = 0;
    uint16_t samples = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);

    Image* img = nullptr;
    const int bits = samples == 3 ? 24 : 32;
    unsigned char* pixels = imageSizeAllowed(w, h) ? readRaster(tif, w, h, bits == 24) : nullptr;
    if (pixels) {
        img = new (std::nothrow) Image;
        if (img) {
            img->width = static_cast<int>(w);
            img->height = static_cast<int>(h);
            img->bitsPerPixel = bits;
            img->data = pixels;
            pixels = nullptr;
        }
    }  // else " failed to alloc imgdata buffer " or " failed to read the image into a RGBA format"
    free(pixels);
    TIFFClose(tif);
    return img;
}
