// One frame of the engine, step by step: the frame rate, the console taking the keys,
// Command-Q, the camera keys and the mouse ray, with a testClock and keys the test controls.
// The frame loop keeps its own state (last measurement, last camera step) for the whole
// process, so the tests run in the order written.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cmath>
#include <cstring>
#include <string>

#include "base/console.h"
#include "base/cvar.h"
#include "engine_frames.h"

extern _cvar<int> displayFPS;
extern _cvar<float> currentFPS;
extern _cvar<int> moveByZoom;

namespace {
zt::ManualTimer testClock;
zt::ExitRecorder* exits = nullptr;

std::string scrollBack() { return std::string(con.text); }

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What the rest of the frame sees of a few keys, recorded by the frame callback.
signed char seenE = -1, seenQ = -1, seenBackquote = -1;
void recordKeys() {
    seenE = kbd.getKeyState('e');
    seenQ = kbd.getKeyState('q');
    seenBackquote = kbd.getKeyState('`');
}

class Engine : public ::testing::Environment {
public:
    void SetUp() override {
        zt::startEngine();
        timer.setImp(&testClock);
        exits = new zt::ExitRecorder(sys.imp);
        sys.setImp(exits);
    }
    void TearDown() override {
        sys.setImp(exits->real);
        base.shutdown();
        sys.shutdown();
    }
};
::testing::Environment* const engine = ::testing::AddGlobalTestEnvironment(new Engine);

// A view the camera keys act on: focusViewport overrides the viewport under the mouse.
View camera;
void useCamera(bool ortho, float extentX = 1.0f) {
    camera.reset();
    camera.ortho = ortho;
    camera.extentX = extentX;
    base.viewports[0].view = &camera;
    base.focusViewport = &base.viewports[0];
}

// Two frames without a key change: a released key still counts as down in the first.
void settle() {
    testClock.now += 0.01;
    zt::frame();
    zt::frame();
}

void releaseAll() {
    for (int k = 0; k < Key::NUM_KEYS; ++k) osxKbd.keyUp((Key::Key_t)k);
    zt::frame();
    zt::frame();
}
}

TEST(BaseDoLoop, FirstFrameMeasuresTheRateAndPrintsItWhenAsked) {
    displayFPS = 1;
    testClock.now = 0.05;
    zt::frame();
    EXPECT_FLOAT_EQ((float)currentFPS, 1.0f / 1.05f);
    EXPECT_TRUE(endsWith(scrollBack(), "FPS: 0.952381\n")) << scrollBack();

    // No new measurement within the same whole second.
    size_t before = strlen(con.text);
    testClock.now = 0.5;
    zt::frame();
    EXPECT_EQ(strlen(con.text), before);

    // The next whole second: two frames over 1.15 s.
    testClock.now = 1.2;
    zt::frame();
    EXPECT_FLOAT_EQ((float)currentFPS, 2.0f / 1.15f);
    EXPECT_TRUE(endsWith(scrollBack(), "FPS: 1.73913\n")) << scrollBack();

    displayFPS = 0;
    before = strlen(con.text);
    testClock.now = 2.5;
    zt::frame();
    EXPECT_EQ(strlen(con.text), before) << "measured, not printed";
    EXPECT_FLOAT_EQ((float)currentFPS, 1.0f / 1.3f);
}

TEST(BaseDoLoop, CommandQExitsOnlyOnTheSecondFrameBothAreHeld) {
    exits->exits = 0;
    zt::press({Key::LMETA});
    zt::frame();  // meta pressed
    zt::press({'q'});
    zt::frame();  // meta held, q pressed
    EXPECT_EQ(exits->exits, 0);
    zt::frame();  // both held
    EXPECT_EQ(exits->exits, 1);
    releaseAll();

    // Tapping q for one frame while holding the right command key never exits.
    exits->exits = 0;
    zt::press({Key::RMETA});
    zt::frame();
    zt::press({'q'});
    zt::frame();
    zt::release({'q'});
    zt::frame();
    zt::frame();
    EXPECT_EQ(exits->exits, 0);
    releaseAll();
}

TEST(BaseDoLoop, ShownConsoleHidesEveryKeyFromTheRestOfTheFrame) {
    useCamera(false);
    base.frameCallback = recordKeys;
    exits->exits = 0;
    zt::press({'`'});
    zt::frame();
    ASSERT_TRUE(con.visible);
    zt::release({'`'});
    zt::press({Key::LMETA, 'q', 'e'});
    for (int i = 0; i < 4; ++i) zt::frame();
    EXPECT_EQ(seenE, INPUT_UP);
    EXPECT_EQ(seenQ, INPUT_UP);
    EXPECT_EQ(exits->exits, 0) << "Command-Q reaches nothing while the console is shown";
    EXPECT_FLOAT_EQ(camera.position[0], 0.0f) << "nor do the camera keys";
    // The real state runs on underneath: the keys are held, not pressed, once it hides.
    EXPECT_EQ(osxKbd.getKeyState('e'), INPUT_HELD);

    // Hiding it: the backquote reaches the application in that frame.
    zt::release({Key::LMETA, 'q', 'e'});
    zt::frame();
    zt::press({'`'});
    zt::frame();
    EXPECT_FALSE(con.visible);
    EXPECT_EQ(seenBackquote, INPUT_PRESSED);
    EXPECT_EQ(std::string(con.input), "qe") << "typed while shown; the backquote is not added";
    zt::release({'`'});
    base.frameCallback = nullptr;
    releaseAll();
    base.focusViewport = nullptr;
}

