// The test window, the platform objects and the recording widgets of gui_rig.h.
#include "gui_rig.h"

#include <GL/gl.h>

#include <cstdlib>
#include <memory>

#include "base/console.h"
#include "base/image.h"
#include "base/texture.h"
#include "gl_window.h"
#include "osxsystem/system.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"

namespace mt {
std::vector<std::string> events;
int probesDestroyed = 0;

namespace {
std::unique_ptr<zt::GLWindow> window;

class Rig : public ::testing::Environment {
public:
    void SetUp() override {
        window.reset(new zt::GLWindow(W, H));
        ASSERT_TRUE(window->ok()) << window->error();
        sysBindSingletons();
        osxDisp.resize(W, H);
        disp.update();
        imageSystem.init();
        textureSystem.init();
        ASSERT_TRUE(con.font.load2D(fontPath().c_str()));
        glViewport(0, 0, W, H);
    }
    void TearDown() override {
        qiv::menuSys->shutdown();
        con.font.unload();
        window.reset();
    }
};
::testing::Environment* const rig = ::testing::AddGlobalTestEnvironment(new Rig);
}  // namespace

std::string fontPath() {
    const char* src = std::getenv("ZELVO_SOURCE_DIR");
    return std::string(src ? src : ".") + "/consoledata/font.png";
}

void pointAt(int x, int y) {
    // The mouse counts rows from the bottom (h - 1 - raw y) and the GUI maps the fraction
    // back with H * (1 - f): a raw row r arrives as r + 1.
    osxMouse.setCursorPos(x, y - 1);
}

void setButton(int button, bool down) {
    osxMouse.setButtonPress(static_cast<PMouseHandler::Button_t>(button), down);
}

void keyDown(int key) { osxKbd.keyDown(static_cast<Key::Key_t>(key)); }
void keyUp(int key) { osxKbd.keyUp(static_cast<Key::Key_t>(key)); }

bool inputFrame() {
    disp.update();
    mouse.update();
    kbd.preUpdate();
    bool r = qiv::menuSys->getInput();
    kbd.postUpdate();
    return r;
}

std::vector<unsigned char> drawFrame() {
    glViewport(0, 0, W, H);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    qiv::menuSys->display();
    return zt::readBackRGBA(0, 0, W, H);
}

unsigned int pixelAt(const std::vector<unsigned char>& px, int x, int y) {
    const unsigned char* p = &px[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned int>(p[3]) << 24);
}

Probe::Probe(const std::string& name_, float x, float y, float w, float h)
    : qiv::Object(_vec<2, float>(x, y), _vec<2, float>(w, h)), name(name_) {}

Probe::~Probe() { ++probesDestroyed; }

int Probe::preMouseEvent(qiv::MouseEvent e, const _vec<2, float>& p) {
    events.push_back(name + ".pre");
    lastEvent = e;
    lastPre = p;
    int base = qiv::Object::preMouseEvent(e, p);
    if (base != 0 || !usePre) return base;
    return preResult;
}

int Probe::mouseEvent(qiv::MouseEvent e, const _vec<2, float>& p) {
    events.push_back(name + ".mouse");
    lastEvent = e;
    lastMouse = p;
    if (onMouse) onMouse(this);
    return mouseResult;
}

void Probe::onFocus() { events.push_back(name + ".focus"); }
void Probe::onBlur() { events.push_back(name + ".blur"); }

bool Probe::doKeyPress(int key) {
    events.push_back(name + ".key:" + std::to_string(key));
    if (onKey) onKey(this, key);
    return trapKeys;
}

bool Probe::display() {
    ++displays;
    return qiv::Object::display();
}

void Probe::postDisplay() {
    ++postDisplays;
    qiv::Object::postDisplay();
}

std::string takeEvents() {
    std::string s;
    for (const std::string& e : events) s += (s.empty() ? "" : " ") + e;
    events.clear();
    return s;
}
}  // namespace mt
