// Whole-file reads for scripts and images.
#include "base/filebuffer.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileBuffer::FileBuffer(const char* path) {
    reset();
    load(path);
}

void FileBuffer::reset() {
    data = nullptr;
    length = 0;
}

void FileBuffer::unload() {
    free(data);
    reset();
}

bool FileBuffer::load(const char* fn) {
    unload();
    assert(fn);
    // Non-blocking open so that a FIFO given as a file name cannot stall us; only a
    // regular file has a size we can trust (a directory "seeks" to 2^63 - 1).
    int fd = open(fn, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT_MAX - 1) {
        close(fd);
        return false;
    }
    const int size = static_cast<int>(st.st_size);
    char* buf = static_cast<char*>(malloc(static_cast<size_t>(size) + 1));
    if (!buf) {
        close(fd);
        return false;
    }
    int got = 0;
    while (got < size) {
        ssize_t n = read(fd, buf + got, static_cast<size_t>(size - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<int>(n);
    }
    close(fd);
    buf[got] = '\0';
    if (got < size) {
        // Whoever parses the buffer trusts `length`: a partial file is no file.
        printf("got a size %d readsize %d from file %s\n", size, got, fn);
        free(buf);
        return false;
    }
    data = buf;
    length = size;
    return true;
}
