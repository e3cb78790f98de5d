// Raw volume reader.
#include "base/volume.h"

#include <cstdio>
#include <cstdlib>

#include "base/imagefile.h"

namespace {

// A little-endian signed 32-bit size; 0 when the file ends before its four bytes.
int32_t readSize(FILE* f) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4) return 0;
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

VolumeRead readOpen(FILE* f, int64_t fileSize) {
    VolumeRead r;
    r.width = readSize(f);
    r.height = readSize(f);
    r.depth = readSize(f);
    if (r.width <= 0 || r.height <= 0 || r.depth <= 0) {
        r.status = VolumeStatus::badSize;
        return r;
    }
    unsigned __int128 voxels =
        (unsigned __int128)uint64_t(r.width) * uint64_t(r.height) * uint64_t(r.depth);
    r.bytes = voxels * 4;
    if (voxels > volumeMaxVoxels) {
        r.status = VolumeStatus::tooLarge;
        return r;
    }
    r.wanted = long(r.bytes);
    // A file shorter than its sizes say fails the read anyway; finding that out before
    // allocating keeps a 12-byte file from asking for a gigabyte.
    long have = long(fileSize) - 12;
    if (have < 0) have = 0;
    if (have < r.wanted) {
        r.have = have;
        r.status = VolumeStatus::shortFile;
        return r;
    }
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(size_t(r.wanted)));
    if (!buffer) {
        r.status = VolumeStatus::noMemory;
        return r;
    }
    size_t got = std::fread(buffer, 1, size_t(r.wanted), f);
    if (got < size_t(r.wanted)) {
        std::free(buffer);
        r.have = long(got);
        r.status = VolumeStatus::shortFile;
        return r;
    }
    r.voxels = buffer;
    r.status = VolumeStatus::ok;
    return r;
}

}  // namespace

VolumeRead volumeRead(const char* path) {
    // Only a regular file, as the image readers take: a FIFO would block the read.
    int64_t size = 0;
    FILE* f = imageOpenFile(path, "rb", &size);
    if (!f) return VolumeRead();
    VolumeRead r = readOpen(f, size);
    std::fclose(f);
    return r;
}
