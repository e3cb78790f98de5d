// A known pixel-store state around one transfer between client memory and OpenGL.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

// The pixel-store state decides how many bytes OpenGL reads or writes for a given size: a
// script's row length, skips or pack alignment 4 would make a transfer run past a buffer
// sized for tight rows. So every transfer of this kind runs with the stated alignment, no
// row length, skips or image height, no byte swapping, and no pixel buffer object bound, and
// the caller's state comes back afterwards.
class PixelStoreGuard {
public:
    explicit PixelStoreGuard(GLint alignment) {
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
        if (packBuffer) glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        if (unpackBuffer) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        const GLenum packNames[] = {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS,
                                    GL_PACK_SKIP_IMAGES, GL_PACK_IMAGE_HEIGHT,
                                    GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS,
                                    GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_IMAGES,
                                    GL_UNPACK_IMAGE_HEIGHT};
        for (GLenum n : packNames) glPixelStorei(n, 0);
        glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
        glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    ~PixelStoreGuard() {
        glPopClientAttrib();
        if (packBuffer) glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(packBuffer));
        if (unpackBuffer) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpackBuffer));
    }
    PixelStoreGuard(const PixelStoreGuard&) = delete;
    PixelStoreGuard& operator=(const PixelStoreGuard&) = delete;

private:
    GLint packBuffer = 0;
    GLint unpackBuffer = 0;
};
