// A host program on the shared library: it starts its own application module through the
// piecewise entry points and then through InitBase, ends the loops with real X input ("quit"
// typed into the console, then Command-Q), and checks that shutdown released window and
// context.
//
// The library obtains the module from RegisterApplication. This program defines its own:
// an executable's definitions come first in the dynamic linker's lookup, so the engine's
// entry points call this one even though the library carries the script runtime's (the
// target is linked with ENABLE_EXPORTS so the symbol is in the program's dynamic table).
#include <gtest/gtest.h>

#include <SDL.h>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "base/basemodule.h"
#include "base/console.h"
#include "base/cvar.h"
#include "base/hostentry.h"
#include "engine_frames.h"
#include "xinput.h"

namespace {
struct KeysSeen {
    signed char meta, q;
};

class TestModule : public BaseModule {
public:
    bool init() override {
        ++inits;
        return BaseModule::init();
    }
    void shutdown() override {
        ++shutdowns;
        BaseModule::shutdown();
    }
    void update() override {
        ++frames;
        seen.push_back({kbd.getKeyState(Key::LMETA), kbd.getKeyState('q')});
        if (frames == 1) {
            window = zt::contextWindow();
            zt::focusForInput(window);
            typist = zt::xdoAsync(keys);
        }
        // A loop that input fails to end stops after a while instead of hanging the test.
        if (frames == 1) started = std::chrono::steady_clock::now();
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(20)) {
            timedOut = true;
            sys.requestExit();
        }
    }
    void render(const Viewport*, const View*) override { ++renders; }

    int inits = 0, shutdowns = 0, frames = 0, renders = 0;
    bool timedOut = false;
    std::chrono::steady_clock::time_point started;
    unsigned long window = 0;
    pid_t typist = -1;
    std::vector<std::string> keys;
    std::vector<KeysSeen> seen;
};
TestModule testModule;

void waitFor(pid_t p) {
    if (p < 0) return;
    while (!zt::xdoDone(p)) SDL_Delay(5);
}
}

BaseModule* RegisterApplication() { return &testModule; }

TEST(BaseHost, PiecewiseEntryPointsDoNothingBeforeInit) {
    sysBindSingletons();
    ASSERT_EQ(baseModule, nullptr);
    LoopBasePiecewise();
    ShutdownBasePiecewise();
    EXPECT_EQ(testModule.frames, 0);
    EXPECT_EQ(testModule.shutdowns, 0);
    EXPECT_EQ(osxSys.window, nullptr);
}

TEST(BaseHost, PiecewiseRunEndsWhenQuitIsTyped) {
    InitBasePiecewise();
    ASSERT_EQ(baseModule, &testModule);
    EXPECT_EQ(testModule.inits, 1);
    ASSERT_NE(osxSys.window, nullptr);
    ASSERT_NE(osxSys.aglContext, nullptr);
    EXPECT_TRUE(base.isFullscreen());

    testModule.keys = {"key", "--delay", "30", "grave", "q", "u", "i", "t", "Return"};
    LoopBasePiecewise();
    waitFor(testModule.typist);
    EXPECT_FALSE(testModule.timedOut);
    EXPECT_NE(strstr(con.text, "]quit\n"), nullptr);
    EXPECT_GT(testModule.frames, 6);
    EXPECT_GT(testModule.renders, 0) << "the module is the scene of the whole-window view";
    for (const View& v : base.views) EXPECT_EQ(v.scene, &testModule);
    unsigned long w = testModule.window;
    ASSERT_NE(w, 0ul);
    EXPECT_TRUE(zt::xWindowExists(w));

    ShutdownBasePiecewise();
    EXPECT_EQ(testModule.shutdowns, 1);
    EXPECT_EQ(osxSys.window, nullptr);
    EXPECT_EQ(osxSys.aglContext, nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_FALSE(zt::xWindowExists(w)) << "the X window is gone";
    EXPECT_EQ(cvarSys->matchString("quit"), nullptr) << "the registry is emptied";
}

TEST(BaseHost, InitBaseRunsAWholeLifeAndCommandQEndsItOnTheSecondHeldFrame) {
    testModule.frames = 0;
    testModule.seen.clear();
    // The console is still shown from the typed "quit": the backquote hides it first, or it
    // would take the keys.
    ASSERT_TRUE(con.visible);
    testModule.keys = {"key", "grave", "keydown", "super+q"};
    InitBase();
    waitFor(testModule.typist);
    zt::xdoRun({"keyup", "super+q"});
    EXPECT_FALSE(testModule.timedOut);
    EXPECT_EQ(testModule.inits, 2);
    EXPECT_EQ(testModule.shutdowns, 2);
    EXPECT_EQ(osxSys.window, nullptr);
    EXPECT_FALSE(zt::xWindowExists(testModule.window));
    ASSERT_FALSE(testModule.seen.empty());
    // The module's update of the last frame saw both keys held; no earlier frame did.
    const KeysSeen last = testModule.seen.back();
    EXPECT_EQ(last.meta, INPUT_HELD);
    EXPECT_EQ(last.q, INPUT_HELD);
    for (size_t i = 0; i + 1 < testModule.seen.size(); ++i)
        EXPECT_FALSE(testModule.seen[i].meta == INPUT_HELD && testModule.seen[i].q == INPUT_HELD)
            << i;
}
