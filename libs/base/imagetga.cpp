// TGA reader: uncompressed true-colour, grey and colour-mapped images.
#include "base/image.h"
#include "base/imagefile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "math/throwable.h"

namespace {

// Built from single bytes, so neither the host's byte order nor alignment matters: 0x40, 0x01
// gives 0x40 + 256 = 320.
unsigned readLE16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// Blue, green, red (alpha) to red, green, blue (alpha), in place.
template <int B>
void swapRedBlue(unsigned char* p, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, p += B) {
        const unsigned char b = p[0];
        p[0] = p[2];
        p[2] = b;
    }
}

// Rows a and b trade places, each pixel turned to red, green, blue (alpha) on the way.
template <int B>
void swapRowsRedBlue(unsigned char* a, unsigned char* b, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, a += B, b += B) {
        unsigned char t[B];
        // The pixel of a is saved first because the next line overwrites it. With B = 3, a = 1,2,3
        // and b = 4,5,6 end as a = 6,5,4 and b = 3,2,1.
        memcpy(t, a, B);
        a[0] = b[2], a[1] = b[1], a[2] = b[0];
        if constexpr (B == 4) a[3] = b[3];
        b[0] = t[2], b[1] = t[1], b[2] = t[0];
        if constexpr (B == 4) b[3] = t[3];
    }
}

// Pixels read in file order become top first with red first: one pass over the image.
template <int B>
void orderRows(unsigned char* pixels, size_t width, size_t height, bool flip) {
    const size_t row = width * B;
    if (!flip) {
        // With no flip the rows can be treated as one run of pixels; grey has no channels to swap
        // and stays as read.
        if constexpr (B >= 3) swapRedBlue<B>(pixels, width * height);
        return;
    }
    // Stops at half the height, since going on would swap the rows back. For height 5 it trades
    // rows 0 and 4, then 1 and 3.
    for (size_t i = 0; i < height / 2; ++i) {
        unsigned char* a = pixels + row * i;
        unsigned char* b = pixels + row * (height - 1 - i);
        if constexpr (B >= 3) {
            swapRowsRedBlue<B>(a, b, width);
        } else {
            for (size_t x = 0; x < row; ++x) {
                const unsigned char t = a[x];
                a[x] = b[x];
                b[x] = t;
            }
        }
    }
    if constexpr (B >= 3) {
        // The middle row of an odd height has no partner, so the loop above never reached it and
        // its colours are still blue first.
        if (height % 2) swapRedBlue<B>(pixels + row * (height / 2), width);
    }
}

// What one load holds; freed on every path.
struct TgaFile {
    FILE* file = nullptr;
    unsigned char* map = nullptr;
    unsigned char* row = nullptr;
    unsigned char* pixels = nullptr;
    // free accepts null but fclose does not, hence the one test. This also runs when readTga
    // throws, so its error paths need no cleanup.
    ~TgaFile() {
        if (file) fclose(file);
        free(map);
        free(row);
        free(pixels);
    }
};

