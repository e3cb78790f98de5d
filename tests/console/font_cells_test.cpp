// The shipped console font keeps every glyph inside its cell with two blank rows above and
// below: a GUI text widget is one cell high and its border runs along the cell's edges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/image.h"

namespace {

enum { cell = 16, margin = 2 };

TEST(ConsoleFontCells, GlyphsLeaveTwoRowsBlankAtTopAndBottom) {
    const char* src = std::getenv("ZELVO_SOURCE_DIR");
    std::string path = std::string(src ? src : ".") + "/consoledata/font.png";
    std::unique_ptr<Image> img(imageLoadPNG.load(path.c_str(), "png"));
    ASSERT_TRUE(img) << path;
    ASSERT_EQ(img->width, 16 * cell);
    ASSERT_EQ(img->height, 16 * cell);
    ASSERT_EQ(img->bitsPerPixel, 32);
    // Ink as the GUI measures it: red and alpha both non-zero.
    auto ink = [&](int x, int y) {
        const unsigned char* p = img->data + (size_t(y) * img->width + x) * 4;
        return p[0] != 0 && p[3] != 0;
    };
    for (int code = 33; code < 256; ++code) {
        SCOPED_TRACE(code);
        int x0 = (code % 16) * cell, y0 = (code / 16 - 2) * cell;
        int inside = 0, outside = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                bool edgeRow = y < margin || y >= cell - margin;
                (edgeRow ? outside : inside) += ink(x0 + x, y0 + y);
            }
        EXPECT_GT(inside, 0) << "every cell but the blank holds a glyph or a box";
        EXPECT_EQ(outside, 0) << "ink in the two top or bottom rows";
    }
}

}  // namespace