TEST(BaseDoLoop, CameraMovesByTheHeldKeysAtMostATenthOfASecondAtATime) {
    useCamera(false);
    base.camSpeed = 1.0f;
    testClock.now = 100.0;  // a long pause since the last camera step
    zt::press({'e'});
    zt::frame();
    EXPECT_NEAR(camera.position[0], 0.1f, 1e-6f);
    testClock.now += 0.05;
    zt::frame();
    EXPECT_NEAR(camera.position[0], 0.15f, 1e-6f);
    zt::release({'e'});
    settle();

    struct Move {
        int key;
        int axis;
        float sign;
    };
    const Move moves[] = {{'d', 0, -1}, {'s', 1, 1}, {'f', 1, -1}, {'r', 2, 1}, {'v', 2, -1}};
    for (const Move& m : moves) {
        useCamera(false);
        zt::press({m.key});
        testClock.now += 0.05;
        zt::frame();
        zt::release({m.key});
        SCOPED_TRACE((char)m.key);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(camera.position[k], k == m.axis ? m.sign * 0.05f : 0.0f, 1e-6f);
        testClock.now += 0.05;
        zt::frame();
    }

    // Moves are in the view's axes: turned 90 degrees about Z, forward is +Y.
    useCamera(false);
    camera.rotation = angleAxisToQuat(0, 0, 1, 90);
    zt::press({'e'});
    testClock.now += 0.05;
    zt::frame();
    zt::release({'e'});
    EXPECT_NEAR(camera.position[0], 0.0f, 1e-6f);
    EXPECT_NEAR(camera.position[1], 0.05f, 1e-6f);
    releaseAll();
}

TEST(BaseDoLoop, DigitsSetTheRatesAndTheLastOneDownWins) {
    useCamera(false);
    struct Preset {
        std::initializer_list<int> keys;
        float speed;
        float rot;
    };
    const Preset presets[] = {{{'1'}, 0.1f, -1},
                              {{'4'}, 1.0f, -1},
                              {{'0'}, 100.0f, -1},
                              {{'1', '9'}, 50.0f, -1},
                              {{'9', '0'}, 100.0f, -1},
                              {{Key::LSHIFT, '2'}, -1, 2.25f},
                              {{Key::RSHIFT, '7'}, -1, 30.0f},
                              {{Key::LSHIFT, '3', '5'}, -1, 7.5f}};
    for (const Preset& p : presets) {
        base.camSpeed = -1.0f;
        base.camRot = -1.0f;
        zt::press(p.keys);
        testClock.now += 0.01;
        zt::frame();
        zt::release(p.keys);
        testClock.now += 0.01;
        zt::frame();
        EXPECT_FLOAT_EQ(base.camSpeed, p.speed);
        EXPECT_FLOAT_EQ(base.camRot, p.rot);
    }
    base.camSpeed = 1.0f;
    base.camRot = 3.0f;
    camera.reset();
    releaseAll();
}

TEST(BaseDoLoop, TurnKeysRotateAboutTheViewAxes) {
    struct Turn {
        int key;
        float x, y, z, sign;
    };
    const Turn turns[] = {{'o', 1, 0, 0, 1},  {'u', 1, 0, 0, -1}, {'i', 0, 1, 0, 1},
                          {'k', 0, 1, 0, -1}, {'j', 0, 0, 1, 1},  {'l', 0, 0, 1, -1}};
    base.camRot = 30.0f;
    for (const Turn& t : turns) {
        useCamera(false);
        zt::press({t.key});
        testClock.now += 0.1;
        zt::frame();
        zt::release({t.key});
        _quat<float> want = angleAxisToQuat(t.x, t.y, t.z, t.sign * 3.0f);
        SCOPED_TRACE((char)t.key);
        EXPECT_NEAR(camera.rotation.x, want.x, 1e-5f);
        EXPECT_NEAR(camera.rotation.y, want.y, 1e-5f);
        EXPECT_NEAR(camera.rotation.z, want.z, 1e-5f);
        EXPECT_NEAR(camera.rotation.w, want.w, 1e-5f);
        testClock.now += 0.1;
        zt::frame();
    }
    // With moveByZoom a perspective view turns extentX times as fast.
    moveByZoom = 1;
    useCamera(false, 2.0f);
    zt::press({'j'});
    testClock.now += 0.1;
    zt::frame();
    zt::release({'j'});
    _quat<float> want = angleAxisToQuat(0, 0, 1, 6.0f);
    EXPECT_NEAR(camera.rotation.z, want.z, 1e-5f);
    moveByZoom = 0;
    base.camRot = 3.0f;
    releaseAll();
}

