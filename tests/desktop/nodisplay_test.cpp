// Without a display the desktop system stops with the window layer's reason and "window".
#include <gtest/gtest.h>

#include <cstdlib>

#include "osxsystem/system.h"
#include "system/system.h"

namespace {

TEST(DesktopNoDisplay, InitStopsWithTheWindowAssertion) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With the x11 driver named, as the suite runs, and with none named (SDL then tries every
    // driver it has).
    for (bool named : {true, false}) {
        EXPECT_DEATH(
            {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                if (named)
                    setenv("SDL_VIDEODRIVER", "x11", 1);
                else
                    unsetenv("SDL_VIDEODRIVER");
                sysBindSingletons();
                osxSys.init();
            },
            "SDL_InitSubSystem\\(SDL_INIT_VIDEO\\): .*\n(.*\n)*.*Assertion `window' failed")
            << (named ? "SDL_VIDEODRIVER=x11" : "no driver named");
    }
}

TEST(DesktopNoDisplay, TheOffscreenDriverServesWhenAskedFor) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            sysBindSingletons();
            osxSys.init();
            osxSys.shutdown();
            exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
