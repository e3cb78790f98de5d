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
#include "../common/video.h"
#include "osxsystem/system.h"

namespace {

using zb::median;
using zb::now;

// Both windows' size, and the bare one's place; the engine's window sits at the top left.
int width = 720, height = 480;
int bareX = 0, bareY = height + 16;
const int gap = 16;
const int smallest = 120;  // the least height worth measuring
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
    b->window = SDL_CreateWindow("", bareX, bareY, width, height,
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

// Both windows wholly on the screen and apart, since presenting a covered or clipped window
// costs less: 720 x 480 one above the other or side by side where the screen has room,
// else both made smaller (the same size, the same shape) to fit one above the other.
bool layOut(const SDL_Rect& screen) {
    if (screen.h >= 2 * height + gap && screen.w >= width) {
        bareX = 0, bareY = height + gap;
        return true;
    }
    if (screen.w >= 2 * width + gap && screen.h >= height) {
        bareX = width + gap, bareY = 0;
        return true;
    }
    const int h = std::min((screen.h - gap) / 2, screen.w * height / width);
    if (h < smallest) return false;
    width = h * width / height;
    height = h;
    bareX = 0, bareY = height + gap;
    return true;
}

bool whollyOn(SDL_Window* w, const SDL_Rect& screen) {
    int x, y, ww, wh;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &ww, &wh);
    return x >= screen.x && y >= screen.y && x + ww <= screen.x + screen.w &&
           y + wh <= screen.y + screen.h;
}

}  // namespace

int main() {
    if (!zb::startVideo("bench_frame")) return 1;
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(0, &screen) != 0) {
        fprintf(stderr, "bench_frame: the screen's size is unknown: %s\n", SDL_GetError());
        return 1;
    }
    if (!layOut(screen)) {
        printf(
            "frame: not measured: two windows of at least %dx%d do not fit on the %dx%d screen "
            "(720x480 ones need %dx%d); a clipped window presents cheaper\n",
            smallest * width / height, smallest, screen.w, screen.h, width, 2 * height + gap);
        return 1;
    }
    sysBindSingletons();
    osxSys.setInitPos(_vec<2, int>(0, 0));
    osxSys.setInitSize(_vec<2, int>(width, height));
    osxSys.init();  // the engine's window and context, current now
    SDL_Window* engineWindow = SDL_GL_GetCurrentWindow();
    Bare bare;
    if (!openBare(&bare)) return 1;
    if (!engineWindow || !whollyOn(engineWindow, screen) || !whollyOn(bare.window, screen)) {
        printf(
            "frame: not measured: a window does not lie wholly on the %dx%d screen "
            "(the window system placed it elsewhere); a clipped window presents cheaper\n",
            screen.w, screen.h);
        return 1;
    }
    platformBlock(warmup);
    bareBlock(bare, warmup);

    std::vector<double> platform, plain, ratio, own;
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
        own.push_back(p - b);
    }
    SDL_GL_DeleteContext(bare.context);
    SDL_DestroyWindow(bare.window);
    osxSys.shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    printf(
        "frame: empty frame of the platform loop %.1f us, bare SDL poll+swap %.1f us "
        "(%dx%d, %d blocks of %d frames a side, medians)\n",
        median(platform) * 1e6, median(plain) * 1e6, width, height, blocks, blockFrames);
    // The bare loop's floor is a software swap here, which a hardware one would not hide.
    printf(
        "frame: the platform loop's own time over the bare loop %.1f us a frame (median of "
        "the paired blocks' differences)\n",
        median(own) * 1e6);
    printf("frame: ratio platform/bare %.3f (median of the paired blocks' ratios)\n", median(ratio));
    zb::goal("frame_platform_over_bare", median(ratio), zb::Bound::atMost, 1.05);
    return 0;
}
