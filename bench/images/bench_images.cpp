// Decode speed of the image readers against the libraries called directly, stb_image
// and a plain strtol tokeniser, measured side by side on the same files in one run.
// Prints one line a format with the speed ratio (theirs / ours in time: above 1 is faster),
// after checking that both gave the same bytes, then one GOAL line a format.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <stb/stb_image.h>

#include "base/image.h"

namespace {

// Encodes one computed picture into eight temporary files, then times two decoders on each:
// imageSystem.load and a reader written here straight on a library or on strtol. Every case is an
// entry in a table in main, which holds the path, the reference reader, the number of output bytes
// to compare and the ratio to reach. Both sides run once a round in alternating order, their
// results are compared outside the timed part, and the medians give the ratio. The writers and
// readers share the sizes W, H, PW and PH as well as the header layouts, so these must change
// together.
const int W = 2048, H = 2048;

// A picture with smooth areas and detail, so the codecs do real work.
unsigned char pixel(int x, int y, int c) {
    return static_cast<unsigned char>((x * (c + 1) + y * (3 - c)) / 8 +
                                      ((x * 7 + y * 13 + c) % 23) * 3);
}

// Samples are interleaved and the top row comes first. The writers below expect this layout, and
// those for bottom-up formats flip it themselves.
std::vector<unsigned char> picture(int w, int h, int channels) {
    std::vector<unsigned char> p(size_t(w) * h * channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                p[(size_t(y) * w + x) * channels + c] = pixel(x, y, c);
    return p;
}

void writeJpeg(const std::string& path, const std::vector<unsigned char>& rgb) {
    FILE* f = fopen(path.c_str(), "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which already reports its
    // errors through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = W;
    c.image_height = H;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set first. They also choose a quality of
    // their own, so jpeg_set_quality has to follow.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline, which serves both as the loop counter and as
    // the index of the source row.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&rgb[size_t(c.next_scanline) * W * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
}

void writePng(const std::string& path, const std::vector<unsigned char>& rgb) {
    FILE* f = fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < H; ++y) png_write_row(png, &rgb[size_t(y) * W * 3]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    fclose(f);
}

void writeTiff(const std::string& path, const std::vector<unsigned char>& pixels, int compression,
               int samples = 3) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, W);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, H);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    if (samples == 4) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
    for (int y = 0; y < H; ++y)
        TIFFWriteScanline(t, const_cast<unsigned char*>(&pixels[size_t(y) * W * samples]), y, 0);
    TIFFClose(t);
}

// The body may be null when n is 0, as for the PPM, whose whole content is passed as the head.
void writeFile(const std::string& path, const std::string& head, const unsigned char* body, size_t n) {
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(head.data(), 1, head.size(), f);
    fwrite(body, 1, n, f);
    fclose(f);
}

void writeTga(const std::string& path, const std::vector<unsigned char>& rgb) {
    // Type 2 is uncompressed true colour. The bytes left at zero mean no ID field, no colour map
    // and an origin at the bottom left, which is why the rows are flipped below.
    unsigned char h[18] = {0, 0, 2};
    // Width and height are 16-bit little endian: 2048 becomes the bytes 0 and 8.
    h[12] = W & 255, h[13] = W >> 8, h[14] = H & 255, h[15] = H >> 8, h[16] = 24;
    std::vector<unsigned char> body(rgb.size());
    for (int y = 0; y < H; ++y)  // bottom row first, blue green red
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                body[(size_t(H - 1 - y) * W + x) * 3 + c] = rgb[(size_t(y) * W + x) * 3 + 2 - c];
    writeFile(path, std::string(reinterpret_cast<char*>(h), 18), body.data(), body.size());
}

void writeBmp(const std::string& path, const std::vector<unsigned char>& rgb) {
    const uint32_t size = 54 + uint32_t(rgb.size());
    unsigned char h[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = (v >> (8 * i)) & 255;
    };
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, W);
    put32(22, H);
    h[26] = 1;
    h[28] = 24;
    put32(34, uint32_t(rgb.size()));
    std::vector<unsigned char> body(rgb.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                body[(size_t(H - 1 - y) * W + x) * 3 + c] = rgb[(size_t(y) * W + x) * 3 + 2 - c];
    writeFile(path, std::string(reinterpret_cast<char*>(h), 54), body.data(), body.size());
}

const int PW = 1024, PH = 1024;  // plain PPM is ten times the size of its pixels

void writePpm(const std::string& path, const std::vector<unsigned char>& rgb) {
    // The header is exactly four lines, comment included. strtolPpm skips it by counting newlines,
    // so a line added here has to be counted there too.
    std::string text = "P3\n# bench\n" + std::to_string(PW) + " " + std::to_string(PH) + "\n255\n";
    // Takes the first PW * PH * 3 bytes of the larger picture as one run, not a crop of it: each
    // PPM row is half a row of the source.
    for (size_t i = 0; i < size_t(PW) * PH * 3; ++i) {
        text += std::to_string(rgb[i]);
        text += (i % 15 == 14) ? '\n' : ' ';
    }
    writeFile(path, text, nullptr, 0);
}

