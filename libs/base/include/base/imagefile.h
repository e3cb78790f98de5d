// Opening image files for the readers.
#pragma once
#include <cstdint>
#include <cstdio>

// Opens `path` for reading when it names a regular file; -1 otherwise. A FIFO or device
// named like an image would block a reader or feed it endless bytes.
int imageOpenRegular(const char* path, int64_t* size = nullptr);
// The same file as a stream of `mode`; null when it is not a regular file or the stream
// cannot be made (the descriptor is closed then).
FILE* imageOpenFile(const char* path, const char* mode, int64_t* size = nullptr);
