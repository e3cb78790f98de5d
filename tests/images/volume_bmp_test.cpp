// The engine's raw volume reader against the volume fixtures, and the 24-bit BMP writer
// read back by the BMP reader for every row padding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/image.h"
#include "base/volume.h"
#include "test_env.h"

namespace {

// Checks volumeRead against a table of fixtures, then writes small BMP files with imageWriteBmp24
// and reads them back through imageLoadBMP. A volume read returns a status, the sizes and byte
// counts, and a voxel buffer that the test must free. For the BMP tests glRows builds both the
// rows given to the writer and the rows expected back, padded and bottom row first, while the
// reader returns tight rows with the top one first. The size limits are tested by arithmetic or by
// fixtures that are too short, so no huge file is needed.
struct VolumeCase {
    const char* file;
    VolumeStatus status;
    // On failure these hold what was read before it: the half-size fixture gives 2, 0, 0, and the
    // negative one keeps its -1.
    int32_t width, height, depth;
    // wanted is the voxel byte count at 4 bytes a voxel, and have is the count found in a short
    // file. A successful read leaves have at 0, as the first row shows, and sizes refused before
    // that step leave both at 0.
    long wanted, have;
};

// The limit lies between two rows: 1024 * 1024 * 256 * 4 = 2^30 bytes passes the size check and
// then fails as a short file, while a depth of 257 is refused as too large.
const VolumeCase volumeCases[] = {
    {"vol_2x2x2.raw", VolumeStatus::ok, 2, 2, 2, 32, 0},
    {"missing.raw", VolumeStatus::cannotOpen, 0, 0, 0, 0, 0},
    {"vol_empty.raw", VolumeStatus::badSize, 0, 0, 0, 0, 0},
    {"vol_half_size.raw", VolumeStatus::badSize, 2, 0, 0, 0, 0},
    {"vol_negative.raw", VolumeStatus::badSize, -1, 2, 2, 0, 0},
    {"vol_short.raw", VolumeStatus::shortFile, 1, 1, 1, 4, 0},
    {"vol_truncated.raw", VolumeStatus::shortFile, 2, 2, 2, 32, 10},
    {"vol_max.raw", VolumeStatus::shortFile, 1024, 1024, 256, 1073741824, 0},
    {"vol_over_max.raw", VolumeStatus::tooLarge, 1024, 1024, 257, 0, 0},
    {"vol_huge.raw", VolumeStatus::tooLarge, 0x7fffffff, 0x7fffffff, 0x7fffffff, 0, 0},
};

TEST(VolumeRead, EachFixtureGivesItsStatusAndSizes) {
    for (const VolumeCase& c : volumeCases) {
        SCOPED_TRACE(c.file);
        VolumeRead v = volumeRead(zt::dataPath(std::string("util/") + c.file).c_str());
        EXPECT_EQ(int(v.status), int(c.status));
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.height, c.height);
        EXPECT_EQ(v.depth, c.depth);
        EXPECT_EQ(v.wanted, c.wanted);
        EXPECT_EQ(v.have, c.have);
        // A buffer may come back with status ok alone; the failing statuses must leave a null
        // pointer.
        EXPECT_EQ(v.voxels != nullptr, c.status == VolumeStatus::ok);
        if (c.status == VolumeStatus::tooLarge) {
            // The first factor is cast so that the whole product is computed in 128 bits. Three
            // sizes of 0x7fffffff times 4 come to almost 2^95, far beyond 64 bits.
            const unsigned __int128 want =
                (unsigned __int128)uint64_t(c.width) * uint64_t(c.height) * uint64_t(c.depth) * 4;
            EXPECT_TRUE(v.bytes == want);
        }
        // Runs for failed cases too, as free accepts a null pointer.
        std::free(v.voxels);
    }
}

