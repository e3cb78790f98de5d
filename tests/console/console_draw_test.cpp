// What the console draws, read back from the window before the frame is presented: glyphs
// from the font's cells, plain quads without a font, the row layout of the scroll-back and
// the drop animations.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../base/engine_frames.h"
#include "base/console.h"
#include "base/cvar.h"
#include "base/image.h"

namespace {
zt::ManualTimer testClock;
int W = 0, H = 0;     // window size in pixels
const int cell = 16;  // the tests size the console so that a cell is 16 x 16 pixels

bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in.good() && out.good();
}

std::string fontSource() {
    const char* src = std::getenv("ZELVO_SOURCE_DIR");
    return std::string(src ? src : ".") + "/consoledata/font.png";
}

class Engine : public ::testing::Environment {
public:
    void SetUp() override {
        // The first candidate of the font search: "font.png" in the working directory.
        ASSERT_TRUE(copyFile(fontSource(), "font.png"));
        zt::startEngine();
        timer.setImp(&testClock);
        zt::frame();  // the display size is known from the first frame
        W = disp.getSize()[0];
        H = disp.getSize()[1];
    }
    void TearDown() override {
        base.shutdown();
        sys.shutdown();
    }
};
::testing::Environment* const engine = ::testing::AddGlobalTestEnvironment(new Engine);

class ConsoleDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(W % cell, 0);
        ASSERT_EQ(H % cell, 0);
        con.width = W / cell;
        con.height = H / cell;
        con.droptype = 0;
        con.dropStyle = 0;
        con.droptime = 0.5;
        con.dropStart = -100.0;
        con.visible = true;
        con.idleVisible = false;
        con.clearInput();
        memset(con.text, 0, sizeof con.text);
        pixels.assign((size_t)W * H * 4, 0);
    }

    void setInput(const char* s) {
        con.clearInput();
        for (const char* p = s; *p; ++p) con.addToInput(*p);
    }

    // Clears to black, lets the console draw, reads the back buffer.
    void draw() {
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        con.display();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    // Red of the pixel at (x, y) counted from the top-left corner of the window.
    int red(int x, int y) const { return pixels[((size_t)(H - 1 - y) * W + x) * 4]; }

    // Pixels of cell (column, row) brighter than the background.
    int litInCell(int col, int row) const {
        int n = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                if (red(col * cell + x, row * cell + y) > 8) ++n;
        return n;
    }

    // The columns of a row that show anything.
    std::string rowPattern(int row, int cols) const {
        std::string s;
        for (int c = 0; c < cols; ++c) s += litInCell(c, row) ? '#' : '.';
        return s;
    }

    std::vector<unsigned char> pixels;
};
}

TEST_F(ConsoleDraw, TheFontWasFoundInTheWorkingDirectory) {
    EXPECT_NE(con.font.id, 0u);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "start-up disables the target after loading";
}

TEST_F(ConsoleDraw, AGlyphLightsThePixelsItsFontCellHas) {
    ASSERT_NE(con.font.id, 0u);
    Image* font = imageSystem.load(fontSource().c_str());
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->bitsPerPixel, 32);
    ASSERT_EQ(font->width, 256);
    const char* line = "Hg@~";
    setInput(line);
    draw();
    const int row = con.height - 1;
    std::string glyphs = std::string("]") + line;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        int code = (unsigned char)glyphs[i];
        int fx = (code % 16) * 16, fy = (code / 16 - 2) * 16;
        int lit = 0, mismatches = 0;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                int alpha = font->data[((size_t)(fy + y) * 256 + fx + x) * 4 + 3];
                // White at three quarters of the glyph's coverage, over black.
                int want = alpha * 3 / 4;
                int got = red((int)i * cell + x, row * cell + y);
                if (got > 8) ++lit;
                if (std::abs(got - want) > 3) ++mismatches;
            }
        }
        SCOPED_TRACE(glyphs[i]);
        EXPECT_GT(lit, 10);
        EXPECT_EQ(mismatches, 0);
    }
    delete font;
    EXPECT_EQ(rowPattern(row, 8), "#####...");
    EXPECT_EQ(litInCell(0, row - 1), 0) << "an empty scroll-back draws nothing";
}

