// Runs the desktop system's loop with a test's per-frame step, and the state every
// desktop test starts from.
#pragma once
#include <functional>
#include <vector>

#include "math/vec.h"
#include "osxsystem/system.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"

namespace desktoptest {

// The step gets the frame number from 0 and returns false to request exit from inside the
// frame. Gives up (requesting exit) after maxFrames; returns the number of frames run.
inline int runFrames(std::function<bool(int)> step, int maxFrames = 5000) {
    static std::function<bool(int)> current;
    static int frame;
    static int limit;
    current = std::move(step);
    frame = 0;
    limit = maxFrames;
    osxSys.exitRequested = false;
    osxSys.loop([] {
        const int n = frame++;
        if (!current(n) || frame >= limit) osxSys.requestExit();
    });
    current = nullptr;
    return frame;
}

// The platform singletons bound and the input objects, which outlive every test, in
// their reset state; the next window opens at `pos` with `size`, placed by each test
// far from where other tests open theirs, so that nothing covers it.
inline void freshDesktop(_vec<2, int> pos, _vec<2, int> size) {
    sysBindSingletons();
    osxKbd.reset();
    osxMouse.reset();
    osxDisp.reset();
    osxSys.setInitPos(pos);
    osxSys.setInitSize(size);
}

// The keyboard's key-down queue of this frame, in order.
inline std::vector<int> queuedKeys() {
    std::vector<int> q;
    for (int i = 0; i < kbd.getKeyDownQueueSize(); ++i) q.push_back(kbd.getKeyDownQueue(i));
    return q;
}

}  // namespace desktoptest
