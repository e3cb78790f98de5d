// Every reader against fixtures whose pixels are known: decoded bytes compared exactly,
// and damaged or lying files giving no image.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

#include "base/image.h"
#include "math/vec.h"
#include "test_env.h"

namespace {

// Decodes small fixture pictures and compares the images with known answers: a sidecar file of
// expected bytes, a second fixture holding the same picture, or libtiff's own decode. Most checks
// go through load(), which asks imageSystem for the image and owns what comes back, and then
// through expectPixels(); some tests call a single reader directly to pass a chosen extension or a
// memory buffer. Two name tables drive the parameterised suites, one for files that must decode
// and one for files that must give null. Tests that need odd names or special files make them in
// the work directory. The last tests check Image itself and the size limit without any file.
struct Expected {
    int width = 0, height = 0, bitsPerPixel = 0;
    std::string pixels;
};

// A fatal gtest assertion needs a void function, so a file that does not open records a failure
// here and the caller goes on with an empty string. Binary mode keeps newline bytes inside pixel
// data as they are.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// NAME.expect: "width height bitsPerPixel\n" and the pixel bytes, written by the
// fixture script from the pictures it encoded.
Expected expected(const std::string& fixture) {
    const std::string all = slurp(zt::dataPath("images/" + fixture + ".expect"));
    Expected e;
    // Only the first newline ends the header. Later ones may be pixel values of 10, so the rest is
    // taken whole rather than read line by line.
    const size_t eol = all.find('\n');
    std::istringstream(all.substr(0, eol)) >> e.width >> e.height >> e.bitsPerPixel;
    e.pixels = all.substr(eol + 1);
    return e;
}

// init runs on each call, so a test started alone or in another order does not depend on an
// earlier one. The returned pointer is owned by the caller and is null when no reader gave an
// image.
std::unique_ptr<Image> load(const std::string& path) {
    imageSystem.init();
    return std::unique_ptr<Image>(imageSystem.load(path.c_str()));
}

// The ASSERT lines return from this helper only, not from the test that called it. A caller that
// goes on to use the image has to check the pointer again, as DecodesUpright does.
void expectPixels(const Image* img, const Expected& e, const std::string& what) {
    ASSERT_TRUE(img) << what;
    ASSERT_TRUE(img->data) << what;
    EXPECT_EQ(img->width, e.width) << what;
    EXPECT_EQ(img->height, e.height) << what;
    EXPECT_EQ(img->bitsPerPixel, e.bitsPerPixel) << what;
    // Checks the fixture against itself before its length is used on the image. Rows carry no
    // padding: 5 x 3 at 24 bits is 5 * 3 * 24 / 8 = 45 bytes, where a BMP file would store 48.
    ASSERT_EQ(size_t(e.width) * e.height * e.bitsPerPixel / 8, e.pixels.size()) << what;
    // Compared as one bool, so that a failure prints the fixture name and not two long binary
    // strings.
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(img->data), e.pixels.size()) == e.pixels)
        << what << ": pixel bytes differ";
}

// A name added here needs a NAME.expect file beside the fixture. Damage does not by itself put a
// file in the other table: jpeg_truncated.jpg must still decode to known pixels, while
// png_truncated.png and tiff_truncated.tif must give no image.
const char* const readable[] = {
    "png_rgb.png",
    "png_rgb_interlaced.png",
    "png_rgba.png",
    "png_grey.png",
    "png_greyalpha.png",
    "png_grey2.png",
    "png_grey_trns.png",
    "png_rgb_trns.png",
    "png_rgb16.png",
    "png_palette.png",
    "png_palette4.png",
    "png_palette_trns.png",
    "tga_rgb_bottom.tga",
    "tga_rgb_top.tga",
    "tga_rgb_idmap.tga",
    "tga_rgba.tga",
    "tga_grey.tga",
    "tga_mapped24.tga",
    "tga_mapped32.tga",
    "bmp_w1.bmp",
    "bmp_w4.bmp",
    "bmp_w5.bmp",
    "bmp_topdown.bmp",
    "bmp_offset.bmp",
    "ppm_comment.ppm",
    "ppm_nocomment.ppm",
    "ppm_oneline.ppm",
    "ppm_noeol.ppm",
    "ppm_onevalue.ppm",
    "ppm_longlines.ppm",
    "ppm_crlf.ppm",
    "ppm_comments.ppm",
    "ppm_wrap.ppm",
    "ppm_short.ppm",
    "ppm_tight.ppm",
    "tiff_rgb.tif",
    "tiff_grey.tiff",
    "tiff_rgba.tif",
    "tiff_rgb_planar.tif",
    "tiff_rgb16.tif",
    "tiff_rgb_lzw.tif",
    "png_alpha.png",
    "tiff_unassoc.tif",
    "tiff_unassoc_tiled.tif",
    "tiff_unassoc16.tif",
    "tiff_unassoc_planar.tif",
    "tiff_assoc.tif",
    "tiff_assoc16.tif",
    "tiff_assoc_planar.tif",
    "tiff_grey_unassoc.tif",
    "tiff_grey_assoc.tif",
    "jpeg_rgb.jpg",
    "jpeg_grey.jpeg",
    "jpeg_progressive.jpg",
    "jpeg_truncated.jpg",
    "jpeg_comment.jpg",
};

