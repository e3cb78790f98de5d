// The window, the bound platform state objects and the frame steps for the scrolling tests.
#include "scroll_rig.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include "gl_window.h"
#include "menu/scrollbar.h"
#include "menu/sys.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "system/system.h"

namespace ms {

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

::testing::AssertionResult near(const Rgb& got, const Rgb& want, int tol) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
        std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drawn " << got << ", expected " << want;
}

Rgb over(const Rgb& below, unsigned int color) {
    const float a = float((color >> 24) & 0xff) / 255.0f;
    const int src[3] = {int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff)};
    auto mix = [a](int s, int d) { return int(std::lround(s * a + d * (1.0f - a))); };
    return Rgb{mix(src[0], below.r), mix(src[1], below.g), mix(src[2], below.b)};
}

void Recorder::callback_onSliderChange(qiv::Scrollbar* bar) {
    log->push_back(Heard{name, bar, bar->getSliderPos()});
}

namespace {
zt::GLWindow* window = nullptr;

class Display : public ::testing::Environment {
public:
    void SetUp() override {
        window = new zt::GLWindow(W, H);
        ASSERT_TRUE(window->ok()) << window->error();
        sysBindSingletons();
        osxDisp.resize(W, H);
        disp.update();
    }
    void TearDown() override {
        qiv::menuSys->shutdown();
        delete window;
        window = nullptr;
    }
};
::testing::Environment* const display = ::testing::AddGlobalTestEnvironment(new Display);
}  // namespace

void ScrollTest::SetUp() {
    ASSERT_TRUE(window && window->ok()) << "no window with an OpenGL context";
    osxMouse.reset();
    for (int b = 0; b < 3; ++b) osxMouse.setButtonPress(PMouseHandler::Button_t(b), false);
    osxKbd.reset();
    qiv::menuSys->init();
    root()->setScale(_vec<2, float>(float(cell), float(cell)));
    // Two quiet frames: the root takes the window's size and the pointer's motion settles.
    pointAt(0.5f, 0.5f);
    frame();
    frame();
    ASSERT_EQ(qiv::menuSys->getSize(), (_vec<2, float>(float(W) / cell, float(H) / cell)));
}

void ScrollTest::TearDown() { qiv::menuSys->shutdown(); }

qiv::Object* ScrollTest::root() { return qiv::menuSys->getRoot(); }

void ScrollTest::pointAt(float cx, float cy) {
    // The mouse state counts pixels from the bottom-left corner and the menu system maps
    // them back to (x, y + 1) from the top-left one.
    osxMouse.setCursorPos(int(std::lround(cx * cell)), int(std::lround(cy * cell)) - 1);
}

void ScrollTest::leftButton(bool down) { osxMouse.setButtonPress(PMouseHandler::BUTTON_LEFT, down); }
void ScrollTest::rightButton(bool down) {
    osxMouse.setButtonPress(PMouseHandler::BUTTON_RIGHT, down);
}

void ScrollTest::frame() {
    disp.update();
    mouse.update();
    kbd.preUpdate();
    consumed = qiv::menuSys->getInput();
    glViewport(0, 0, W, H);
    glClearColor(backdrop.r / 255.0f, backdrop.g / 255.0f, backdrop.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    qiv::menuSys->display();
    kbd.postUpdate();
}

Rgb ScrollTest::pixelAt(float cx, float cy) {
    int x = int(std::floor(cx * cell)), y = int(std::floor(cy * cell));
    std::vector<unsigned char> px = zt::readBackRGBA(x, H - 1 - y, 1, 1);
    return Rgb{px[0], px[1], px[2]};
}

}  // namespace ms
