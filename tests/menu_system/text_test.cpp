// Text layout and the GUI font: glyph edges measured from the console's font texture and
// from textures made here, the layout rules (breaks, wrapping at blanks, the cut at the
// bounds, the measured trailing blank) and text drawn where it was measured.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/console.h"
#include "gl_window.h"
#include "gui_rig.h"

using mt::pixelAt;
using V = _vec<2, float>;

namespace {
class MenuText : public ::testing::Test {
protected:
    void SetUp() override { qiv::menuSys->init(); }
    void TearDown() override { qiv::menuSys->shutdown(); }
    // Every glyph one full cell: the font record without a texture.
    static void noFont() {
        qiv::fontTex.texture = 0;
        qiv::g_menuSys.calcFontWidths();
    }
    static float edge(int c, int side) { return qiv::fontTex.edges[(c - 32) % 192][side]; }
    static float advance(int c) { return edge(c, 1) - edge(c, 0); }
};

// A font texture of size x size pixels (cells of size / 16) with alpha everywhere, in which
// a glyph is lit in the red byte over rows 2 to cell - 3 of its cell, so that measuring
// must look at red; its alpha may be taken away again column by column.
struct FontPixels {
    explicit FontPixels(int size_)
        : size(size_), cell(size_ / 16), px(size_t(size_) * size_ * 4, 0) {
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    }
    unsigned char* at(int c, int x, int y) {
        const int col = c % 16, row = c / 16 - 2;
        return &px[(size_t(row * cell + y) * size + col * cell + x) * 4];
    }
    void red(int c, int x0, int x1) {
        for (int y = 2; y < cell - 2; ++y)
            for (int x = x0; x <= x1; ++x) at(c, x, y)[0] = 255;
    }
    void noAlpha(int c, int x0, int x1) {
        for (int y = 0; y < cell; ++y)
            for (int x = x0; x <= x1; ++x) at(c, x, y)[3] = 0;
    }
    GLuint upload() const {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return t;
    }

    int size, cell;
    std::vector<unsigned char> px;
};

// A 256 x 256 font of 16-pixel cells with a few glyphs lit.
GLuint makeFont() {
    FontPixels f(256);
    f.red('A', 3, 8);
    f.red('B', 0, 15);
    f.red('0', 5, 6);
    f.red(' ', 0, 15);  // the blank's cell is never scanned
    // White over the whole cell, covered only in columns 4 to 6: a font drawn as the
    // console's is, with its coverage in alpha.
    f.red('C', 0, 15);
    f.noAlpha('C', 0, 3);
    f.noAlpha('C', 7, 15);
    // Red in columns 2 to 12 but covered only from 9 on.
    f.red('D', 2, 12);
    f.noAlpha('D', 2, 8);
    return f.upload();
}

// Measures the font of texture t as init does, then deletes t.
void measure(GLuint t) {
    GLuint saved = con.font.id;
    con.font.id = t;
    qiv::menuSys->init();
    con.font.id = saved;
    glDeleteTextures(1, &t);
}
}  // namespace