// No .expect file is read for these names, as a null result is the whole check. Names may contain
// a folder, since they are appended to "images/".
const char* const refused[] = {
    "png_truncated.png",
    "png_huge.png",
    "png_badcrc.png",
    "tga_mapped_badindex.tga",
    "tga_mapped16.tga",
    "tga_mapped_nomap.tga",
    "tga_rle.tga",
    "tga_16bit.tga",
    "tga_truncated.tga",
    "tga_short_header.tga",
    "tga_huge.tga",
    "tga_map_truncated.tga",
    "bmp_8bit.bmp",
    "bmp_rle.bmp",
    "bmp_planes.bmp",
    "bmp_badsig.bmp",
    "bmp_short.bmp",
    "bmp_truncated.bmp",
    "bmp_nopad.bmp",
    "bmp_bigoffset.bmp",
    "bmp_wide.bmp",
    "bmp_zero.bmp",
    "bmp_huge.bmp",
    "bmp_overflow.bmp",
    "bmp_negwidth.bmp",
    "bmp_minheight.bmp",
    "ppm_p6.ppm",
    "ppm_zero.ppm",
    "ppm_negative.ppm",
    "ppm_huge.ppm",
    "ppm_overflow.ppm",
    "ppm_noheight.ppm",
    "ppm_empty.ppm",
    "ppm_tooshort.ppm",
    "ppm_16000.ppm",
    "tga_header_4000.tga",
    "bmp_header_2000.bmp",
    "tiff_truncated.tif",
    "tiff_garbage.tif",
    "jpeg_header_only.jpg",
    "jpeg_garbage.jpg",
    "jpeg_huge.jpg",
    // found by fuzzing
    "found/jpeg_multiscan_65284x23856.jpg",
    "found/tiff_strip_10gb.tif",
};

class Readable : public testing::TestWithParam<const char*> {};
TEST_P(Readable, DecodesToTheKnownPixels) {
    const std::string name = GetParam();
    // The temporary image lives until the end of this full statement, so the raw pointer from
    // get() stays valid during the comparison.
    expectPixels(load(zt::dataPath("images/" + name)).get(), expected(name), name);
}
// gtest numbers these instances by their place in the table, so inserting a name in the middle
// shifts the test names after it. The fixture name in the messages is what identifies a failure.
INSTANTIATE_TEST_SUITE_P(Fixtures, Readable, testing::ValuesIn(readable));

class Refused : public testing::TestWithParam<const char*> {};
TEST_P(Refused, GivesNoImage) {
    // The unique_ptr is compared directly, so an image that is wrongly returned is still released
    // after the failure is recorded.
    EXPECT_EQ(load(zt::dataPath("images/" + std::string(GetParam()))), nullptr) << GetParam();
}
INSTANTIATE_TEST_SUITE_P(Fixtures, Refused, testing::ValuesIn(refused));

