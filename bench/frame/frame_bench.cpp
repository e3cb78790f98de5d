// Cost of an empty frame of the desktop system's loop against a bare SDL loop that polls one
// event and swaps, measured side by side in one run: both windows (same size, same pixel
// format) stay open and short blocks of frames alternate between them, so that a change in
// the machine's load falls on both alike.
#include <SDL2/SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "../common/goal.h"
#include "../common/stats.h"
#include "osxsystem/system.h"

namespace {

using zb::median;
using zb::now;

const int width = 720, height = 480;
const int warmup = 300;
const int blockFrames = 300;
const int blocks = 40;  // per side

int platformFrames;
int platformLimit;
void emptyFrame() {
    if (++platformFrames >= platformLimit) osxSys.requestExit();
}

// Seconds per frame of the platform loop with an empty callback.
double platformBlock(int n) {
    winSetCurrentContext(osxSys.aglContext);
    osxSys.exitRequested = false;
    platformFrames = 0;
    platformLimit = n;
    const double start = now();
    osxSys.loop(emptyFrame);
    return (now() - start) / n;
}

struct Bare {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

bool openBare(Bare* b) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 32);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    b->window = SDL_CreateWindow("", 0, height + 16, width, height,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (b->window) b->context = SDL_GL_CreateContext(b->window);
    if (!b->context) {
        fprintf(stderr, "bench_frame: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(0);
    return true;
}

// Seconds per frame of the bare loop: one SDL_PollEvent, then the swap.
double bareBlock(const Bare& b, int n) {
    SDL_GL_MakeCurrent(b.window, b.context);
    SDL_Event e;
    const double start = now();
    for (int i = 0; i < n; ++i) {
        SDL_PollEvent(&e);
        SDL_GL_SwapWindow(b.window);
    }
    return (now() - start) / n;
}

}  // namespace

int main() {
    sysBindSingletons();
    // Both windows wholly on the screen and apart: presenting a covered or clipped window
    // costs less.
    osxSys.setInitPos(_vec<2, int>(0, 0));
    osxSys.setInitSize(_vec<2, int>(width, height));
    osxSys.init();  // starts SDL's video, which the bare loop shares
    Bare bare;
    if (!openBare(&bare)) return 1;
    platformBlock(warmup);
    bareBlock(bare, warmup);

    std::vector<double> platform, plain, ratio;
    for (int i = 0; i < blocks; ++i) {
        // Alternate which side goes first in a pair.
        double p, b;
        if (i % 2 == 0) {
            p = platformBlock(blockFrames);
            b = bareBlock(bare, blockFrames);
        } else {
            b = bareBlock(bare, blockFrames);
            p = platformBlock(blockFrames);
        }
        platform.push_back(p);
        plain.push_back(b);
        ratio.push_back(p / b);
    }
    SDL_GL_DeleteContext(bare.context);
    SDL_DestroyWindow(bare.window);
    osxSys.shutdown();

    printf(
        "frame: empty frame of the platform loop %.1f us, bare SDL poll+swap %.1f us "
        "(%dx%d, %d blocks of %d frames a side, medians)\n",
        median(platform) * 1e6, median(plain) * 1e6, width, height, blocks, blockFrames);
    printf("frame: ratio platform/bare %.3f (median of the paired blocks' ratios)\n", median(ratio));
    zb::goal("frame_platform_over_bare", median(ratio), zb::Bound::atMost, 1.05);
    return 0;
}
