// Opening image files for the readers.
#pragma once
#include <cstdint>

// Opens `path` for reading when it names a regular file; -1 otherwise. A FIFO or device
// named like an image would block a reader or feed it endless bytes.
int imageOpenRegular(const char* path, int64_t* size = nullptr);