TEST(VolumeRead, VoxelsAreTheBytesAfterTheSizes) {
    VolumeRead v = volumeRead(zt::dataPath("util/vol_2x2x2.raw").c_str());
    ASSERT_EQ(int(v.status), int(VolumeStatus::ok));
    FILE* f = std::fopen(zt::dataPath("util/vol_2x2x2.raw").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Three 4-byte sizes and 2 * 2 * 2 voxels of 4 bytes: 12 + 32 = 44. The voxels therefore start
    // at offset 12.
    unsigned char file[44];
    ASSERT_EQ(std::fread(file, 1, sizeof file, f), sizeof file);
    std::fclose(f);
    EXPECT_EQ(std::memcmp(v.voxels, file + 12, 32), 0);
    std::free(v.voxels);
}

// Rows as OpenGL packs them at alignment 4, bottom row first.
std::vector<unsigned char> glRows(int width, int height) {
    // Rounds the row up to a multiple of 4: width 1 gives (3 + 3) / 4 * 4 = 4, width 4 stays at
    // 12, and width 5 goes from 15 to 16.
    const int64_t row = (int64_t(width) * 3 + 3) / 4 * 4;
    std::vector<unsigned char> rows(size_t(row * height), 0);
    // Values start at 1, so a pixel byte cannot be mistaken for zero padding, and the three
    // channels differ, so a swap shows. The largest value in the sizes used here is 32 + 16 + 2 +
    // 1 = 51.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rows[size_t(y * row + x * 3 + c)] =
                    static_cast<unsigned char>(16 * y + 4 * x + c + 1);
    return rows;
}

TEST(BmpWrite, WrittenFilesReadBackForEveryRowPadding) {
    // Widths 1 to 5 need 1, 2, 3, 0 and 1 padding bytes, which covers each possible remainder.
    for (int width = 1; width <= 5; ++width) {
        for (int height = 1; height <= 3; ++height) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            const int64_t row = (int64_t(width) * 3 + 3) / 4 * 4;
            // The count includes padding: 5 x 3 gives 16 * 3 = 48 bytes, not 45.
            EXPECT_EQ(bmpPixelBytes(width, height), row * height);
            std::vector<unsigned char> rows = glRows(width, height);
            const std::string path = zt::workDir() + "/written.bmp";
            ASSERT_EQ(int(imageWriteBmp24(path.c_str(), width, height, rows.data())),
                      int(BmpWrite::ok));
            std::unique_ptr<Image> img(imageLoadBMP.load(path.c_str(), "bmp"));
            ASSERT_NE(img, nullptr);
            EXPECT_EQ(img->width, width);
            EXPECT_EQ(img->height, height);
            EXPECT_EQ(img->bitsPerPixel, 24);
            // Built anew instead of reusing rows, so the expectation does not depend on what the
            // writer did with its input.
            const std::vector<unsigned char> want = glRows(width, height);
            for (int y = 0; y < height; ++y) {
                // The reader hands the top row first; the file's first row is the bottom one.
                const unsigned char* got = img->data + size_t(height - 1 - y) * size_t(width) * 3;
                // The two sides step differently: for width 5 the image moves 15 bytes a row and
                // want moves 16. Comparing width * 3 bytes leaves the padding out.
                EXPECT_EQ(std::memcmp(got, want.data() + y * row, size_t(width) * 3), 0)
                    << "row " << y;
            }
        }
    }
}

TEST(BmpWrite, SizesBeyondTheHeaderAndAnUnopenablePath) {
    EXPECT_EQ(bmpPixelBytes(16384, 16384), int64_t(16384) * 3 * 16384);
    EXPECT_LE(bmpPixelBytes(16384, 16384), bmpMaxPixelBytes);
    // 32767 * 3 = 98301 rounds up to 98304. Times 32768 that is 3221225472, more than a signed
    // 32-bit number holds, so the count has to be 64-bit.
    EXPECT_EQ(bmpPixelBytes(32767, 32768), int64_t(98304) * 32768);
    EXPECT_GT(bmpPixelBytes(32767, 32768), bmpMaxPixelBytes);
    std::vector<unsigned char> rows = glRows(1, 1);
    // The parent folders do not exist and opening a file does not create them. Size and rows are
    // valid, which leaves the open as the step that fails.
    const std::string path = zt::workDir() + "/no/such/folder/written.bmp";
    EXPECT_EQ(int(imageWriteBmp24(path.c_str(), 1, 1, rows.data())), int(BmpWrite::cannotOpen));
}

}  // namespace
