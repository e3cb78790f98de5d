// The test window, the platform objects and the recording widgets of gui_rig.h.
#include "gui_rig.h"

#include <GL/gl.h>

#include "menu/sys.h"

namespace mt {
// One list shared by all probes, so the order of calls between different widgets is kept.
std::vector<std::string> events;
// Never reset, so tests compare it with a value read beforehand.
int probesDestroyed = 0;

namespace {
::testing::Environment* const rig = zt::addGuiRig(W, H, true);
}  // namespace

std::vector<unsigned char> drawFrame() {
    glViewport(0, 0, W, H);
    // Opaque black, so an untouched pixel reads 0xff000000.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    qiv::menuSys->display();
    return zt::readBackRGBA(0, 0, W, H);
}

unsigned int pixelAt(const std::vector<unsigned char>& px, int x, int y) {
    // Rows come bottom first: y 0 is row 255, which starts at byte 255 * 256 * 4 = 261120. Both
    // coordinates must lie inside the window, as nothing checks them.
    const unsigned char* p = &px[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
    // Alpha is widened to unsigned first, because a byte of 128 or more shifted by 24 would not
    // fit an int.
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
    // A non-zero answer from the base class wins over preResult.
    if (base != 0 || !usePre) return base;
    return preResult;
}

int Probe::mouseEvent(qiv::MouseEvent e, const _vec<2, float>& p) {
    events.push_back(name + ".mouse");
    lastEvent = e;
    lastMouse = p;
    // Runs after the event is stored, so the callback can read lastEvent, and before mouseResult
    // is returned, so it can still change it.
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
