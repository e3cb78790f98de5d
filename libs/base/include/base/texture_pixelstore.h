// A known pixel-store state around one transfer between client memory and OpenGL.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

// The pixel-store state decides how many bytes OpenGL reads or writes for a given size: a
// script's row length, skips or pack alignment 4 would make a transfer run past a buffer
// sized for tight rows. So every transfer of this kind runs with the stated alignment, no
// row length, skips or image height, no byte swapping or LSB-first order, and no pixel
// buffer object bound, and the caller's state comes back afterwards.
//
// PixelStore and its two calls own nothing with a destructor, so a Lua binding may raise
// between them (after pixelStoreEnd); PixelStoreGuard brackets a C++ scope.
struct PixelStore {
    enum { names = 16 };
    GLint packBuffer;
    GLint unpackBuffer;
    bool pushed;  // on the client attribute stack; else kept in saved
    GLint saved[names];
};

void pixelStoreBegin(PixelStore& s, GLint alignment);
void pixelStoreEnd(const PixelStore& s);

class PixelStoreGuard {
public:
    explicit PixelStoreGuard(GLint alignment) { pixelStoreBegin(store, alignment); }
    ~PixelStoreGuard() { pixelStoreEnd(store); }
    PixelStoreGuard(const PixelStoreGuard&) = delete;
    PixelStoreGuard& operator=(const PixelStoreGuard&) = delete;

private:
    PixelStore store;
};
