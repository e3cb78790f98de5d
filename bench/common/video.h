// Starts SDL's video for a benchmark that draws in a real window, and keeps it started.
#pragma once
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zb {

// An X server with no clients left resets itself (Xvfb does unless started with
// -noreset), and closes every connection that arrives while it does; SDL then quietly
// starts its offscreen driver instead, which the engine refuses with an assertion. The
// previous program on the display may just have left, so the start is tried again for a
// while, and the video kept started for the whole run, so that the server always has
// this client and cannot reset under the engine's own start.
inline bool startVideo(const char* program) {
    const char* asked = getenv("SDL_VIDEODRIVER");
    const bool any = asked && *asked;
    const int attempts = 20;
    std::string why;
    for (int i = 0; i < attempts; ++i) {
        if (i > 0) usleep(100000);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = std::string("SDL's video did not start: ") + SDL_GetError();
            continue;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        if (any || (driver && strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0))
            return true;
        why = std::string("SDL found no X server and started its ") +
              (driver ? driver : "unnamed") + " driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    fprintf(stderr,
            "%s: no X display at DISPLAY=%s after %d tries over %.1f s (%s); "
            "run it under scripts/with-xvfb.sh\n",
            program, getenv("DISPLAY") ? getenv("DISPLAY") : "(unset)", attempts,
            (attempts - 1) * 0.1, why.c_str());
    return false;
}

}  // namespace zb
