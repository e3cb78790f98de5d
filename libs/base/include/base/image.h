// Images in memory and the chain of readers that turns image files into them.
#pragma once
#include <cstddef>
#include <cstdint>

template <int N, class T>
class _vec;

// Pixels row after row, top row first, each row exactly ceil(width * bitsPerPixel / 8)
// bytes, one byte a channel: 8 grey, 16 grey and alpha, 24 RGB, 32 RGBA.
class Image {
public:
    Image() { reset(); }
    // A zeroed image of `size`; an image without data when the size is outside the cap
    // or the pixel size is not 1 to 128 bits.
    Image(const _vec<2, int>& size, int bitsPerPixel);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Zeroes the fields without freeing anything.
    void reset();
    // Frees the pixels, then zeroes the fields.
    void unload();

    int width;
    int height;
    int bitsPerPixel;
    unsigned char* data;  // owned, allocated with malloc
};

// The largest image any reader accepts: 16384 x 16384 pixels, the largest texture.
// Every size a file states goes through here, in 64 bits, before a buffer is sized.
const int64_t imageMaxPixels = int64_t(1) << 28;
inline bool imageSizeAllowed(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= imageMaxPixels && height <= imageMaxPixels &&
           width * height <= imageMaxPixels;
}

// A reader's decoded pixels (malloc'd) wrapped in a new Image that owns them; null when
// there is no memory for the Image, the pixels freed then.
Image* imageAdopt(int width, int height, int bitsPerPixel, unsigned char* pixels);

class ImageLoader {
public:
    constexpr ImageLoader() : next(nullptr) {}
    // A new image that the caller owns, or null; null at once when `extension` is not ours.
    virtual Image* load(const char* path, const char* extension) = 0;
    virtual const char* name() = 0;

    // Puts this loader in front of the chain, so it is asked before the built-in ones.
    void init();
    ImageLoader* getNext() { return next; }

    ImageLoader* next;

protected:
    virtual ~ImageLoader() = default;
};

class ImageLoadJPEG : public ImageLoader {
public:
    Image* load(const char* path, const char* extension) override;
    const char* name() override { return "ImageLoadJPEG"; }
    // Decodes a JPEG held in memory, as load does for a file.
    Image* loadFromMemory(const char* data, unsigned long size);
};

class ImageLoadTIFF : public ImageLoader {
public:
    Image* load(const char* path, const char* extension) override;
    const char* name() override { return "ImageLoadTIFF"; }
};

class ImageLoadPNG : public ImageLoader {
public:
    Image* load(const char* path, const char* extension) override;
    const char* name() override { return "ImageLoadPNG"; }
};

class ImageLoadTGA : public ImageLoader {
public:
    Image* load(const char* path, const char* extension) override;
    const char* name() override { return "ImageLoadTGA"; }
};

class ImageLoadPPM : public ImageLoader {
public:
    Image* load(const char* path, const char* extension) override;
    const char* name() override { return "ImageLoadPPM"; }
};

class ImageLoadBMP : public ImageLoader {
public:
    Image* load(const char* path, const char* extension) override;
    const char* name() override { return "ImageLoadBMP"; }
};

class ImageSystem {
public:
    constexpr ImageSystem() : head(nullptr) {}
    // Links the six built-in readers in front of whatever the chain holds.
    void init();
    // A new image that the caller deletes, or null.
    Image* load(const char* path);

    ImageLoader* head;
};

extern ImageLoadJPEG imageLoadJPEG;
extern ImageLoadTIFF imageLoadTIFF;
extern ImageLoadPNG imageLoadPNG;
extern ImageLoadTGA imageLoadTGA;
extern ImageLoadPPM imageLoadPPM;
extern ImageLoadBMP imageLoadBMP;

// 24-bit BMP files as written: rows bottom first, each padded to 4 bytes.
// The bytes of the pixel rows of a width x height file, and the most its header can state.
int64_t bmpPixelBytes(int width, int height);
const int64_t bmpMaxPixelBytes = 0x7fffffff - 54;
enum class BmpWrite { ok, cannotOpen, writeFailed };
// Writes the file at path from rows (bmpPixelBytes of them, at most bmpMaxPixelBytes):
// RGB rows as OpenGL packs them at alignment 4, turned into the file's BGR in place.
BmpWrite imageWriteBmp24(const char* path, int width, int height, unsigned char* rows);
extern ImageSystem imageSystem;
