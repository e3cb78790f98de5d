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

namespace {
// The console drawn the plain way, every row of it, whether or not it reaches the window:
// the projection, the drop transform and the drawing state of Console::display, then the
// input line and each scroll-back row upward. The texts given hold only printable
// characters and newlines.
void drawEveryRow(const std::string& text, int firstRow) {
    const float p = con.dropProgress;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, con.width, con.height, 0.0, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (con.dropStyle == 1) {
        float cx = con.width * 0.5f, cy = con.height * 0.5f;
        glTranslatef(cx, cy, 0.0f);
        glRotatef(1000.0f - 1000.0f * p, 0.0f, 0.0f, 1.0f);
        glScalef(p, p, 1.0f);
        glTranslatef(-cx, -cy, 0.0f);
    } else if (con.dropStyle == 2) {
        if (p < 0.5f)
            glScalef(0.2f, 2.0f * p, 1.0f);
        else
            glScalef((p - 0.5f) * 1.6f + 0.2f, 1.0f, 1.0f);
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, con.font.id);
    glColor4f(1.0f, 1.0f, 1.0f, 0.75f);

    std::vector<std::string> rows = {"]" + std::string(con.input, (size_t)con.inputLen)};
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const size_t w = (size_t)con.width;
    for (size_t j = lines.size(); j-- > 0;) {
        const std::string& s = lines[j];
        size_t first = s.size() - (s.size() - 1) / w * w;  // the remainder comes first
        std::vector<std::string> parts = {s.substr(0, first)};
        for (size_t k = first; k < s.size(); k += w) parts.push_back(s.substr(k, w));
        for (size_t k = parts.size(); k-- > 0;) rows.push_back(parts[k]);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        glPushMatrix();
        glTranslatef(0.0f, (float)(firstRow - (int)i), 0.0f);
        con.displayLine(&rows[i][0], (int)rows[i].size());
        glPopMatrix();
    }
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
}

// The console leaves out the rows that cannot reach the window; every pixel stays as
// drawing all of them gives, in each drop style all through its animation (a turning and
// shrinking console shows rows above the top of the window), shown or idle.
TEST_F(ConsoleDraw, RowsOffTheWindowAreLeftOutWithTheSamePicture) {
    std::string screenful, thousands, wrapped;
    for (int j = 0; j < con.height - 1; ++j)
        screenful += std::string(1, (char)('a' + j % 26)) + "\n";
    // The same screenful at the end of thousands of other lines.
    for (int j = con.height - 1; j < 4000; ++j)
        thousands += std::string(1, (char)('A' + j % 26)) + "\n";
    thousands += screenful;
    const std::string longLine(con.width + con.width / 2, '#');
    while (wrapped.size() + longLine.size() + 1 < Console::textSize) wrapped += longLine + "\n";
    ASSERT_LT(thousands.size(), (size_t)Console::textSize);
    const std::string* texts[] = {&screenful, &thousands, &wrapped};
    const double progress[] = {0.0, 0.05, 0.1, 0.28, 0.37, 0.5, 0.64, 0.83, 0.97, 1.0};
    struct Placing {
        bool visible;
        int idledrop;
    };
    const Placing placings[] = {{true, 0}, {false, 4}, {false, -3}};
    setInput("abc");
    std::vector<unsigned char> want;
    int compared = 0, differsFromScreenful = 0;
    for (const Placing& at : placings) {
        con.visible = at.visible;
        con.idleVisible = !at.visible;
        con.idledrop = at.idledrop;
        const int firstRow = at.visible ? con.height - 1 : at.idledrop;
        for (int style = 0; style < 4; ++style) {
            for (double p : progress) {
                con.dropStyle = style;
                con.dropStart = testClock.now - p * con.droptime;
                std::vector<unsigned char> few;
                for (const std::string* t : texts) {
                    memset(con.text, 0, sizeof con.text);
                    memcpy(con.text, t->data(), t->size());
                    draw();
                    want.assign((size_t)W * H * 4, 0);
                    glClear(GL_COLOR_BUFFER_BIT);
                    drawEveryRow(*t, firstRow);
                    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, want.data());
                    size_t wrong = 0;
                    for (size_t k = 0; k < want.size(); ++k) wrong += want[k] != pixels[k];
                    EXPECT_EQ(wrong, 0u) << "style " << style << " at " << p << ", " << t->size()
                                         << " characters, first row " << firstRow;
                    ++compared;
                    if (t == &screenful) few = pixels;
                    if (t == &thousands && pixels != few) ++differsFromScreenful;
                }
            }
        }
    }
    EXPECT_EQ(compared, 3 * 4 * 10 * 3);
    // Rows above a screenful do show while the turning console is small.
    EXPECT_GE(differsFromScreenful, 6);
}

// Sizes the console cannot draw are refused, so a line still wraps at the old width and the
// input line stays on the bottom row.
TEST_F(ConsoleDraw, SizesTooLargeToDrawKeepTheOldOnes) {
    Texture saved = con.font;
    con.font.id = 0;
    const int w = con.width, h = con.height;
    setInput("ab");
    for (const char* line : {"Console width 2147483647", "Console height 2147483647",
                             "Console width 16777217", "Console height 2147483648"}) {
        SCOPED_TRACE(line);
        cvarSys->exec(line);
        EXPECT_EQ(con.width, w);
        EXPECT_EQ(con.height, h);
        // Only this line in the scroll-back, not the settings the command printed.
        memset(con.text, 0, sizeof con.text);
        con.addString((std::string(w + 2, 'x') + "\n").c_str());
        draw();
        EXPECT_EQ(rowPattern(h - 1, 4), "###.");
        EXPECT_EQ(rowPattern(h - 2, w), std::string(w, '#'));
        EXPECT_EQ(rowPattern(h - 3, 3), "##.");
    }
    con.width = w;
    con.height = h;
    con.font = saved;
}