// Pictures stored two ways must decode alike.
TEST(Readers, SamePictureSameImage) {
    // These pairs differ in storage alone: interlacing, palette index depth, row order, text
    // layout or sample width. The comparison needs no .expect file, so it also holds the readers
    // to one row order and one channel order.
    const std::pair<const char*, const char*> pairs[] = {{"png_rgb.png", "png_rgb_interlaced.png"},
                                                         {"png_palette.png", "png_palette4.png"},
                                                         {"tga_rgb_bottom.tga", "tga_rgb_top.tga"},
                                                         {"ppm_comment.ppm", "ppm_longlines.ppm"},
                                                         {"ppm_nocomment.ppm", "ppm_noeol.ppm"},
                                                         {"png_rgb.png", "png_rgb16.png"}};
    for (auto& p : pairs) {
        auto a = load(zt::dataPath(std::string("images/") + p.first));
        auto b = load(zt::dataPath(std::string("images/") + p.second));
        // Both pointers are checked before use, and the three size checks that follow make the
        // byte count computed from the first image valid for the second as well.
        ASSERT_TRUE(a && b) << p.first << " " << p.second;
        ASSERT_EQ(a->width, b->width);
        ASSERT_EQ(a->height, b->height);
        ASSERT_EQ(a->bitsPerPixel, b->bitsPerPixel);
        EXPECT_EQ(0, memcmp(a->data, b->data, size_t(a->width) * a->height * a->bitsPerPixel / 8))
            << p.first << " " << p.second;
    }
}

// The same half-transparent picture as PNG and as TIFF with each kind of alpha: colour
// comes out straight from all of them. Where the file or libtiff premultiplied it, the
// division back may be one step off.
TEST(Readers, TiffAlphaIsStraightAsInPng) {
    // The number is the largest allowed difference per colour byte. Premultiplying loses
    // precision: 200 at alpha 128 becomes 200 * 128 / 255 = 100 after rounding, and 100 * 255 /
    // 128 gives back 199, one step off.
    const std::pair<const char*, int> tiffs[] = {
        {"tiff_unassoc.tif", 0},        {"tiff_unassoc_tiled.tif", 0}, {"tiff_unassoc16.tif", 1},
        {"tiff_unassoc_planar.tif", 1}, {"tiff_assoc.tif", 1},         {"tiff_assoc16.tif", 1},
        {"tiff_assoc_planar.tif", 1}};
    auto png = load(zt::dataPath("images/png_alpha.png"));
    // The byte count and the alpha offsets below take four bytes a pixel for granted, so another
    // depth has to stop the test here.
    ASSERT_TRUE(png && png->bitsPerPixel == 32);
    const size_t bytes = size_t(png->width) * png->height * 4;
    size_t partial = 0;
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. Fully clear
    // and fully opaque pixels are not counted, because opaque ones look the same straight or
    // premultiplied.
    for (size_t i = 3; i < bytes; i += 4) partial += png->data[i] != 0 && png->data[i] != 255;
    // With four bytes a pixel, bytes / 8 is half the pixel count. For 64 pixels, bytes is 256 and
    // at least 32 pixels must have partial alpha, or the comparison would prove little.
    ASSERT_GE(partial, bytes / 8) << "the picture has partial alpha throughout";
    for (auto& [name, slack] : tiffs) {
        auto tif = load(zt::dataPath(std::string("images/") + name));
        ASSERT_TRUE(tif) << name;
        ASSERT_EQ(tif->width, png->width) << name;
        ASSERT_EQ(tif->height, png->height) << name;
        ASSERT_EQ(tif->bitsPerPixel, 32) << name;
        // The largest difference is collected and checked once after the loop, so a wrong
        // conversion gives one colour failure per file instead of one per byte.
        int worst = 0;
        for (size_t i = 0; i < bytes; ++i) {
            const int d = std::abs(int(tif->data[i]) - int(png->data[i]));
            worst = std::max(worst, d);
            // Alpha itself is not multiplied or divided, so it must match exactly even where
            // colour has a slack of 1. Byte 7, for example, is the alpha of pixel 7 / 4 = 1.
            if (i % 4 == 3) {
                EXPECT_EQ(d, 0) << name << ": alpha of pixel " << i / 4;
            }
        }
        EXPECT_LE(worst, slack) << name;
    }
}

// libtiff's own RGBA read, top row first, packed to three bytes a pixel.
std::string libtiffRgb(const std::string& path, uint32_t& w, uint32_t& h) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    EXPECT_TRUE(tif) << path;
    // The function returns a value, so it cannot use ASSERT; it has to leave by hand before the
    // null handle reaches the tag calls.
    if (!tif) return "";
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint32_t> raster(size_t(w) * h);
    // The oriented call is needed because the plain RGBA read puts the bottom row first. The final
    // 0 tells libtiff not to stop at a read error.
    EXPECT_TRUE(TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) << path;
    TIFFClose(tif);
    std::string rgb;
    // libtiff packs red in the lowest byte, then green, blue and alpha, so 0xFF030201 adds the
    // bytes 1, 2, 3. Alpha is dropped to match a 24-bit image.
    for (uint32_t p : raster) rgb += {char(TIFFGetR(p)), char(TIFFGetG(p)), char(TIFFGetB(p))};
    return rgb;
}

