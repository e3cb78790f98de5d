/* Renders the console font: a 256 x 256 RGBA PNG of 16 x 16 glyph cells.
 * Cell (column c % 16, row c / 16 - 2) holds character code c, so row 0 is codes 32..47;
 * codes 32..126 are ASCII, 160..255 Latin-1. Every pixel is white and the glyph's coverage
 * is its alpha, so mipmapped and blended text has no dark fringe.
 *
 * The GUI measures each glyph's width from the pixels lit in its cell, so no cell but the
 * blank's (which the GUI never measures) may stay empty: an empty cell would measure a
 * negative width. A code without a glyph (127..159, and any the face lacks) shows a box,
 * and a glyph that draws nothing (the no-break space) gets a run of nearly transparent
 * pixels as wide as the blank measures.
 *
 * A GUI text widget is one cell high and its border runs along the cell's edges, so every
 * glyph keeps MARGIN rows blank at the top and at the bottom of its cell: the face is sized
 * so that the tallest accented capital and the deepest descender fit between them.
 *
 *   make_font FONT.ttf OUT.png
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { CELL = 16, GRID = 16, SIZE = CELL * GRID, MARGIN = 2 };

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

/* The outline of a box in a cell, for codes without a glyph. */
static void drawBox(int cellX, int cellY) {
    enum { X0 = 3, X1 = 12, Y0 = 3, Y1 = 12 };
    for (int x = X0; x <= X1; ++x) {
        alpha[cellY + Y0][cellX + x] = 255;
        alpha[cellY + Y1][cellX + x] = 255;
    }
    for (int y = Y0; y <= Y1; ++y) {
        alpha[cellY + y][cellX + X0] = 255;
        alpha[cellY + y][cellX + X1] = 255;
    }
}

/* Whether a cell holds any covered pixel. */
static int cellLit(int cellX, int cellY) {
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < CELL; ++x)
            if (alpha[cellY + y][cellX + x]) return 1;
    return 0;
}

/* Columns 0..7 of one row at the lowest coverage: the GUI measures them, with its margins,
 * as 9 pixels, the width it gives the blank; drawn, they cannot be seen. */
static void markBlankWidth(int cellX, int cellY, int row) {
    for (int x = 0; x < 8; ++x) alpha[cellY + row][cellX + x] = 1;
}

static int writePng(const char* path) {
    FILE* f = fopen(path, "wb");
    if (!f) {
        perror(path);
        return 1;
    }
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

/* The extent, in rows relative to the baseline (down is positive), that the rendered
 * glyphs of the drawable codes cover at the face's current size: rows top to bottom - 1.
 * Returns 0 when none renders. */
static int inkRows(FT_Face face, int* top, int* bottom) {
    int any = 0;
    for (int code = 33; code < 256; ++code) {
        FT_UInt gi = drawable(code) ? FT_Get_Char_Index(face, (FT_ULong)code) : 0;
        if (!gi || FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        const FT_GlyphSlot g = face->glyph;
        if (g->bitmap.rows == 0 || g->bitmap.width == 0) continue;
        int t = -g->bitmap_top, b = -g->bitmap_top + (int)g->bitmap.rows;
        if (!any || t < *top) *top = t;
        if (!any || b > *bottom) *bottom = b;
        any = 1;
    }
    return any;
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
     * glyphs would fill only half of a square cell: the face is stretched horizontally by
     * STRETCH, so an advance nearly fills the cell. The height is the largest (in quarter
     * pixels) at which every glyph's rendered rows fit the cell less its margins. */
    const double STRETCH = 22.0 / 14.0;
    int top = 0, bottom = 0, height = 0;
    for (int h = 14 * 64; h >= 4 * 64; h -= 16) {
        if (FT_Set_Char_Size(face, (FT_F26Dot6)(h * STRETCH), h, 72, 72)) {
            fprintf(stderr, "%s: cannot size font\n", argv[1]);
            return 1;
        }
        if (!inkRows(face, &top, &bottom)) {
            fprintf(stderr, "%s: no glyph renders\n", argv[1]);
            return 1;
        }
        if (bottom - top <= CELL - 2 * MARGIN) {
            height = h;
            break;
        }
    }
    if (!height) {
        fprintf(stderr, "%s: glyphs do not fit a cell\n", argv[1]);
        return 1;
    }
    /* The rows the glyphs cover, relative to the baseline, centred between the margins. */
    int baseline = MARGIN + (CELL - 2 * MARGIN - (bottom - top)) / 2 - top;
    printf("face %.2f pixels high, ink in rows %d to %d, baseline below row %d\n", height / 64.0,
           baseline + top, baseline + bottom - 1, baseline - 1);

    for (int code = 32; code < 256; ++code) {
        int cellX = (code % GRID) * CELL;
        int cellY = (code / GRID - 2) * CELL;
        FT_UInt gi = drawable(code) ? FT_Get_Char_Index(face, (FT_ULong)code) : 0;
        if (!gi || FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
            drawBox(cellX, cellY);
            continue;
        }
        FT_GlyphSlot g = face->glyph;
        int advance = (int)(g->advance.x >> 6);
        int origin = (CELL - advance) / 2;
        blit(&g->bitmap, cellX, cellY, origin + g->bitmap_left, baseline - g->bitmap_top);
        if (code != ' ' && !cellLit(cellX, cellY))
            markBlankWidth(cellX, cellY, baseline < CELL ? baseline : CELL - 1);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return writePng(argv[2]);
}
