// A whole file read into one NUL-terminated block, so text files can be used as C strings.
#pragma once

class FileBuffer {
public:
    FileBuffer() { reset(); }
    explicit FileBuffer(const char* path);

    // Forgets the buffer without freeing it.
    void reset();
    // Frees the buffer; a second call does nothing.
    void unload();
    // Reads the regular file `fn` whole; true when `data` holds all of it.
    bool load(const char* fn);

    char* data;  // the file's bytes followed by a NUL, null when nothing is loaded
    int length;  // the file's size in bytes, 0 when nothing is loaded
};
