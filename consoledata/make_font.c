/* Renders the console font: a 256 x 256 RGBA PNG of 16 x 16 glyph cells.
 * Cell (column c % 16, row c / 16 - 2) holds character code c, so row 0 is codes 32..47;
 * codes 32..126 are ASCII, 160..255 Latin-1, the rest stay empty. Every pixel is white and
 * the glyph's coverage is its alpha, so mipmapped and blended text has no dark fringe.
 *
 *   make_font FONT.ttf OUT.png
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { CELL = 16, GRID = 16, SIZE = CELL * GRID };

static unsigned char alpha[SIZE][SIZE];

static int drawable(int code) {
    return (code >= 32 && code <= 126) || (code >= 160 && code <= 255);
}

/* Copies one rendered glyph into its cell, clipped to the cell so that no glyph bleeds
 * into a neighbour (the quads sample whole cells). */
static void blit(const FT_Bitmap* bm, int cellX, int cellY, int left, int top) {
    for (unsigned int r = 0; r < bm->rows; ++r) {
        int y = top + (int)r;
        if (y < 0 || y >= CELL) continue;
        const unsigned char* src = bm->buffer + (long)r * bm->pitch;
        for (unsigned int c = 0; c < bm->width; ++c) {
            int x = left + (int)c;
            if (x < 0 || x >= CELL) continue;
            unsigned char* dst = &alpha[cellY + y][cellX + x];
            if (src[c] > *dst) *dst = src[c];
        }
    }
}

static int writePng(const char* path) {
    FILE* f = fopen(path, "wb");
    if (!f) { perror(path); return 1; }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        fprintf(stderr, "%s: PNG write failed\n", path);
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return 1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, SIZE, SIZE, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    static unsigned char row[SIZE * 4];
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = alpha[y][x];
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s FONT.ttf OUT.png\n", argv[0]);
        return 2;
    }
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[1], 0, &face)) {
        fprintf(stderr, "%s: cannot open font\n", argv[1]);
        return 1;
    }
    /* A monospaced advance is about 0.6 em while a line is about 1.2 em, so at one size the
     * glyphs would fill only half of a square cell: the face is stretched horizontally until
     * an advance nearly fills the cell, and sized vertically so a line fits its height. */
    if (FT_Set_Char_Size(face, 22 * 64, 14 * 64, 72, 72)) {
        fprintf(stderr, "%s: cannot size font\n", argv[1]);
        return 1;
    }
    const FT_Size_Metrics* m = &face->size->metrics;
    int ascent = (int)(m->ascender >> 6);
    int descent = (int)((-m->descender) >> 6);
    int baseline = ascent + (CELL - ascent - descent) / 2;

    for (int code = 32; code < 256; ++code) {
        if (!drawable(code)) continue;
        FT_UInt gi = FT_Get_Char_Index(face, (FT_ULong)code);
        if (!gi || FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        FT_GlyphSlot g = face->glyph;
        int advance = (int)(g->advance.x >> 6);
        int origin = (CELL - advance) / 2;
        int cellX = (code % GRID) * CELL;
        int cellY = (code / GRID - 2) * CELL;
        blit(&g->bitmap, cellX, cellY, origin + g->bitmap_left, baseline - g->bitmap_top);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return writePng(argv[2]);
}
