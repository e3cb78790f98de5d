// The image, the reader chain and the walk along it.
#include "base/image.h"
#include "base/imagefile.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "math/throwable.h"
#include "math/vec.h"

// Holds decoded images and finds a reader for an image file by asking a linked chain of loaders in
// turn. ImageSystem::init links the built-in readers, and ImageLoader::init puts a further one at
// the front; load then walks from head until a reader returns an image with pixels. Readers open
// files and wrap their pixels through the helpers at the end. Pixel buffers are released with
// free, so they must come from malloc or calloc.
ImageLoadJPEG imageLoadJPEG;
ImageLoadTIFF imageLoadTIFF;
ImageLoadPNG imageLoadPNG;
ImageLoadTGA imageLoadTGA;
ImageLoadPPM imageLoadPPM;
ImageLoadBMP imageLoadBMP;
ImageSystem imageSystem;

Image::Image(const _vec<2, int>& size, int bits) {
    reset();
    if (!imageSizeAllowed(size[0], size[1]) || bits <= 0 || bits > 128) return;
    // Rounds a row up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2. On any failure the
    // image stays empty, with null data and zero sizes.
    const size_t row = (static_cast<size_t>(size[0]) * bits + 7) / 8;
    data = static_cast<unsigned char*>(calloc(row, static_cast<size_t>(size[1])));
    if (!data) return;
    width = size[0];
    height = size[1];
    bitsPerPixel = bits;
}

Image::~Image() { free(data); }

void Image::reset() {
    width = 0;
    height = 0;
    bitsPerPixel = 0;
    data = nullptr;
}

void Image::unload() {
    free(data);
    reset();
}

static void unlinkLoader(ImageLoader* loader) {
    // Walks the links rather than the loaders, so removing the head needs no special case. A
    // loader outside the chain is left as it is.
    for (ImageLoader** at = &imageSystem.head; *at; at = &(*at)->next) {
        if (*at == loader) {
            *at = loader->next;
            loader->next = nullptr;
            return;
        }
    }
}

void ImageLoader::init() {
    // Asking twice must not turn the chain into a loop.
    unlinkLoader(this);
    next = imageSystem.head;
    imageSystem.head = this;
}

void ImageSystem::init() {
    ImageLoader* const builtIn[] = {&imageLoadJPEG, &imageLoadTIFF, &imageLoadPNG,
                                    &imageLoadTGA,  &imageLoadPPM,  &imageLoadBMP};
    const int count = sizeof builtIn / sizeof builtIn[0];
    // A second init keeps each reader in the chain once.
    for (ImageLoader* l : builtIn) unlinkLoader(l);
    // Loaders already registered stay reachable behind the last built-in one. This must follow the
    // unlinking, or head could still be a built-in reader and close a loop.
    builtIn[count - 1]->next = head;
    for (int i = count - 2; i >= 0; --i) builtIn[i]->next = builtIn[i + 1];
    head = builtIn[0];
}

Image* ImageSystem::load(const char* path) {
    const char* dot = strrchr(path, '.');
    const char* extension = dot ? dot + 1 : path;
    for (ImageLoader* l = head; l; l = l->getNext()) {
        Image* img;
        try {
            img = l->load(path, extension);
        } catch (const Throwable&) {
            // A Throwable ends the whole search, while a null result or an image without data
            // passes the file to the next reader.
            return nullptr;
        }
        if (!img) continue;
        if (img->data) return img;
        delete img;
    }
    return nullptr;
}

int imageOpenRegular(const char* path, int64_t* size) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    // Reads from here on may wait for the disk like any ordinary read.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Written only on success; callers that don't need the size pass null.
    if (size) *size = st.st_size;
    return fd;
}

FILE* imageOpenFile(const char* path, const char* mode, int64_t* size) {
    const int fd = imageOpenRegular(path, size);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, mode);
    // On success the FILE owns the descriptor and fclose closes it.
    if (!file) close(fd);
    return file;
}

// Takes over pixels in every case: they are freed here if the image cannot be made, so the caller
// must not free them again.
Image* imageAdopt(int width, int height, int bitsPerPixel, unsigned char* pixels) {
    Image* img = new (std::nothrow) Image;
    if (!img) {
        free(pixels);
        return nullptr;
    }
    img->width = width;
    img->height = height;
    img->bitsPerPixel = bitsPerPixel;
    img->data = pixels;
    return img;
}
