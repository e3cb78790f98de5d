// zelvo table: texture builders, the texture snapshot, GLU helpers and luaBind_Util, which
// also registers the OBJ model functions of util/models.cpp.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include "base/glext.h"
#include "base/image.h"
#include "base/texture.h"
#include "base/texture_pixelstore.h"
#include "base/volume.h"
#include "bindings.h"
#include "util/models.h"
#include "lua/luahelpers.h"
#include "math/vec.h"

// Every function here raises its errors with luaL_error, which longjmps: the PF_ frames and
// the helpers that raise own nothing with a destructor. The pixel-store guard has one, so
// each transfer runs in a helper of its own that returns before anything can raise.

namespace {

// Image rows are tight (alignment 1); the script's unpack state must not stretch them.
void buildMipmaps(GLenum target, GLint components, int width, int height, GLenum format,
                  const void* data) {
    PixelStoreGuard store(1);
    gluBuild2DMipmaps(target, components, width, height, format, GL_UNSIGNED_BYTE, data);
}

void uploadVolume(int width, int height, int depth, const void* voxels) {
    PixelStoreGuard store(1);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, width, height, depth, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 voxels);
}

// Pack alignment 4 is what makes OpenGL's rows the BMP's padded rows.
void readTexture2DRows(unsigned char* buffer) {
    PixelStoreGuard store(4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, buffer);
}

void checkImage(const Image* img) {
    assert(img->data);
    assert(!(img->bitsPerPixel & 7));
}

void setFilters(int minFilter, int magFilter) {
    if (minFilter) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    if (magFilter) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

// What the 2D builders take: a file name, or a table of options.
struct TexArgs {
    const char* file;
    int minFilter;
    int magFilter;
    int unit;
    float height;
};

int int32Field(lua_State* L, int t, const char* key) {
    lua_getfield(L, t, key);
    int v = luaToInt32(L, -1);
    lua_pop(L, 1);
    return v;
}

// Fills a from the arguments or raises. The name stays valid while argument 1 (or its
// `file` field, left on the stack) does. withHeight reads the normal map's height: an
// absent or nil height is 1.
void readTexArgs(lua_State* L, TexArgs* a, bool withHeight) {
    if (lua_gettop(L) < 1) luaL_error(L, "expected at least 1 param");
    a->file = nullptr;
    a->minFilter = a->magFilter = a->unit = 0;
    a->height = 1;
    if (lua_isstring(L, 1)) {
        a->file = lua_tostring(L, 1);
        if (withHeight && !lua_isnoneornil(L, 2)) a->height = luaToFloat(L, 2);
        return;
    }
    if (!lua_istable(L, 1)) luaL_error(L, "couldnt find the filename");
    lua_getfield(L, 1, "file");  // kept on the stack: it holds the name
    if (lua_isnil(L, -1)) luaL_error(L, "couldnt find the file parameter");
    if (!lua_isstring(L, -1)) luaL_error(L, "couldnt find the filename");
    a->file = lua_tostring(L, -1);
    a->minFilter = int32Field(L, 1, "minFilter");
    a->magFilter = int32Field(L, 1, "magFilter");
    if (withHeight) {
        lua_getfield(L, 1, "height");
        if (!lua_isnil(L, -1)) a->height = luaToFloat(L, -1);
        lua_pop(L, 1);
    }
    a->unit = int32Field(L, 1, "unit");
}

// The texture unit of a script's unit number; any number names some enum (OpenGL refuses
// the ones that are no unit), so the sum is formed without overflow.
GLenum textureUnit(int unit) { return GLenum(GL_TEXTURE0) + GLenum(unit); }

int PF_createTex2D(lua_State* L) {
    TexArgs a;
    readTexArgs(L, &a, false);
    refuseInsidePrimitive(L, "createTex2D");
    Image* img = imageSystem.load(a.file);
    if (!img) return luaL_error(L, "couldnt load the image file %s", a.file);
    checkImage(img);
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(textureUnit(a.unit));
    glBindTexture(GL_TEXTURE_2D, name);
    textureBuildImageMipmaps(GL_TEXTURE_2D, *img);
    setFilters(a.minFilter, a.magFilter);
    glActiveTexture(GL_TEXTURE0);
    int width = img->width, height = img->height;
    delete img;
    luaPushInt32(L, name);
    lua_pushinteger(L, width);
    lua_pushinteger(L, height);
    return 3;
}

int PF_createTexCubeMap(lua_State* L) {
    if (lua_gettop(L) != 6) return luaL_error(L, "expected six filenames");
    refuseInsidePrimitive(L, "createTexCubeMap");
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP, GL_TRUE);
    glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
    for (int i = 1; i <= 6; ++i) {
        if (!lua_isstring(L, i)) return luaL_error(L, "couldnt find the filename %d", i);
        const char* file = lua_tostring(L, i);
        Image* img = imageSystem.load(file);
        if (!img) return luaL_error(L, "couldnt load the image file %s", file);
        checkImage(img);
        textureBuildImageMipmaps(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i - 1), *img);
        delete img;
    }
    luaPushInt32(L, name);
    return 1;
}

