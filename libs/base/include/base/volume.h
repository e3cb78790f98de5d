// Raw volume files: three little-endian signed 32-bit sizes (width, height, depth), then
// width x height x depth RGBA voxels.
#pragma once
#include <cstdint>

#include "base/image.h"

// The largest volume read: as many voxels as the largest image has pixels (1 GiB of
// RGBA). Sizes come from the file, so their product is formed without overflow and
// checked before anything is allocated.
const uint64_t volumeMaxVoxels = uint64_t(imageMaxPixels);

enum class VolumeStatus { ok, cannotOpen, badSize, tooLarge, shortFile, noMemory };

struct VolumeRead {
    VolumeStatus status = VolumeStatus::cannotOpen;
    int32_t width = 0, height = 0, depth = 0;  // as the file states them
    unsigned __int128 bytes = 0;               // width x height x depth x 4
    long wanted = 0;                           // the voxel bytes (once not tooLarge)
    long have = 0;                             // shortFile: the voxel bytes found
    unsigned char* voxels = nullptr;           // ok: malloc'd, the caller frees them
};

// Reads the volume file at path; with any status but ok nothing is left to free.
VolumeRead volumeRead(const char* path);
