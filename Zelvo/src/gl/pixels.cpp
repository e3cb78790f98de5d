// gl table rows: texture uploads from Lua data, pixel and texture read-backs, and
// the polygon stipple pair.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <GL/glext.h>

#include "base/image.h"
#include "base/texture.h"
#include "base/texture_pixelstore.h"
#include "bindings.h"
#include "gl/glstorage.h"
#include "lua/luahelpers.h"

namespace {

constexpr GLenum kColor = 0x1800, kDepth = 0x1801, kStencil = 0x1802;
constexpr GLenum kRGBAFloat32 = 0x8814, kRGBFloat32 = 0x8815, kAlphaFloat32 = 0x8816,
                 kIntensityFloat32 = 0x8817, kLuminanceFloat32 = 0x8818;
constexpr uint64_t kMaxValues = 0x7fffffff;
// A read-back builds a float buffer and a Lua table of as many values: past the values of
// the largest image any reader accepts it would take gigabytes before anything failed.
constexpr uint64_t kMaxReadValues = uint64_t(imageMaxPixels);

// Components per pixel of a format; 0 for a format that is not sized here.
int formatComponents(GLenum format) {
    switch (format) {
    case GL_RGBA:
    case kColor:
    case kRGBAFloat32: return 4;
    case GL_RGB:
    case kRGBFloat32: return 3;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_COLOR_INDEX:
    case GL_STENCIL_INDEX:
    case GL_DEPTH_COMPONENT:
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case kDepth:
    case kStencil:
    case kAlphaFloat32:
    case kIntensityFloat32:
    case kLuminanceFloat32: return 1;
    default: return 0;
    }
}

// Make sure our size calculations don't overflow: every size a script can steer is
// computed with these, in 64 bits, saturating at UINT64_MAX, and anything past
// kMaxValues (kMaxReadValues for a read-back) is refused before an allocation.
uint64_t mulSize(uint64_t a, uint64_t b) {
    if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
    return a * b;
}
uint64_t addSize(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }
uint64_t roundUp(uint64_t v, uint64_t to) {
    return to <= 1 ? v : mulSize(addSize(v, to - 1) / to, to);
}
// A negative dimension counts 0.
uint64_t dimension(int32_t v) { return v < 0 ? 0 : static_cast<uint64_t>(v); }
uint64_t pixelCount(int32_t w, int32_t h, int32_t d) {
    return mulSize(mulSize(dimension(w), dimension(h)), dimension(d));
}

int raiseAlloc(lua_State* L, uint64_t size, int32_t w, int32_t h, int components) {
    char text[24];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(size));
    return luaL_error(L, "failed to alloc buffer for size=%s: w=%d h=%d components=%d", text,
                      static_cast<int>(w), static_cast<int>(h), components);
}

int raiseUnknownFormat(lua_State* L, GLenum format) {
    return luaL_error(L, "got an unknown GL format: %d", static_cast<int>(format));
}

// A heap block owned by a full userdata on the Lua stack, so that it is freed even
// when a Lua error (a failed callback, no memory for a result table) cuts the
// function short. Zeroed: whatever OpenGL does not write reads 0.
struct PixelBox {
    void* data;
};

int pixelBoxCollect(lua_State* L) {
    PixelBox* box = static_cast<PixelBox*>(lua_touserdata(L, 1));
    if (box) {
        std::free(box->data);
        box->data = nullptr;
    }
    return 0;
}

