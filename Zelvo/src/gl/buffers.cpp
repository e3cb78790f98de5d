// gl table: buffer objects filled from tables, and framebuffer and renderbuffer
// objects for rendering into textures and renderbuffers.
//
// Arguments follow luaconv.h. No function here owns a C++ object with a destructor,
// so luaL_error may longjmp out of any of them.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <new>
#include <vector>

#include "bindings.h"
#include "gl/glargs.h"
#include "lua/luahelpers.h"

namespace {

using namespace glargs;

// ---- buffer objects

int PF_glBindBufferARB(lua_State* L) {
    // Binding name 0 unbinds the target, which brings back the client-memory meaning of the
    // pointers that draws and array calls receive.
    glBindBufferARB(E(L, 1), U(L, 2));
    return 0;
}
int PF_glDeleteObjectARB(lua_State* L) {
    glDeleteObjectARB(static_cast<GLhandleARB>(luaToInt32(L, 1)));
    return 0;
}
int PF_glGenBuffersARB(lua_State* L) { return genOneName<glGenBuffersARB>(L); }

// The floats glBufferData hands to OpenGL, kept with their capacity for the life of
// the process; OpenGL copies them during the call, so nothing holds them after.
std::vector<GLfloat>& bufferValues() {
    // Built on the first call and shared by all later ones. A pointer taken from data() holds
    // until the next refill, which may move the storage.
    static std::vector<GLfloat> vf;
    return vf;
}

// Refills the values from the table at idx: t[1] .. t[#t] as floats (a non-number 0),
// then zeros up to `bytes` when the size asks for more than the table holds, so
// OpenGL never copies past what it was given. The entries are read raw: no
// metamethod runs, so no script code can call glBufferData again (and move the
// array) halfway through. False when the memory cannot be had.
bool fillBufferValues(lua_State* L, int idx, int32_t bytes) noexcept {
    // `n` is what the table holds and `floats` is what the array must hold; they differ when the
    // requested size is larger than the table.
    std::vector<GLfloat>& vf = bufferValues();
    size_t n = static_cast<size_t>(luaTableLength(L, idx));
    size_t floats = n;
    // With n = 2 and bytes = 10, 10 > 8 holds, so floats = (10 + 3) / 4 = 3, and 12 bytes cover
    // the 10 asked for. The product is taken in 64 bits so that it cannot wrap where size_t has
    // 32. A negative or zero size skips this and keeps n.
    if (bytes > 0 && static_cast<uint64_t>(bytes) > 4 * static_cast<uint64_t>(n))
        floats = (static_cast<size_t>(bytes) + 3) / 4;
    // The function is noexcept, so an exception leaving it would end the process. Catching
    // std::exception takes in both a failed allocation and a length the vector refuses.
    try {
        // Every element becomes zero first, so values of an earlier, longer upload cannot show up
        // in the padding after the first n.
        vf.assign(floats, 0.0f);
    } catch (const std::exception&) {
        return false;
    }
    // Lua counts from 1 and the vector from 0: t[1] lands in vf[0]. The pop in each round keeps
    // the stack level, so a long table does not use up stack slots.
    for (size_t i = 0; i < n; ++i) {
        lua_rawgeti(L, idx, static_cast<int>(i + 1));
        vf[i] = luaNumberAs<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return true;
}

// Script form: (target, size in bytes, table or nil, usage). A wrong third argument or a failed
// allocation raises before OpenGL is called, so the bound buffer keeps its old store.
int PF_glBufferDataARB(lua_State* L) {
    GLenum target = E(L, 1);
    int32_t size = I(L, 2);
    GLenum usage = E(L, 4);
    // Stays null for nil, in which case OpenGL allocates a store of `size` bytes with undefined
    // contents.
    const GLvoid* data = nullptr;
    if (lua_istable(L, 3)) {
        if (!fillBufferValues(L, 3, size))
            return luaL_error(L, "failed to alloc buffer for size=%d", size);
        data = bufferValues().data();
    } else if (lua_type(L, 3) != LUA_TNIL) {
        // A third argument left out altogether has type LUA_TNONE, not LUA_TNIL, so it ends here
        // too: a script must write nil to ask for an unfilled store.
        return luaL_error(L, "expected nil or a table as the 3rd param");
    }
    // The size decides how much is copied, not the table: {1, 2, 3} with size 8 uploads 1 and 2
    // alone, and with size 16 it uploads 1, 2, 3, 0. A negative size is refused by OpenGL with
    // GL_INVALID_VALUE.
    glBufferDataARB(target, size, data, usage);
    // Mapping an empty store fails with an invalid-operation error that would be
    // left for the next caller of glGetError, so an empty one is not mapped.
    if (size > 0 && glMapBufferARB(target, GL_READ_ONLY_ARB)) glUnmapBufferARB(target);
    return 0;
}

// Script names on the left drop the ARB suffix. The null row ends the list, so new rows belong
// above it.
const luaL_Reg bufferObjectFunctions[] = {
    {"glBindBuffer", PF_glBindBufferARB},
    {"glDeleteObject", PF_glDeleteObjectARB},
    {"glGenBuffer", PF_glGenBuffersARB},
    {"glBufferData", PF_glBufferDataARB},
    {nullptr, nullptr},
};

// No null row here: the binder passes the element count from sizeof, so adding a row needs no
// other change.
const GLConstant bufferObjectConstants[] = {
    {"GL_PIXEL_PACK_BUFFER", GL_PIXEL_PACK_BUFFER_ARB},
    {"GL_DYNAMIC_DRAW", GL_DYNAMIC_DRAW_ARB},
};

// ---- framebuffer and renderbuffer objects

int PF_glBindFramebufferEXT(lua_State* L) {
    // Name 0 returns rendering to the framebuffer of the window system.
    glBindFramebufferEXT(E(L, 1), U(L, 2));
    return 0;
}
int PF_glBindRenderbufferEXT(lua_State* L) {
    glBindRenderbufferEXT(E(L, 1), U(L, 2));
    return 0;
}
// Pushes the raw status for the script to compare with gl.GL_FRAMEBUFFER_COMPLETE and the
// incomplete codes below. OpenGL answers 0 when the check itself raised an error, such as an
// unknown target.
int PF_glCheckFramebufferStatusEXT(lua_State* L) {
    luaPushInt32(L, glCheckFramebufferStatusEXT(E(L, 1)));
    return 1;
}
int PF_glDeleteFramebuffersEXT(lua_State* L) { return deleteEachName<glDeleteFramebuffersEXT>(L); }
int PF_glDeleteRenderbuffersEXT(lua_State* L) {
    return deleteEachName<glDeleteRenderbuffersEXT>(L);
}
// Arguments are target, attachment point, renderbuffer target and renderbuffer name; name 0
// detaches what is there.
int PF_glFramebufferRenderbufferEXT(lua_State* L) {
    glFramebufferRenderbufferEXT(E(L, 1), E(L, 2), E(L, 3), U(L, 4));
    return 0;
}
// The last argument is the mipmap level to render into. Texture name 0 detaches, and then the
// level does not matter.
int PF_glFramebufferTexture1DEXT(lua_State* L) {
    glFramebufferTexture1DEXT(E(L, 1), E(L, 2), E(L, 3), U(L, 4), I(L, 5));
    return 0;
}
int PF_glFramebufferTexture2DEXT(lua_State* L) {
    glFramebufferTexture2DEXT(E(L, 1), E(L, 2), E(L, 3), U(L, 4), I(L, 5));
    return 0;
}
// One argument more than the 1D and 2D forms: the sixth picks the depth slice of the 3D texture,
// since an attachment is a single 2D image.
int PF_glFramebufferTexture3DEXT(lua_State* L) {
    glFramebufferTexture3DEXT(E(L, 1), E(L, 2), E(L, 3), U(L, 4), I(L, 5), I(L, 6));
    return 0;
}
int PF_glGenFramebuffersEXT(lua_State* L) { return genOneName<glGenFramebuffersEXT>(L); }
int PF_glGenRenderbuffersEXT(lua_State* L) { return genOneName<glGenRenderbuffersEXT>(L); }
// Works on the texture bound to that target on the active unit, building the smaller levels from
// its base level, so the base image must be in place first.
int PF_glGenerateMipmapEXT(lua_State* L) {
    glGenerateMipmapEXT(E(L, 1));
    return 0;
}
// A name that was generated but never bound is not yet a framebuffer object, so this gives false
// until the first glBindFramebuffer. glIsRenderbuffer follows the same rule.
int PF_glIsFramebufferEXT(lua_State* L) {
    lua_pushboolean(L, glIsFramebufferEXT(U(L, 1)) != GL_FALSE);
    return 1;
}
int PF_glIsRenderbufferEXT(lua_State* L) {
    lua_pushboolean(L, glIsRenderbufferEXT(U(L, 1)) != GL_FALSE);
    return 1;
}
// Acts on the bound renderbuffer and throws away its former contents. Width and height may not
// exceed GL_MAX_RENDERBUFFER_SIZE; otherwise OpenGL records an error and no Lua error follows.
int PF_glRenderbufferStorageEXT(lua_State* L) {
    glRenderbufferStorageEXT(E(L, 1), E(L, 2), I(L, 3), I(L, 4));
    return 0;
}

const luaL_Reg framebufferObjectFunctions[] = {
    {"glBindFramebuffer", PF_glBindFramebufferEXT},
    {"glBindRenderbuffer", PF_glBindRenderbufferEXT},
    {"glCheckFramebufferStatus", PF_glCheckFramebufferStatusEXT},
    {"glDeleteFramebuffer", PF_glDeleteFramebuffersEXT},
    {"glDeleteRenderbuffer", PF_glDeleteRenderbuffersEXT},
    {"glFramebufferRenderbuffer", PF_glFramebufferRenderbufferEXT},
    {"glFramebufferTexture1D", PF_glFramebufferTexture1DEXT},
    {"glFramebufferTexture2D", PF_glFramebufferTexture2DEXT},
    {"glFramebufferTexture3D", PF_glFramebufferTexture3DEXT},
    {"glGenFramebuffer", PF_glGenFramebuffersEXT},
    {"glGenRenderbuffer", PF_glGenRenderbuffersEXT},
    {"glGenerateMipmap", PF_glGenerateMipmapEXT},
    {"glIsFramebuffer", PF_glIsFramebufferEXT},
    {"glIsRenderbuffer", PF_glIsRenderbufferEXT},
    {"glRenderbufferStorage", PF_glRenderbufferStorageEXT},
    {nullptr, nullptr},
};

const GLConstant framebufferObjectConstants[] = {
    {"GL_FRAMEBUFFER", GL_FRAMEBUFFER_EXT},
    {"GL_RENDERBUFFER", GL_RENDERBUFFER_EXT},
    {"GL_STENCIL_INDEX1", GL_STENCIL_INDEX1_EXT},
    {"GL_STENCIL_INDEX4", GL_STENCIL_INDEX4_EXT},
    {"GL_STENCIL_INDEX8", GL_STENCIL_INDEX8_EXT},
    {"GL_STENCIL_INDEX16", GL_STENCIL_INDEX16_EXT},
    {"GL_RENDERBUFFER_WIDTH", GL_RENDERBUFFER_WIDTH_EXT},
    {"GL_RENDERBUFFER_HEIGHT", GL_RENDERBUFFER_HEIGHT_EXT},
    {"GL_RENDERBUFFER_INTERNAL_FORMAT", GL_RENDERBUFFER_INTERNAL_FORMAT_EXT},
    {"GL_RENDERBUFFER_RED_SIZE", GL_RENDERBUFFER_RED_SIZE_EXT},
    {"GL_RENDERBUFFER_GREEN_SIZE", GL_RENDERBUFFER_GREEN_SIZE_EXT},
    {"GL_RENDERBUFFER_BLUE_SIZE", GL_RENDERBUFFER_BLUE_SIZE_EXT},
    {"GL_RENDERBUFFER_ALPHA_SIZE", GL_RENDERBUFFER_ALPHA_SIZE_EXT},
    {"GL_RENDERBUFFER_DEPTH_SIZE", GL_RENDERBUFFER_DEPTH_SIZE_EXT},
    {"GL_RENDERBUFFER_STENCIL_SIZE", GL_RENDERBUFFER_STENCIL_SIZE_EXT},
    {"GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE", GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT},
    {"GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME", GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT},
    {"GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL", GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL_EXT},
    {"GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE",
     GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE_EXT},
    {"GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_3D_ZOFFSET", GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_3D_ZOFFSET_EXT},
    {"GL_COLOR_ATTACHMENT0", GL_COLOR_ATTACHMENT0_EXT},
    {"GL_COLOR_ATTACHMENT1", GL_COLOR_ATTACHMENT1_EXT},
    {"GL_COLOR_ATTACHMENT2", GL_COLOR_ATTACHMENT2_EXT},
    {"GL_COLOR_ATTACHMENT3", GL_COLOR_ATTACHMENT3_EXT},
    {"GL_COLOR_ATTACHMENT4", GL_COLOR_ATTACHMENT4_EXT},
    {"GL_COLOR_ATTACHMENT5", GL_COLOR_ATTACHMENT5_EXT},
    {"GL_COLOR_ATTACHMENT6", GL_COLOR_ATTACHMENT6_EXT},
    {"GL_COLOR_ATTACHMENT7", GL_COLOR_ATTACHMENT7_EXT},
    {"GL_COLOR_ATTACHMENT8", GL_COLOR_ATTACHMENT8_EXT},
    {"GL_COLOR_ATTACHMENT9", GL_COLOR_ATTACHMENT9_EXT},
    {"GL_COLOR_ATTACHMENT10", GL_COLOR_ATTACHMENT10_EXT},
    {"GL_COLOR_ATTACHMENT11", GL_COLOR_ATTACHMENT11_EXT},
    {"GL_COLOR_ATTACHMENT12", GL_COLOR_ATTACHMENT12_EXT},
    {"GL_COLOR_ATTACHMENT13", GL_COLOR_ATTACHMENT13_EXT},
    {"GL_COLOR_ATTACHMENT14", GL_COLOR_ATTACHMENT14_EXT},
    {"GL_COLOR_ATTACHMENT15", GL_COLOR_ATTACHMENT15_EXT},
    {"GL_DEPTH_ATTACHMENT", GL_DEPTH_ATTACHMENT_EXT},
    {"GL_STENCIL_ATTACHMENT", GL_STENCIL_ATTACHMENT_EXT},
    {"GL_FRAMEBUFFER_COMPLETE", GL_FRAMEBUFFER_COMPLETE_EXT},
    {"GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT", GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT},
    {"GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT", GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT},
    {"GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS", GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT},
    {"GL_FRAMEBUFFER_INCOMPLETE_FORMATS", GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT},
    {"GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER", GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT},
    {"GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER", GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT},
    {"GL_FRAMEBUFFER_UNSUPPORTED", GL_FRAMEBUFFER_UNSUPPORTED_EXT},
    {"GL_FRAMEBUFFER_BINDING", GL_FRAMEBUFFER_BINDING_EXT},
    {"GL_RENDERBUFFER_BINDING", GL_RENDERBUFFER_BINDING_EXT},
    {"GL_MAX_COLOR_ATTACHMENTS", GL_MAX_COLOR_ATTACHMENTS_EXT},
    {"GL_MAX_RENDERBUFFER_SIZE", GL_MAX_RENDERBUFFER_SIZE_EXT},
    {"GL_INVALID_FRAMEBUFFER_OPERATION", GL_INVALID_FRAMEBUFFER_OPERATION_EXT},
};

// Expects the destination table on top of the stack and leaves it there. Once the value is pushed
// the table sits at -2, and lua_setfield pops the value again.
void setConstants(lua_State* L, const GLConstant* list, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        luaPushInt32(L, list[i].value);
        lua_setfield(L, -2, list[i].name);
    }
}

}  // namespace

// Fetches the global table, fills it and pops it, leaving the stack as it was. No OpenGL call is
// made here, so binding by itself does not touch the context.
void luaBindGL_EXT_framebuffer_object(lua_State* L) {
    lua_getglobal(L, "gl");
    luaAddBindings(L, framebufferObjectFunctions);
    // Relies on `gl` still being on top after luaAddBindings.
    setConstants(L, framebufferObjectConstants,
                 sizeof framebufferObjectConstants / sizeof framebufferObjectConstants[0]);
    lua_pop(L, 1);
}

void luaBindGL_ARB_vertex_buffer_object(lua_State* L) {
    lua_getglobal(L, "gl");
    luaAddBindings(L, bufferObjectFunctions);
    setConstants(L, bufferObjectConstants,
                 sizeof bufferObjectConstants / sizeof bufferObjectConstants[0]);
    lua_pop(L, 1);
}