// Decimal text of a byte count that may not fit in 64 bits.
void formatCount(unsigned __int128 v, char* out, size_t room) {
    char digits[48];
    int n = 0;
    do {
        digits[n++] = char('0' + int(v % 10));
        v /= 10;
    } while (v && n < int(sizeof digits));
    size_t k = 0;
    while (n > 0 && k + 1 < room) out[k++] = digits[--n];
    out[k] = '\0';
}

int PF_createTex3D(lua_State* L) {
    if (lua_gettop(L) != 1) return luaL_error(L, "expected a filename");
    if (!lua_isstring(L, 1)) return luaL_error(L, "couldnt find the filename");
    const char* file = lua_tostring(L, 1);
    const VolumeRead v = volumeRead(file);
    switch (v.status) {
    case VolumeStatus::ok: break;
    case VolumeStatus::cannotOpen: return luaL_error(L, "failed to open file %s", file);
    case VolumeStatus::badSize:
        return luaL_error(L, "got bad size %d %d %d ", int(v.width), int(v.height), int(v.depth));
    case VolumeStatus::tooLarge: {
        char text[48];
        formatCount(v.bytes, text, sizeof text);
        return luaL_error(L, "failed to alloc buffer of size %s", text);
    }
    case VolumeStatus::shortFile:
        return luaL_error(L, "only read %d of %d bytes", int(v.have), int(v.wanted));
    case VolumeStatus::noMemory:
        return luaL_error(L, "failed to alloc buffer of size %d", int(v.wanted));
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_3D, name);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    uploadVolume(v.width, v.height, v.depth, v.voxels);
    std::free(v.voxels);
    if (!name) return 0;
    luaPushInt32(L, name);
    return 1;
}

// The grey level of pixel p of the height image: the weighted sum of its colour bytes, or
// its one grey byte for grey images. Single-precision, summed in this order, so grey 7 in
// all three colours comes out just below 7.
inline float greyAt(const unsigned char* p, int bytesPerPixel) {
    static const _vec<3, float> greyscale(0.3f, 0.59f, 0.11f);
    if (bytesPerPixel < 3) return float(p[0]);
    float s = greyscale[0] * float(p[0]);
    s = s + greyscale[1] * float(p[1]);
    s = s + greyscale[2] * float(p[2]);
    return s;
}

inline unsigned char normalByte(float n) {
    float v = 255.0f * (n + 1.0f) * 0.5f;
    if (!(v >= 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<unsigned char>(v);
}

// Fills out (width x height x 4 bytes) with the normal map of img for the given z. A
// height of 0 (or NaN) makes z infinite: every normal is then the flat limit (0, 0, 1),
// as is any single normal that comes out without a direction.
void makeNormalMap(const Image* img, float height, float z, unsigned char* out) {
    const int w = img->width, h = img->height, bpp = img->bitsPerPixel / 8;
    const size_t rowBytes = size_t(w) * size_t(bpp);
    const bool flat = height == 0.0f || std::isnan(height);
    auto grey = [&](int x, int y) {
        return greyAt(img->data + size_t(y) * rowBytes + size_t(x) * size_t(bpp), bpp);
    };
    for (int y = 0; y < h; ++y) {
        const int up = y == 0 ? h - 1 : y - 1, down = y == h - 1 ? 0 : y + 1;
        for (int x = 0; x < w; ++x) {
            const int left = x == 0 ? w - 1 : x - 1, right = x == w - 1 ? 0 : x + 1;
            unsigned char* o = out + (size_t(y) * size_t(w) + size_t(x)) * 4;
            float g = grey(x, y);
            _vec<3, float> n(0.0f, 0.0f, 1.0f);
            if (!flat) {
                n = _vec<3, float>(grey(left, y) / 255.0f - grey(right, y) / 255.0f,
                                   grey(x, up) / 255.0f - grey(x, down) / 255.0f, z);
                n.normalize();
                if (!(std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2])))
                    n = _vec<3, float>(0.0f, 0.0f, 1.0f);
            }
            o[0] = normalByte(n[0]);
            o[1] = normalByte(n[1]);
            o[2] = normalByte(n[2]);
            o[3] = static_cast<unsigned char>(g);
        }
    }
}