// Returns the image or throws; load turns the exception into null. Sizes taken from the header are
// checked against the file's length before memory is requested for them.
Image* readTga(const char* path) {
    TgaFile t;
    int64_t fileSize = 0;
    t.file = imageOpenFile(path, "rb", &fileSize);
    if (!t.file) throw Exception() << "unable to open file";

    unsigned char header[18];
    if (fread(header, 1, sizeof header, t.file) != sizeof header)
        throw Exception() << "couldnt read header";
    const int idLength = header[0];
    const int mapType = header[1];
    const int imageType = header[2];
    const int64_t mapLength = readLE16(header + 5);
    const int mapEntryBits = header[7];
    // Held in 64 bits because the product of two 16-bit sizes can pass 32-bit int: 65535 * 65535
    // is 4294836225.
    const int64_t width = readLE16(header + 12);
    const int64_t height = readLE16(header + 14);
    const int depth = header[16];
    // When this bit is clear the file stores its bottom row first, and the rows are reversed on
    // the way to the image.
    const bool topFirst = (header[17] & 0x20) != 0;

    int64_t offset = sizeof header + idLength;
    // The offset is compared as well because fseek can succeed past the end of a file.
    if (offset > fileSize || fseek(t.file, idLength, SEEK_CUR) != 0)
        throw Exception() << "error trying to seek past image ID info";

    // The colour map sits between the ID field and the pixels: read it, so the rows
    // start where the format puts them.
    const int mapEntryBytes = (mapEntryBits + 7) / 8;
    // A map is read past even if the pixels don't use it. 256 entries of 24 bits take 768 bytes;
    // map type 0 takes none, whatever the length field says.
    const int64_t mapBytes = mapType != 0 ? mapLength * mapEntryBytes : 0;
    if (mapBytes > 0) {
        if (offset + mapBytes > fileSize) throw Exception() << "error in reading this TGA";
        t.map = static_cast<unsigned char*>(malloc(static_cast<size_t>(mapBytes)));
        if (!t.map) throw Exception() << "couldnt allocate memory for the TGA's palette";
        if (fread(t.map, 1, static_cast<size_t>(mapBytes), t.file) != static_cast<size_t>(mapBytes))
            throw Exception() << "error in reading this TGA";
        offset += mapBytes;
    }

    if (imageType & 8)
        throw Exception() << "this TGA file just happens to be RLE, which I dont support yet";
    if (depth != 8 && depth != 24 && depth != 32)
        throw Exception() << "This TGA is not of either 8, 24, or 32 bits per pixel";
    const int fileBytes = depth / 8;

    // An 8-bit colour-mapped image is expanded through its map to the map's depth.
    const bool mapped = depth == 8 && imageType == 1;
    // Limiting entries to 24 or 32 bits makes outBytes 3 or 4, the two cases the expansion below
    // handles.
    if (mapped && (mapType != 1 || !t.map || (mapEntryBits != 24 && mapEntryBits != 32)))
        throw Exception() << "colormap hasnt been found";
    const int outBytes = mapped ? mapEntryBytes : fileBytes;

    if (!imageSizeAllowed(width, height)) throw Exception() << "couldnt allocate the image data";
    const size_t count = static_cast<size_t>(width * height);
    const size_t fileRow = static_cast<size_t>(width) * fileBytes;
    const size_t outRow = static_cast<size_t>(width) * outBytes;
    // Bytes after the pixels are accepted, missing ones are not. A 2 x 2 image at 24 bits with no
    // ID or map needs 18 + 12 = 30 bytes.
    if (offset + static_cast<int64_t>(fileRow) * height > fileSize)
        throw Exception() << (depth == 8 ? "error in reading this TGA" : "couldnt read texture row");
    t.pixels = static_cast<unsigned char*>(malloc(count * outBytes));
    if (mapped && t.pixels) t.row = static_cast<unsigned char*>(malloc(fileRow));
    if (!t.pixels || (mapped && !t.row)) throw Exception() << "couldnt allocate the image data";

    if (!mapped) {
        // One read for all rows, then one pass that puts them top first.
        if (fread(t.pixels, 1, fileRow * height, t.file) != fileRow * height)
            throw Exception() << (depth == 8 ? "error in reading this TGA"
                                             : "couldnt read texture row");
        if (outBytes == 1)
            orderRows<1>(t.pixels, width, height, !topFirst);
        else if (outBytes == 3)
            orderRows<3>(t.pixels, width, height, !topFirst);
        else
            orderRows<4>(t.pixels, width, height, !topFirst);
    } else {
        // Each row of indexes is read apart from the output, whose pixels are wider. The
        // destination row is picked here, so no flip follows: with height 4 and bottom first, row
        // 0 goes to row 3.
        for (int64_t i = 0; i < height; ++i) {
            unsigned char* out =
                t.pixels + outRow * static_cast<size_t>(topFirst ? i : height - 1 - i);
            if (fread(t.row, 1, fileRow, t.file) != fileRow)
                throw Exception() << "error in reading this TGA";
            for (int64_t x = 0; x < width; ++x) {
                const int index = t.row[x];
                // An index byte can reach 255 while the map may be shorter; this keeps the copy
                // inside the map. With 16 entries, index 16 is refused.
                if (index >= mapLength) throw Exception() << "colormap hasnt been found";
                memcpy(out + x * outBytes, t.map + index * mapEntryBytes, outBytes);
            }
            if (outBytes == 3)
                swapRedBlue<3>(out, static_cast<size_t>(width));
            else
                swapRedBlue<4>(out, static_cast<size_t>(width));
        }
    }

    unsigned char* pixels = t.pixels;
    // Cleared before the hand-over, or the destructor would free pixels that now belong to
    // imageAdopt.
    t.pixels = nullptr;
    return imageAdopt(static_cast<int>(width), static_cast<int>(height), outBytes * 8, pixels);
}

}  // namespace

Image* ImageLoadTGA::load(const char* path, const char* extension) {
    if (strcasecmp(extension, "tga") != 0) return nullptr;
    try {
        return readTga(path);
    } catch (const Exception&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