TEST(BaseDoLoop, OrthographicViewsZoomByMovingForwardAndByWAndX) {
    base.camSpeed = 10.0f;
    useCamera(true, 15.0f);
    zt::press({'e'});
    testClock.now += 0.1;
    zt::frame();
    zt::release({'e'});
    EXPECT_NEAR(camera.extentX, 15.0f * std::exp(-0.01f * 1.0f), 1e-5f);
    EXPECT_NEAR(camera.position[0], 1.0f, 1e-5f);
    settle();

    // moveByZoom scales orthographic moves by extentX.
    moveByZoom = 1;
    useCamera(true, 2.0f);
    zt::press({'s'});
    testClock.now += 0.1;
    zt::frame();
    zt::release({'s'});
    EXPECT_NEAR(camera.position[1], 2.0f, 1e-5f);
    settle();
    moveByZoom = 0;
    base.camSpeed = 1.0f;

    struct Zoom {
        std::initializer_list<int> keys;
        int fitMode;
        float sx, sy;
    };
    const float in = std::pow(0.5f, 0.1f), out = std::pow(2.0f, 0.1f);
    const Zoom zooms[] = {{{'w'}, 1, in, 1},    {{'x'}, 1, out, 1}, {{'w'}, 2, 1, in},
                          {{'x'}, 0, out, out}, {{'w'}, 5, 1, 1},   {{'w', 'x'}, 0, 1, 1}};
    for (const Zoom& z : zooms) {
        useCamera(true, 4.0f);
        camera.extentY = 3.0f;
        camera.fitMode = z.fitMode;
        zt::press(z.keys);
        testClock.now += 0.1;
        zt::frame();
        zt::release(z.keys);
        SCOPED_TRACE(z.fitMode);
        EXPECT_NEAR(camera.extentX, 4.0f * z.sx, 1e-5f);
        EXPECT_NEAR(camera.extentY, 3.0f * z.sy, 1e-5f);
        testClock.now += 0.1;
        zt::frame();
    }
    base.focusViewport = nullptr;
    releaseAll();
}

TEST(BaseDoLoop, SpaceSwitchesBetweenTheWholeWindowAndTheQuadrants) {
    base.viewports[0].view = &base.views[3];
    if (!base.isFullscreen()) base.restoreViewports();
    ASSERT_TRUE(base.isFullscreen());
    const _vec<2, int>& size = disp.getSize();
    ASSERT_GT(size[0], 1);
    // The first frame's size change laid the rectangles out.
    EXPECT_EQ(base.viewports[0].x1, size[0]);
    EXPECT_EQ(base.viewports[0].y1, size[1]);

    zt::press({' '});
    zt::frame();
    zt::release({' '});
    zt::frame();
    ASSERT_EQ(base.activeViewports.size(), 4u);
    // The pointer is at the window's top-left corner: the top-left quadrant shows view 1.
    zt::press({' '});
    zt::frame();
    zt::release({' '});
    EXPECT_TRUE(base.isFullscreen());
    EXPECT_EQ(base.viewports[0].view, &base.views[1]);

    // The mouse ray of an orthographic view starts zNear behind the point under the mouse.
    zt::frame();
    const View& front = base.views[1];
    _vec<3, float> fwd = quatRotate(front.rotation, _vec<3, float>(1.0f, 0.0f, 0.0f));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(base.mouseRayDir[k], front.zNear * fwd[k], 1e-5f);
    _vec<3, float> p = base.viewports[0].getPixelPos(mouse.getPos());
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(base.mouseRayOrigin[k], p[k] - base.mouseRayDir[k], 1e-4f);

    // A perspective view's ray starts at the camera.
    base.viewports[0].view = &base.views[3];
    base.views[3].position = _vec<3, float>(1.0f, 2.0f, 3.0f);
    // The ray uses the frustum of the last draw, so the new view counts from the next frame.
    zt::frame();
    zt::frame();
    p = base.viewports[0].getPixelPos(mouse.getPos());
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(base.mouseRayOrigin[k], base.views[3].position[k]);
        EXPECT_NEAR(base.mouseRayDir[k], p[k] - base.views[3].position[k], 1e-4f);
    }
    base.views[3].position = _vec<3, float>(0.0f, 0.0f, 0.0f);
}

TEST(BaseDoLoop, BackslashTogglesRecordingOnStandardOutput) {
    testing::internal::CaptureStdout();
    zt::press({'\\'});
    zt::frame();
    zt::release({'\\'});
    zt::frame();
    zt::press({'\\'});
    zt::frame();
    zt::release({'\\'});
    zt::frame();
    base.camKeys = false;
    zt::press({'\\'});
    zt::frame();
    zt::release({'\\'});
    base.camKeys = true;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "begin recording\nend recording\n");
}
