// A real window with an OpenGL 2.1 compatibility context for tests that draw,
// and read-back of what was drawn.
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

namespace zt {

// Opens a shown SDL window of the given size with a double-buffered RGBA 8/8/8/8
// context and makes the context current. ok() is false (and error() says why)
// when there is no display or no context: a GL test must then fail, not skip.
class GLWindow {
public:
    GLWindow(int width, int height);
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
    int width_, height_;
};

// The back buffer's pixels as RGBA bytes, rows bottom first (OpenGL's order),
// read with a pack alignment of 1. Read before any swap: after one the
// front buffer reads black under Xvfb.
std::vector<unsigned char> readBackRGBA(int x, int y, int width, int height);

}  // namespace zt
