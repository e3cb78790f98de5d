// Runs the desktop system's loop with a test's per-frame step.
#pragma once
#include <functional>

#include "osxsystem/system.h"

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

}  // namespace desktoptest
