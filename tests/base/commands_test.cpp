// The layout of the views and viewports, the base's console commands and variables, a loop
// started inside a frame, and what shutdown leaves.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstring>
#include <string>

#include "base/console.h"
#include "base/cvar.h"
#include "engine_frames.h"

namespace {
// Checks the base's viewport layout, console commands and frame loop against one engine that all
// the tests share. The environment starts it before the first test, and each test goes on from the
// state the earlier ones left, so the order in the file matters. The layout tests begin from the
// initial cameras, the command tests send lines through run and compare the console text added
// since a mark, and the last test shuts the base down, after which its commands no longer exist.
class Engine : public ::testing::Environment {
public:
    void SetUp() override { zt::startEngine(); }
    // The last test has already called base.shutdown(), so only the system is left to close.
    void TearDown() override { sys.shutdown(); }
};
::testing::Environment* const engine = ::testing::AddGlobalTestEnvironment(new Engine);

// The console's text since the mark.
size_t mark() { return strlen(con.text); }
// A mark is an offset into the console text, so this works only while text is added after it and
// none before it is removed.
std::string since(size_t m) { return std::string(con.text + m); }

void run(const char* line) { cvarSys->exec(line); }

struct Rect {
    int x0, y0, x1, y1;
};
void expectRect(const Viewport& vp, Rect r) {
    EXPECT_EQ(vp.x0, r.x0);
    EXPECT_EQ(vp.y0, r.y0);
    EXPECT_EQ(vp.x1, r.x1);
    EXPECT_EQ(vp.y1, r.y1);
}
}

TEST(BaseLayout, InitSetsTheFourCamerasAndShowsThePerspectiveOneInTheWholeWindow) {
    ASSERT_TRUE(base.isFullscreen());
    EXPECT_EQ(base.viewports[0].view, &base.views[3]);
    EXPECT_EQ(base.viewports[1].view, &base.views[2]);
    EXPECT_EQ(base.viewports[2].view, &base.views[1]);
    EXPECT_EQ(base.viewports[3].view, &base.views[3]);
    EXPECT_EQ(base.viewports[4].view, &base.views[0]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(base.views[i].ortho);
        EXPECT_EQ(base.views[i].extentX, 15.0f);
        EXPECT_EQ(base.views[i].zFar, 5000.0f);
    }
    EXPECT_FALSE(base.views[3].ortho);
    EXPECT_EQ(base.views[3].zFar, 3000.0f);
    // Each orthographic camera looks at the origin from 15 units away.
    const _vec<3, float> forward(1.0f, 0.0f, 0.0f);
    for (int i = 0; i < 3; ++i) {
        _vec<3, float> f = quatRotate(base.views[i].rotation, forward);
        // Position plus 15 times the forward direction must be the origin: looking along (1, 0, 0)
        // puts the camera at (-15, 0, 0).
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(base.views[i].position[k] + 15.0f * f[k], 0.0f, 1e-4f) << i << " " << k;
    }
    // The top camera has +Y up on the screen: its up axis (+Z of the view) is world +Y.
    _vec<3, float> up = quatRotate(base.views[0].rotation, _vec<3, float>(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(up[1], 1.0f, 1e-5f);
}

TEST(BaseLayout, QuadrantsOfAnOddWindowLeaveTheLastColumnToTheWholeWindow) {
    // Half of 801 rounds down to 400, so the quadrants end at 800 and only viewport 0 reaches 801.
    base.layoutViewports(801, 600);
    expectRect(base.viewports[0], {0, 0, 801, 600});
    expectRect(base.viewports[4], {0, 0, 400, 300});
    expectRect(base.viewports[3], {400, 0, 800, 300});
    expectRect(base.viewports[2], {0, 300, 400, 600});
    expectRect(base.viewports[1], {400, 300, 800, 600});

    // Here half the width is 0 and the height is 0, yet each rectangle must still be one pixel
    // wide and high.
    base.layoutViewports(1, 0);
    expectRect(base.viewports[0], {0, 0, 1, 1});
    expectRect(base.viewports[1], {0, 0, 1, 1});
    expectRect(base.viewports[3], {0, 0, 1, 1});
    // The next test's pixel positions rely on this size.
    base.layoutViewports(801, 600);
}

TEST(BaseLayout, TopViewOnASharedBorderIsTheLaterOneAndSwitchingToggles) {
    // Starts from an empty list, so the first restore must give the whole window and the second
    // the four quadrants.
    base.activeViewports.clear();
    base.restoreViewports();
    EXPECT_TRUE(base.isFullscreen()) << "an empty list becomes the whole window";
    base.restoreViewports();
    ASSERT_EQ(base.activeViewports.size(), 4u);
    // This order decides the hits below, since a later entry covers an earlier one.
    EXPECT_EQ(base.activeViewports[0], &base.viewports[2]);
    EXPECT_EQ(base.activeViewports[1], &base.viewports[1]);
    EXPECT_EQ(base.activeViewports[2], &base.viewports[4]);
    EXPECT_EQ(base.activeViewports[3], &base.viewports[3]);
    EXPECT_FALSE(base.isFullscreen());

    // Column 400 belongs to both left and right quadrants; the later in the list wins.
    EXPECT_EQ(base.getTopViewAt(_vec<2, int>(400, 100)), &base.viewports[3]);
    // Viewports 2 and 1 both contain x = 400 here, and 1 comes later in the list; at 399 only
    // viewport 2 is left.
    EXPECT_EQ(base.getTopViewAt(_vec<2, int>(400, 500)), &base.viewports[1]);
    EXPECT_EQ(base.getTopViewAt(_vec<2, int>(399, 500)), &base.viewports[2]);
    EXPECT_EQ(base.getTopViewAt(_vec<2, int>(801, 0)), nullptr);
    EXPECT_EQ(base.getTopViewAt(_vec<2, int>(-1, 0)), nullptr);

    base.restoreViewports();
    EXPECT_TRUE(base.isFullscreen());
    base.clearAllViewports();
    EXPECT_TRUE(base.activeViewports.empty());
    EXPECT_EQ(base.getTopViewAt(_vec<2, int>(10, 10)), nullptr);
    base.restoreViewports();
}

TEST(BaseCommands, OpenGLSwitchesApplyTheirValueWhenExecuted) {
    GLfloat c[4];
    size_t m = mark();
    // Without arguments the command prints its value and changes nothing.
    run("clearColor");
    EXPECT_EQ(since(m), "clearColor := 0.000000 0.000000 0.000000 1.000000\n");
    run("clearColor 1 0 0");
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0.0f);
    EXPECT_FLOAT_EQ(c[3], 1.0f) << "alpha keeps its value";

    struct Case {
        const char* line;
        GLenum cap;
        bool on;
    };
    // Run in this order: 9 shows that an unlisted number still turns culling on, and the final 1
    // sets the back face mode that is read after the loop.
    const Case caps[] = {{"depthTest 1", GL_DEPTH_TEST, true},
                         {"depthTest 0", GL_DEPTH_TEST, false},
                         {"cullFace 2", GL_CULL_FACE, true},
                         {"cullFace 0", GL_CULL_FACE, false},
                         {"cullFace 9", GL_CULL_FACE, true},
                         {"cullFace 1", GL_CULL_FACE, true}};
    for (const Case& k : caps) {
        run(k.line);
        EXPECT_EQ(glIsEnabled(k.cap) == GL_TRUE, k.on) << k.line;
    }
    GLint face = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &face);
    EXPECT_EQ(face, GL_BACK);
    run("cullFace 2");
    glGetIntegerv(GL_CULL_FACE_MODE, &face);
    EXPECT_EQ(face, GL_FRONT);
    run("cullFace 0");

    // 7 stands for a number with no mode of its own, which must give filled polygons; being last,
    // it also leaves that mode set.
    const std::pair<const char*, GLint> modes[] = {{"polygonMode 0", GL_POINT},
                                                   {"polygonMode 1", GL_LINE},
                                                   {"polygonMode 7", GL_FILL}};
    for (const auto& k : modes) {
        run(k.first);
        // OpenGL returns two values for this query, the front and the back mode.
        GLint pm[2];
        glGetIntegerv(GL_POLYGON_MODE, pm);
        EXPECT_EQ(pm[0], k.second) << k.first;
        EXPECT_EQ(pm[1], k.second) << k.first;
    }
    // Puts back the colour that the first query printed.
    run("clearColor 0 0 0 1");
}

