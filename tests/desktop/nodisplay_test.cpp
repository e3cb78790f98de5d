// Without a display the desktop system stops with the window layer's reason and "window".
#include <gtest/gtest.h>

#include <cstdlib>

#include "osxsystem/system.h"

namespace {

TEST(DesktopNoDisplay, InitStopsWithTheWindowAssertion) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            unsetenv("DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            sysBindSingletons();
            osxSys.init();
        },
        "SDL_InitSubSystem\\(SDL_INIT_VIDEO\\): .*\n(.*\n)*.*Assertion `window' failed");
}

}  // namespace