TEST_F(ConsoleDraw, WithoutAFontEachCharacterIsAPlainQuad) {
    Texture saved = con.font;
    con.font.id = 0;
    setInput("a b");
    draw();
    const int row = con.height - 1;
    EXPECT_EQ(rowPattern(row, 6), "####..") << "the blank is a quad too";
    EXPECT_EQ(litInCell(1, row), cell * cell);
    EXPECT_NEAR(red(cell + 5, row * cell + 5), 191, 2);
    con.font = saved;
}

TEST_F(ConsoleDraw, ScrollBackRowsRunUpwardAndLongLinesWrapFromTheirEnd) {
    Texture saved = con.font;
    con.font.id = 0;
    const int w = con.width;
    std::string longLine(w + 5, 'x');
    std::string text = "ab\n\n\x01\n" + longLine +
                       "\n\tc\xe9"
                       "de\n";
    con.addString(text.c_str());
    draw();
    const int r = con.height - 1;
    EXPECT_EQ(rowPattern(r, 3), "#..");                    // "]"
    EXPECT_EQ(rowPattern(r - 1, 4), "##..");               // "de": the code 233 broke the line
    EXPECT_EQ(rowPattern(r - 2, 4), "##..");               // TAB is a glyph, then "c"
    EXPECT_EQ(rowPattern(r - 3, w), std::string(w, '#'));  // the last w characters
    EXPECT_EQ(rowPattern(r - 4, 7), "#####..");            // the remainder first
    EXPECT_EQ(rowPattern(r - 5, 4), "##..") << "empty lines and control runs take no row";
    EXPECT_EQ(rowPattern(r - 6, 4), "....");

    // Hidden but idle-visible: the input line sits at row idledrop with the text above it.
    con.visible = false;
    con.idleVisible = true;
    con.idledrop = 4;
    draw();
    EXPECT_EQ(rowPattern(4, 3), "#..");
    EXPECT_EQ(rowPattern(3, 4), "##..");
    EXPECT_EQ(rowPattern(5, 4), "....");
    con.idleVisible = false;
    draw();
    for (int row = 0; row < con.height; ++row) EXPECT_EQ(rowPattern(row, 4), "....") << row;
    con.font = saved;
}

TEST_F(ConsoleDraw, NarrowerConsoleHasWiderGlyphs) {
    Texture saved = con.font;
    con.font.id = 0;
    setInput("ab");
    ASSERT_EQ(con.width % 3, 0);
    cvarSys->exec((std::string("Console width ") + std::to_string(con.width / 3)).c_str());
    draw();
    // Three glyphs three cells wide each.
    EXPECT_EQ(rowPattern(con.height - 1, 11), "#########..");
    con.font = saved;
}

TEST_F(ConsoleDraw, DropAnimations) {
    Texture saved = con.font;
    con.font.id = 0;
    setInput("abc");
    const int r = con.height - 1;
    auto at = [&](int style, double progress) {
        con.dropStyle = style;
        con.dropStart = testClock.now - progress * con.droptime;
        draw();
    };
    for (int style = 0; style < 4; ++style) {
        at(style, 1.0);
        EXPECT_EQ(rowPattern(r, 6), "####..") << "finished animation " << style;
    }
    at(0, 0.0);
    EXPECT_EQ(rowPattern(r, 6), "####..");

    // 1: scaled by the progress about the centre: nothing at the start.
    at(1, 0.0);
    for (int row = 0; row < con.height; ++row) EXPECT_EQ(litInCell(0, row), 0);

    // 2: squeezed toward the top-left corner: at a quarter, 0.2 wide and 0.5 high.
    at(2, 0.25);
    EXPECT_EQ(litInCell(0, r), 0);
    int y = (int)(r * 0.5 * cell + 0.25 * cell);  // inside the squeezed input row
    EXPECT_GT(red(2, y), 100);
    EXPECT_GT(red((int)(4 * 0.2 * cell) - 2, y), 100);
    EXPECT_EQ(red((int)(4 * 0.2 * cell) + 2, y), 0);

    // 3: revealed from the right edge: at half way the glyphs on the left half collapse.
    at(3, 0.5);
    EXPECT_EQ(rowPattern(r, 6), "......");
    con.font = saved;
}
