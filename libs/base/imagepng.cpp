// PNG reader over libpng: every colour type comes out as 8-bit grey, grey and alpha, RGB or RGBA.
#include "base/image.h"
#include "base/imagefile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <png.h>

namespace {

// Everything the decoder touches lives here, so it is still valid after libpng jumps
// back on an error.
struct PngJob {
    png_structp png;
    png_infop info;
    png_infop endInfo;
    unsigned char* pixels;
    int width, height, channels;
    const char* why;  // the reason for a failure
};

// Holds no C++ object: libpng's errors longjmp back into this frame.
bool decodePng(PngJob* job, FILE* file) {
    // The version string must be the one of the headers we are built with: libpng
    // refuses any other.
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!job->png) {
        job->why = "failed to alloc png_ptr";
        return false;
    }
    job->info = png_create_info_struct(job->png);
    if (!job->info) {
        job->why = "failed to create info struct";
        return false;
    }
    job->endInfo = png_create_info_struct(job->png);
    if (!job->endInfo) {
        job->why = "failed to create end info struct";
        return false;
    }
    if (setjmp(png_jmpbuf(job->png))) {
        job->why = "png_jmpbuf was hit";
        return false;
    }
    png_init_io(job->png, file);
    png_set_read_status_fn(job->png, nullptr);
    png_read_info(job->png, job->info);
    png_uint_32 w = 0, h = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(job->png, job->info, &w, &h, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job->png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(job->png);
    if (png_get_valid(job->png, job->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(job->png);
    if (bitDepth == 16) png_set_strip_16(job->png);
    if (bitDepth < 8) png_set_packing(job->png);
    const int passes = png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);

    const int channels = png_get_channels(job->png, job->info);
    const size_t rowLength = png_get_rowbytes(job->png, job->info);
    if (!imageSizeAllowed(w, h) || rowLength != static_cast<size_t>(w) * channels) {
        job->why = " failed to alloc imgdata buffer ";
        return false;
    }
    // Each pass of an interlaced file adds its pixels to the rows read so far, so those
    // start from zero; a plain file writes every row whole.
    job->pixels =
        static_cast<unsigned char*>(passes > 1 ? calloc(static_cast<size_t>(h), rowLength)
                                               : malloc(static_cast<size_t>(h) * rowLength));
    if (!job->pixels) {
        job->why = " failed to alloc imgdata buffer ";
        return false;
    }
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y)
            png_read_row(job->png, job->pixels + rowLength * y, nullptr);
    png_free_data(job->png, job->info, PNG_FREE_UNKN, -1);
    png_read_end(job->png, job->endInfo);
    job->width = static_cast<int>(w);
    job->height = static_cast<int>(h);
    job->channels = channels;
    return true;
}

}  // namespace

Image* ImageLoadPNG::load(const char* path, const char* extension) {
    if (strcasecmp(extension, "png") != 0) return nullptr;
    FILE* file = imageOpenFile(path, "rb");
    if (!file) return nullptr;  // couldn't open file
    PngJob* job = static_cast<PngJob*>(calloc(1, sizeof(PngJob)));
    Image* img = nullptr;
    if (job && decodePng(job, file)) {
        img = imageAdopt(job->width, job->height, 8 * job->channels, job->pixels);
        job->pixels = nullptr;
    }
    if (job) {
        if (job->png)
            png_destroy_read_struct(&job->png, job->info ? &job->info : nullptr,
                                    job->endInfo ? &job->endInfo : nullptr);
        free(job->pixels);
        free(job);
    }
    fclose(file);
    return img;
}
