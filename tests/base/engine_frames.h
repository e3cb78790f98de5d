// The engine started on the real window, and frames driven one at a time: the platform's
// per-frame steps around Base::doLoop without its event pump, so a test decides exactly
// which keys are down in which frame.
#pragma once
#include <gtest/gtest.h>

#include "base/base.h"
#include "base/basemodule.h"
#include "osxsystem/system.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "system/timer.h"

namespace zt {
// A clock the test sets.
struct ManualTimer : PHiResTimer {
    void init() override {}
    double getTime() override { return now; }
    double now = 0.0;
};

// Records exit requests instead of ending a loop.
struct ExitRecorder : PSystem {
    explicit ExitRecorder(PSystem* real_) : real(real_) {}
    void init() override { real->init(); }
    void shutdown() override { real->shutdown(); }
    void loop(void (*cb)()) override { real->loop(cb); }
    void requestExit() override { ++exits; }
    void setInitDoubleBuffered(bool on) override { real->setInitDoubleBuffered(on); }
    void setInitPos(const _vec<2, int>& p) override { real->setInitPos(p); }
    void setInitSize(const _vec<2, int>& s) override { real->setInitSize(s); }
    const std::string& getArg(int i) const override { return real->getArg(i); }
    int getArgCount() const override { return real->getArgCount(); }
    PSystem* real;
    int exits = 0;
};

// Opens the window and starts the engine as BaseModule::init does.
inline void startEngine() {
    sysBindSingletons();
    sys.init();
    base.init();
}

// One frame as the platform loop runs it, minus the event pump; the keys come from
// osxKbd.keyDown / keyUp calls made by the test between frames.
inline void frame() {
    disp.update();
    mouse.update();
    kbd.preUpdate();
    base.doLoop();
    kbd.postUpdate();
}

// Presses or releases keys for the next frame.
inline void press(std::initializer_list<int> keys) {
    for (int k : keys) osxKbd.keyDown((Key::Key_t)k);
}
inline void release(std::initializer_list<int> keys) {
    for (int k : keys) osxKbd.keyUp((Key::Key_t)k);
}
}
