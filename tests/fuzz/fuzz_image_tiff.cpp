// Fuzzes the TIFF reader through a file, as the image system calls it.
#include <tiffio.h>

#include "fuzz_image_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // libtiff reports every damaged strip on its own line; thousands a run slow the
    // fuzzer down to a crawl.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return 0;
}

// Pictures beyond a few million pixels are no harder to parse, only slower to fill:
// the size cap itself is covered by the unit tests.
static bool withinBudget(const char* path) {
    TIFF* tif = TIFFOpen(path, "r");
    if (!tif) return true;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFClose(tif);
    return uint64_t(w) * h <= (uint64_t(1) << 22);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = fuzzimage::asFile(data, size);
    if (withinBudget(path)) fuzzimage::check(imageLoadTIFF.load(path, "tif"));
    return 0;
}