// Three-sample files decode to the bytes libtiff's RGBA read gives, whichever way the
// reader takes: strips (the last one short), clipped tiles, flips, LZW, JPEG in YCbCr,
// planes, 16-bit samples.
TEST(Readers, TiffRgbAsLibtiffReadsIt) {
    // The loops below add four orientations in two layouts, giving 5 + 8 = 13 names. The "_rgba"
    // variants stay out because the comparison is for 24-bit images.
    std::vector<std::string> names = {"tiff_rgb.tif", "tiff_rgb_lzw.tif", "tiff_rgb_jpeg.tif",
                                      "tiff_rgb_planar.tif", "tiff_rgb16.tif"};
    // Orientations 5 to 8 libtiff leaves untransposed.
    for (int n = 1; n <= 4; ++n)
        for (const char* suffix : {"", "_tiled"})
            names.push_back("tiff_orient" + std::to_string(n) + suffix + ".tif");
    for (const std::string& name : names) {
        const std::string path = zt::dataPath("images/" + name);
        // Zero to begin with, so that a file libtiff cannot open leaves defined sizes for the
        // checks below.
        uint32_t w = 0, h = 0;
        const std::string theirs = libtiffRgb(path, w, h);
        auto ours = load(path);
        ASSERT_TRUE(ours) << name;
        ASSERT_EQ(ours->width, int(w)) << name;
        ASSERT_EQ(ours->height, int(h)) << name;
        ASSERT_EQ(ours->bitsPerPixel, 24) << name;
        // The asserted sizes and depth make w * h * 3 the length of both buffers, so theirs.size()
        // is a valid length for our data.
        EXPECT_TRUE(std::string(reinterpret_cast<char*>(ours->data), theirs.size()) == theirs)
            << name << ": pixel bytes differ from libtiff's";
    }
}

// Each of the eight orientations, stored as strips, as tiles and with alpha, decodes to
// the upright picture: the one orientation 1 stores as it stands.
class TiffOrientation : public testing::TestWithParam<int> {};
// Each file is checked twice: against its own .expect, then against the orientation 1 file with
// the same suffix. For parameter 1 the second check compares two loads of the same file.
TEST_P(TiffOrientation, DecodesUpright) {
    for (const char* suffix : {"", "_tiled", "_rgba"}) {
        const std::string name = "tiff_orient" + std::to_string(GetParam()) + suffix + ".tif";
        auto img = load(zt::dataPath("images/" + name));
        expectPixels(img.get(), expected(name), name);
        auto upright = load(zt::dataPath(std::string("images/tiff_orient1") + suffix + ".tif"));
        // expectPixels may have returned early on a null image without ending this test, so img is
        // checked again before it is dereferenced.
        ASSERT_TRUE(img && upright) << name;
        ASSERT_EQ(img->width, upright->width) << name;
        ASSERT_EQ(img->height, upright->height) << name;
        EXPECT_EQ(0, memcmp(img->data, upright->data,
                            size_t(img->width) * img->height * img->bitsPerPixel / 8))
            << name;
    }
}
// The end of Range is exclusive, so this runs orientations 1 to 8.
INSTANTIATE_TEST_SUITE_P(AllEight, TiffOrientation, testing::Range(1, 9));

std::string copyToWork(const std::string& fixture, const std::string& as) {
    const std::string path = zt::workDir() + "/" + as;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed out for reading. An existing file of that name is
    // overwritten.
    std::ofstream(path, std::ios::binary) << slurp(zt::dataPath("images/" + fixture));
    return path;
}

