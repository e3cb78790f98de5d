// The pixel-store bracket of transfers between client memory and OpenGL.
#include "base/texture_pixelstore.h"

namespace {

const GLenum kPixelStoreNames[PixelStore::names] = {
    GL_PACK_SWAP_BYTES,   GL_PACK_LSB_FIRST,     GL_PACK_ROW_LENGTH,    GL_PACK_IMAGE_HEIGHT,
    GL_PACK_SKIP_ROWS,    GL_PACK_SKIP_PIXELS,   GL_PACK_SKIP_IMAGES,   GL_PACK_ALIGNMENT,
    GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST,   GL_UNPACK_ROW_LENGTH,  GL_UNPACK_IMAGE_HEIGHT,
    GL_UNPACK_SKIP_ROWS,  GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_IMAGES, GL_UNPACK_ALIGNMENT,
};

}  // namespace

void pixelStoreBegin(PixelStore& s, GLint alignment) {
    s.packBuffer = 0;
    s.unpackBuffer = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &s.packBuffer);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &s.unpackBuffer);
    // A full client attribute stack would refuse the push and the pop would then
    // take the script's own entry: keep the values by hand in that case.
    GLint depth = 0, most = 0;
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
    glGetIntegerv(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, &most);
    s.pushed = depth < most;
    if (s.pushed) {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    } else {
        for (int i = 0; i < PixelStore::names; ++i) {
            s.saved[i] = 0;
            glGetIntegerv(kPixelStoreNames[i], &s.saved[i]);
        }
    }
    for (GLenum name : kPixelStoreNames) {
        bool isAlignment = name == GL_PACK_ALIGNMENT || name == GL_UNPACK_ALIGNMENT;
        glPixelStorei(name, isAlignment ? alignment : 0);
    }
    if (s.packBuffer) glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (s.unpackBuffer) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

void pixelStoreEnd(const PixelStore& s) {
    if (s.pushed) {
        glPopClientAttrib();
    } else {
        for (int i = 0; i < PixelStore::names; ++i) glPixelStorei(kPixelStoreNames[i], s.saved[i]);
    }
    if (s.packBuffer) glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(s.packBuffer));
    if (s.unpackBuffer) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(s.unpackBuffer));
}
