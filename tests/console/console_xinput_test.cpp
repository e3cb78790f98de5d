// The console driven by real X key events from xdotool through the platform loop: the
// backquote drops it in and out, typed keys build the line, RETURN runs it, UP and DOWN
// browse the history, and while it is shown the rest of the frame sees no key.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../base/engine_frames.h"
#include "base/console.h"
#include "xinput.h"

namespace {
struct Step {
    const char* what;
    std::vector<std::string> keys;  // xdotool arguments, sent once at the start of the step
    std::function<bool()> done;     // checked every frame once xdotool has finished
};

std::vector<Step> steps;
std::string windowId;
size_t current = 0;
pid_t child = -1;
bool sent = false;
std::chrono::steady_clock::time_point stepStart;
std::vector<std::string> failures;

// What the frame after the console saw.
int grabbedFramesWithKeys = 0;
int grabbedFrames = 0;
bool appSawE = false;

std::string inputLine() { return std::string(con.input, con.inputLen); }
bool textHas(const char* s) { return strstr(con.text, s) != nullptr; }

void frameStep() {
    // Frame callbacks run after the console took the keys: while it is shown, nothing may
    // be down or queued.
    if (con.keyboardGrabbed) {
        ++grabbedFrames;
        bool any = kbd.getKeyDownQueueSize() != 0;
        for (int k = 0; k < Key::NUM_KEYS; ++k) any = any || kbd.getKeyState(k) != INPUT_UP;
        if (any) ++grabbedFramesWithKeys;
    } else if (kbd.getKeyState('e') == INPUT_PRESSED) {
        appSawE = true;
    }

    if (current >= steps.size()) {
        sys.requestExit();
        return;
    }
    Step& s = steps[current];
    if (!sent) {
        // Focus again first: each step's keys go to this window whatever opened since.
        std::vector<std::string> args = {"windowfocus", "--sync", windowId};
        args.insert(args.end(), s.keys.begin(), s.keys.end());
        child = zt::xdoAsync(args);
        sent = true;
        stepStart = std::chrono::steady_clock::now();
        if (child < 0) failures.push_back(std::string(s.what) + ": xdotool did not start");
    }
    if (child >= 0 && !zt::xdoDone(child)) return;
    child = -1;
    bool ok = s.done();
    double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();
    if (ok || waited > 10.0) {
        if (!ok) failures.push_back(std::string(s.what) + ": input line \"" + inputLine() + "\"");
        ++current;
        sent = false;
    }
}
}

TEST(ConsoleXInput, TypedLinesRunAndTheHistoryBrowses) {
    zt::startEngine();
    unsigned long w = zt::contextWindow();
    ASSERT_NE(w, 0ul);
    ASSERT_TRUE(zt::focusForInput(w));
    windowId = std::to_string(w);

    steps = {
        {"backquote shows", {"key", "grave"}, [] { return con.visible; }},
        {"typing",
         {"key", "e", "c", "h", "o", "space", "h", "i"},
         [] { return inputLine() == "echo hi"; }},
        {"return runs echo",
         {"key", "Return"},
         [] { return textHas("]echo hi\nhi\n") && inputLine().empty(); }},
        {"shifted keys",
         {"key", "l", "i", "s", "t", "c", "m", "d", "s", "space", "shift+c", "o", "n", "shift+8"},
         [] { return inputLine() == "listcmds Con*"; }},
        {"return runs listcmds",
         {"key", "Return"},
         [] { return textHas("]listcmds Con*\nConsole\nConsoleFont\n"); }},
        {"unknown name",
         {"key", "n", "o", "p", "e", "Return"},
         [] { return textHas("]nope\nunknown cvar \"nope\"\n"); }},
        {"backspace", {"key", "x", "y", "BackSpace"}, [] { return inputLine() == "x"; }},
        {"up recalls the newest", {"key", "Up"}, [] { return inputLine() == "nope"; }},
        {"up again", {"key", "Up"}, [] { return inputLine() == "listcmds Con*"; }},
        {"up to the oldest and past it",
         {"key", "Up", "Up", "Up"},
         [] { return inputLine() == "echo hi"; }},
        {"down", {"key", "Down"}, [] { return inputLine() == "listcmds Con*"; }},
        {"backquote hides", {"key", "grave"}, [] { return !con.visible; }},
        {"the application sees keys again", {"key", "e"}, [] { return appSawE; }},
    };
    base.loop(frameStep);
    for (const std::string& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(current, steps.size());
    EXPECT_GT(grabbedFrames, 10);
    EXPECT_EQ(grabbedFramesWithKeys, 0) << "keys leaked past a shown console";
    EXPECT_EQ(con.history.size(), 3u);
    base.shutdown();
    sys.shutdown();
}
