// The application-module base class the engine drives.
#include "base/basemodule.h"

#include "base/base.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "system/system.h"
#include "system/timer.h"

// Supplies empty default hooks, so a module overrides just those it needs; init must come before
// loop, since initViews would clear the scene that loop sets.
void BaseModule::render(const Viewport*, const View*) {}

bool BaseModule::init() {
    sys.init();
    base.init();
    return true;
}

void BaseModule::shutdown() {
    base.shutdown();
    sys.shutdown();
}

void BaseModule::update() {}

void BaseModule::loop() {
    base.setScene(this);
    base.loop(static_cast<LoopCallback*>(this));
}
