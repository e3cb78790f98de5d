// The cost of gl.glVertex(x, y, z) from Lua against its two unavoidable parts:
// a Lua call of a C function that reads three numbers, and the OpenGL call
// itself made from C. Prints time(binding) / (time(no-op Lua call) + time(C call)).
//
// Run under a display: scripts/with-xvfb.sh build/bench/bench_gl_calls
#include <GL/gl.h>
#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bindings.h"

namespace {

const int calls = 1000000;
const int rounds = 7;

int noop3(lua_State* L) {
    volatile double sink = lua_tonumber(L, 1) + lua_tonumber(L, 2) + lua_tonumber(L, 3);
    (void)sink;
    return 0;
}

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Runs the chunk's function `run(n)` once and returns its wall time.
double timeLua(lua_State* L, const char* global) {
    lua_getglobal(L, global);
    lua_pushinteger(L, calls);
    double t0 = seconds();
    if (lua_pcall(L, 1, 0, 0) != 0) {
        std::fprintf(stderr, "%s: %s\n", global, lua_tostring(L, -1));
        std::exit(1);
    }
    glFinish();
    return seconds() - t0;
}

double timeC() {
    double t0 = seconds();
    glBegin(GL_POINTS);
    for (int i = 1; i <= calls; ++i) {
        double x = i * 1e-7;
        glVertex3d(x, 0.5, 0.25);
    }
    glEnd();
    glFinish();
    return seconds() - t0;
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_Window* w = SDL_CreateWindow("gl_calls", 0, 0, 64, 64, SDL_WINDOW_OPENGL);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!c) {
        std::fprintf(stderr, "no OpenGL context: %s\n", SDL_GetError());
        return 1;
    }

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_newtable(L);
    lua_setglobal(L, "gl");
    lua_newtable(L);
    lua_setglobal(L, "zelvo");
    luaBind(L);
    // The no-op sits in a table of its own, so both loops pay the same
    // global and field lookups per call.
    lua_newtable(L);
    lua_pushcfunction(L, noop3);
    lua_setfield(L, -2, "noop");
    lua_setglobal(L, "bench");
    const char* chunk =
        "function binding(n)\n"
        "  gl.glBegin(gl.GL_POINTS)\n"
        "  for i = 1, n do gl.glVertex(i * 1e-7, 0.5, 0.25) end\n"
        "  gl.glEnd()\n"
        "end\n"
        "function noop(n)\n"
        "  for i = 1, n do bench.noop(i * 1e-7, 0.5, 0.25) end\n"
        "end\n";
    if (luaL_dostring(L, chunk) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        return 1;
    }

    // Interleaved rounds; the best of each, so a stray pause hurts none.
    double tb = 1e30, tn = 1e30, tc = 1e30;
    for (int r = 0; r < rounds; ++r) {
        tb = std::min(tb, timeLua(L, "binding"));
        tn = std::min(tn, timeLua(L, "noop"));
        tc = std::min(tc, timeC());
    }
    std::printf("gl_calls: %d calls, best of %d rounds\n", calls, rounds);
    std::printf("  gl.glVertex from Lua  %7.2f ns/call\n", tb * 1e9 / calls);
    std::printf("  no-op C call from Lua %7.2f ns/call\n", tn * 1e9 / calls);
    std::printf("  glVertex3d from C     %7.2f ns/call\n", tc * 1e9 / calls);
    std::printf("overhead ratio time(binding) / (time(no-op) + time(C)) = %.3f (goal <= 1.15)\n",
                tb / (tn + tc));

    lua_close(L);
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
