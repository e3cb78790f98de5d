// The menu system on a real window: the platform's keyboard, mouse and display objects
// driven frame by frame by the test, the console font loaded as the engine loads it, and
// widgets that record what the menu system asks of them.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menu/object.h"
#include "menu_rig.h"
#include "menu/sys.h"

namespace mt {
// A window whose fractions of 1/256 are exact, so pointer positions come out whole.
constexpr int W = 256, H = 256;

// Input through the platform's state objects, with window pixels from the top-left
// corner, then one GUI input pass.
using zt::inputFrame;
using zt::keyDown;
using zt::keyUp;
using zt::setButton;
inline void pointAt(int x, int y) { zt::pointAtPixel(x, y); }

// Clears the back buffer to black, draws the GUI, reads the window back (rows bottom first).
std::vector<unsigned char> drawFrame();
// The pixel at (x, y) from the top-left corner, as 0xAABBGGRR.
unsigned int pixelAt(const std::vector<unsigned char>& px, int x, int y);

// Everything the probes saw, in order: "name.pre", "name.mouse", "name.key:code",
// "name.focus", "name.blur".
extern std::vector<std::string> events;
extern int probesDestroyed;

struct Probe : qiv::Object {
    Probe(const std::string& name_, float x, float y, float w, float h);
    ~Probe() override;

    int preMouseEvent(qiv::MouseEvent e, const _vec<2, float>& p) override;
    int mouseEvent(qiv::MouseEvent e, const _vec<2, float>& p) override;
    void onFocus() override;
    void onBlur() override;
    bool doKeyPress(int key) override;
    bool display() override;
    void postDisplay() override;

    std::string name;
    int preResult = 0;    // what preMouseEvent returns once the base class lets the event in
    bool usePre = false;  // true: preResult; false: the base class's answer
    int mouseResult = 0;
    bool trapKeys = false;
    std::function<void(Probe*)> onMouse;  // run inside mouseEvent
    std::function<void(Probe*, int)> onKey;
    qiv::MouseEvent lastEvent = 0;
    _vec<2, float> lastPre, lastMouse;
    int displays = 0, postDisplays = 0;
};

// A fresh menu system for each test with the root at one unit a pixel, shut down after it.
class RootTest : public ::testing::Test {
protected:
    void SetUp() override {
        qiv::menuSys->init();
        root = qiv::menuSys->getRoot();
        ASSERT_NE(root, nullptr);
        root->setScale(_vec<2, float>(1, 1));
    }
    void TearDown() override { qiv::menuSys->shutdown(); }

    qiv::Object* root = nullptr;
};

// The names in events, joined by blanks; clears the record.
std::string takeEvents();
}  // namespace mt
