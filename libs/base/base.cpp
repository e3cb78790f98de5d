// The frame loop: frame rate, console, camera keys, Command-Q, mouse ray, the module's
// frame step, viewports and their layout, console drawing; and the base's commands.
#include "base/base.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/basemodule.h"
#include "base/console.h"
#include "base/cvar.h"
#include "base/glext.h"
#include "base/image.h"
#include "base/texture.h"
#include "math/throwable.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "system/system.h"
#include "system/timer.h"

namespace {
void CFunc_Quit(int, char**) { sys.requestExit(); }

// Throws out of whatever code runs the command, carrying the first argument alone as its text;
// without an argument it does nothing.
void CFunc_Error(int argc, char** argv) {
    if (argc < 2) return;
    Error e;
    e << argv[1];
    throw e;
}
}

int CVar_GL_PolygonMode = 2;
int CVar_GL_CullFace = 0;
int CVar_GL_DepthTest = 0;
float CVar_GL_ClearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The variable is written first and this function then hands it to GL. 0 gives points and 1 lines;
// all other values, negative ones included, give filled polygons.
static void CFunc_GL_PolygonMode(int, char**) {
    GLenum m = CVar_GL_PolygonMode == 0 ? GL_POINT : CVar_GL_PolygonMode == 1 ? GL_LINE : GL_FILL;
    glPolygonMode(GL_FRONT_AND_BACK, m);
}

static void CFunc_GL_CullFace(int, char**) {
    switch (CVar_GL_CullFace) {
    // Returns at once, because falling out of the switch leads to the glEnable below, which would
    // turn culling straight back on.
    case 0: glDisable(GL_CULL_FACE); return;
    case 1: glCullFace(GL_BACK); break;
    case 2: glCullFace(GL_FRONT); break;
    // A value outside 0..2 turns culling on with whichever face GL was last told to cull.
    default: break;
    }
    glEnable(GL_CULL_FACE);
}

