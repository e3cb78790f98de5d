// The window, the bound platform state objects and the frame steps for the widget tests.
#include "gui_frames.h"

#include <GL/gl.h>

#include <cmath>

#include "gl_window.h"
#include "menu/sys.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "system/system.h"

namespace mw {

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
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

void GuiTest::SetUp() {
    ASSERT_TRUE(window && window->ok()) << "no window with an OpenGL context";
    osxMouse.reset();
    for (int b = 0; b < 3; ++b) osxMouse.setButtonPress(PMouseHandler::Button_t(b), false);
    osxKbd.reset();
    qiv::menuSys->init();
    root()->setScale(_vec<2, float>(float(cell), float(cell)));
    pointAt(0.5f, 0.5f);
    frame();
    frame();
}

void GuiTest::TearDown() { qiv::menuSys->shutdown(); }

qiv::Object* GuiTest::root() { return qiv::menuSys->getRoot(); }

void GuiTest::pointAt(float cx, float cy) {
    // The mouse state counts pixels from the bottom-left corner and the menu system maps
    // them back to (x, y + 1) from the top-left one.
    osxMouse.setCursorPos(int(std::lround(cx * cell)), int(std::lround(cy * cell)) - 1);
}

void GuiTest::button(int b, bool down) {
    osxMouse.setButtonPress(PMouseHandler::Button_t(b), down);
}

void GuiTest::type(const std::vector<int>& keys) {
    for (int k : keys) {
        osxKbd.keyDown(Key::Key_t(k));
        typed.push_back(k);
    }
}

void GuiTest::frame() {
    disp.update();
    mouse.update();
    kbd.preUpdate();
    consumed = qiv::menuSys->getInput();
    glViewport(0, 0, W, H);
    glClearColor(backdrop.r / 255.0f, backdrop.g / 255.0f, backdrop.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    qiv::menuSys->display();
    kbd.postUpdate();
    for (int k : typed) osxKbd.keyUp(Key::Key_t(k));
    typed.clear();
}

void GuiTest::click(float cx, float cy) {
    pointAt(cx, cy);
    button(0, true);
    frame();
    button(0, false);
    frame();
}

Rgb GuiTest::pixelAt(float cx, float cy) {
    int x = int(std::floor(cx * cell)), y = int(std::floor(cy * cell));
    std::vector<unsigned char> px = zt::readBackRGBA(x, H - 1 - y, 1, 1);
    return Rgb{px[0], px[1], px[2]};
}

}  // namespace mw
