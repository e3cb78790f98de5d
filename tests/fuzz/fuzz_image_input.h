// Hands a fuzz input to an image reader as a file, and checks the image it returns.
#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <csetjmp>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

#include <jpeglib.h>

#include "base/image.h"

namespace fuzzimage {

// One in-memory file per process, rewritten for every input: no disk traffic, and the
// readers see an ordinary regular file.
inline const char* asFile(const uint8_t* data, size_t size) {
    static int fd = -1;
    static char path[64];
    if (fd < 0) {
        fd = memfd_create("fuzz-image", MFD_CLOEXEC);
        assert(fd >= 0);
        snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    }
    int rc = ftruncate(fd, 0);
    assert(rc == 0);
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        assert(n > 0);
        done += static_cast<size_t>(n);
    }
    (void)rc;
    return path;
}

// Reads every byte the image claims to hold, so a buffer smaller than its stated size
// shows up under AddressSanitizer; then frees it.
inline void check(Image* img) {
    if (!img) return;
    assert(img->data);
    assert(img->width >= 1 && img->height >= 1);
    assert(img->bitsPerPixel == 8 || img->bitsPerPixel == 16 || img->bitsPerPixel == 24 ||
           img->bitsPerPixel == 32);
    const size_t bytes = static_cast<size_t>(img->width) * img->height * (img->bitsPerPixel / 8);
    volatile unsigned sum = 0;
    for (size_t i = 0; i < bytes; i += 61) sum = sum + img->data[i];
    sum = sum + img->data[bytes - 1];
    delete img;
}

// The readers accept images up to 2^28 pixels, and libjpeg keeps a multi-scan image's
// coefficients whole: a few hundred bytes can ask for gigabytes, more than the fuzzer's
// memory limit, without any fault of ours. Such inputs are skipped; the size cap itself
// is covered by the unit tests.
struct PeekError {
    jpeg_error_mgr pub;
    jmp_buf jump;
};
inline void peekErrorExit(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<PeekError*>(cinfo->err)->jump, 1);
}
inline void peekQuiet(j_common_ptr) {}

inline bool jpegWithinBudget(const uint8_t* data, size_t size) {
    const uint64_t budgetPixels = uint64_t(1) << 22;
    jpeg_decompress_struct cinfo;
    PeekError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = peekErrorExit;
    err.pub.output_message = peekQuiet;
    volatile bool fits = true;
    if (setjmp(err.jump) == 0) {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
        if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK)
            fits = uint64_t(cinfo.image_width) * cinfo.image_height <= budgetPixels;
    }
    jpeg_destroy_decompress(&cinfo);
    return fits;
}

inline int run(ImageLoader& reader, const char* extension, const uint8_t* data, size_t size) {
    check(reader.load(asFile(data, size), extension));
    return 0;
}

}  // namespace fuzzimage
