// Cost of one frame with an empty zelvo.display against a bare SDL loop that opens the same
// 800 x 600 window and clears the same mask, measured side by side in one run (needs a
// display: run it under scripts/with-xvfb.sh).
#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <lua.hpp>

#include "system/system.h"
#include "zelvomodule.h"

namespace {

const int warmup = 100;
const int chunk = 100;
const int chunks = 20;
const int frames = chunk * chunks;
const GLbitfield mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;

double now() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// The machine is shared: the median of per-chunk frame times shrugs off the chunks in which
// something else ran.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Per-frame time of each chunk from the time stamps taken at its start and end.
double medianFrame(const std::vector<double>& stamps) {
    std::vector<double> perFrame;
    for (size_t i = 1; i < stamps.size(); ++i) perFrame.push_back((stamps[i] - stamps[i - 1]) / chunk);
    return median(perFrame);
}

// Seconds per frame of a loop that polls events, clears and swaps.
double bareFrame() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return -1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, -1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // The engine's pixel format: depth 32, else 24; frames presented as fast as made.
    SDL_Window* w = nullptr;
    SDL_GLContext ctx = nullptr;
    for (int depth : {32, 24}) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        ctx = w ? SDL_GL_CreateContext(w) : nullptr;
        if (ctx) break;
        if (w) SDL_DestroyWindow(w);
        w = nullptr;
    }
    if (!ctx) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return -1;
    }
    SDL_GL_SetSwapInterval(0);
    std::vector<double> stamps;
    for (int i = 0; i <= warmup + frames; ++i) {
        if (i >= warmup && (i - warmup) % chunk == 0) stamps.push_back(now());
        if (i == warmup + frames) break;
        SDL_Event e;
        if (SDL_PollEvent(&e)) {}
        glClear(mask);
        SDL_GL_SwapWindow(w);
    }
    double t = medianFrame(stamps);
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return t;
}

int frameCount = 0;
std::vector<double> zelvoStamps;

int emptyDisplay(lua_State*) {
    int i = frameCount++;
    if (i >= warmup && (i - warmup) % chunk == 0) zelvoStamps.push_back(now());
    if (i == warmup + frames) sys.requestExit();
    return 0;
}

// Seconds per frame of zelvo.run with an empty display function (a C function, so the
// frame's own cost is measured, not Lua's).
double zelvoFrame() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushcfunction(L, luaopen_zelvo);
    if (lua_pcall(L, 0, 0, 0) != 0) {
        fprintf(stderr, "luaopen_zelvo: %s\n", lua_tostring(L, -1));
        return -1;
    }
    lua_getglobal(L, "zelvo");
    lua_getfield(L, -1, "run");
    lua_pushcfunction(L, emptyDisplay);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        fprintf(stderr, "zelvo.run: %s\n", lua_tostring(L, -1));
        return -1;
    }
    lua_close(L);
    return medianFrame(zelvoStamps);
}

} // namespace

int main() {
    // Bare loops before and after the engine's one run, so a drift of the machine's load
    // shows on both sides.
    std::vector<double> bare;
    for (int i = 0; i < 2; ++i) bare.push_back(bareFrame());
    double z = zelvoFrame();
    for (int i = 0; i < 2; ++i) bare.push_back(bareFrame());
    for (double b : bare)
        if (b <= 0) return 1;
    if (z <= 0) return 1;
    std::vector<double> sorted = bare;
    std::sort(sorted.begin(), sorted.end());
    double b = (sorted[1] + sorted[2]) / 2;
    printf("bare SDL frame (800 x 600, clear, swap): %.1f us (runs %.1f %.1f | %.1f %.1f)\n",
           b * 1e6, bare[0] * 1e6, bare[1] * 1e6, bare[2] * 1e6, bare[3] * 1e6);
    printf("zelvo.run frame, empty display:          %.1f us\n", z * 1e6);
    printf("ratio zelvo / bare: %.3f (goal: at most 1.10)\n", z / b);
    return 0;
}
