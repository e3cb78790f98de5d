// The module's frame step: script threads, projection and camera, the display call,
// the special keys, the control panel, and the mouse-driven camera.
#include <algorithm>
#include <cmath>

#include <GL/gl.h>

#include "base/base.h"
#include "base/console.h"
#include "base/cvar.h"
#include "gc/gc.h"
#include "lua/luaconv.h"
#include "progsys.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "panel/panel.h"
#include "zelvoframe.h"
#include "zelvomodule.h"

// The camera and display state, with its values at load.
int clearFlags = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
float sceneLogScale = 0;
bool sceneOrtho = false;
bool menuInputResponse = false;
_quat<float> sceneRot(0, 0, 0, 1);
_vec<3, float> scenePos(0.0f, 0.0f, 5.0f);
bool allowSpecialKeys = true;

namespace {

// Read by nothing in the frame step: the perspective projection is view 3's.
float zNear = 0.1f;
float zFar = 100;
float trackScale = 1;         // degrees of turn per pixel of drag
float distMoveScale = 0.25f;  // camera z per pixel of vertical drag
float panMoveScale = 25;      // pan per full window width or height of drag
bool menuOpen = true;

CVarw cv_zNear(&zNear, 1, "zNear");
CVarw cv_zFar(&zFar, 1, "zFar");
CVarw cv_trackScale(&trackScale, 1, "trackScale");
CVarw cv_distMoveScale(&distMoveScale, 1, "distMoveScale");
CVarw cv_panMoveScale(&panMoveScale, 1, "panMoveScale");

enum { keyEsc = 27, keyF2 = 137, keyLShift = 128, keyRShift = 129 };
enum { buttonLeft = 0, buttonRight = 1 };

bool isDown(int state) { return state != INPUT_UP; }

bool shiftDown() {
    return isDown(kbd.getKeyState(keyLShift)) || isDown(kbd.getKeyState(keyRShift));
}

// What the display step found, returned by it as an integer.
enum DisplayFound { displayCalled = 0, zelvoNotTable = 1, displayNotFunction = 2 };

// The lookup and the call of zelvo.display, run as one protected step: a metamethod
// error in the lookup counts as a failing display function, never as an error outside
// any protected call.
int displayStep(lua_State* L) {
    lua_getglobal(L, "zelvo");
    if (!luaIsEngineTable(L, -1)) {
        lua_pushinteger(L, zelvoNotTable);
        return 1;
    }
    lua_getfield(L, -1, "display");
    if (!lua_isfunction(L, -1)) {
        lua_pushinteger(L, displayNotFunction);
        return 1;
    }
    lua_call(L, 0, 0);
    lua_pushinteger(L, displayCalled);
    return 1;
}

struct DisplayOutcome {
    bool failed;
    int found;
};

// The display step with its reporting handler, run inside lua_cpcall: even an error raised
// before the handler is in place (out of memory) stays out of the frame loop's C++ frames.
int runDisplayStep(lua_State* L) {
    DisplayOutcome* outcome = static_cast<DisplayOutcome*>(lua_touserdata(L, 1));
    lua_pushcfunction(L, displayStep);
    if (!luaSafeCall(L, 0, 1)) {
        outcome->failed = true;
        return 0;
    }
    outcome->found = luaToInt32(L, -1);
    return 0;
}

void applyCamera(float a) {
    float s = std::exp(sceneLogScale);
    if (sceneOrtho) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-a / 2, a / 2, -0.5, 0.5, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glScalef(s, s, s);
        glTranslatef(-scenePos[0], -scenePos[1], -scenePos[2]);
    } else {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(-scenePos[0], -scenePos[1], -scenePos[2]);
        _quat<float> aa = quatToAngleAxis(sceneRot);
        glRotatef(aa.w, aa.x, aa.y, aa.z);
        glScalef(s, s, s);
    }
}

void moveCamera(float a) {
    const _vec<2, int>& move = mouse.getMove();
    int dx = move[0], dy = move[1];
    if (dx == 0 && dy == 0) return;
    const _vec<2, float>& fmove = mouse.getFMove();
    float fx = fmove[0], fy = fmove[1];
    if (isDown(mouse.getButtonState(buttonLeft))) {
        if (sceneOrtho) {
            float k = std::exp(-sceneLogScale);
            scenePos[0] -= a * fx * k;
            scenePos[1] -= fy * k;
        } else if (shiftDown()) {
            scenePos[2] += dy * distMoveScale;
        } else {
            float len = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            _quat<float> q = angleAxisToQuat(-dy / len, dx / len, 0, len * trackScale);
            sceneRot = q * sceneRot;
            sceneRot.normalize();
        }
    } else if (isDown(mouse.getButtonState(buttonRight))) {
        if (sceneOrtho || shiftDown()) {
            sceneLogScale += fy;
        } else {
            scenePos[0] -= fx * panMoveScale;
            scenePos[1] -= fy * panMoveScale;
        }
    }
}

}  // namespace

void ZelvoModule::update() {
    progSys.updateThreads();

    const _vec<2, int>& size = disp.getSize();
    glViewport(0, 0, size[0], size[1]);
    // A window of no width or height must not make the projection inf or NaN.
    float w = static_cast<float>(std::max(size[0], 1));
    float h = static_cast<float>(std::max(size[1], 1));
    base.views[3].setupView(View::ProjIdentity | View::ProjApply, h / w);
    float a = w / h;
    applyCamera(a);

    displayFunc();

    if (kbd.getKeyState(keyEsc) == INPUT_PRESSED && allowSpecialKeys) menuOpen = !menuOpen;
    if (kbd.getKeyState(keyF2) == INPUT_PRESSED && allowSpecialKeys) reset();

    if (menuOpen) {
        zelvoMenu->display();
        menuInputResponse = zelvoMenu->getInput();
        if (menuInputResponse) return;
    } else {
        // The input pass collects while the panel is shown; hidden, what a script deleted
        // must be freed all the same, or a script that makes and deletes widgets grows
        // without end.
        gc::sys->collect();
    }
    moveCamera(a);
}

void ZelvoModule::displayFunc() {
    if (clearFlags != 0) glClear(static_cast<GLbitfield>(clearFlags));
    lua_State* L = progSys.getState();
    if (!L) return;
    int top = lua_gettop(L);
    DisplayOutcome outcome{false, displayCalled};
    if (lua_cpcall(L, runDisplayStep, &outcome) != 0) {
        // Raised outside the handler, so not reported yet.
        luaReportText(lua_tostring(L, -1));
        outcome.failed = true;
    }
    lua_settop(L, top);
    if (outcome.failed) {
        con.addString("lua_pcall got error during ZelvoModule::displayFunc running zelvo.display");
        con.addString("\n");
        progSys.kill();
        return;
    }
    if (outcome.found == displayCalled) return;
    // Said once: the kill leaves no state, so no later frame gets here until F2.
    if (outcome.found == zelvoNotTable)
        con.addString("zelvo is not a table: the script runtime is stopped; F2 starts it again\n");
    else
        con.addString(
            "zelvo.display is not a function: the script runtime is stopped; F2 starts it again\n");
    progSys.kill();
}