// Pushes the box; returns its block, or null when the allocation failed.
void* pushPixelBox(lua_State* L, uint64_t bytes) {
    PixelBox* box = static_cast<PixelBox*>(lua_newuserdata(L, sizeof(PixelBox)));
    box->data = nullptr;
    if (luaL_newmetatable(L, "zelvo.pixelbuffer")) {
        lua_pushcfunction(L, pixelBoxCollect);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    if (bytes > SIZE_MAX) return nullptr;
    box->data = std::calloc(bytes ? static_cast<size_t>(bytes) : 1, 1);
    return box->data;
}

// Frees the box's block now and removes the box at idx from the stack.
void dropPixelBox(lua_State* L, int idx) {
    PixelBox* box = static_cast<PixelBox*>(lua_touserdata(L, idx));
    std::free(box->data);
    box->data = nullptr;
    lua_remove(L, idx);
}

GLint queryInt(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v < 0 ? 0 : v;
}

// The bytes OpenGL reads from client memory for an upload of w x h x d pixels under
// the script's current unpack state. Skip images and image height count in every
// dimension and skip rows in 1D too: where OpenGL ignores them this only leaves
// zero padding unread.
uint64_t unpackedBytes(int32_t w, int32_t h, int32_t d, int components, int bits) {
    uint64_t width = dimension(w), height = dimension(h), depth = dimension(d);
    if (width == 0 || height == 0 || depth == 0) return 0;
    GLint alignment = queryInt(GL_UNPACK_ALIGNMENT);
    if (alignment < 1) alignment = 1;
    uint64_t rowLength = queryInt(GL_UNPACK_ROW_LENGTH);
    uint64_t skipRows = queryInt(GL_UNPACK_SKIP_ROWS);
    uint64_t skipPixels = queryInt(GL_UNPACK_SKIP_PIXELS);
    uint64_t imageHeight = queryInt(GL_UNPACK_IMAGE_HEIGHT);
    uint64_t skipImages = queryInt(GL_UNPACK_SKIP_IMAGES);
    uint64_t perRow = rowLength ? rowLength : width;
    uint64_t rowsPerImage = imageHeight ? imageHeight : height;
    uint64_t rows = addSize(mulSize(addSize(skipImages, depth - 1), rowsPerImage),
                            addSize(skipRows, height - 1));  // rows before the last one
    if (bits == 1) {
        uint64_t rowBytes = roundUp(addSize(mulSize(perRow, components), 7) / 8, alignment);
        uint64_t lastRow = addSize(mulSize(addSize(skipPixels, width), components), 7) / 8;
        return addSize(mulSize(rows, rowBytes), lastRow);
    }
    uint64_t bytes = static_cast<uint64_t>(bits / 8);
    uint64_t rowBytes = mulSize(mulSize(perRow, components), bytes);
    if (bytes < static_cast<uint64_t>(alignment)) rowBytes = roundUp(rowBytes, alignment);
    uint64_t lastRow = mulSize(mulSize(addSize(skipPixels, width), components), bytes);
    return addSize(mulSize(rows, rowBytes), lastRow);
}

// How an upload's buffer is laid out: floats packed for the pixel-store guard, or
// the script's own bytes laid out for its unpack state.
enum class Layout { guarded, scriptUnpack };

// Builds the pixels of an upload of w x h x d pixels from the Lua value at idx and
// leaves them in a pixel box on top of the stack; the type may become GL_FLOAT.
// Raises before any OpenGL call; the box frees the buffer on every path.
void* getTextureBuffer(lua_State* L, int idx, int32_t w, int32_t h, int32_t d, GLenum format,
                       GLenum* type, Layout* layout) {
    int c = formatComponents(format);
    if (c == 0) {
        raiseUnknownFormat(L, format);
        return nullptr;
    }
    uint64_t pixels = pixelCount(w, h, d);
    int kind = lua_type(L, idx);

    if (kind == LUA_TSTRING || kind == LUA_TNUMBER || kind == LUA_TUSERDATA ||
        kind == LUA_TLIGHTUSERDATA) {
        int bits = GL_Type_Bits(*type);
        if (bits == 0) {
            luaL_error(L, "cannot size pixel data of type %d", static_cast<int>(*type));
            return nullptr;
        }
        uint64_t need = unpackedBytes(w, h, d, c, bits);
        if (need > kMaxValues) {
            raiseAlloc(L, need, w, h, c);
            return nullptr;
        }
        const void* src = nullptr;
        uint64_t have = 0;
        if (kind == LUA_TLIGHTUSERDATA) {
            src = lua_touserdata(L, idx);
            have = addSize(mulSize(mulSize(pixels, c), bits), 7) / 8;
        } else if (kind == LUA_TUSERDATA) {
            src = lua_touserdata(L, idx);
            have = lua_objlen(L, idx);
        } else {
            size_t len = 0;
            src = lua_tolstring(L, idx, &len);
            have = len;
        }
        void* buffer = pushPixelBox(L, need);
        if (!buffer) {
            raiseAlloc(L, need, w, h, c);
            return nullptr;
        }
        // Checked after the allocation, right before the copy: a collection during
        // it may run a script's finaliser, which may hand the arrays over anew.
        if (kind == LUA_TLIGHTUSERDATA && !glStorageHolds(src, have)) {
            luaL_error(L, "light userdata does not point at pixel data");
            return nullptr;
        }
        uint64_t n = have < need ? have : need;
        if (n) std::memcpy(buffer, src, static_cast<size_t>(n));
        *layout = Layout::scriptUnpack;
        return buffer;
    }

    uint64_t values = mulSize(pixels, c);
    if (values > kMaxValues) {
        raiseAlloc(L, values, w, h, c);
        return nullptr;
    }
    GLfloat* buffer = static_cast<GLfloat*>(pushPixelBox(L, values * sizeof(GLfloat)));
    if (!buffer) {
        raiseAlloc(L, values, w, h, c);
        return nullptr;
    }
    *type = GL_FLOAT;
    *layout = Layout::guarded;

    if (kind == LUA_TFUNCTION) {
        lua_checkstack(L, c + 8);
        uint64_t at = 0;
        for (int32_t z = 0; z < d; ++z)
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    lua_pushvalue(L, idx);
                    lua_pushinteger(L, x);
                    lua_pushinteger(L, y);
                    lua_pushinteger(L, z);
                    if (!luaSafeCall(L, 3, c)) {
                        lua_pop(L, 1);
                        dropPixelBox(L, lua_gettop(L));
                        luaL_error(L, "failed to run buffer pixel calblack");
                        return nullptr;
                    }
                    for (int k = 0; k < c; ++k)
                        buffer[at++] = static_cast<GLfloat>(lua_tonumber(L, k - c));
                    lua_pop(L, c);
                }
    } else if (kind == LUA_TTABLE) {
        int top = lua_gettop(L);
        uint64_t at = 0;
        lua_pushnil(L);
        while (at < values && lua_next(L, idx)) {
            buffer[at++] = static_cast<GLfloat>(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
        lua_settop(L, top);  // a full buffer stops the walk with its key still pushed
    }
    // Anything else: zeros, a defined black image.
    return buffer;
}

// Brackets the OpenGL call of an upload.
struct UploadState {
    PixelStore store;
    GLint unpackBuffer;
};

void uploadBegin(UploadState& s, Layout layout) {
    if (layout == Layout::guarded) {
        pixelStoreBegin(s.store, 4);
        return;
    }
    s.unpackBuffer = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &s.unpackBuffer);
    if (s.unpackBuffer) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

void uploadEnd(const UploadState& s, Layout layout) {
    if (layout == Layout::guarded) {
        pixelStoreEnd(s.store);
        return;
    }
    if (s.unpackBuffer) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(s.unpackBuffer));
}

GLenum luaToEnum(lua_State* L, int idx) { return static_cast<GLenum>(luaToInt32(L, idx)); }

// An upload of w x h x d pixels from the Lua value at idx: the buffer is built, the
// pixel-store state set for its layout, and call(type, pixels) makes the OpenGL call.
// call is a lambda of plain values, so nothing with a destructor lives while the
// buffer's construction may raise.
template <typename Call>
int upload(lua_State* L, int idx, int32_t w, int32_t h, int32_t d, GLenum format, GLenum type,
           Call call) {
    Layout layout;
    void* pixels = getTextureBuffer(L, idx, w, h, d, format, &type, &layout);
    int box = lua_gettop(L);
    UploadState s;
    uploadBegin(s, layout);
    call(type, pixels);
    uploadEnd(s, layout);
    dropPixelBox(L, box);
    return 0;
}

int PF_glTexImage1D(lua_State* L) {
    GLenum target = luaToEnum(L, 1), format = luaToEnum(L, 6);
    GLint level = luaToInt32(L, 2), internal = luaToInt32(L, 3), border = luaToInt32(L, 5);
    GLsizei w = luaToInt32(L, 4);
    return upload(L, 8, w, 1, 1, format, luaToEnum(L, 7), [=](GLenum type, const void* p) {
        glTexImage1D(target, level, internal, w, border, format, type, p);
    });
}

int PF_glTexImage2D(lua_State* L) {
    GLenum target = luaToEnum(L, 1), format = luaToEnum(L, 7);
    GLint level = luaToInt32(L, 2), internal = luaToInt32(L, 3), border = luaToInt32(L, 6);
    GLsizei w = luaToInt32(L, 4), h = luaToInt32(L, 5);
    return upload(L, 9, w, h, 1, format, luaToEnum(L, 8), [=](GLenum type, const void* p) {
        glTexImage2D(target, level, internal, w, h, border, format, type, p);
    });
}

int PF_glTexSubImage1D(lua_State* L) {
    GLenum target = luaToEnum(L, 1), format = luaToEnum(L, 5);
    GLint level = luaToInt32(L, 2), x = luaToInt32(L, 3);
    GLsizei w = luaToInt32(L, 4);
    return upload(L, 7, w, 1, 1, format, luaToEnum(L, 6), [=](GLenum type, const void* p) {
        glTexSubImage1D(target, level, x, w, format, type, p);
    });
}

int PF_glTexSubImage2D(lua_State* L) {
    GLenum target = luaToEnum(L, 1), format = luaToEnum(L, 7);
    GLint level = luaToInt32(L, 2), x = luaToInt32(L, 3), y = luaToInt32(L, 4);
    GLsizei w = luaToInt32(L, 5), h = luaToInt32(L, 6);
    return upload(L, 9, w, h, 1, format, luaToEnum(L, 8), [=](GLenum type, const void* p) {
        glTexSubImage2D(target, level, x, y, w, h, format, type, p);
    });
}

bool packBufferBound() {
    GLint bound = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &bound);
    return bound != 0;
}