int PF_createNormalMap(lua_State* L) {
    TexArgs a;
    readTexArgs(L, &a, true);
    refuseInsidePrimitive(L, "createNormalMap");
    float z = 2.0f / a.height;
    Image* img = imageSystem.load(a.file);
    if (!img) return luaL_error(L, "unable to load the image file %s", a.file);
    checkImage(img);
    const int64_t bytes = int64_t(img->width) * int64_t(img->height) * 4;
    unsigned char* out = static_cast<unsigned char*>(std::malloc(size_t(bytes)));
    if (!out) {
        delete img;
        return luaL_error(L, "failed to alloc %d bytes", int(bytes));
    }
    makeNormalMap(img, a.height, z, out);
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(textureUnit(a.unit));
    glBindTexture(GL_TEXTURE_2D, name);
    buildMipmaps(GL_TEXTURE_2D, 4, img->width, img->height, GL_RGBA, out);
    setFilters(a.minFilter, a.magFilter);
    glActiveTexture(GL_TEXTURE0);
    std::free(out);
    delete img;
    luaPushInt32(L, name);
    return 1;
}

const char* const snapshotFile = "write.bmp";

int PF_writeTex2D(lua_State* L) {
    if (lua_gettop(L) < 1) return luaL_error(L, "didnt find a texture index to write out");
    const int32_t tex = luaToInt32(L, 1);
    glBindTexture(GL_TEXTURE_2D, GLuint(tex));
    // A name that is some other kind of texture leaves the old binding in place.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (bound != tex) return luaL_error(L, "texture %d is not a 2D texture", int(tex));
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (width <= 0 || height <= 0) return luaL_error(L, "got a bad size: %d %d", width, height);
    const int64_t pixelBytes = bmpPixelBytes(width, height);
    if (pixelBytes > bmpMaxPixelBytes) {  // beyond what the header's fields can state
        char text[48];
        formatCount((unsigned __int128)pixelBytes, text, sizeof text);
        return luaL_error(L, "failed to alloc %s bytes", text);
    }
    // Zeroed: an unreadable level leaves it as it is, and the padding bytes are written too.
    unsigned char* buffer = static_cast<unsigned char*>(std::calloc(size_t(pixelBytes), 1));
    if (!buffer) return luaL_error(L, "failed to alloc %d bytes", int(pixelBytes));
    readTexture2DRows(buffer);
    const BmpWrite written = imageWriteBmp24(snapshotFile, width, height, buffer);
    std::free(buffer);
    if (written == BmpWrite::cannotOpen)
        return luaL_error(L, "failed to open the file %s for binary writing", snapshotFile);
    if (written == BmpWrite::writeFailed)
        return luaL_error(L, "failed to write the file %s", snapshotFile);
    return 0;
}

int PF_gluPickMatrix(lua_State* L) {
    refuseInsidePrimitive(L, "gluPickMatrix");
    GLint viewport[4];
    luaReadArgs<int>(L, 5, viewport, 4);
    gluPickMatrix(luaToDouble(L, 1), luaToDouble(L, 2), luaToDouble(L, 3), luaToDouble(L, 4),
                  viewport);
    return 0;
}

