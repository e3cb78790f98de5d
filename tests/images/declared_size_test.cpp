// Files that declare more pixels than they hold are refused before the pixels are
// allocated: the address space of the process does not grow by the declared size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "base/image.h"
#include "base/volume.h"
#include "test_env.h"

namespace {

// VmPeak of this process, in bytes; -1 when it cannot be read.
int64_t peakBytes() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    int64_t kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmPeak: %lld kB", reinterpret_cast<long long*>(&kb)) == 1) break;
    std::fclose(f);
    return kb < 0 ? -1 : kb * 1024;
}

// How far the peak of the address space grows while fn runs. It runs in a child, whose
// peak starts at its size when forked, so no earlier peak of the test hides a new
// allocation; an allocation as large as an image is mapped, and so counted, even when
// it is never touched. fn's result is the child's exit status (0 or 1). -1 on failure.
int64_t peakGrowth(const std::function<bool()>& fn, bool* result) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        close(fds[0]);
        const int64_t before = peakBytes();
        const bool r = fn();
        const int64_t growth = before < 0 ? -1 : peakBytes() - before;
        const ssize_t n = write(fds[1], &growth, sizeof growth);
        _exit(n == sizeof growth && r ? 0 : 1);
    }
    close(fds[1]);
    int64_t growth = -1;
    if (read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    *result = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return growth;
}

const int64_t MB = 1 << 20;

bool noImage(ImageLoader& reader, const char* name, const char* ext) {
    Image* img = reader.load(zt::dataPath(std::string("images/") + name).c_str(), ext);
    delete img;
    return img == nullptr;
}

TEST(DeclaredSize, TheMeasureSeesAnUntouchedAllocation) {
    bool ok = false;
    const int64_t growth = peakGrowth(
        [] {
            void* p = std::malloc(64 * MB);
            const bool got = p != nullptr;
            std::free(p);
            return got;
        },
        &ok);
    EXPECT_TRUE(ok);
    EXPECT_GE(growth, 64 * MB);
}

struct Case {
    const char* file;
    ImageLoader* reader;
    const char* ext;
    int64_t declared;  // the bytes the declared pixels would take
};

TEST(DeclaredSize, ShortFilesAreRefusedWithoutTheirPixels) {
    const Case cases[] = {
        {"bmp_header_2000.bmp", &imageLoadBMP, "bmp", int64_t(2000) * 2000 * 3},
        {"tga_header_4000.tga", &imageLoadTGA, "tga", int64_t(4000) * 4000 * 3},
        {"ppm_16000.ppm", &imageLoadPPM, "ppm", int64_t(16000) * 16000 * 3},
        {"ppm_tooshort.ppm", &imageLoadPPM, "ppm", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        bool refused = false;
        const int64_t growth =
            peakGrowth([&] { return noImage(*c.reader, c.file, c.ext); }, &refused);
        EXPECT_TRUE(refused);
        ASSERT_GE(growth, 0);
        // Far below the smallest large declaration (12 MB), well above what reading a
        // header takes.
        EXPECT_LT(growth, 4 * MB);
    }
}

TEST(DeclaredSize, ShortVolumeIsRefusedWithoutItsVoxels) {
    bool shortFile = false;
    const int64_t growth = peakGrowth(
        [] {
            VolumeRead v = volumeRead(zt::dataPath("util/vol_max.raw").c_str());
            std::free(v.voxels);
            return v.status == VolumeStatus::shortFile && v.wanted == 1073741824;
        },
        &shortFile);
    EXPECT_TRUE(shortFile);
    ASSERT_GE(growth, 0);
    EXPECT_LT(growth, 4 * MB);
}

}  // namespace