int raiseNoPackBuffer(lua_State* L) {
    return luaL_error(L, "expected a bound pixel pack buffer for the offset form");
}

const GLvoid* packOffset(lua_State* L, int idx) {
    return reinterpret_cast<const GLvoid*>(static_cast<intptr_t>(luaToInt32(L, idx)));
}

// Pushes values floats of buffer as the table t[1 .. values].
void pushFloats(lua_State* L, const GLfloat* buffer, uint64_t values) {
    int n = static_cast<int>(values);
    lua_createtable(L, n, 0);
    for (int i = 0; i < n; ++i) {
        lua_pushnumber(L, buffer[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

int PF_glReadPixels(lua_State* L) {
    GLint x = luaToInt32(L, 1), y = luaToInt32(L, 2);
    GLsizei w = luaToInt32(L, 3), h = luaToInt32(L, 4);
    GLenum format = luaToEnum(L, 5), type = luaToEnum(L, 6);
    if (lua_gettop(L) >= 7) {
        // Without a pack buffer OpenGL would take the number as an address.
        if (!packBufferBound()) return raiseNoPackBuffer(L);
        glReadPixels(x, y, w, h, format, type, const_cast<GLvoid*>(packOffset(L, 7)));
        return 0;
    }
    int c = formatComponents(format);
    if (c == 0) return raiseUnknownFormat(L, format);
    uint64_t values = mulSize(pixelCount(w, h, 1), c);
    if (values > kMaxReadValues) return raiseAlloc(L, values, w, h, c);
    GLfloat* buffer = static_cast<GLfloat*>(pushPixelBox(L, values * sizeof(GLfloat)));
    if (!buffer) return raiseAlloc(L, values, w, h, c);
    int box = lua_gettop(L);
    PixelStore s;
    pixelStoreBegin(s, 4);
    glReadPixels(x, y, w, h, format, GL_FLOAT, buffer);
    pixelStoreEnd(s);
    pushFloats(L, buffer, values);
    dropPixelBox(L, box);
    return 1;
}

int PF_glGetTexImage(lua_State* L) {
    if (lua_gettop(L) < 2) return luaL_error(L, "expected at least two parameters");
    GLenum target = luaToEnum(L, 1);
    GLint level = luaToInt32(L, 2);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR)
        return luaL_error(L, "glGetError entering function is %d", static_cast<int>(err));
    if (lua_gettop(L) >= 5) {
        if (!packBufferBound()) return raiseNoPackBuffer(L);
        glGetTexImage(target, level, luaToEnum(L, 3), luaToEnum(L, 4),
                      const_cast<GLvoid*>(packOffset(L, 5)));
        return 0;
    }
    GLint w = 0, h = 0, d = 0;
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &w);
    if ((err = glGetError()) != GL_NO_ERROR)
        return luaL_error(L, "glGetTexLevelParameteriv width raised gl error %d",
                          static_cast<int>(err));
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &h);
    if ((err = glGetError()) != GL_NO_ERROR)
        return luaL_error(L, "glGetTexLevelParameteriv height raised gl error %d",
                          static_cast<int>(err));
    // A 3D texture (or an array of 2D layers) is read back whole, every slice.
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_DEPTH, &d);
    if ((err = glGetError()) != GL_NO_ERROR)
        return luaL_error(L, "glGetTexLevelParameteriv depth raised gl error %d",
                          static_cast<int>(err));
    if (d < 1) d = 1;
    uint64_t values = mulSize(pixelCount(w, h, 1), 4);
    uint64_t written = mulSize(values, static_cast<uint64_t>(d));
    if (written > kMaxReadValues) return raiseAlloc(L, written, w, h, 4);
    GLfloat* buffer = static_cast<GLfloat*>(pushPixelBox(L, written * sizeof(GLfloat)));
    if (!buffer) return raiseAlloc(L, written, w, h, 4);
    int box = lua_gettop(L);
    PixelStore s;
    pixelStoreBegin(s, 4);
    glGetTexImage(target, level, GL_RGBA, GL_FLOAT, buffer);
    err = glGetError();
    pixelStoreEnd(s);
    if (err != GL_NO_ERROR) {
        dropPixelBox(L, box);
        return luaL_error(L, "glGetTexImage raised gl error %d", static_cast<int>(err));
    }
    pushFloats(L, buffer, values);
    dropPixelBox(L, box);
    return 1;
}

