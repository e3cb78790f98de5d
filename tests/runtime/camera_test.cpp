// The mouse drives the camera: real drags through xdotool turn, pan and zoom the view as
// the camera globals show, frame by frame inside zelvo.run; meanwhile zelvo.mouse and
// zelvo.kbd report the frame's button and key states by their rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

#include <GL/gl.h>

#include "lua_state.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "system/system.h"
#include "system/timer.h"
#include "x11util.h"
#include "zelvoframe.h"
#include "zelvomodule.h"

namespace {

const float eps = 1e-4f;

struct Step {
    std::string name;
    std::function<void()> act;    // once, in a frame's display call
    std::function<bool()> ready;  // polled in the following frames
    std::function<void()> check;  // in the frame after ready: the camera moved after it
};

std::vector<Step> steps;
size_t current = 0;
int phase = 0;
double waitStart = 0;  // clock time at which the step's input was sent
unsigned long window = 0;

std::string winId() { return std::to_string(window); }

void xdo(const std::vector<std::string>& args) {
    EXPECT_EQ(zt::xdotool(args), 0) << "xdotool " << args[0];
}

// Window coordinates (x right, y down) of the pointer.
void moveTo(int x, int y) {
    xdo({"mousemove", "--window", winId(), std::to_string(x), std::to_string(y)});
}

bool seenButtonState[4], seenKeyState[4];

// In every frame the script's view of the input agrees with the platform's states: a
// button's bit only while held, a key true while held and in the frame of its release.
void checkGlue(lua_State* L) {
    lua_getglobal(L, "zelvo");
    lua_getfield(L, -1, "mouse");
    lua_call(L, 0, 4);
    int buttons = static_cast<int>(lua_tointeger(L, -2));
    lua_pop(L, 4);
    int b = mouse.getButtonState(0);
    EXPECT_EQ((buttons & 1) != 0, b == INPUT_HELD) << "left button state " << b;
    seenButtonState[b & 3] = true;

    lua_getfield(L, -1, "kbd");
    lua_pushstring(L, "lshift");
    lua_call(L, 1, 1);
    bool shift = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    int k = kbd.getKeyState(Key::LSHIFT);
    EXPECT_EQ(shift, k == INPUT_HELD || k == INPUT_RELEASED) << "LSHIFT state " << k;
    seenKeyState[k & 3] = true;
}

int displayStep(lua_State* L) {
    checkGlue(L);
    if (current >= steps.size()) {
        sys.requestExit();
        return 0;
    }
    Step& s = steps[current];
    if (phase == 0) {
        s.act();
        phase = 1;
        waitStart = timer.getTime();
    } else if (phase == 1) {
        if (s.ready()) {
            phase = 2;
        } else if (timer.getTime() - waitStart > 10.0) {
            // A clock deadline, not a count of frames: an idle machine runs thousands of
            // frames while the X server is still delivering the input.
            ADD_FAILURE() << s.name << ": the input did not arrive";
            ++current;
            phase = 0;
        }
    } else {
        s.check();
        ++current;
        phase = 0;
    }
    return 0;
}

// The pointer moved by (dx, dy) pixels, y upward, since `from`.
std::function<bool()> movedBy(const _vec<2, int>* from, int dx, int dy) {
    return [=] {
        const _vec<2, int>& p = mouse.getPos();
        return p[0] == (*from)[0] + dx && p[1] == (*from)[1] + dy;
    };
}

std::function<bool()> buttonIs(int b, int state) {
    return [=] { return mouse.getButtonState(b) == state; };
}

void expectQuat(const _quat<float>& got, const _quat<float>& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
    EXPECT_NEAR(got.w, want.w, eps) << what;
}

// Press a button, drag by (dx, dy) window pixels (y down), release, back to the centre.
void addDrag(const std::string& name, const std::string& button, int dx, int dy,
             std::function<void()> before, std::function<void()> check,
             const std::string& modifier = "") {
    static _vec<2, int> from;
    int b = button == "1" ? 0 : 1;
    steps.push_back({name + ": centre", [] { moveTo(400, 300); },
                     // The motion has arrived, and a frame without motion came after it, so
                     // that it is not taken for a drag.
                     [] {
                         const _vec<2, int> centre(400, disp.getSize()[1] - 1 - 300);
                         return mouse.getPos() == centre && mouse.getMove()[0] == 0 &&
                                mouse.getMove()[1] == 0;
                     },
                     [] {}});
    steps.push_back({name + ": press",
                     [=] {
                         if (!modifier.empty()) xdo({"keydown", modifier});
                         xdo({"mousedown", button});
                     },
                     buttonIs(b, INPUT_HELD), [] {}});
    steps.push_back({name + ": drag",
                     [=] {
                         before();
                         from = mouse.getPos();
                         moveTo(400 + dx, 300 + dy);
                     },
                     movedBy(&from, dx, -dy), check});
    steps.push_back({name + ": release",
                     [=] {
                         xdo({"mouseup", button});
                         if (!modifier.empty()) xdo({"keyup", modifier});
                     },
                     buttonIs(b, INPUT_UP), [] {}});
}

TEST(RuntimeCamera, MouseDragsMoveTheCamera) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    ASSERT_EQ(zt::openZelvo(L), 0) << lua_tostring(L, -1);

