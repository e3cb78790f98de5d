// Cost of an empty frame of the desktop system's loop against a bare SDL loop that polls one
// event and swaps, measured side by side in one run (same window size, same pixel format).
#include <SDL2/SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "osxsystem/system.h"

namespace {

const int width = 720, height = 480;
const int warmup = 200;
const int frames = 3000;
const int rounds = 7;

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int platformFrames;
int platformLimit;
void emptyFrame() {
    if (++platformFrames >= platformLimit) osxSys.requestExit();
}

// Seconds per frame of the platform loop with an empty callback.
double platformLoop() {
    osxSys.setInitSize(_vec<2, int>(width, height));
    osxSys.init();
    platformFrames = 0;
    platformLimit = warmup;
    osxSys.loop(emptyFrame);
    osxSys.exitRequested = false;
    platformFrames = 0;
    platformLimit = frames;
    const double start = now();
    osxSys.loop(emptyFrame);
    const double t = (now() - start) / frames;
    osxSys.shutdown();
    return t;
}

// Seconds per frame of the bare loop: one SDL_PollEvent, then the swap.
double bareLoop() {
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
    SDL_Window* w = SDL_CreateWindow("", 152, 144, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!w) {
        fprintf(stderr, "bench_frame: %s\n", SDL_GetError());
        return -1;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
        fprintf(stderr, "bench_frame: %s\n", SDL_GetError());
        SDL_DestroyWindow(w);
        return -1;
    }
    SDL_GL_SetSwapInterval(0);
    SDL_Event e;
    for (int i = 0; i < warmup; ++i) {
        SDL_PollEvent(&e);
        SDL_GL_SwapWindow(w);
    }
    const double start = now();
    for (int i = 0; i < frames; ++i) {
        SDL_PollEvent(&e);
        SDL_GL_SwapWindow(w);
    }
    const double t = (now() - start) / frames;
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    sysBindSingletons();
    // The platform's window layer starts SDL's video first; the bare loop shares it.
    std::vector<double> platform, bare, ratio;
    for (int r = 0; r < rounds; ++r) {
        // Alternate the order so that neither side always runs on a warmer machine.
        double p, b;
        if (r % 2 == 0) {
            p = platformLoop();
            b = bareLoop();
        } else {
            b = bareLoop();
            p = platformLoop();
        }
        if (p <= 0 || b <= 0) return 1;
        platform.push_back(p);
        bare.push_back(b);
        ratio.push_back(p / b);
    }
    printf("frame: empty frame of the platform loop %.1f us, bare SDL poll+swap %.1f us "
           "(%dx%d, %d frames x %d rounds)\n",
           median(platform) * 1e6, median(bare) * 1e6, width, height, frames, rounds);
    printf("frame: ratio platform/bare %.3f (median of the rounds' ratios; of the median "
           "times %.3f; goal <= 1.05)\n",
           median(ratio), median(platform) / median(bare));
    return 0;
}
