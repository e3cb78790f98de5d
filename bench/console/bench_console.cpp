// The console's costs, measured side by side in one run on the real window: the frame of a
// shown console whose scroll-back holds thousands of short lines against one holding a
// screenful (only the rows on screen should cost), a full scroll-back against an empty one,
// and adding a line to the console against what it must do at least (write the line to
// standard output and copy it into the scroll-back). Needs a display (run under Xvfb).
#include <GL/gl.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "../common/goal.h"
#include "../common/stats.h"
#include "base/base.h"
#include "base/console.h"
#include "osxsystem/system.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"

namespace {
using zb::median;
using zb::now;

void frame() {
    disp.update();
    mouse.update();
    kbd.preUpdate();
    base.doLoop();
    kbd.postUpdate();
    glFinish();
}

double timeFrames(int n) {
    const double t0 = now();
    for (int i = 0; i < n; ++i) frame();
    return (now() - t0) / n;
}

// A scroll-back made of `lines` copies of `line`, as the console's own text path leaves it.
std::vector<char> scrollBack(const std::string& line, int lines) {
    memset(con.text, 0, sizeof con.text);
    for (int i = 0; i < lines; ++i) con.addString(line.c_str());
    return std::vector<char>(con.text, con.text + sizeof con.text);
}

void load(const std::vector<char>& text) { memcpy(con.text, text.data(), text.size()); }

// Frames of the two scroll-backs in alternating blocks; the median of the blocks' ratios.
struct Pair {
    double a, b, ratio;
};
Pair compareFrames(const std::vector<char>& a, const std::vector<char>& b) {
    const int blocks = 12, n = 30;
    std::vector<double> ta, tb, r;
    for (int i = 0; i < blocks; ++i) {
        double x, y;
        if (i % 2 == 0) {
            load(a), x = timeFrames(n);
            load(b), y = timeFrames(n);
        } else {
            load(b), y = timeFrames(n);
            load(a), x = timeFrames(n);
        }
        ta.push_back(x);
        tb.push_back(y);
        r.push_back(x / y);
    }
    return {median(ta), median(tb), median(r)};
}

char sink[Console::textSize];

// Seconds a line of what adding text must do: write it to standard output and copy it into
// a scroll-back-sized buffer.
double bareAdds(const std::string& line, int n) {
    const size_t len = line.size();
    size_t at = 0;
    const double t0 = now();
    for (int i = 0; i < n; ++i) {
        fputs(line.c_str(), stdout);
        fflush(stdout);
        if (at + len >= sizeof sink) at = 0;
        memcpy(sink + at, line.c_str(), len);
        at += len;
        asm volatile("" : : "r"(sink) : "memory");
    }
    return (now() - t0) / n;
}

double consoleAdds(const std::string& line, int n) {
    const double t0 = now();
    for (int i = 0; i < n; ++i) con.addString(line.c_str());
    return (now() - t0) / n;
}
}  // namespace

int main() {
    sysBindSingletons();
    sys.init();
    base.init();
    frame();
    con.keyDown('`');
    con.droptype = 0;
    con.dropStyle = 0;

    // Scroll-backs are written without echoing them to the terminal.
    int out = dup(1);
    fflush(stdout);
    if (!freopen("/dev/null", "w", stdout)) return 1;
    const int screenful = con.height - 1;  // the rows above the input line
    const std::vector<char> many = scrollBack("x\n", 4000);
    const std::vector<char> few = scrollBack("x\n", screenful);
    const std::vector<char> empty = scrollBack("", 0);
    // (The rule drops as much as it adds, so the text settles just under its capacity.)
    std::string line(59, 'x');
    line += '\n';
    const std::vector<char> full = scrollBack(line, 2 * Console::textSize / 60);

    // Adding text (standard output is /dev/null), in alternating blocks from a full
    // scroll-back, where adding also drops the oldest text.
    const int adds = 20000, addBlocks = 12;
    std::vector<double> tAdd, tBare, rAdd;
    consoleAdds(line, adds);
    bareAdds(line, adds);
    for (int i = 0; i < addBlocks; ++i) {
        double a, b;
        if (i % 2 == 0) {
            a = consoleAdds(line, adds);
            b = bareAdds(line, adds);
        } else {
            b = bareAdds(line, adds);
            a = consoleAdds(line, adds);
        }
        tAdd.push_back(a);
        tBare.push_back(b);
        rAdd.push_back(a / b);
    }
    fflush(stdout);
    dup2(out, 1);
    close(out);

    timeFrames(30);
    const Pair lines = compareFrames(many, few);
    const Pair fill = compareFrames(full, empty);
    std::printf(
        "console frame, 4000 one-character lines: %.3f ms, a screenful (%d) of them: %.3f ms, "
        "ratio %.3f (median of paired blocks)\n",
        lines.a * 1e3, screenful, lines.b * 1e3, lines.ratio);
    std::printf(
        "console frame, full scroll-back of 60-character lines: %.3f ms, empty: %.3f ms, "
        "ratio %.3f\n",
        fill.a * 1e3, fill.b * 1e3, fill.ratio);
    std::printf(
        "addString of a 60-character line: %.1f ns, fputs+fflush+memcpy of it: %.1f ns, "
        "ratio %.3f (median of paired blocks)\n",
        median(tAdd) * 1e9, median(tBare) * 1e9, median(rAdd));
    zb::goal("console_frame_4000_lines_over_screenful", lines.ratio, zb::Bound::atMost, 1.2);
    zb::goal("console_addstring_over_fputs_fflush_memcpy", median(rAdd), zb::Bound::atMost, 2.0);

    base.shutdown();
    sys.shutdown();
    return 0;
}