// ---- the libraries called directly, each producing what our reader produces

unsigned char* directJpeg(const char* path) {
    FILE* f = fopen(path, "rb");
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    jpeg_read_header(&c, TRUE);
    jpeg_start_decompress(&c);
    // The output dimensions are final only after jpeg_start_decompress, so the buffer is sized
    // here and not after the header is read.
    const size_t row = size_t(c.output_width) * c.output_components;
    // Each of these readers returns a block from the malloc family, because main releases the
    // result with free.
    unsigned char* out = static_cast<unsigned char*>(malloc(row * c.output_height));
    while (c.output_scanline < c.output_height) {
        JSAMPROW r = out + row * c.output_scanline;
        jpeg_read_scanlines(&c, &r, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    fclose(f);
    return out;
}

unsigned char* directPng(const char* path) {
    FILE* f = fopen(path, "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_read_update_info(png, info);
    const size_t row = png_get_rowbytes(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    unsigned char* out = static_cast<unsigned char*>(malloc(row * h));
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out + row * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return out;
}

// Premultiplied colour back to straight: times 255 over alpha, rounded, at most 255;
// alpha 0 and 255 leave the pixel alone.
void unpremultiplyRgba(unsigned char* p, size_t bytes) {
    for (size_t i = 0; i < bytes; i += 4) {
        const unsigned a = p[i + 3];
        if (a != 0 && a != 255)
            for (int c = 0; c < 3; ++c)
                p[i + c] = static_cast<unsigned char>(std::min(255u, (p[i + c] * 255u + a / 2) / a));
    }
}

// libtiff premultiplies unassociated alpha through a table of (v * a + 127) / 255.
// Colour that comes back from that unchanged after the division above: the picture is
// made of such colour, so libtiff's premultiplied read, divided back, must equal ours.
unsigned char straightThroughPremultiplied(unsigned char v, unsigned char a) {
    unsigned char px[4] = {static_cast<unsigned char>((v * a + 127) / 255), 0, 0, a};
    unpremultiplyRgba(px, 4);
    return px[0];
}

// libtiff's four bytes a pixel packed to three, in place.
void compactRgba(unsigned char* p, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) memmove(p + i * 3, p + i * 4, 3);
}

unsigned char* directTiff(const char* path) {
    TIFF* t = TIFFOpen(path, "r");
    uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    uint32_t* out = static_cast<uint32_t*>(malloc(size_t(w) * h * 4));
    // The plain TIFFReadRGBAImage puts the bottom row first, so the top-left orientation is asked
    // for. Each pixel is a packed 32-bit value whose bytes lie in the order R, G, B, A on a
    // little-endian machine, which the comparison of the RGBA case relies on.
    TIFFReadRGBAImageOriented(t, w, h, out, ORIENTATION_TOPLEFT, 0);
    TIFFClose(t);
    return reinterpret_cast<unsigned char*>(out);
}

unsigned char* stb(const char* path) {
    int w, h, n;
    return stbi_load(path, &w, &h, &n, 0);
}

// Reads the file, skips the header's four lines, then strtol over the samples.
unsigned char* strtolPpm(const char* path) {
    FILE* f = fopen(path, "rb");
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* text = static_cast<char*>(malloc(size + 1));
    size_t got = fread(text, 1, size, f);
    text[got] = 0;
    fclose(f);
    char* p = text;
    for (int line = 0; line < 4; ++line) p = strchr(p, '\n') + 1;
    const size_t n = size_t(PW) * PH * 3;
    unsigned char* out = static_cast<unsigned char*>(calloc(n, 1));
    for (size_t i = 0; i < n; ++i) {
        char* end;
        const long v = strtol(p, &end, 10);
        if (end == p) break;
        out[i] = static_cast<unsigned char>(v);
        p = end;
    }
    free(text);
    return out;
}

double seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Case {
    const char* label;
    const char* goalName;
    const char* them;
    std::string path;
    std::function<unsigned char*(const char*)> theirs;
    size_t bytes;  // of the output both must agree on
    double goal;
    // Brings their output to our layout, outside the timed span (libtiff's RGBA raster
    // compacted to RGB or divided back to straight colour); none: it is already ours.
    std::function<void(unsigned char*)> toOurs;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    char dirTemplate[] = "/tmp/zelvo-bench-images-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    const auto rgb = picture(W, H, 3);
    writeJpeg(dir + "/a.jpg", rgb);
    writePng(dir + "/a.png", rgb);
    writeTiff(dir + "/a.tif", rgb, COMPRESSION_NONE);
    writeTiff(dir + "/lzw.tif", rgb, COMPRESSION_LZW);
    {
        // Unassociated alpha over the whole range, mostly partial, with colour that
        // survives libtiff's premultiplication and the division back.
        auto rgba = picture(W, H, 4);
        size_t partial = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const unsigned char a = rgba[i + 3];
            partial += a != 0 && a != 255;
            for (int c = 0; c < 3; ++c) rgba[i + c] = straightThroughPremultiplied(rgba[i + c], a);
        }
        printf("RGBA fixture: %.1f%% of pixels with partial alpha\n",
               100.0 * partial / (size_t(W) * H));
        writeTiff(dir + "/rgba.tif", rgba, COMPRESSION_NONE, 4);
    }
    writeTga(dir + "/a.tga", rgb);
    writeBmp(dir + "/a.bmp", rgb);
    writePpm(dir + "/a.ppm", rgb);
    imageSystem.init();

    const size_t rgbBytes = size_t(W) * H * 3;
    // libtiff gives RGBA, premultiplied where the file's alpha is not.
    const auto compacted = [](unsigned char* p) { compactRgba(p, size_t(W) * H); };
    const auto straight = [](unsigned char* p) { unpremultiplyRgba(p, size_t(W) * H * 4); };
    std::vector<Case> cases = {
        {"JPEG 2048x2048 RGB q90", "jpeg_rgb", "libjpeg", dir + "/a.jpg", directJpeg, rgbBytes, 0.95, {}},
        {"PNG 2048x2048 RGB", "png_rgb", "libpng", dir + "/a.png", directPng, rgbBytes, 0.95, {}},
        {"TIFF 2048x2048 RGB raw", "tiff_rgb_raw", "libtiff", dir + "/a.tif", directTiff, rgbBytes,
         0.95, compacted},
        {"TIFF 2048x2048 RGBA unas", "tiff_rgba_unassociated", "libtiff", dir + "/rgba.tif",
         directTiff, size_t(W) * H * 4, 0.95, straight},
        {"TIFF 2048x2048 RGB LZW", "tiff_rgb_lzw", "libtiff", dir + "/lzw.tif", directTiff,
         rgbBytes, 0.95, compacted},
        {"TGA 2048x2048 24-bit", "tga_24bit", "stb_image", dir + "/a.tga", stb, rgbBytes, 1.0, {}},
        {"BMP 2048x2048 24-bit", "bmp_24bit", "stb_image", dir + "/a.bmp", stb, rgbBytes, 1.0, {}},
        {"PPM P3 1024x1024", "ppm_p3", "strtol", dir + "/a.ppm", strtolPpm, size_t(PW) * PH * 3, 0.9, {}},
    };
    printf("%-24s %10s %10s %-10s %7s %s\n", "file", "ours ms", "theirs ms", "theirs", "ratio",
           "goal");
    int missed = 0;
    std::vector<double> ratios;
    std::vector<bool> sames;
    for (Case& c : cases) {
        std::vector<double> ours, theirs;
        bool same = true;
        for (int r = 0; r < rounds; ++r) {
            Image* img = nullptr;
            unsigned char* other = nullptr;
            // Alternate which goes first, so neither always finds the file cache warm.
            auto runOurs = [&] {
                ours.push_back(seconds([&] { img = imageSystem.load(c.path.c_str()); }));
            };
            auto runTheirs = [&] {
                theirs.push_back(seconds([&] { other = c.theirs(c.path.c_str()); }));
            };
            if (r % 2) {
                runOurs();
                runTheirs();
            } else {
                runTheirs();
                runOurs();
            }
            if (other && c.toOurs) c.toOurs(other);
            if (!img || !other || memcmp(img->data, other, c.bytes) != 0) same = false;
            delete img;
            free(other);
        }
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        const double o = ours[ours.size() / 2], t = theirs[theirs.size() / 2];
        const double ratio = t / o;
        ratios.push_back(ratio);
        sames.push_back(same);
        if (ratio < c.goal || !same) ++missed;
        printf("%-24s %10.2f %10.2f %-10s %7.3f >= %.2f%s%s\n", c.label, o * 1e3, t * 1e3, c.them,
               ratio, c.goal, ratio < c.goal || !same ? "  MISSED" : "",
               same ? "" : "  (outputs differ!)");
    }
    for (const char* f :
         {"a.jpg", "a.png", "a.tif", "lzw.tif", "rgba.tif", "a.tga", "a.bmp", "a.ppm"})
        unlink((dir + "/" + f).c_str());
    rmdir(dir.c_str());
    printf("ratio = their median time / our median time over %d rounds; %d goal(s) missed\n",
           rounds, missed);
    // A goal is met only by output that matched theirs byte for byte in every round.
    for (size_t i = 0; i < cases.size(); ++i)
        printf("GOAL %s %.3f >= %.2f %s\n", cases[i].goalName, ratios[i], cases[i].goal,
               ratios[i] >= cases[i].goal && sames[i] ? "met" : "missed");
    return 0;
}