TEST(BaseCommands, CameraRatesAndTheErrorCommand) {
    size_t m = mark();
    run("camSpeed 2.5");
    run("camKeys TRUE");
    // An integer variable drops the fraction, so 3.9 is stored and echoed as 3.
    run("moveByZoom 3.9");
    EXPECT_FLOAT_EQ(base.camSpeed, 2.5f);
    EXPECT_EQ(since(m), "camSpeed := 2.500000\ncamKeys := true\nmoveByZoom := 3\n");
    // Comes after the comparison, because setting a variable prints a line too.
    run("camSpeed 1");

    m = mark();
    run("error");
    EXPECT_EQ(since(m), "") << "without an argument it does nothing";
    run("error boom");
    std::string report = since(m);
    EXPECT_NE(report.find("error"), std::string::npos) << report;
    EXPECT_NE(report.find("boom"), std::string::npos) << report;
}

namespace {
int outerFrames = 0;
int innerFrames = 0;
void inner() { ++innerFrames; }
// Tries the loop overload that takes an object, where inner tries the one that takes a function.
struct InnerModule : LoopCallback {
    void update() override { ++innerFrames; }
} innerModule;
// Frames 1 and 2 each try to start a loop inside the running one; frame 3 ends the outer loop,
// which would otherwise go on.
void outer() {
    ++outerFrames;
    if (outerFrames == 1) base.loop(inner);
    if (outerFrames == 2) base.loop(&innerModule);
    if (outerFrames == 3) run("quit");
}
}

TEST(BaseLoop, ALoopStartedInsideAFrameReturnsAtOnce) {
    base.loop(outer);
    EXPECT_EQ(outerFrames, 3) << "\"quit\" ends the loop after its frame";
    EXPECT_EQ(innerFrames, 0);
    EXPECT_TRUE(osxSys.window != nullptr) << "the refused loop shut nothing down";
}

TEST(BaseLoop, ShutdownEmptiesTheRegistryAndResetsTheBase) {
    // A value other than the default of 1, so that the reset can be seen.
    base.camSpeed = 7.0f;
    base.shutdown();
    EXPECT_EQ(cvarSys->matchString("quit"), nullptr);
    EXPECT_EQ(cvarSys->matchString("camSpeed"), nullptr);
    EXPECT_EQ(base.camSpeed, 1.0f);
    EXPECT_EQ(base.frameCallback, nullptr);
    EXPECT_TRUE(base.consoleActive);
    // The console still takes text after the shutdown, so the unknown name can be read back from
    // it.
    size_t m = mark();
    run("quit");
    EXPECT_EQ(since(m), "unknown cvar \"quit\"\n");
}
