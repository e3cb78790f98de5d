// Cost of one frame of zelvo.run with an empty display function against a bare SDL loop
// that polls one event, clears the same mask and swaps, measured side by side in one run
// and in the same 800 x 600 window (needs a display: run it under scripts/with-xvfb.sh).
//
// zelvo.run takes the engine down when it ends, so the bare loop cannot have a window of
// its own beside it: its blocks run inside the display function, in the engine's window
// and context, and alternate with blocks of the engine's own frames. A change in the
// machine's load then falls on both sides alike.
#include <SDL.h>
#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

#include "../common/goal.h"
#include "../common/stats.h"
#include "../common/video.h"
#include "system/system.h"
#include "zelvomodule.h"

namespace {

using zb::median;
using zb::now;

const int warmup = 100;
const int block = 100;  // frames a block
const int pairs = 20;   // of blocks, one of each side
const GLbitfield mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;

// What one display call does next: a block of engine frames (counted over the display
// calls that follow) or a block of bare frames (run inside this call).
enum class Step { engine, bare };
std::vector<Step> steps;
size_t nextStep = 0;
int warmupLeft = warmup;
int engineLeft = 0;
double engineStart = 0;
std::vector<double> engineTimes, bareTimes;

// Seconds per frame of the bare loop in the current window and context.
double bareBlock(int n) {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    SDL_Event e;
    const double start = now();
    for (int i = 0; i < n; ++i) {
        SDL_PollEvent(&e);
        glClear(mask);
        SDL_GL_SwapWindow(w);
    }
    return (now() - start) / n;
}

// The display function (a C function, so the frame's own cost is measured, not Lua's).
// An engine block runs from the end of one display call to the start of the call `block`
// frames later: exactly `block` frames of the engine's work.
int display(lua_State*) {
    const double t = now();
    if (warmupLeft > 0) {
        if (--warmupLeft > 0) return 0;
        bareBlock(warmup);
    } else if (engineLeft > 0) {
        if (--engineLeft > 0) return 0;
        engineTimes.push_back((t - engineStart) / block);
    }
    while (nextStep < steps.size()) {
        if (steps[nextStep++] == Step::bare) {
            bareTimes.push_back(bareBlock(block));
            continue;
        }
        engineLeft = block;
        engineStart = now();
        return 0;
    }
    sys.requestExit();
    return 0;
}

}  // namespace

int main() {
    if (!zb::startVideo("bench_display")) return 1;
    // Alternate which side goes first in a pair.
    for (int i = 0; i < pairs; ++i) {
        Step first = i % 2 ? Step::bare : Step::engine;
        Step second = i % 2 ? Step::engine : Step::bare;
        steps.push_back(first);
        steps.push_back(second);
    }

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushcfunction(L, luaopen_zelvo);
    if (lua_pcall(L, 0, 0, 0) != 0) {
        fprintf(stderr, "luaopen_zelvo: %s\n", lua_tostring(L, -1));
        return 1;
    }
    lua_getglobal(L, "zelvo");
    lua_getfield(L, -1, "run");
    lua_pushcfunction(L, display);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        fprintf(stderr, "zelvo.run: %s\n", lua_tostring(L, -1));
        return 1;
    }
    lua_close(L);
    if (engineTimes.size() != static_cast<size_t>(pairs) || bareTimes.size() != engineTimes.size()) {
        fprintf(stderr, "bench_display: the run ended after %zu engine and %zu bare blocks of %d\n",
                engineTimes.size(), bareTimes.size(), pairs);
        return 1;
    }

    std::vector<double> ratio, own;
    for (int i = 0; i < pairs; ++i) {
        ratio.push_back(engineTimes[i] / bareTimes[i]);
        own.push_back(engineTimes[i] - bareTimes[i]);
    }
    const double r = median(ratio);
    printf(
        "display: zelvo.run frame with an empty display %.1f us, bare SDL poll+clear+swap "
        "%.1f us (800x600, same window, %d blocks of %d frames a side, medians)\n",
        median(engineTimes) * 1e6, median(bareTimes) * 1e6, pairs, block);
    // The bare loop's floor is a software swap here, which a hardware one would not hide.
    printf(
        "display: the engine's own time over the bare loop %.1f us a frame (median of the "
        "paired blocks' differences)\n",
        median(own) * 1e6);
    printf(
        "display: ratio zelvo / bare %.3f (median of the paired blocks' ratios; lowest %.3f, "
        "highest %.3f)\n",
        r, *std::min_element(ratio.begin(), ratio.end()),
        *std::max_element(ratio.begin(), ratio.end()));
    zb::goal("display_frame_over_bare", r, zb::Bound::atMost, 1.10);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
