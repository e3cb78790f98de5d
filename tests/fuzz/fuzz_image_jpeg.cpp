// Fuzzes the JPEG reader through a file, as the image system calls it.
#include "fuzz_image_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzimage::jpegWithinBudget(data, size)) return 0;
    return fuzzimage::run(imageLoadJPEG, "jpg", data, size);
}
