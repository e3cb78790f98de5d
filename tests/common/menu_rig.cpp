// The window, the bound platform state objects and the frame steps of menu_rig.h.
#include "menu_rig.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/console.h"
#include "base/image.h"
#include "base/texture.h"
#include "menu/sys.h"
#include "osxsystem/system.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"

namespace zt {

namespace {
// Holds one window for the whole test program and drives the menu system on it a frame at a time.
// The global environment creates the window and binds the state objects before the tests run, and
// the cell tests then start and stop the menu system around each test. Input helpers write to the
// keyboard and mouse state objects, and a later poll makes that state current for the menu's input
// pass. Drawing stays in the back buffer because no step here swaps, so pixels can be read after a
// frame.
std::unique_ptr<GLWindow> window;

class GuiRig : public ::testing::Environment {
public:
    GuiRig(int width, int height, bool font) : width_(width), height_(height), font_(font) {}
    void SetUp() override {
        window.reset(new GLWindow(width_, height_));
        ASSERT_TRUE(window->ok()) << window->error();
        sysBindSingletons();
        osxDisp.resize(width_, height_);
        disp.update();
        // Without the font, set-up ends here and the image and texture systems are not started.
        if (!font_) return;
        imageSystem.init();
        textureSystem.init();
        ASSERT_TRUE(con.font.load2D(consoleFontPath().c_str()));
        glViewport(0, 0, width_, height_);
    }
    void TearDown() override {
        // The menu system and font are released while the window still exists, since resetting it
        // deletes the OpenGL context.
        qiv::menuSys->shutdown();
        if (font_) con.font.unload();
        window.reset();
    }

private:
    int width_, height_;
    bool font_;
};
}  // namespace

::testing::Environment* addGuiRig(int width, int height, bool font) {
    return ::testing::AddGlobalTestEnvironment(new GuiRig(width, height, font));
}

GLWindow* guiWindow() { return window.get(); }

std::string consoleFontPath() {
    const char* src = std::getenv("ZELVO_SOURCE_DIR");
    return std::string(src ? src : ".") + "/consoledata/font.png";
}

void releaseInput() {
    osxMouse.reset();
    // Buttons 0 to 2 are released explicitly, after the mouse reset.
    for (int b = 0; b < 3; ++b) osxMouse.setButtonPress(PMouseHandler::Button_t(b), false);
    osxKbd.reset();
}

void pointAtPixel(int x, int y) { osxMouse.setCursorPos(x, y - 1); }

// Halves round away from zero: with 15-pixel cells, 0.5 gives 7.5 and lands on pixel 8.
void pointAtCell(float cx, float cy, int cell) {
    pointAtPixel(int(std::lround(cx * cell)), int(std::lround(cy * cell)));
}

void setButton(int button, bool down) {
    osxMouse.setButtonPress(static_cast<PMouseHandler::Button_t>(button), down);
}

void keyDown(int key) { osxKbd.keyDown(static_cast<Key::Key_t>(key)); }
void keyUp(int key) { osxKbd.keyUp(static_cast<Key::Key_t>(key)); }

// preUpdate opens a keyboard frame that the caller must close with postUpdate after its input
// pass, as inputFrame and GuiCellTest::frame do.
void pollInput() {
    disp.update();
    mouse.update();
    kbd.preUpdate();
}

bool inputFrame() {
    pollInput();
    bool r = qiv::menuSys->getInput();
    kbd.postUpdate();
    return r;
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

void GuiCellTest::SetUp() {
    ASSERT_TRUE(window && window->ok()) << "no window with an OpenGL context";
    releaseInput();
    qiv::menuSys->init();
    // The scale is set before the first pointer move and frame, so root units already equal cells
    // when input is handled.
    root()->setScale(_vec<2, float>(float(cell_), float(cell_)));
    pointAt(0.5f, 0.5f);
    frame();
    frame();
}

void GuiCellTest::TearDown() { qiv::menuSys->shutdown(); }

qiv::Object* GuiCellTest::root() { return qiv::menuSys->getRoot(); }

void GuiCellTest::pointAt(float cx, float cy) { pointAtCell(cx, cy, cell_); }

void GuiCellTest::button(int b, bool down) { setButton(b, down); }

void GuiCellTest::type(const std::vector<int>& keys) {
    for (int k : keys) {
        keyDown(k);
        // Remembered so that frame() can let the key go once the input pass has seen it down.
        typed_.push_back(k);
    }
}

void GuiCellTest::frame() {
    pollInput();
    consumed = qiv::menuSys->getInput();
    glViewport(0, 0, width_, height_);
    glClearColor(backdrop_.r / 255.0f, backdrop_.g / 255.0f, backdrop_.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    qiv::menuSys->display();
    kbd.postUpdate();
    // Releasing only after postUpdate keeps a typed key down for the whole frame; clearing the
    // list stops a second release next time.
    for (int k : typed_) keyUp(k);
    typed_.clear();
}

// Press and release need separate frames, because each input pass sees just the latest button
// state. Afterwards `consumed` tells about the release frame, not the press.
void GuiCellTest::click(float cx, float cy) {
    pointAt(cx, cy);
    button(0, true);
    frame();
    button(0, false);
    frame();
}

Rgb GuiCellTest::pixelAt(float cx, float cy) {
    int x = int(std::floor(cx * cell_)), y = int(std::floor(cy * cell_));
    // OpenGL counts rows from the bottom, so the row is flipped: with height 480 and 16-pixel
    // cells, cy 0.5 gives y 8 and reads row 471.
    std::vector<unsigned char> px = readBackRGBA(x, height_ - 1 - y, 1, 1);
    return Rgb{px[0], px[1], px[2]};
}

}  // namespace zt