// Copies keep the fixture's bytes and change the name alone, so the result depends on the
// extension. Letter case does not matter and the part after the last dot counts, as "a.b.png"
// shows. The expected pixels are looked up under the fixture's own name.
TEST(Readers, ExtensionPicksTheReader) {
    expectPixels(load(copyToWork("jpeg_rgb.jpg", "photo.JPG")).get(), expected("jpeg_rgb.jpg"),
                 "photo.JPG");
    expectPixels(load(copyToWork("png_rgb.png", "a.b.png")).get(), expected("png_rgb.png"),
                 "a.b.png");
    expectPixels(load(copyToWork("tiff_rgb.tif", "x.TiFf")).get(), expected("tiff_rgb.tif"),
                 "x.TiFf");
    // The PNG reader claims x.png and fails; no other reader claims it.
    EXPECT_EQ(load(copyToWork("jpeg_rgb.jpg", "x.png")), nullptr);
    // The bytes are a valid PNG in these three cases, so the refusal must come from a missing,
    // empty or unknown extension and not from the contents.
    EXPECT_EQ(load(copyToWork("png_rgb.png", "image")), nullptr);
    EXPECT_EQ(load(copyToWork("png_rgb.png", "image.")), nullptr);
    EXPECT_EQ(load(copyToWork("png_rgb.png", "image.gif")), nullptr);
    EXPECT_EQ(load(zt::workDir() + "/missing.png"), nullptr);
}

// Every reader returns at once for a foreign extension, and refuses what is no file
// (a FIFO would block an ordinary open, a directory seeks to nonsense).
TEST(Readers, NoFileNoImageAndNoWait) {
    // This array and exts run in parallel: exts[i] is the extension that readers[i] accepts. A new
    // reader needs an entry in both, and the count of 6 in the loop and in the modulo must follow.
    ImageLoader* const readers[] = {&imageLoadJPEG, &imageLoadTIFF, &imageLoadPNG,
                                    &imageLoadTGA,  &imageLoadPPM,  &imageLoadBMP};
    const char* const exts[] = {"jpg", "tif", "png", "tga", "ppm", "bmp"};
    for (int i = 0; i < 6; ++i) {
        const std::string base = zt::workDir() + "/special." + exts[i];
        const std::string fifo = base + ".fifo";
        // A FIFO left by an earlier run would make mkfifo fail because the name exists.
        unlink(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        // The extension is passed as its own argument, so the reader accepts it although the path
        // ends in ".fifo". Nothing here opens the FIFO for writing, so a blocking open for reading
        // would hang the test.
        EXPECT_EQ(readers[i]->load(fifo.c_str(), exts[i]), nullptr) << exts[i];
        const std::string dir = base + ".d";
        // The result is not checked, since a directory left by an earlier run serves just as well.
        mkdir(dir.c_str(), 0755);
        EXPECT_EQ(readers[i]->load(dir.c_str(), exts[i]), nullptr) << exts[i];
        // A device that opens normally and supplies zeros without end, so waiting for the end of
        // the file would not finish.
        EXPECT_EQ(readers[i]->load("/dev/zero", exts[i]), nullptr) << exts[i];
        const std::string good = zt::dataPath("images/png_rgb.png");
        // Gives each reader its neighbour's extension, wrapping from "bmp" to "jpg". The PNG
        // reader gets a real PNG file labelled "tga" and must still refuse it.
        EXPECT_EQ(readers[i]->load(good.c_str(), exts[(i + 1) % 6]), nullptr) << exts[i];
    }
}

TEST(Readers, JpegFromMemoryAsFromFile) {
    for (const char* name : {"jpeg_rgb.jpg", "jpeg_grey.jpeg", "jpeg_progressive.jpg",
                             "jpeg_truncated.jpg", "jpeg_comment.jpg"}) {
        const std::string bytes = slurp(zt::dataPath(std::string("images/") + name));
        // The length is passed explicitly because JPEG data contains zero bytes. The string
        // outlives the call, and the image is owned here.
        std::unique_ptr<Image> img(imageLoadJPEG.loadFromMemory(bytes.data(), bytes.size()));
        expectPixels(img.get(), expected(name), std::string(name) + " from memory");
    }
    // A memory buffer has no extension to turn it away by, so the PNG bytes must be refused for
    // what they contain.
    for (const char* name : {"jpeg_garbage.jpg", "jpeg_header_only.jpg", "png_rgb.png"}) {
        const std::string bytes = slurp(zt::dataPath(std::string("images/") + name));
        EXPECT_EQ(imageLoadJPEG.loadFromMemory(bytes.data(), bytes.size()), nullptr) << name;
    }
    EXPECT_EQ(imageLoadJPEG.loadFromMemory("", 0), nullptr);
}

// A CMYK JPEG, written here with libjpeg (cjpeg cannot make one).
std::string cmykJpeg() {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // Null and 0 make libjpeg allocate and grow the output buffer itself; the caller then has to
    // release it with free.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 8;
    c.image_height = 8;
    // The component count and colour space must be set before jpeg_set_defaults, which picks the
    // colour space of the file from them.
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    // One row is 8 pixels of 4 components, 32 bytes. The largest value is 31 * 8 = 248, so the
    // cast to a byte loses nothing.
    unsigned char row[32];
    for (int i = 0; i < 32; ++i) row[i] = static_cast<unsigned char>(i * 8);
    // jpeg_write_scanlines advances next_scanline, which ends the loop after the same row has been
    // written eight times.
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row;
        jpeg_write_scanlines(&c, &r, 1);
    }
    // Finishing flushes the last data and stores the final pointer and size, so out and size may
    // be read only after this call.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<char*>(out), size);
    // jpeg_destroy_compress does not release the memory destination's buffer. It is freed here,
    // after the bytes have been copied into the string.
    free(out);
    return bytes;
}

