// Fuzzes the JPEG reader's memory source.
#include "fuzz_image_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzimage::jpegWithinBudget(data, size)) return 0;
    fuzzimage::check(imageLoadJPEG.loadFromMemory(reinterpret_cast<const char*>(data), size));
    return 0;
}
