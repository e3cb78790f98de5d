// The GUI tree drawn over a cleared scene and read back from the window: clipping to each
// parent, culling, drawing order, scale, borders, text in the console font, the root that
// follows the window, and the OpenGL state left as it was found.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>

#include "base/console.h"
#include "base/cvar.h"
#include "gui_rig.h"
#include "math/throwable.h"
#include "alloc_count.h"
#include "system/display.h"

using mt::pixelAt;
using mt::Probe;
using V = _vec<2, float>;

namespace {
const unsigned int black = 0xff000000, red = 0xff0000ff, green = 0xff00ff00, blue = 0xffff0000,
                   white = 0xffffffff;

class MenuDraw : public mt::RootTest {
protected:
    // A borderless filled rectangle.
    Probe* box(qiv::Object* parent, float x, float y, float w, float h, unsigned int color) {
        // Never deleted by hand: the tree keeps the probe alive, and the menu system's collection
        // destroys it once nothing reaches it.
        Probe* p = new Probe("box", x, y, w, h);
        p->setBackgroundColor(color);
        // Alpha zero switches the border off, so pixels right at an edge show only the fill and
        // its clipping.
        p->setBorderColor(0);
        parent->addChild(p);
        return p;
    }
    // Pixels in [x0, x1) x [y0, y1) whose red byte is lit.
    static int litRed(const std::vector<unsigned char>& px, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((pixelAt(px, x, y) & 0xff) > 16) ++n;
        return n;
    }
};

// Tells a test both that a resize was announced and for which object. The root keeps a pointer to
// it, so it has to be removed before it goes out of scope.
struct ResizeCounter : qiv::ResizeListener {
    void callback_onResize(qiv::Object* resized) override {
        ++calls;
        last = resized;
    }
    int calls = 0;
    qiv::Object* last = nullptr;
};
}  // namespace