static void CFunc_GL_DepthTest(int, char**) {
    if (CVar_GL_DepthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

static void CFunc_GL_ClearColor(int, char**) {
    glClearColor(CVar_GL_ClearColor[0], CVar_GL_ClearColor[1], CVar_GL_ClearColor[2],
                 CVar_GL_ClearColor[3]);
}

// Registered in this order; `base` is constructed after them.
static CVar cv_quit("quit", CFunc_Quit);
static CVar cv_exit("exit", CFunc_Quit);
static CVar cv_error("error", CFunc_Error);
_cvar<int> displayFPS("displayFPS", 0);
_cvar<float> currentFPS("currentFPS", 0.0f);
// These wrap fields of `base` itself, so a change through the variable and a change by the camera
// keys meet in the same storage. The defaults are written by reset() when the constructor of
// `base` runs, later in static construction.
static CVarw cv_ock(&base.camKeys, 1, "camKeys");
static CVarw cv_ocs(&base.camSpeed, 1, "camSpeed");
static CVarw cv_ocr(&base.camRot, 1, "camRot");
static CVarw cv_ocz(&base.camZoom, 1, "camZoom");
_cvar<int> moveByZoom("moveByZoom", 0);
static CVarw cv_pm(&CVar_GL_PolygonMode, 1, "polygonMode", CFunc_GL_PolygonMode);
static CVarw cv_cf(&CVar_GL_CullFace, 1, "cullFace", CFunc_GL_CullFace);
static CVarw cv_dt(&CVar_GL_DepthTest, 1, "depthTest", CFunc_GL_DepthTest);
static CVarw cv_cc(CVar_GL_ClearColor, 4, "clearColor", CFunc_GL_ClearColor);

Base base;

// Frame-loop state of this unit.
static double framecount = 0.0;
// -1 differs from the whole second of any clock reading of zero or more, so the first frame
// already computes a rate.
static double lasttime = -1.0;
static double thistime = 0.0;
static double lastClock = -1.0;
static bool dumping = false;
// Set while a loop runs, so that a loop started from inside a frame is refused.
static bool looping = false;

namespace {
// True on the frame a key goes down and while it stays down, which suits continuous motion.
// Actions that must happen once per press compare with INPUT_PRESSED instead.
bool keyDown(int k) { return kbd.getKeyState(k) != INPUT_UP; }

// Clearing the flag in a destructor also covers an exception leaving sys.loop, such as the one the
// "error" command throws; otherwise every later loop would be refused.
struct LoopGuard {
    LoopGuard() { looping = true; }
    ~LoopGuard() { looping = false; }
};
}

void base_loopCallback() { base.doLoop(); }

Base::Base() : focusViewport(nullptr), frameCallback(nullptr), loopCallback(nullptr) {
    for (View& v : views) v.reset();
    reset();
}

// At process exit the registry's holder may already be destroyed (static destruction runs
// across units in no fixed order), so the destructor leaves the registry to its holder and
// releases only what the base itself holds.
Base::~Base() {
    con.shutdown();
    reset();
}

void Base::reset() {
    mouseRayOrigin = _vec<3, float>(0.0f, 0.0f, 0.0f);
    mouseRayDir = _vec<3, float>(1.0f, 0.0f, 0.0f);
    camSpeed = 1.0f;
    camRot = 3.0f;
    camZoom = 0.5f;
    camKeys = true;
    consoleActive = true;
    focusViewport = nullptr;
    frameCallback = nullptr;
    loopCallback = nullptr;
}

void Base::init() {
    imageSystem.init();
    textureSystem.init();
    cvarSys.validate();
    cvarSys->init();
    con.init(80, 50);
    init_ext();
    initViews();
    initViewports();
}

// The registry is shut down before reset(), so while it closes, the wrapped camera variables still
// hold the session's values and not the defaults.
void Base::shutdown() {
    con.shutdown();
    cvarSys.validate();
    cvarSys->shutdown();
    reset();
}

// Each overload sets its own callback and leaves the other's alone, so once both have been set,
// doLoop calls both each frame. A refused nested call returns before it changes either.
void Base::loop(LoopCallback* cb) {
    if (looping) return;
    LoopGuard guard;
    loopCallback = cb;
    sys.loop(base_loopCallback);
}

void Base::loop(void (*cb)()) {
    if (looping) return;
    LoopGuard guard;
    frameCallback = cb;
    sys.loop(base_loopCallback);
}

void Base::setScene(Scene* s) {
    for (View& v : views) v.scene = s;
}

void Base::clearAllViewports() { activeViewports.clear(); }

bool Base::isFullscreen() const {
    return activeViewports.size() == 1 && activeViewports[0] == &viewports[0];
}

// Searches backwards because doLoop renders the list forwards, so the last match is the one drawn
// on top. The bounds include both edges, so a point on an edge shared by two quarters goes to the
// one later in the list.
Viewport* Base::getTopViewAt(const _vec<2, int>& p) {
    for (auto it = activeViewports.rbegin(); it != activeViewports.rend(); ++it) {
        Viewport* vp = *it;
        if (vp->x0 <= p[0] && p[0] <= vp->x1 && vp->y0 <= p[1] && p[1] <= vp->y1) return vp;
    }
    return nullptr;
}

// A toggle rather than a reset: the single full view becomes the four quarters, and anything else,
// an empty list included, becomes the full view.
void Base::restoreViewports() {
    if (isFullscreen()) {
        activeViewports.assign({&viewports[2], &viewports[1], &viewports[4], &viewports[3]});
    } else {
        activeViewports.assign({&viewports[0]});
    }
}

// With the list still empty at start-up, the toggle picks the full view. Viewports 0 and 3 share
// views[3], so moving the camera in one moves it in the other.
void Base::initViewports() {
    restoreViewports();
    viewports[0].view = &views[3];
    viewports[1].view = &views[2];
    viewports[2].view = &views[1];
    viewports[3].view = &views[3];
    viewports[4].view = &views[0];
}

// A view looks along its local +X with +Z up, and angles are in degrees. views[3] is not touched
// here and keeps what its own reset gave it.
void Base::initViews() {
    for (int i = 0; i < 3; ++i) {
        View& v = views[i];
        v.scene = nullptr;
        v.ortho = true;
        v.extentX = 15.0f;
        v.extentY = 15.0f;
        v.fitMode = 1;
        v.zNear = 1.0f;
        v.zFar = 5000.0f;
    }
    // Top: looks down -Z with +Y up on the screen.
    views[0].rotation =
        angleAxisToQuat(0.0f, 1.0f, 0.0f, 90.0f) * angleAxisToQuat(1.0f, 0.0f, 0.0f, -90.0f);
    views[0].position = _vec<3, float>(0.0f, 0.0f, 15.0f);
    // Front: looks along +Y.
    views[1].rotation = angleAxisToQuat(0.0f, 0.0f, 1.0f, 90.0f);
    views[1].position = _vec<3, float>(0.0f, -15.0f, 0.0f);
    // Side: looks along +X.
    views[2].rotation = angleAxisToQuat(0.0f, 0.0f, 1.0f, 0.0f);
    views[2].position = _vec<3, float>(-15.0f, 0.0f, 0.0f);
}

// The quarters are equal in size, with halves rounded down: 801 x 600 gives four of 400 x 300. No
// side falls below 1, even for a window of zero size.
void Base::layoutViewports(int w, int h) {
    int qx = w / 2, qy = h / 2;
    int hw = qx >= 1 ? qx : 1;
    int hh = qy >= 1 ? qy : 1;
    auto set = [this](int i, int x0, int y0, int x1, int y1) {
        viewports[i].x0 = x0;
        viewports[i].y0 = y0;
        viewports[i].x1 = x1;
        viewports[i].y1 = y1;
    };
    set(0, 0, 0, w > 1 ? w : 1, h > 1 ? h : 1);
    set(4, 0, 0, hw, hh);
    set(3, qx, 0, qx + hw, hh);
    set(2, 0, qy, hw, qy + hh);
    set(1, qx, qy, qx + hw, qy + hh);
}

// The focused viewport wins over the one under the mouse. A result that is not null has a view, so
// callers use vp->view unchecked.
Viewport* Base::targetViewport() {
    Viewport* vp = focusViewport ? focusViewport : getTopViewAt(mouse.getPos());
    return vp && vp->view ? vp : nullptr;
}

void Base::doLoop() {
    // 1. Frame rate: on the first frame, then at the first frame of each new whole second.
    framecount += 1.0;
    thistime = timer.getTime();
    if (std::trunc(lasttime) != std::trunc(thistime)) {
        // Divides by the time really elapsed, not by one second: 60 frames between 5.02 and 6.01
        // give about 60.6.
        currentFPS = (float)framecount / (float)(thistime - lasttime);
        if (displayFPS != 0) con << "FPS: " << (float)currentFPS << "\n";
        lasttime = thistime;
        framecount = 0.0;
    }

    // 2. The console takes the queued keys and, while shown, hides the keyboard.
    if (consoleActive) con.preUpdate();

    // 3. Camera keys.
    if (camKeys) {
        if (kbd.getKeyState('\\') == INPUT_PRESSED) {
            dumping = !dumping;
            fputs(dumping ? "begin recording\n" : "end recording\n", stdout);
            fflush(stdout);
        }
        Viewport* vp = targetViewport();
        if (vp) cameraKeys(vp->view);
        if (kbd.getKeyState(' ') == INPUT_PRESSED) {
            if (isFullscreen()) {
                restoreViewports();
            } else if (vp) {
                // The full view takes over the camera being pointed at before the switch. With no
                // target the four quarters stay as they are.
                viewports[0].view = vp->view;
                restoreViewports();
            }
        }
    }

    // 4. Command-Q: both keys held into a second frame.
    if ((kbd.getKeyState(Key::LMETA) == INPUT_HELD || kbd.getKeyState(Key::RMETA) == INPUT_HELD) &&
        kbd.getKeyState('q') == INPUT_HELD)
        sys.requestExit();

    // 5. Mouse ray.
    if (Viewport* vp = targetViewport()) updateMouseRay(vp);

    // 6, 7. The callbacks.
    if (frameCallback) frameCallback();
    if (loopCallback) loopCallback->update();

    // 8. Viewports.
    for (Viewport* vp : activeViewports) vp->render();

    // 9. Layout after a resize.
    if (disp.sizeHasChanged()) {
        // This comes after rendering, so the new rectangles first show in the next frame.
        const _vec<2, int>& s = disp.getSize();
        layoutViewports(s[0], s[1]);
    }

    // 10. Console.
    if (consoleActive) {
        con.postUpdate();
        con.display();
    }
}

// In both projections origin plus direction is the pixel's point p, so parameter 1 along the ray
// lies on it. Orthographic rays are parallel and start zNear behind p; the others fan out from the
// camera position. The direction is not normalised.
void Base::updateMouseRay(Viewport* vp) {
    const View* v = vp->view;
    _vec<3, float> p = vp->getPixelPos(mouse.getPos());
    if (v->ortho) {
        _vec<3, float> fwd = quatRotate(v->rotation, _vec<3, float>(1.0f, 0.0f, 0.0f));
        for (int k = 0; k < 3; ++k) {
            mouseRayDir[k] = v->zNear * fwd[k];
            mouseRayOrigin[k] = p[k] - mouseRayDir[k];
        }
    } else {
        for (int k = 0; k < 3; ++k) {
            mouseRayOrigin[k] = v->position[k];
            mouseRayDir[k] = p[k] - v->position[k];
        }
    }
}

void Base::cameraKeys(View* v) {
    double now = timer.getTime();
    float dt = (float)(now - lastClock);
    // Caps the step after a stall, or after a spell with no target viewport, when lastClock is
    // old. At camSpeed 10, one call moves at most 1 unit per axis.
    if (dt > 0.1f) dt = 0.1f;
    lastClock = now;

    // Speed presets: digits 1..9 then 0; the last one down wins.
    static const int digits[10] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
    static const float speeds[10] = {0.1f, 0.25f, 0.5f,  1.0f,  2.5f,
                                     5.0f, 10.0f, 25.0f, 50.0f, 100.0f};
    static const float rots[10] = {0.3f,  2.25f, 1.5f,  3.0f,   7.5f,
                                   15.0f, 30.0f, 75.0f, 150.0f, 300.0f};
    bool shift = keyDown(Key::LSHIFT) || keyDown(Key::RSHIFT);
    // Without shift a digit sets the moving speed, with shift the turning speed. Digit 4 gives 1
    // and 3, the same values as reset().
    for (int i = 0; i < 10; ++i) {
        if (!keyDown(digits[i])) continue;
        if (shift)
            camRot = rots[i];
        else
            camSpeed = speeds[i];
    }

    float step = dt * camSpeed;
    float turn = dt * camRot;
    auto axis = [](int plus, int minus, float amount) {
        return (keyDown(plus) ? amount : 0.0f) - (keyDown(minus) ? amount : 0.0f);
    };
    // Local axes: +X forward, +Y left, +Z up. Opposite keys held together cancel.
    _vec<3, float> m =
        _vec<3, float>(axis('e', 'd', step), axis('s', 'f', step), axis('r', 'v', step));
    if (v->ortho && moveByZoom != 0)
        for (int k = 0; k < 3; ++k) m[k] *= v->extentX;
    _vec<3, float> dm = quatRotate(v->rotation, m);
    for (int k = 0; k < 3; ++k) v->position[k] += dm[k];
    // Moving along the line of sight does not change the size of things in an orthographic view,
    // so the extent shrinks instead: 100 units forward multiply it by about 0.37.
    if (v->ortho) v->extentX *= std::exp(-0.01f * m[0]);

    float roll = axis('o', 'u', turn);
    float pitch = axis('i', 'k', turn);
    float yaw = axis('j', 'l', turn);
    if (roll != 0.0f || pitch != 0.0f || yaw != 0.0f) {
        if (!v->ortho && moveByZoom != 0) {
            roll *= v->extentX;
            pitch *= v->extentX;
            yaw *= v->extentX;
        }
        // Multiplying on the right turns about the view's own axes, each turn starting from the
        // result of the one before.
        if (roll != 0.0f) v->rotation = v->rotation * angleAxisToQuat(1.0f, 0.0f, 0.0f, roll);
        if (pitch != 0.0f) v->rotation = v->rotation * angleAxisToQuat(0.0f, 1.0f, 0.0f, pitch);
        if (yaw != 0.0f) v->rotation = v->rotation * angleAxisToQuat(0.0f, 0.0f, 1.0f, yaw);
        // Repeated products let rounding build up, and the quaternion must keep unit length to
        // remain a pure rotation.
        v->rotation.normalize();
    }

    float f = keyDown('w') ? camZoom : 1.0f;
    if (keyDown('x')) f = f / camZoom;
    if (f != 1.0f) {
        // The power makes zooming independent of frame rate: with camZoom at 0.5, holding 'w' for
        // a second halves the extent and 'x' doubles it, however many frames that takes. Both
        // together give a factor of 1.
        float s = std::pow(f, dt);
        switch (v->fitMode) {
        case 0:
            v->extentX *= s;
            v->extentY *= s;
            break;
        case 1: v->extentX *= s; break;
        case 2: v->extentY *= s; break;
        default: break;
        }
    }
}
