// 100,000 vertices drawn from Lua through the client-array path (the table copied
// by gl.glVertexPointer, then one gl.glDrawArrays; and the same draw of an array
// already handed over) against the same vertices through gl.glVertex calls between
// gl.glBegin and gl.glEnd. Prints the ratios measured side by side in one run.
//
// Run under a display: scripts/with-xvfb.sh build/bench/bench_arrays
#include <GL/gl.h>
#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bindings.h"

namespace {

const int vertices = 100000;
const int rounds = 7;

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Runs the global function and returns its wall time, OpenGL's work included.
double timeLua(lua_State* L, const char* global) {
    lua_getglobal(L, global);
    double t0 = seconds();
    if (lua_pcall(L, 0, 0, 0) != 0) {
        std::fprintf(stderr, "%s: %s\n", global, lua_tostring(L, -1));
        std::exit(1);
    }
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
    SDL_Window* w = SDL_CreateWindow("arrays", 0, 0, 64, 64, SDL_WINDOW_OPENGL);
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
    lua_pushinteger(L, vertices);
    lua_setglobal(L, "N");
    const char* chunk =
        "verts = {}\n"
        "for i = 1, N do verts[i] = {(i % 317) / 317 * 2 - 1, (i % 251) / 251 * 2 - 1, 0} end\n"
        "function immediate()\n"
        "  gl.glBegin(gl.GL_POINTS)\n"
        "  for i = 1, N do local v = verts[i] gl.glVertex(v[1], v[2], v[3]) end\n"
        "  gl.glEnd()\n"
        "end\n"
        "function copied()\n"
        "  gl.glVertexPointer(verts)\n"
        "  gl.glDrawArrays(gl.GL_POINTS, 0, N)\n"
        "end\n"
        "function kept()\n"
        "  gl.glDrawArrays(gl.GL_POINTS, 0, N)\n"
        "end\n"
        "gl.glEnableClientState(gl.GL_VERTEX_ARRAY)\n";
    if (luaL_dostring(L, chunk) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        return 1;
    }

    // Interleaved rounds; the best of each, so a stray pause hurts none.
    double ti = 1e30, tc = 1e30, tk = 1e30;
    for (int r = 0; r < rounds; ++r) {
        ti = std::min(ti, timeLua(L, "immediate"));
        tc = std::min(tc, timeLua(L, "copied"));
        tk = std::min(tk, timeLua(L, "kept"));
    }
    if (glGetError() != GL_NO_ERROR) {
        std::fprintf(stderr, "OpenGL reported an error during the runs\n");
        return 1;
    }
    std::printf("arrays: %d vertices, best of %d rounds\n", vertices, rounds);
    std::printf("  gl.glVertex calls                     %8.3f ms\n", ti * 1e3);
    std::printf("  gl.glVertexPointer(table) + draw      %8.3f ms\n", tc * 1e3);
    std::printf("  draw of the array already handed over %8.3f ms\n", tk * 1e3);
    std::printf("ratio time(gl.glVertex) / time(table copy + draw) = %.2f\n", ti / tc);
    std::printf("ratio time(gl.glVertex) / time(draw of kept array) = %.2f\n", ti / tk);

    lua_close(L);
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