int PF_glPolygonStipple(lua_State* L) {
    int rows[32];
    luaReadTable<int>(L, 1, rows, 32);
    GLubyte mask[128];
    std::memcpy(mask, rows, sizeof mask);
    PixelStore s;
    pixelStoreBegin(s, 4);
    glPolygonStipple(mask);
    pixelStoreEnd(s);
    return 0;
}

int PF_glGetPolygonStipple(lua_State* L) {
    GLubyte mask[128];
    std::memset(mask, 0, sizeof mask);
    PixelStore s;
    pixelStoreBegin(s, 4);
    glGetPolygonStipple(mask);
    pixelStoreEnd(s);
    uint32_t rows[32];
    std::memcpy(rows, mask, sizeof rows);
    lua_createtable(L, 32, 0);
    for (int i = 0; i < 32; ++i) {
        luaPushInt32(L, rows[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

}  // namespace

int PF_glTexImage3D(lua_State* L) {
    GLenum target = luaToEnum(L, 1), format = luaToEnum(L, 8);
    GLint level = luaToInt32(L, 2), internal = luaToInt32(L, 3), border = luaToInt32(L, 7);
    GLsizei w = luaToInt32(L, 4), h = luaToInt32(L, 5), d = luaToInt32(L, 6);
    return upload(L, 10, w, h, d, format, luaToEnum(L, 9), [=](GLenum type, const void* p) {
        glTexImage3D(target, level, internal, w, h, d, border, format, type, p);
    });
}

const luaL_Reg luaBindings_GL_pixels[] = {
    {"glTexImage1D", PF_glTexImage1D},
    {"glTexImage2D", PF_glTexImage2D},
    {"glTexSubImage1D", PF_glTexSubImage1D},
    {"glTexSubImage2D", PF_glTexSubImage2D},
    {"glReadPixels", PF_glReadPixels},
    {"glGetTexImage", PF_glGetTexImage},
    {"glPolygonStipple", PF_glPolygonStipple},
    {"glGetPolygonStipple", PF_glGetPolygonStipple},
    {nullptr, nullptr},
};
