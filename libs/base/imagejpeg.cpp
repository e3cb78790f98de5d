// JPEG reader over libjpeg's 6b interface, from a file or from memory.
#include "base/image.h"
#include "base/imagefile.h"

#include <cassert>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// libjpeg's own error exit ends the process; print its message and come back instead.
void my_error_exit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Source manager over a block of memory, refilled 4096 bytes at a time.
struct JpegMemMethods {
    jpeg_source_mgr pub;
    const char* data;
    unsigned long size;
    unsigned long pos;
    JOCTET* buffer;
    boolean startOfFile;
};
const size_t jpegMemBufferSize = 4096;

void memInitSource(j_decompress_ptr cinfo) {
    JpegMemMethods* src = reinterpret_cast<JpegMemMethods*>(cinfo->src);
    src->pos = 0;
    src->startOfFile = TRUE;
}

boolean memFillInputBuffer(j_decompress_ptr cinfo) {
    JpegMemMethods* src = reinterpret_cast<JpegMemMethods*>(cinfo->src);
    assert(src->pos <= src->size && "nbytes >= 0");
    size_t nbytes = src->size - src->pos;
    if (nbytes == 0) {
        if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // Like libjpeg's file source: a cut-off image ends as if it were complete.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        nbytes = 2;
    } else {
        if (nbytes > jpegMemBufferSize) nbytes = jpegMemBufferSize;
        memcpy(src->buffer, src->data + src->pos, nbytes);
        src->pos += nbytes;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = nbytes;
    src->startOfFile = FALSE;
    return TRUE;
}

void memSkipInputData(j_decompress_ptr cinfo, long n) {
    if (n <= 0) return;
    JpegMemMethods* src = reinterpret_cast<JpegMemMethods*>(cinfo->src);
    size_t skip = static_cast<size_t>(n);
    if (skip <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += skip;
        src->pub.bytes_in_buffer -= skip;
        return;
    }
    skip -= src->pub.bytes_in_buffer;
    src->pub.next_input_byte += src->pub.bytes_in_buffer;
    src->pub.bytes_in_buffer = 0;
    const size_t left = src->size - src->pos;
    src->pos += skip < left ? skip : left;
}

void memTermSource(j_decompress_ptr) {}

void attachMemorySource(j_decompress_ptr cinfo, const char* data, unsigned long size) {
    JpegMemMethods* src = static_cast<JpegMemMethods*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT,
                                   sizeof(JpegMemMethods)));
    src->buffer =
        static_cast<JOCTET*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo),
                                                        JPOOL_PERMANENT, jpegMemBufferSize));
    src->data = data;
    src->size = size;
    src->pos = 0;
    src->startOfFile = TRUE;
    src->pub.init_source = memInitSource;
    src->pub.fill_input_buffer = memFillInputBuffer;
    src->pub.skip_input_data = memSkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = memTermSource;
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
    cinfo->src = &src->pub;
}

// Everything the decoder touches lives here, in memory, so that it is still valid
// after libjpeg jumps back on an error.
struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    bool created;
    unsigned char* pixels;
    int width, height, components;
    const char* why;  // the reason for a failure
};

// Holds no C++ object: libjpeg's errors longjmp back into this frame.
bool decodeJpeg(JpegJob* job, FILE* file, const char* data, unsigned long size) {
    job->cinfo.err = jpeg_std_error(&job->err.pub);
    job->err.pub.error_exit = my_error_exit;
    if (setjmp(job->err.jump)) {
        job->why = "jpeg error was hit";
        return false;
    }
    jpeg_create_decompress(&job->cinfo);
    job->created = true;
    if (file)
        jpeg_stdio_src(&job->cinfo, file);
    else
        attachMemorySource(&job->cinfo, data, size);
    jpeg_read_header(&job->cinfo, TRUE);
    // The size is checked before decompression starts: a multi-scan file makes libjpeg
    // allocate a buffer for the whole image at that point.
    jpeg_calc_output_dimensions(&job->cinfo);
    const int64_t w = job->cinfo.output_width, h = job->cinfo.output_height;
    if (!imageSizeAllowed(w, h)) {
        job->why = " failed to alloc imgdata buffer ";
        return false;
    }
    jpeg_start_decompress(&job->cinfo);

    // The default output of a CMYK or YCCK file has four channels that are no RGBA.
    const int components = job->cinfo.output_components;
    if (components != 1 && components != 3) {
        job->why = "unsupported jpeg colour space";
        return false;
    }
    const size_t rowLength = static_cast<size_t>(w) * components;
    job->pixels = static_cast<unsigned char*>(malloc(rowLength * static_cast<size_t>(h)));
    if (!job->pixels) {
        job->why = " failed to alloc imgdata buffer ";
        return false;
    }
    // Rows go straight to their place in the image; a cut-off file still delivers
    // every row, filled in by libjpeg.
    while (job->cinfo.output_scanline < job->cinfo.output_height) {
        JSAMPROW row = job->pixels + rowLength * job->cinfo.output_scanline;
        if (jpeg_read_scanlines(&job->cinfo, &row, 1) != 1) {
            job->why = "jpeg error was hit";
            return false;
        }
    }
    jpeg_finish_decompress(&job->cinfo);
    job->width = static_cast<int>(w);
    job->height = static_cast<int>(h);
    job->components = components;
    return true;
}

Image* runJpeg(FILE* file, const char* data, unsigned long size) {
    JpegJob* job = static_cast<JpegJob*>(calloc(1, sizeof(JpegJob)));
    if (!job) return nullptr;
    Image* img = nullptr;
    if (decodeJpeg(job, file, data, size)) {
        img = imageAdopt(job->width, job->height, 8 * job->components, job->pixels);
        job->pixels = nullptr;
    }
    if (job->created) jpeg_destroy_decompress(&job->cinfo);
    free(job->pixels);
    free(job);
    return img;
}

}  // namespace

Image* ImageLoadJPEG::load(const char* path, const char* extension) {
    if (strcasecmp(extension, "jpg") != 0 && strcasecmp(extension, "jpeg") != 0) return nullptr;
    FILE* file = imageOpenFile(path, "rb");
    if (!file) return nullptr;  // couldn't open file
    Image* img = runJpeg(file, nullptr, 0);
    fclose(file);
    return img;
}

Image* ImageLoadJPEG::loadFromMemory(const char* data, unsigned long size) {
    return runJpeg(nullptr, data, size);
}
