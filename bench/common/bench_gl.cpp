// The window, Lua state and timing of bench_gl.h.
#include "bench_gl.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bindings.h"

namespace zb {

// Each early return leaves L null, which is what ok() tests; the destructor then releases just the
// parts that were made.
BenchGL::BenchGL(const char* title) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return;
    }
    sdl_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    window_ = SDL_CreateWindow(title, 0, 0, 64, 64, SDL_WINDOW_OPENGL);
    context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
    if (!context_) {
        std::fprintf(stderr, "no OpenGL context: %s\n", SDL_GetError());
        return;
    }
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_newtable(L);
    lua_setglobal(L, "gl");
    lua_newtable(L);
    lua_setglobal(L, "zelvo");
    luaBind(L);
}

BenchGL::~BenchGL() {
    // The Lua state closes first, so finalizers run by lua_close still have the GL context.
    if (L) lua_close(L);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_) SDL_Quit();
}

// The clock's epoch is arbitrary, so only the difference of two results means anything.
double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double timeLua(lua_State* L, const char* global, std::initializer_list<lua_Integer> args) {
    lua_getglobal(L, global);
    for (lua_Integer a : args) lua_pushinteger(L, a);
    // Timing starts after the function and its arguments are pushed, which keeps the global lookup
    // out of the result.
    double t0 = seconds();
    if (lua_pcall(L, static_cast<int>(args.size()), 0, 0) != 0) {
        std::fprintf(stderr, "%s: %s\n", global, lua_tostring(L, -1));
        std::exit(1);
    }
    // Without this wait the time could cover only queuing the GL commands, and leftover work would
    // spill into the next measurement.
    glFinish();
    return seconds() - t0;
}

bool runChunk(lua_State* L, const char* chunk) {
    // On failure the error message stays on the Lua stack after printing.
    if (luaL_dostring(L, chunk) == 0) return true;
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    return false;
}

}  // namespace zb