    static _quat<float> rot0;
    static _vec<3, float> pos0;
    static float scale0;
    auto remember = [] {
        rot0 = sceneRot;
        pos0 = scenePos;
        scale0 = sceneLogScale;
    };

    steps.push_back({"focus",
                     [] {
                         window = zt::findOwnWindow();
                         ASSERT_NE(window, 0u);
                         moveTo(400, 300);
                         xdo({"windowfocus", "--sync", winId()});
                     },
                     [] { return true; },
                     [] {
                         const _vec<2, int>& s = disp.getSize();
                         EXPECT_EQ(s[0], 800);
                         EXPECT_EQ(s[1], 600);
                     }});

    // 3 pixels right and 4 up turns by 5 degrees about (-0.8, 0.6, 0), after the old turn.
    addDrag("trackball", "1", 3, -4, remember, [] {
        _quat<float> want = angleAxisToQuat(-0.8f, 0.6f, 0, 5) * rot0;
        want.normalize();
        expectQuat(sceneRot, want, "trackball turn");
        EXPECT_EQ(scenePos, pos0);
    });
    // A second turn composes after the first.
    addDrag("second turn", "1", -10, 0, remember, [] {
        _quat<float> want = angleAxisToQuat(0, -1, 0, 10) * rot0;
        want.normalize();
        expectQuat(sceneRot, want, "second turn");
    });
    // Right drag in perspective pans by 25 per window width.
    addDrag("pan", "3", 80, -30, remember, [] {
        EXPECT_NEAR(scenePos[0], pos0[0] - 0.1f * 25, eps);
        EXPECT_NEAR(scenePos[1], pos0[1] - 0.05f * 25, eps);
        EXPECT_NEAR(scenePos[2], pos0[2], eps);
        expectQuat(sceneRot, rot0, "pan keeps the turn");
    });
    // Shift and the left button: the camera's z by a quarter per pixel upward.
    addDrag(
        "dolly", "1", 0, -20, remember,
        [] {
            EXPECT_NEAR(scenePos[2], pos0[2] + 20 * 0.25f, eps);
            expectQuat(sceneRot, rot0, "dolly keeps the turn");
        },
        "Shift_L");
    // Shift and the right button zoom in perspective too.
    addDrag(
        "perspective zoom", "3", 0, -60, remember,
        [] {
            EXPECT_NEAR(sceneLogScale, scale0 + 0.1f, eps);
            EXPECT_EQ(scenePos, pos0);
        },
        "Shift_L");
    // Orthographic: a left drag pans so that the scene follows the cursor.
    addDrag(
        "ortho pan", "1", 80, 0,
        [&] {
            sceneOrtho = true;
            remember();
        },
        [] {
            float k = std::exp(-scale0);
            EXPECT_NEAR(scenePos[0], pos0[0] - (800.0f / 600.0f) * 0.1f * k, eps);
            EXPECT_NEAR(scenePos[1], pos0[1], eps);
        });
    // Orthographic: a right drag up by a tenth of the height multiplies the scale by e^0.1.
    addDrag("ortho zoom", "3", 0, -60, remember, [] {
        EXPECT_NEAR(sceneLogScale, scale0 + 0.1f, eps);
        EXPECT_EQ(scenePos, pos0);
        sceneOrtho = false;
    });
    // Moving without a button changes nothing.
    steps.push_back({"no button",
                     [&] {
                         remember();
                         moveTo(420, 320);
                     },
                     [] { return mouse.getMove()[0] != 0 || mouse.getMove()[1] != 0; },
                     [] {
                         expectQuat(sceneRot, rot0, "no button: turn");
                         EXPECT_EQ(scenePos, pos0);
                         EXPECT_EQ(sceneLogScale, scale0);
                     }});

    // The display function sees the camera as the modelview matrix: translation by
    // -scenePos, then the turn of sceneRot, then the scale e^sceneLogScale.
    steps.push_back({"modelview", [] {}, [] { return true; },
                     [] {
                         float m[16];
                         glGetFloatv(GL_MODELVIEW_MATRIX, m);
                         float s = std::exp(sceneLogScale);
                         for (int c = 0; c < 3; ++c) {
                             _vec<3, float> axis;
                             axis[c] = 1;
                             _vec<3, float> col = quatRotate(sceneRot, axis) * s;
                             for (int r = 0; r < 3; ++r)
                                 EXPECT_NEAR(m[c * 4 + r], col[r], eps) << "column " << c;
                             EXPECT_NEAR(m[c * 4 + 3], 0, eps);
                         }
                         for (int r = 0; r < 3; ++r) EXPECT_NEAR(m[12 + r], -scenePos[r], eps);
                         EXPECT_NEAR(m[15], 1, eps);
                         EXPECT_GT(std::fabs(sceneRot.w - 1), 1e-3) << "the scene is turned";
                     }});

    lua_getglobal(L, "zelvo");
    lua_pushcfunction(L, displayStep);
    lua_setfield(L, -2, "display");
    lua_getfield(L, -1, "run");
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    EXPECT_EQ(current, steps.size()) << "all steps ran";
    for (int st = 0; st < 4; ++st) {
        EXPECT_TRUE(seenButtonState[st]) << "left button seen in state " << st;
        EXPECT_TRUE(seenKeyState[st]) << "LSHIFT seen in state " << st;
    }
    lua_close(L);
}

}  // namespace
