// The widget base's drawing in a real context, read back as pixels: background, text,
// border, the nine-patch layout, transparent colours and invisibility.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gc/gc.h"
#include "gl_window.h"
#include "menu/object.h"
#include "menu/sys.h"

namespace {

typedef _vec<2, float> v2;

const int W = 64, H = 64;
// The object's origin in window pixels.
const int OX = 8, OY = 8;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& s, const Rgb& c) {
    return s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgb clearRgb{0, 0, 255};
const Rgb red{255, 0, 0};
const Rgb green{0, 255, 0};
const Rgb white{255, 255, 255};

class ObjectDraw : public ::testing::Test {
protected:
    // One window for all: SDL's video subsystem is not reliably opened again and again.
    static void SetUpTestSuite() { win = new zt::GLWindow(W, H); }
    static void TearDownTestSuite() {
        delete win;
        win = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(win->ok()) << win->error();
        gc::sys->collect();
        // The state the menu system draws in: window pixels with y down, blending on,
        // 2D texturing enabled, the GUI font absent (every glyph a plain cell).
        glViewport(0, 0, W, H);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, W, H, 0, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        qiv::fontTex.texture = 0;
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    void TearDown() override {
        held.clear();
        gc::sys->collect();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    qiv::Object* object(float w, float h) {
        qiv::Object* o = new qiv::Object(v2(0, 0), v2(w, h));
        held.emplace_back(o);
        return o;
    }

    // Draws as the tree walk does: translated to the object's place, the children's
    // turn between display and postDisplay.
    bool draw(qiv::Object* o) {
        glPushMatrix();
        glTranslatef(OX, OY, 0);
        bool shown = o->display();
        o->postDisplay();
        glPopMatrix();
        pixels = zt::readBackRGBA(0, 0, W, H);
        return shown;
    }

    // At (x, y) of the object, y down.
    Rgb at(int x, int y) const {
        const int wx = OX + x, wy = H - 1 - (OY + y);
        const unsigned char* p = &pixels[(static_cast<size_t>(wy) * W + wx) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    bool allClear() const {
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (!(Rgb{pixels[i], pixels[i + 1], pixels[i + 2]} == clearRgb)) return false;
        return true;
    }

    static zt::GLWindow* win;
    std::vector<gc::GlobalPointer<qiv::Object>> held;
    std::vector<unsigned char> pixels;
};

zt::GLWindow* ObjectDraw::win = nullptr;

TEST_F(ObjectDraw, BackgroundTextAndBorder) {
    qiv::Object* o = object(40, 20);
    o->setBackgroundColor(0xff0000ffu);
    o->setFontColor(0xff00ff00u);
    o->setBorderColor(0xffffffffu);
    o->setFontSize(v2(8, 8));
    // At the blank x = 24, and 24 + 32 + 1 >= 40: the second word goes to the next line.
    o->setText("abc defg");
    ASSERT_TRUE(draw(o));

    const struct {
        int x, y;
        Rgb want;
    } cases[] = {
        {4, 4, green},                       // "abc" on the first line
        {20, 4, green},     {28, 4, red},    // the blank turned into a break is not drawn
        {36, 4, red},       {4, 12, green},  // "defg" on the second line
        {30, 12, green},    {34, 12, red},      {20, 17, red},  // below the text
        {1, 10, green},                                         // inside the outline
        {38, 10, red},      {20, 1, green},     {20, 18, red},
        {-2, 10, clearRgb},  // nothing further out
        {41, 10, clearRgb}, {20, -2, clearRgb}, {20, 21, clearRgb},
    };
    for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.want) << "at " << c.x << ", " << c.y;

    // The outline runs along the edges; on which side of a pixel boundary a line at it
    // falls is the rasteriser's choice, so either pixel will do.
    const struct {
        int x, y, dx, dy;
    } edges[] = {{0, 10, -1, 0}, {39, 10, 1, 0}, {20, 0, 0, -1}, {20, 19, 0, 1},
                 {5, 0, 0, -1},  {35, 19, 0, 1}, {0, 3, -1, 0},  {39, 16, 1, 0}};
    for (const auto& e : edges)
        EXPECT_TRUE(at(e.x, e.y) == white || at(e.x + e.dx, e.y + e.dy) == white)
            << "outline at " << e.x << ", " << e.y;
}

TEST_F(ObjectDraw, TransparentColoursDrawNothing) {
    qiv::Object* o = object(40, 20);
    o->setBackgroundColor(0);
    o->setFontColor(0x00ffffffu);
    o->setBorderColor(0x00ffffffu);
    o->setFontSize(v2(8, 8));
    o->setText("abc");
    EXPECT_TRUE(draw(o));
    EXPECT_TRUE(allClear());

    // Alpha 0 hides one element only.
    o->setFontColor(0xff00ff00u);
    EXPECT_TRUE(draw(o));
    EXPECT_EQ(at(4, 4), green);
    EXPECT_EQ(at(30, 4), clearRgb);
    EXPECT_EQ(at(20, 19), clearRgb);
}

TEST_F(ObjectDraw, AnInvisibleObjectDrawsNothing) {
    qiv::Object* o = object(40, 20);
    o->setBackgroundColor(0xff0000ffu);
    o->setText("abc");
    o->setVisible(false);
    EXPECT_FALSE(draw(o));
    EXPECT_TRUE(allClear());
}

// A 4 x 4 texture whose texel (i, j) reads (60 i + 20, 60 j + 20, 0), nearest filtering:
// with the border a quarter of the texture, column 0 is the left border, 1 and 2 the
// middle, 3 the right border, and likewise for the rows.
GLuint patchTexture() {
    unsigned char px[4 * 4 * 4];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            unsigned char* p = &px[(j * 4 + i) * 4];
            p[0] = static_cast<unsigned char>(60 * i + 20);
            p[1] = static_cast<unsigned char>(60 * j + 20);
            p[2] = 0;
            p[3] = 255;
        }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

Rgb texel(int i, int j) { return Rgb{60 * i + 20, 60 * j + 20, 0}; }

// A white, borderless background showing the texture; a nine-patch of the given border
// when that is above 0.
void texturedBackground(qiv::Object* o, GLuint t, int ninePatchBorder) {
    o->setBackgroundColor(0xffffffffu);
    o->setBorderColor(0);
    o->setTextureID(static_cast<int>(t));
    if (ninePatchBorder <= 0) return;
    o->setUseNinePatch(true);
    o->setNinePatchBorder(ninePatchBorder);
}

TEST_F(ObjectDraw, NinePatchKeepsItsBordersAtTheirWidth) {
    GLuint t = patchTexture();
    qiv::Object* o = object(40, 20);
    texturedBackground(o, t, 5);
    ASSERT_TRUE(draw(o));

    // Borders 5 wide; the middle 30 x 10 stretches texels 1 and 2.
    const struct {
        int x, y, i, j;
    } cases[] = {
        {2, 2, 0, 0},  {4, 2, 0, 0},   {5, 5, 1, 1},   {10, 7, 1, 1},  {19, 14, 1, 2},
        {21, 6, 2, 1}, {30, 12, 2, 2}, {34, 14, 2, 2}, {35, 15, 3, 3}, {37, 17, 3, 3},
        {2, 12, 0, 2}, {37, 2, 3, 0},  {10, 17, 1, 3}, {37, 8, 3, 1},  {0, 19, 0, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(c.x, c.y), texel(c.i, c.j)) << "at " << c.x << ", " << c.y;
    EXPECT_EQ(at(40, 10), clearRgb);
    glDeleteTextures(1, &t);
}

TEST_F(ObjectDraw, NinePatchNarrowerThanItsBordersSplitsInHalves) {
    GLuint t = patchTexture();
    // 8 wide with borders of 5: two columns of 4 and an empty middle.
    qiv::Object* o = object(8, 20);
    texturedBackground(o, t, 5);
    ASSERT_TRUE(draw(o));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(x, 2), texel(0, 0)) << "at " << x;
    for (int x = 4; x < 8; ++x) EXPECT_EQ(at(x, 2), texel(3, 0)) << "at " << x;
    for (int x = 4; x < 8; ++x) EXPECT_EQ(at(x, 10), texel(3, 2)) << "at " << x;
    EXPECT_EQ(at(8, 2), clearRgb);

    // Exactly twice the border keeps the breaks: columns of 5, an empty middle.
    o->setSize(v2(10, 20));
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(draw(o));
    EXPECT_EQ(at(4, 2), texel(0, 0));
    EXPECT_EQ(at(5, 2), texel(3, 0));

    // A zero extent draws nothing and puts nothing undefined into the vertices.
    o->setSize(v2(0, 20));
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(draw(o));
    EXPECT_TRUE(allClear());
    glDeleteTextures(1, &t);
}

TEST_F(ObjectDraw, PlainTexturedBackgroundSpansTheWholeTexture) {
    GLuint t = patchTexture();
    qiv::Object* o = object(40, 20);
    texturedBackground(o, t, 0);
    ASSERT_TRUE(draw(o));
    EXPECT_EQ(at(2, 2), texel(0, 0));
    EXPECT_EQ(at(12, 7), texel(1, 1));
    EXPECT_EQ(at(22, 12), texel(2, 2));
    EXPECT_EQ(at(37, 17), texel(3, 3));
    glDeleteTextures(1, &t);
}

}  // namespace