// t[1] .. t[n] of the value at idx; a missing entry reads 0, and a value that cannot be
// indexed raises Lua's own error.
template <typename T>
void readIndexed(lua_State* L, int idx, T* out, int n) {
    for (int i = 0; i < n; ++i) {
        lua_pushinteger(L, i + 1);
        lua_gettable(L, idx);
        out[i] = luaNumberAs<T>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}

int PF_gluUnProject(lua_State* L) {
    refuseInsidePrimitive(L, "gluUnProject");
    double win[3], model[16], proj[16];
    GLint viewport[4];
    readIndexed<double>(L, 1, win, 3);
    readIndexed<double>(L, 2, model, 16);
    readIndexed<double>(L, 3, proj, 16);
    readIndexed<int>(L, 4, viewport, 4);
    GLdouble x = 0, y = 0, z = 0;
    GLint status = gluUnProject(win[0], win[1], win[2], model, proj, viewport, &x, &y, &z);
    lua_pushinteger(L, status);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    lua_pushnumber(L, z);
    return 4;
}

GLUquadric* initQuadric() {
    static GLUquadric* quadric = nullptr;
    if (!quadric) {
        quadric = gluNewQuadric();
        if (!quadric) return nullptr;
        gluQuadricNormals(quadric, GLU_SMOOTH);
        gluQuadricTexture(quadric, GL_TRUE);
    }
    return quadric;
}

int PF_drawSphere(lua_State* L) {
    refuseInsidePrimitive(L, "drawSphere");
    if (GLUquadric* q = initQuadric()) gluSphere(q, 1.0, 20, 20);
    return 0;
}

int PF_drawCylinder(lua_State* L) {
    refuseInsidePrimitive(L, "drawCylinder");
    if (GLUquadric* q = initQuadric()) gluCylinder(q, 1.0, 1.0, 1.0, 1, 1);
    return 0;
}

int PF_vectorToAngleAxis(lua_State* L) {
    lua_settop(L, 1);  // the direction is argument 1, nil when absent
    _vec<3, float> v = luaReadVec<3, float>(L);
    v.normalize();
    const _vec<3, float> forward(0.0f, 0.0f, -1.0f);
    float d = dot(forward, v);
    if (d < -0.9999f) {
        lua_pushnumber(L, 0);
        lua_pushnumber(L, 1);
        lua_pushnumber(L, 0);
        lua_pushnumber(L, 180);
        return 4;
    }
    // A zero vector normalises to NaNs, which quatVectorDifference takes as no rotation.
    _quat<float> aa = quatToAngleAxis(quatVectorDifference(forward, v, 1.0f));
    lua_pushnumber(L, aa.x);
    lua_pushnumber(L, aa.y);
    lua_pushnumber(L, aa.z);
    lua_pushnumber(L, aa.w);
    return 4;
}

const luaL_Reg utilBindings[] = {
    {"createTex2D", PF_createTex2D},
    {"writeTex2D", PF_writeTex2D},
    {"createNormalMap", PF_createNormalMap},
    {"createTexCubeMap", PF_createTexCubeMap},
    {"createTex3D", PF_createTex3D},
    {"gluPickMatrix", PF_gluPickMatrix},
    {"gluUnProject", PF_gluUnProject},
    {"loadOBJ", PF_loadOBJ},
    {"drawOBJ", PF_drawOBJ},
    {"objDrawWithArrays", PF_objDrawWithArrays},
    {"objVertexCount", PF_objVertexCount},
    {"objNormalCount", PF_objNormalCount},
    {"objVertex", PF_objVertex},
    {"objNormal", PF_objNormal},
    {"objTriCount", PF_objTriCount},
    {"objTriVertex", PF_objTriVertex},
    {"objTriVtxIndex", PF_objTriVtxIndex},
    {"objTriNormal", PF_objTriNormal},
    {"objCreateAttributeArray", PF_objCreateAttributeArray},
    {"objSetAttributeArray", PF_objSetAttributeArray},
    {"drawCylinder", PF_drawCylinder},
    {"drawSphere", PF_drawSphere},
    {"vectorToAngleAxis", PF_vectorToAngleAxis},
    {nullptr, nullptr},
};

}  // namespace

void refuseInsidePrimitive(lua_State* L, const char* fn) {
    if (glPrimitiveOpen()) luaL_error(L, "%s cannot be called between glBegin and glEnd", fn);
}

void luaBind_Util(lua_State* L) {
    lua_getglobal(L, "zelvo");
    if (lua_istable(L, -1)) luaAddBindings(L, utilBindings);
    lua_pop(L, 1);
}