TEST_F(MenuDraw, WithoutRootOnlyStateIsSavedAndRestored) {
    qiv::menuSys->shutdown();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Different non-identity values in the two matrices make a reset or a mix-up of the stacks
    // show in the comparisons below.
    glScalef(0.5f, 0.25f, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(3, 4, 5);
    GLfloat proj[16], model[16], after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    glGetFloatv(GL_MODELVIEW_MATRIX, model);
    std::vector<unsigned char> px = mt::drawFrame();
    // A grid of every eighth pixel, 32 by 32 points, is enough to notice a stray rectangle without
    // reading all 65536.
    for (int y = 0; y < mt::H; y += 8)
        for (int x = 0; x < mt::W; x += 8) ASSERT_EQ(pixelAt(px, x, y), black) << x << "," << y;
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    // Exact comparison is right here: restoring a saved matrix gives back the same floats, with no
    // arithmetic that could round.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], proj[i]);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], model[i]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The window and its context serve the other tests too, so the altered state is put back to
    // the OpenGL defaults.
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST_F(MenuDraw, ChildrenAreClippedToTheirParent) {
    Probe* a = box(root, 10, 10, 100, 60, red);
    // In window pixels a covers x 10 to 110 and this child x 90 to 140, y 30 to 50. Column 109 is
    // therefore the last green one and 110 the first clipped one.
    box(a, 80, 20, 50, 20, green);  // reaches 30 pixels past a's right edge
    std::vector<unsigned char> px = mt::drawFrame();
    EXPECT_EQ(pixelAt(px, 50, 30), red);
    EXPECT_EQ(pixelAt(px, 95, 40), green);
    EXPECT_EQ(pixelAt(px, 109, 40), green);
    EXPECT_EQ(pixelAt(px, 110, 40), black);  // clipped
    EXPECT_EQ(pixelAt(px, 130, 40), black);
    EXPECT_EQ(pixelAt(px, 5, 5), black);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MenuDraw, DeepTreesKeepTheirPlaceAndTheMatrixStack) {
    // Deeper than OpenGL's modelview stack (32 entries here).
    qiv::Object* parent = root;
    // Each level adds 2, so the innermost box starts at 120; the outermost ends at 202 and clips
    // it there. Only the last has a colour, so green at 121 and black at 119 prove that all 60
    // offsets were added up.
    for (int i = 0; i < 60; ++i) parent = box(parent, 2, 2, 200, 200, i == 59 ? green : 0);
    std::vector<unsigned char> px = mt::drawFrame();
    EXPECT_EQ(pixelAt(px, 119, 130), black);
    EXPECT_EQ(pixelAt(px, 121, 130), green);
    // The 60 boxes and the root.
    EXPECT_EQ(static_cast<int>(qiv::menuCount), 61);
    // Pushing past the end of the matrix stack would leave GL_STACK_OVERFLOW here, even if the
    // pixels happened to look right.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MenuDraw, AChainDeeperThanTheCallStackDraws) {
    // 100,000 levels, each the only child of the one above: a walk that recursed once a
    // level would overflow the call stack. Only the bottom one paints.
    const int depth = 100000;
    qiv::Object* parent = root;
    for (int i = 0; i < depth; ++i) {
        qiv::Object* o = new qiv::Object(V(i == 0 ? 100 : 0, i == 0 ? 60 : 0), V(50, 50));
        o->setBackgroundColor(i == depth - 1 ? green : 0);
        o->setBorderColor(0);
        parent->addChild(o);
        parent = o;
    }
    std::vector<unsigned char> px = mt::drawFrame();
    EXPECT_EQ(static_cast<int>(qiv::menuCount), depth + 1);
    EXPECT_EQ(pixelAt(px, 99, 80), black);
    EXPECT_EQ(pixelAt(px, 101, 61), green);
    EXPECT_EQ(pixelAt(px, 148, 108), green);
    EXPECT_EQ(pixelAt(px, 151, 80), black);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MenuDraw, FrontSiblingIsDrawnOnTop) {
    box(root, 10, 100, 50, 50, blue);  // added first: the front
    box(root, 30, 120, 50, 50, red);
    std::vector<unsigned char> px = mt::drawFrame();
    // Both boxes cover this point (they share x 30 to 60, y 120 to 150). The front child wins
    // because it is painted last; the next two points lie in one box each.
    EXPECT_EQ(pixelAt(px, 40, 130), blue);
    EXPECT_EQ(pixelAt(px, 70, 160), red);
    EXPECT_EQ(pixelAt(px, 15, 105), blue);
}

TEST_F(MenuDraw, CulledObjectsAreCountedButNotDrawn) {
    Probe* a = box(root, 10, 10, 100, 60, red);
    Probe* in = box(a, 10, 10, 20, 20, green);
    // Starts at x 160, while a ends at 110, so nothing of it is left after clipping.
    Probe* out = box(a, 150, 10, 20, 20, blue);  // entirely right of a
    Probe* below = box(out, 0, 0, 5, 5, blue);
    Probe* hidden = box(root, 150, 150, 50, 50, green);
    Probe* underHidden = box(hidden, 5, 5, 10, 10, red);
    hidden->setVisible(false);
    std::vector<unsigned char> px = mt::drawFrame();
    EXPECT_EQ(in->displays, 1);
    EXPECT_EQ(in->postDisplays, 1);
    EXPECT_EQ(out->displays, 0);
    EXPECT_EQ(out->postDisplays, 0);
    EXPECT_EQ(below->displays, 0);
    // The invisible object is still asked to display once, since Probe counts the call before the
    // base class decides; only its children are skipped.
    EXPECT_EQ(hidden->displays, 1);
    EXPECT_EQ(underHidden->displays, 0);
    // root, a, in, out, hidden: the culled one counted, those under it and under the
    // invisible one not visited.
    EXPECT_EQ(static_cast<int>(qiv::menuCount), 5);
    CVar* v = cvarSys->matchString("menuCount");
    ASSERT_NE(v, nullptr);
    // The same object, not a copy: looking the count up by name reads the live value.
    EXPECT_EQ(v, &qiv::menuCount);
    EXPECT_EQ(pixelAt(px, 160, 20), black);
    EXPECT_EQ(pixelAt(px, 170, 170), black);
    EXPECT_EQ(pixelAt(px, 25, 25), green);
}

TEST_F(MenuDraw, RootScaleTurnsCellsIntoPixels) {
    root->setScale(V(2, 2));
    // Size is in root units: 256 pixels at 2 pixels a unit make 128.
    EXPECT_EQ(qiv::menuSys->getSize(), V(mt::W / 2, mt::H / 2));
    Probe* a = box(root, 10, 10, 20, 20, red);
    box(root, 100, 10, 20, 20, green);
    // Spans 15 to 25 in a's units and is cut at 20, which leaves pixels 50 to 60 across and 20 to
    // 40 down.
    box(a, 15, 0, 10, 10, blue);  // half outside a
    std::vector<unsigned char> px = mt::drawFrame();
    EXPECT_EQ(pixelAt(px, 19, 40), black);
    EXPECT_EQ(pixelAt(px, 21, 50), red);
    EXPECT_EQ(pixelAt(px, 59, 50), red);
    EXPECT_EQ(pixelAt(px, 61, 50), black);
    EXPECT_EQ(pixelAt(px, 210, 40), green);
    // a's box reaches its own size in a's units: (0, 0) to (20, 20).
    EXPECT_EQ(pixelAt(px, 55, 25), blue);
    EXPECT_EQ(pixelAt(px, 65, 25), black);
}

TEST_F(MenuDraw, BorderIsDrawnAfterTheChildrenAtTheBoxEdges) {
    Probe* a = box(root, 20, 20, 40, 40, 0);  // no background
    a->setBorderColor(white);
    box(a, 0, 10, 40, 20, red);  // covers the side edges; the border comes after it
    std::vector<unsigned char> px = mt::drawFrame();
    // Where a one-pixel line along an edge lands is the rasteriser's choice: at most a
    // pixel to either side of it.
    auto whiteNear = [&](int x, int y, int dx, int dy) {
        // Steps across the edge, not along it: for the left edge it looks at x 19, 20 and 21 in
        // row 40.
        for (int d = -1; d <= 1; ++d)
            if (pixelAt(px, x + d * dx, y + d * dy) == white) return true;
        return false;
    };
    EXPECT_TRUE(whiteNear(20, 40, 1, 0));  // left, over the red child
    EXPECT_TRUE(whiteNear(59, 40, 1, 0));  // right
    EXPECT_TRUE(whiteNear(40, 20, 0, 1));  // top
    EXPECT_TRUE(whiteNear(40, 59, 0, 1));  // bottom
    EXPECT_EQ(pixelAt(px, 40, 25), black);
    EXPECT_EQ(pixelAt(px, 40, 40), red);
    // Three pixels in from the edge the child shows again, so the border is a thin line and not a
    // filled box.
    EXPECT_EQ(pixelAt(px, 23, 40), red);
    EXPECT_EQ(pixelAt(px, 16, 40), black);
    EXPECT_EQ(pixelAt(px, 63, 40), black);
}

TEST_F(MenuDraw, TextUsesTheConsoleFontAndIsClippedToItsObject) {
    Probe* label = box(root, 20, 100, 40, 20, 0);
    label->setText("MMMMMMMM");  // one word, wider than the label: never broken
    // At 16 pixels a letter the eight letters need 128, but the label has room for 40, so the
    // third letter is cut in half.
    label->setFontSize(V(16, 16));
    std::vector<unsigned char> px = mt::drawFrame();
    int inside = litRed(px, 20, 100, 60, 116);
    EXPECT_GT(inside, 40);
    EXPECT_LT(inside, 40 * 16);  // glyph shapes, not solid cells
    EXPECT_EQ(litRed(px, 60, 90, 200, 130), 0);
    // Anything lit below the first row would mean that the word had been wrapped to a second line.
    EXPECT_EQ(litRed(px, 20, 116, 60, 130), 0);
}

TEST_F(MenuDraw, TextInTheShippedFontIsProportional) {
    // Three dots and three capitals, each followed by a bar, in 16-pixel cells: the bar
    // after the dots stands well left of the bar after the capitals.
    Probe* dots = box(root, 10, 100, 200, 16, 0);
    dots->setText("...|");
    dots->setFontSize(V(16, 16));
    Probe* caps = box(root, 10, 140, 200, 16, 0);
    caps->setText("AAA|");
    caps->setFontSize(V(16, 16));
    std::vector<unsigned char> px = mt::drawFrame();
    // The rightmost lit column of a line is the bar's.
    auto lastLitColumn = [&](int y0) {
        int last = -1;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = 10; x < 210; ++x)
                if ((pixelAt(px, x, y) & 0xff) > 64) last = std::max(last, x);
        return last;
    };
    const int afterDots = lastLitColumn(100), afterCaps = lastLitColumn(140);
    ASSERT_GT(afterDots, 10);
    ASSERT_GT(afterCaps, 10);
    EXPECT_LT(afterDots, afterCaps - 16) << "the dots take far less room than the capitals";
}

TEST_F(MenuDraw, RootFollowsTheWindowAtTheNextDisplay) {
    ResizeCounter counter;
    root->addResizeListener(&counter);
    // A new root has a provisional size until its first display, so this frame settles it before
    // the callbacks are counted.
    mt::drawFrame();
    EXPECT_EQ(qiv::menuSys->getSize(), V(mt::W, mt::H));
    int calls = counter.calls;
    osxDisp.resize(200, 100);
    disp.update();
    // The display object already knows the new size, but the root takes it over only when it is
    // next drawn.
    EXPECT_EQ(counter.calls, calls);
    mt::drawFrame();
    EXPECT_EQ(counter.calls, calls + 1);
    EXPECT_EQ(counter.last, root);
    EXPECT_EQ(qiv::menuSys->getSize(), V(200, 100));
    mt::drawFrame();
    // Drawing again at an unchanged size must not call the listeners.
    EXPECT_EQ(counter.calls, calls + 1);
    // Later tests draw and read back W by H pixels, so the shared window gets its size back.
    osxDisp.resize(mt::W, mt::H);
    disp.update();
    mt::drawFrame();
    EXPECT_EQ(qiv::menuSys->getSize(), V(mt::W, mt::H));
    // The counter lives on this stack frame while the root outlasts it until TearDown.
    root->removeResizeListener(&counter);
}

TEST_F(MenuDraw, RootRefusesSetSize) {
    try {
        root->setSize(V(10, 10));
        // Reached only if setSize returns normally.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.text(), "MenuRoot::setSize not allowed");
    }
}

TEST_F(MenuDraw, NewRootIsTransparentAndReplacesTheOld) {
    EXPECT_EQ(root->getBackgroundColor(), 0u);
    EXPECT_EQ(root->getBorderColor(), 0u);
    EXPECT_EQ(root->getPos(), V(0, 0));
    box(root, 10, 10, 20, 20, red);
    qiv::menuSys->init();
    // The fixture's root still points to the old tree, which is used here only for comparing
    // addresses.
    EXPECT_NE(qiv::menuSys->getRoot(), root);
    EXPECT_EQ(qiv::menuSys->getRoot()->children.size(), 0u);
    EXPECT_EQ(qiv::menuSys->getSize(), V(60, 40));  // until the next refresh
    EXPECT_EQ(qiv::menuSys->getFont(), &qiv::fontTex);
    EXPECT_EQ(qiv::fontTex.texture, static_cast<int>(con.font.id));
    std::vector<unsigned char> px = mt::drawFrame();
    // The old red box covered this point, so black shows that the replaced tree is no longer
    // drawn.
    EXPECT_EQ(pixelAt(px, 20, 20), black);
}

TEST_F(MenuDraw, AlphaZeroDrawsNothingAndLeavesTheStateAlone) {
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    qiv::menuDisplayRect(V(0, 0), V(10, 10), 0x00ffffff, 0);
    qiv::menuDisplayRectBorder(V(0, 0), V(10, 10), 0x00ffffff, 3);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_FLOAT_EQ(c[0], 0.25f);
    EXPECT_FLOAT_EQ(c[2], 0.75f);
    EXPECT_EQ(qiv::menuDisplayText(V(0, 0), V(100, 100), "abc", 0x00ffffff, V(1, 1)), V(0, 0));
}

// The walk's stack is kept from one frame to the next: drawing a tree that did not grow,
// nested and side by side, allocates nothing.
TEST_F(MenuDraw, DrawingATreeThatDidNotGrowAllocatesNothing) {
    qiv::Object* parent = root;
    for (int i = 0; i < 30; ++i) {
        parent = box(parent, 1, 1, 200, 200, i % 2 ? red : blue);
        for (int j = 0; j < 5; ++j) box(parent, 2 + j, 150, 3, 3, green);
    }
    mt::drawFrame();
    EXPECT_EQ(zt::newCallsDuring([] { qiv::menuSys->display(); }), 0);
    EXPECT_EQ(static_cast<int>(qiv::menuCount), 1 + 30 * 6);
}