// The data is a well-formed JPEG, so the refusal concerns its four-component colour. It is tried
// through the file path and through memory.
TEST(Readers, CmykJpegIsNoImage) {
    const std::string bytes = cmykJpeg();
    const std::string path = zt::workDir() + "/cmyk.jpg";
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(load(path), nullptr);
    EXPECT_EQ(imageLoadJPEG.loadFromMemory(bytes.data(), bytes.size()), nullptr);
}

TEST(Image, ResetAndUnload) {
    Image img;
    EXPECT_EQ(img.data, nullptr);
    img.width = 2;
    img.height = 3;
    img.bitsPerPixel = 8;
    // 2 x 3 pixels at one byte each take 6 bytes. The image takes the buffer over: nothing in this
    // test frees it.
    img.data = static_cast<unsigned char*>(malloc(6));
    // After unloading, the object must look like a newly made one, with the sizes cleared along
    // with the pointer.
    img.unload();
    EXPECT_EQ(img.width, 0);
    EXPECT_EQ(img.height, 0);
    EXPECT_EQ(img.bitsPerPixel, 0);
    EXPECT_EQ(img.data, nullptr);
}

TEST(Image, SizedConstructorZeroesWholeRows) {
    Image grey(_vec<2, int>(3, 2), 8);
    ASSERT_TRUE(grey.data);
    EXPECT_EQ(grey.width, 3);
    EXPECT_EQ(grey.height, 2);
    EXPECT_EQ(grey.bitsPerPixel, 8);
    // 3 x 2 at 8 bits is exactly 6 bytes, without rounding rows up to a multiple of 4.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(grey.data), 6), std::string(6, '\0'));
    // One bit a pixel still gives whole bytes a row: ceil(9 / 8) = 2.
    Image bits(_vec<2, int>(9, 3), 1);
    ASSERT_TRUE(bits.data);
    // Two bytes a row over 3 rows is 6. Packing the 27 bits without a break between rows would
    // need just 4 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bits.data), 6), std::string(6, '\0'));
    // A zero side, a negative side, and 65536 * 65536 = 2^32 pixels, which is above the cap and
    // becomes 0 in 32-bit arithmetic. The constructor must leave an empty image in these cases.
    for (auto size : {_vec<2, int>(0, 4), _vec<2, int>(-1, 4), _vec<2, int>(65536, 65536)}) {
        Image none(size, 32);
        EXPECT_EQ(none.data, nullptr);
        EXPECT_EQ(none.width, 0);
    }
}

// The limit is on the product, 2^28 pixels, and not on one side: 16384 x 16384 and 1 x 2^28 both
// just fit. One column more, 16385 x 16384, is over by 16384 pixels.
TEST(Image, SizeCap) {
    EXPECT_TRUE(imageSizeAllowed(1, 1));
    EXPECT_TRUE(imageSizeAllowed(16384, 16384));
    EXPECT_TRUE(imageSizeAllowed(1, int64_t(1) << 28));
    EXPECT_FALSE(imageSizeAllowed(16385, 16384));
    EXPECT_FALSE(imageSizeAllowed(0, 5));
    EXPECT_FALSE(imageSizeAllowed(5, -1));
    // The product is 2^80. Wrapped to 64 bits it would be 0 and pass a plain upper limit, so the
    // answer cannot rest on that product alone.
    EXPECT_FALSE(imageSizeAllowed(int64_t(1) << 40, int64_t(1) << 40));
}

}  // namespace
