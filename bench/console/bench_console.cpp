// The console's frame cost: a frame whose shown console draws a full scroll-back against a
// frame whose shown console is empty, measured side by side in one run on the real window;
// and adding a line to the console against copying it. Needs a display (run under Xvfb).
#include <GL/gl.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "base/base.h"
#include "base/console.h"
#include "osxsystem/system.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"

namespace {
using Clock = std::chrono::steady_clock;

void frame() {
    disp.update();
    mouse.update();
    kbd.preUpdate();
    base.doLoop();
    kbd.postUpdate();
    glFinish();
}

double timeFrames(int n) {
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) frame();
    return std::chrono::duration<double>(Clock::now() - t0).count() / n;
}

char saved[Console::textSize];
}

int main() {
    sysBindSingletons();
    sys.init();
    base.init();
    frame();
    con.keyDown('`');
    con.droptype = 0;
    con.dropStyle = 0;

    // A full scroll-back of 60-character lines, written without echoing it to the terminal.
    std::string line(59, 'x');
    line += '\n';
    int out = dup(1);
    fflush(stdout);
    freopen("/dev/null", "w", stdout);
    // (The rule drops as much as it adds, so the text settles just under its capacity.)
    for (int i = 0; i < 2 * Console::textSize / 60; ++i) con.addString(line.c_str());

    // Adding text: a line through the console (stdout is /dev/null) against memcpy of it.
    const int adds = 200000;
    auto t0 = Clock::now();
    for (int i = 0; i < adds; ++i) con.addString(line.c_str());
    double addTime = std::chrono::duration<double>(Clock::now() - t0).count() / adds;
    static char sink[64];
    t0 = Clock::now();
    for (int i = 0; i < adds; ++i) {
        memcpy(sink, line.c_str(), line.size());
        asm volatile("" : : "r"(sink) : "memory");
    }
    double copyTime = std::chrono::duration<double>(Clock::now() - t0).count() / adds;
    fflush(stdout);
    dup2(out, 1);
    close(out);
    memcpy(saved, con.text, sizeof saved);

    // Interleaved blocks so that drift of the machine affects both sides alike.
    const int rounds = 10, n = 30;
    double full = 0.0, empty = 0.0;
    for (int r = 0; r < rounds; ++r) {
        memcpy(con.text, saved, sizeof saved);
        full += timeFrames(n);
        memset(con.text, 0, sizeof con.text);
        empty += timeFrames(n);
    }
    full /= rounds;
    empty /= rounds;
    std::printf("console frame, full scroll-back: %.3f ms\n", full * 1e3);
    std::printf("console frame, empty scroll-back: %.3f ms\n", empty * 1e3);
    std::printf("ratio full / empty: %.2f\n", full / empty);
    std::printf("addString of a 60-character line: %.1f ns, memcpy of it: %.1f ns, ratio %.1f\n",
                addTime * 1e9, copyTime * 1e9, addTime / copyTime);

    base.shutdown();
    sys.shutdown();
    return 0;
}
