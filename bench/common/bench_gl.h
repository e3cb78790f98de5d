// What the gl benchmarks share: a small window with an OpenGL 2.1 context, a Lua state
// with the gl table bound in it, and wall-clock timing of Lua functions.
#pragma once
#include <SDL.h>
#include <lua.hpp>

#include <initializer_list>

namespace zb {

// Opens the window and its context and a Lua state with the standard libraries, the
// gl and zelvo tables and the bindings; all are closed again on destruction. ok() is
// false (the reason already printed to stderr) when there is no display or context.
class BenchGL {
public:
    explicit BenchGL(const char* title);
    ~BenchGL();
    BenchGL(const BenchGL&) = delete;
    BenchGL& operator=(const BenchGL&) = delete;

    bool ok() const { return L != nullptr; }

    lua_State* L = nullptr;

private:
    bool sdl_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

double seconds();

// Calls the global function with the given integer arguments and returns its wall
// time, OpenGL's work included (glFinish). An error in the call ends the program.
double timeLua(lua_State* L, const char* global, std::initializer_list<lua_Integer> args = {});

// Runs a chunk; false (the error printed to stderr) when it fails.
bool runChunk(lua_State* L, const char* chunk);

}  // namespace zb