TEST_F(MenuText, Layout) {
    noFont();
    const V big(100, 100), one(1, 1);
    struct Case {
        const char* text;
        V bounds, fontSize, size;
    } cases[] = {
        {"ab\r\ncd", big, one, V(2, 2)},
        {"ab\n\rcd", big, one, V(2, 3)},
        {"ab\rcd", big, one, V(2, 2)},
        {"abc def", V(5, 10), one, V(3, 2)},  // 3 + 3 + 1.0 >= 5: the blank breaks
        {"abc def", V(8, 10), one, V(7, 1)},  // 3 + 3 + 1.0 < 8: it is drawn
        {"abc def ghi", V(8, 10), one, V(7, 2)},
        {"abcdefgh", V(5, 10), one, V(8, 1)},    // one word never breaks
        {"a\nb\nc\nd", V(10, 2), one, V(1, 3)},  // cut at the break that reaches 2
        {"a\nb", V(10, 0.5f), one, V(1, 2)},     // a box lower than a line keeps line one
        {"a\tb", big, one, V(3, 1)},             // a control byte lays out as a blank
        {"ab", big, V(2, 3), V(4, 3)},
        {"a b", V(5.5f, 10), V(2, 1), V(6, 1)},  // the margin 1.0 is not scaled
        {"", big, one, V(0, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qiv::doMenuDisplayText(V(0, 0), c.bounds, c.text, 0xffffffff, c.fontSize, false), c.size)
            << c.text;
    }
    EXPECT_EQ(qiv::menuTextSize("abc def", V(5, 10), one), V(4, 2));
    EXPECT_EQ(qiv::menuTextSize("", big, one), V(1, 1));
    EXPECT_EQ(qiv::menuTextSize(std::string("ab"), big, V(2, 2)), V(6, 2));
}

TEST_F(MenuText, ShippedFontMeasuresProportionalGlyphs) {
    ASSERT_EQ(qiv::fontTex.texture, static_cast<int>(con.font.id));
    ASSERT_NE(qiv::fontTex.texture, 0);
    EXPECT_EQ(edge(' ', 0), 0.0f);
    EXPECT_EQ(edge(' ', 1), 9.0f / 16);
    EXPECT_EQ(qiv::menuTextSize("", V(100, 100), V(1, 1)), V(9.0f / 16, 1));
    // The console font is white in every pixel with its coverage in alpha: measured by the
    // pixels it covers, a dot is far narrower than a capital and i narrower than M.
    EXPECT_LT(advance('.'), 0.5f * advance('A'));
    EXPECT_LT(advance('i'), advance('M'));
    EXPECT_LT(advance('A'), 1.0f);
    EXPECT_LT(qiv::menuTextSize("...", V(100, 100), V(16, 16))[0],
              qiv::menuTextSize("AAA", V(100, 100), V(16, 16))[0] - 16);
    // No cell measures empty: every glyph moves the pen on, the boxes of the codes that
    // have none (127 to 159) included, and the no-break space as far as the blank.
    for (int c = 33; c < 224; ++c) EXPECT_GT(advance(c), 0.0f) << c;
    EXPECT_GT(advance(127), 0.5f);
    EXPECT_EQ(advance(160), 9.0f / 16);
}

TEST_F(MenuText, EdgesMeasuredFromPixelsLitInRedAndAlpha) {
    measure(makeFont());
    EXPECT_EQ(edge('A', 0), 2.0f / 16);  // lit 3..8: one pixel of margin left, two right
    EXPECT_EQ(edge('A', 1), 10.0f / 16);
    EXPECT_EQ(edge('B', 0), 0.0f);
    EXPECT_EQ(edge('B', 1), 1.0f);
    EXPECT_EQ(edge('C', 0), 3.0f / 16);  // red everywhere, alpha in 4..6 only
    EXPECT_EQ(edge('C', 1), 8.0f / 16);
    EXPECT_EQ(edge('D', 0), 8.0f / 16);  // red in 2..12, alpha from 9 on
    EXPECT_EQ(edge('D', 1), 14.0f / 16);
    EXPECT_EQ(edge(' ', 0), 0.0f);
    EXPECT_EQ(edge(' ', 1), 9.0f / 16);
    EXPECT_EQ(edge('!', 0), 15.0f / 16);  // nothing lit: a negative advance
    EXPECT_EQ(edge('!', 1), 1.0f / 16);
    // Bytes 224 to 255 share the edges of 32 to 63.
    EXPECT_EQ(qiv::doMenuDisplayText(V(0, 0), V(100, 100), "\xf0", 0, V(16, 16), false), V(4, 16));
    EXPECT_EQ(qiv::doMenuDisplayText(V(0, 0), V(100, 100), "0", 0, V(16, 16), false), V(4, 16));
    EXPECT_EQ(qiv::menuTextSize("AB", V(100, 100), V(16, 16)), V(8 + 16 + 9, 16));
}

TEST_F(MenuText, CellsWiderThanSixteenPixels) {
    // A 512-pixel font: 32-pixel cells, whose scan must start past column 31.
    FontPixels f(512);
    f.red('A', 20, 25);
    f.red('B', 0, 31);
    measure(f.upload());
    EXPECT_EQ(edge('A', 0), 19.0f / 32);
    EXPECT_EQ(edge('A', 1), 27.0f / 32);
    EXPECT_EQ(edge('B', 0), 0.0f);
    EXPECT_EQ(edge('B', 1), 1.0f);
    EXPECT_EQ(edge('!', 0), 31.0f / 32);  // nothing lit
    EXPECT_EQ(edge('!', 1), 1.0f / 32);
    EXPECT_EQ(edge(' ', 1), 9.0f / 32);
}

TEST_F(MenuText, CellsOfNoWidthOrHeightGiveWholeCells) {
    // 8 x 8, 8 x 256 and 256 x 8 pixels: cells 0 pixels wide or high have nothing to
    // measure, and every glyph is a whole cell, as without a font, whatever the font
    // measured before gave.
    const int sizes[][2] = {{8, 8}, {8, 256}, {256, 8}};
    for (const auto& wh : sizes) {
        SCOPED_TRACE(std::to_string(wh[0]) + " x " + std::to_string(wh[1]));
        measure(makeFont());
        ASSERT_EQ(edge('A', 0), 2.0f / 16);
        std::vector<unsigned char> px(size_t(wh[0]) * wh[1] * 4, 255);
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, wh[0], wh[1], 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     px.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        measure(t);
        for (int c : {' ', 'A', '!', 'B'}) {
            EXPECT_EQ(edge(c, 0), 0.0f) << c;
            EXPECT_EQ(edge(c, 1), 1.0f) << c;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(MenuText, PendingErrorIsReportedAndMeasuringGoesOn) {
    GLuint font = makeFont();
    GLuint saved = con.font.id;
    con.font.id = font;
    glEnable(0x1234);  // GL_INVALID_ENUM
    memset(con.text, 0, sizeof con.text);
    qiv::menuSys->init();
    con.font.id = saved;
    EXPECT_EQ(std::string(con.text), "glGetTexImage glGetError entering function is 1280\n");
    EXPECT_EQ(edge('A', 1), 10.0f / 16);
    glDeleteTextures(1, &font);
}

TEST_F(MenuText, FailedMeasuringKeepsThePreviousEdges) {
    GLuint font = makeFont();
    GLuint saved = con.font.id;
    con.font.id = font;
    qiv::menuSys->init();
    GLuint cube = 0;
    glGenTextures(1, &cube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    con.font.id = cube;  // binding it as a 2D texture fails
    testing::internal::CaptureStdout();
    qiv::menuSys->init();
    std::string out = testing::internal::GetCapturedStdout();
    con.font.id = saved;
    EXPECT_EQ(out, "glGetTexImage: glGetTexLevelParameteriv width raised gl error 1282\n");
    EXPECT_EQ(edge('A', 0), 2.0f / 16);
    EXPECT_EQ(edge('A', 1), 10.0f / 16);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &cube);
    glDeleteTextures(1, &font);
}

TEST_F(MenuText, TextIsDrawnWhereItWasLaidOut) {
    noFont();  // plain white quads, one per glyph cell
    glViewport(0, 0, mt::W, mt::H);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, mt::W, mt::H, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    V size = qiv::menuDisplayText(V(8, 8), V(80, 160), "abc def\nxy", 0xffffffff, V(16, 16));
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    std::vector<unsigned char> px = zt::readBackRGBA(0, 0, mt::W, mt::H);
    EXPECT_EQ(size, V(48, 48));
    // Line one "abc", the blank turned into a break, "def" on line two, "xy" on line three.
    const char* rows[] = {"###..", "###..", "##...", "....."};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            bool lit = (pixelAt(px, 8 + c * 16 + 8, 8 + r * 16 + 8) & 0xff) != 0;
            EXPECT_EQ(lit, rows[r][c] == '#') << "row " << r << " column " << c;
        }
}
