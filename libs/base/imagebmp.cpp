// BMP reader: uncompressed 24-bit files.
#include "base/image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/filebuffer.h"
#include "math/throwable.h"

namespace {

// Builds the value byte by byte, so neither the host's byte order nor alignment matters. The top
// byte is widened first because shifting 128 or more by 24 would overflow an int.
uint32_t readLE32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
unsigned readLE16(const unsigned char* p) { return p[0] | (p[1] << 8); }

const int bmpHeaderSize = 54;

// The bytes of one row of 24-bit pixels in the file: padded to a multiple of 4.
int64_t bmpRowBytes(int64_t width) { return (width * 3 + 3) / 4 * 4; }

// Returns an image or throws, never null. The sizes are held in 64 bits so that negating the
// lowest 32-bit height and multiplying rows cannot overflow.
Image* readBmp(const FileBuffer& fb, const char* path) {
    if (!fb.data) throw Exception() << "couldnt find the FileBuffer data!";
    // Every field below is read from inside the file or not at all.
    if (fb.length < bmpHeaderSize) throw Exception() << "failed to load file " << path;
    const unsigned char* file = reinterpret_cast<const unsigned char*>(fb.data);
    const unsigned signature = readLE16(file);
    // The letters B and M read in little-endian order: 66 + 77 * 256 = 19778.
    if (signature != 19778)
        throw Exception() << "got a bad sig:" << static_cast<int16_t>(signature);
    const int64_t offset = readLE32(file + 10);
    const int64_t width = static_cast<int32_t>(readLE32(file + 18));
    const int64_t storedHeight = static_cast<int32_t>(readLE32(file + 22));
    const unsigned planes = readLE16(file + 26);
    const unsigned bits = readLE16(file + 28);
    const uint32_t compression = readLE32(file + 30);
    if (planes != 1) throw Exception() << "got bad # planes:" << planes;
    if (bits != 24) throw Exception() << "got bad bitsPerPixel:" << bits;
    if (compression != 0) throw Exception() << "got bad compression: " << compression;

    // A negative height stores the rows top first.
    const bool topFirst = storedHeight < 0;
    const int64_t height = topFirst ? -storedHeight : storedHeight;
    if (!imageSizeAllowed(width, height))
        throw Exception() << "failed to alloc " << static_cast<double>(width) * 3 * height
                          << " bytes for img!";
    const int64_t fileRow = bmpRowBytes(width);
    // Keeps the copy loop inside the buffer. With width 5 a file row is 16 bytes, so two rows at
    // offset 54 need a file of at least 86. The padding of the last row counts too.
    if (offset + fileRow * height > fb.length) throw Exception() << "failed to load file " << path;
    // Output rows are packed without padding: 15 bytes for width 5, against 16 in the file.
    const size_t outRow = static_cast<size_t>(width) * 3;
    unsigned char* pixels = static_cast<unsigned char*>(malloc(outRow * static_cast<size_t>(height)));
    if (!pixels) throw Exception() << "failed to alloc " << outRow * height << " bytes for img!";

    const unsigned char* in = file + offset;
    for (int64_t i = 0; i < height; ++i, in += fileRow) {
        // The result is top row first. In a bottom-up file of height 2, file row 0 goes to output
        // row 1.
        unsigned char* out = pixels + outRow * static_cast<size_t>(topFirst ? i : height - 1 - i);
        const unsigned char* p = in;
        for (int64_t x = 0; x < width; ++x, p += 3, out += 3) {
            // The file stores blue, green, red; the image holds red, green, blue.
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        }
    }
    Image* img = imageAdopt(static_cast<int>(width), static_cast<int>(height), 24, pixels);
    // No free here: imageAdopt has already released the pixels when it returns null.
    if (!img) throw Exception() << "failed to alloc image";
    return img;
}

}  // namespace

// Null means "not mine" for another extension and also stands for a failed read, since an
// Exception is caught here. Either way ImageSystem::load goes on to the next reader.
Image* ImageLoadBMP::load(const char* path, const char* extension) {
    if (strcasecmp(extension, "bmp") != 0) return nullptr;
    FileBuffer fb;
    Image* img = nullptr;
    try {
        if (!fb.load(path)) throw Exception() << "failed to load file " << path;
        img = readBmp(fb, path);
    } catch (const Exception&) {
        img = nullptr;
    }
    fb.unload();
    return img;
}

namespace {

inline void put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void put32(unsigned char* p, uint32_t v) {
    // put16 keeps only the low 16 bits, so v needs no mask.
    put16(p, v);
    put16(p + 2, v >> 16);
}

}  // namespace

// The size that the rows given to imageWriteBmp24 must have, padding included: 5 by 2 pixels take
// 16 * 2 = 32 bytes.
int64_t bmpPixelBytes(int width, int height) { return bmpRowBytes(width) * int64_t(height); }

// Expects red, green, blue rows, padded to a multiple of 4 and bottom row first, as the positive
// height in the header declares. Red and blue are swapped in the caller's own buffer before the
// file is opened, so the rows come back changed even when opening fails.
BmpWrite imageWriteBmp24(const char* path, int width, int height, unsigned char* rows) {
    const int64_t rowSize = bmpRowBytes(width);
    const int64_t pixelBytes = rowSize * int64_t(height);
    for (int64_t y = 0; y < height; ++y) {
        unsigned char* row = rows + y * rowSize;
        for (int64_t x = 0; x < width; ++x) {
            unsigned char t = row[3 * x];
            row[3 * x] = row[3 * x + 2];
            row[3 * x + 2] = t;
        }
    }
    FILE* f = std::fopen(path, "wb");
    if (!f) return BmpWrite::cannotOpen;
    unsigned char header[54];
    // Fields not set below stay zero, among them the compression at offset 30, which readBmp
    // requires to be 0.
    std::memset(header, 0, sizeof header);
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, uint32_t(54 + pixelBytes));
    // Pixels start right after the headers: 14 bytes of file header plus the 40 of the info
    // header.
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, uint32_t(width));
    put32(header + 22, uint32_t(height));
    put16(header + 26, 1);
    put16(header + 28, 24);
    put32(header + 34, uint32_t(pixelBytes));
    put32(header + 38, uint32_t(width));
    put32(header + 42, uint32_t(height));
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    ok = ok && std::fwrite(rows, 1, size_t(pixelBytes), f) == size_t(pixelBytes);
    // fclose stands first so that it runs even after a failed write. It also flushes buffered
    // data, so its own failure counts as a failed write.
    ok = std::fclose(f) == 0 && ok;
    return ok ? BmpWrite::ok : BmpWrite::writeFailed;
}
