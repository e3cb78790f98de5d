// Fuzzes the PNG reader through a file, as the image system calls it.
#include "fuzz_image_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzimage::run(imageLoadPNG, "png", data, size);
}
