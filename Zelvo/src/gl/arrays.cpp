// gl table rows: client arrays, indexed drawing, selection and feedback buffers.
#include <cstdint>
#include <new>
#include <utility>

#include <GL/gl.h>
#include <GL/glext.h>

#include "bindings.h"
#include "gl/glstorage.h"
#include "lua/luahelpers.h"

namespace {

const char* const kPastArrays = "draw reads past the client arrays";
const char* const kOffsetForm = "expected a bound array buffer for the offset form";
const char* const kSizeRange = "expected a size from 0 to 16777216";
constexpr int kMaxBufferSize = 1 << 24;

// How reading a table into an incoming array ended. Readers do their C++ work here
// and report; the PF_ function raises afterwards, from a frame that owns nothing.
enum class Read { ok, notTable, lengthDiffers, noMemory };

struct VecRead {
    Read status = Read::ok;
    int length = -1;  // the length every element has; -1 while none was read
    int found = 0;    // the length of the element that differed
};

// Reads the table at idx, a list of equal-length tables of numbers, into out:
// element after element in traversal order, of each exactly t[1] .. t[length].
// fixedLength >= 0 demands that length of every element. On Read::notTable the
// offending key is left on top of the stack.
VecRead readVectors(lua_State* L, int idx, int fixedLength, std::vector<GLfloat>& out) noexcept {
    VecRead r;
    r.length = fixedLength;
    try {
        out.clear();
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                r.status = Read::notTable;
                return r;
            }
            int len = luaTableLength(L, -1);
            if (r.length < 0) r.length = len;
            if (len != r.length) {
                lua_pop(L, 2);
                r.status = Read::lengthDiffers;
                r.found = len;
                return r;
            }
            for (int j = 1; j <= len; ++j) {
                lua_rawgeti(L, -1, j);
                out.push_back(static_cast<GLfloat>(lua_tonumber(L, -1)));
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
    } catch (const std::bad_alloc&) {
        r.status = Read::noMemory;
    }
    return r;
}

// Reads the values of the flat table at idx, in traversal order, converted by conv.
template <typename T, typename Conv>
Read readFlat(lua_State* L, int idx, std::vector<T>& out, Conv conv) noexcept {
    try {
        out.clear();
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            out.push_back(conv(L, -1));
            lua_pop(L, 1);
        }
    } catch (const std::bad_alloc&) {
        return Read::noMemory;
    }
    return Read::ok;
}

// Raises the error of a failed table read. The stack above top holds what the
// reader left (the offending key for Read::notTable).
int raiseRead(lua_State* L, Read status, const VecRead* vec) {
    switch (status) {
    case Read::notTable:
        // A copy, so that converting it to text cannot disturb anything else.
        lua_pushvalue(L, -1);
        return luaL_error(L, "found vector elem %s that wasnt a table", lua_tostring(L, -1));
    case Read::lengthDiffers:
        return luaL_error(L,
                          "i was reading vecs of length %d when i found one of differing length %d",
                          vec->length, vec->found);
    case Read::noMemory: return luaL_error(L, "not enough memory for the client array");
    case Read::ok: break;
    }
    return 0;
}

// The pointer a script's offset stands for; only meaningful with a buffer object
// bound, where OpenGL takes it as a byte offset into that buffer.
const GLvoid* offsetPointer(lua_State* L, int idx) {
    return reinterpret_cast<const GLvoid*>(static_cast<intptr_t>(luaToInt32(L, idx)));
}

bool arrayBufferBound() {
    GLint bound = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    return bound != 0;
}

// Whether OpenGL now reads the array at data with that size and type; false when
// it refused the pointer call (a bad size, or between glBegin and glEnd).
bool arrayTaken(GLenum pointerName, GLenum sizeName, GLenum typeName, const void* data, GLint size,
                GLenum type) {
    static const char notAnswered = 0;
    GLvoid* p = const_cast<char*>(&notAnswered);
    glGetPointerv(pointerName, &p);
    if (p != data) return false;
    GLint s = size, t = static_cast<GLint>(type);
    if (sizeName) glGetIntegerv(sizeName, &s);
    if (typeName) glGetIntegerv(typeName, &t);
    return s == size && t == static_cast<GLint>(type);
}

// Makes the array just built in incoming the one OpenGL reads, once OpenGL took it;
// otherwise OpenGL still reads buffer, which stays as it is.
template <typename T>
void handOver(GLClientArray<T>& a, bool taken, GLint components, GLenum type) {
    if (!taken) return;
    std::swap(a.buffer, a.incoming);
    a.components = components;
    a.type = type;
    glStorageChanged();
}

struct VecArray {
    GLClientArray<GLfloat>& (*storage)();
    void (*pointer)(GLint, GLenum, GLsizei, const GLvoid*);
    GLenum pointerName, sizeName, typeName;
};

// glVertexPointer, glTexCoordPointer and glColorPointer: a table of equal-length
// tables, or (size, type, stride, offset) into the bound array buffer.
int vecPointer(lua_State* L, const VecArray& f) {
    int n = lua_gettop(L);
    if (n == 4) {
        if (!arrayBufferBound()) return luaL_error(L, kOffsetForm);
        f.pointer(luaToInt32(L, 1), luaToInt32(L, 2), luaToInt32(L, 3), offsetPointer(L, 4));
        return 0;
    }
    if (n != 1) return luaL_error(L, "expected either 1 or 4 args");
    if (!lua_istable(L, 1)) return luaL_error(L, "expected a table as the single param");
    GLClientArray<GLfloat>& a = f.storage();
    VecRead r = readVectors(L, 1, -1, a.incoming);
    if (r.status != Read::ok) return raiseRead(L, r.status, &r);
    if (r.length < 0) {
        // An empty table: OpenGL refuses size -1 and keeps the array it has.
        f.pointer(-1, GL_FLOAT, 0, a.buffer.data());
        return 0;
    }
    f.pointer(r.length, GL_FLOAT, 0, a.incoming.data());
    handOver(a,
             arrayTaken(f.pointerName, f.sizeName, f.typeName, a.incoming.data(), r.length, GL_FLOAT),
             r.length, GL_FLOAT);
    return 0;
}

void vertexPointer(GLint s, GLenum t, GLsizei st, const GLvoid* p) { glVertexPointer(s, t, st, p); }
void texCoordPointer(GLint s, GLenum t, GLsizei st, const GLvoid* p) {
    glTexCoordPointer(s, t, st, p);
}
void colorPointer(GLint s, GLenum t, GLsizei st, const GLvoid* p) { glColorPointer(s, t, st, p); }

int PF_glVertexPointer(lua_State* L) {
    static const VecArray f = {glVertexArrayStorage, vertexPointer, GL_VERTEX_ARRAY_POINTER,
                               GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE};
    return vecPointer(L, f);
}

int PF_glTexCoordPointer(lua_State* L) {
    static const VecArray f = {glTexCoordArrayStorage, texCoordPointer,
                               GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_SIZE,
                               GL_TEXTURE_COORD_ARRAY_TYPE};
    return vecPointer(L, f);
}

int PF_glColorPointer(lua_State* L) {
    static const VecArray f = {glColorArrayStorage, colorPointer, GL_COLOR_ARRAY_POINTER,
                               GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE};
    return vecPointer(L, f);
}

int PF_glNormalPointer(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 3) {
        if (!arrayBufferBound()) return luaL_error(L, kOffsetForm);
        glNormalPointer(luaToInt32(L, 1), luaToInt32(L, 2), offsetPointer(L, 3));
        return 0;
    }
    if (n != 1) return luaL_error(L, "expected either 1 or 3 args");
    if (!lua_istable(L, 1)) return luaL_error(L, "expected a table as the single param");
    GLClientArray<GLfloat>& a = glNormalArrayStorage();
    VecRead r = readVectors(L, 1, 3, a.incoming);
    if (r.status != Read::ok) return raiseRead(L, r.status, &r);
    glNormalPointer(GL_FLOAT, 0, a.incoming.data());
    handOver(a,
             arrayTaken(GL_NORMAL_ARRAY_POINTER, 0, GL_NORMAL_ARRAY_TYPE, a.incoming.data(), 3,
                        GL_FLOAT),
             3, GL_FLOAT);
    return 0;
}

GLint indexValue(lua_State* L, int idx) { return luaToInt32(L, idx); }
GLubyte flagValue(lua_State* L, int idx) { return lua_toboolean(L, idx) ? 1 : 0; }

int PF_glIndexPointer(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 3) {
        if (!arrayBufferBound()) return luaL_error(L, kOffsetForm);
        glIndexPointer(luaToInt32(L, 1), luaToInt32(L, 2), offsetPointer(L, 3));
        return 0;
    }
    if (n != 1) return luaL_error(L, "expected either 1 or 3 args");
    if (!lua_istable(L, 1)) return luaL_error(L, "expected a table as the single param");
    GLClientArray<GLint>& a = glIndexArrayStorage();
    Read r = readFlat(L, 1, a.incoming, indexValue);
    if (r != Read::ok) return raiseRead(L, r, nullptr);
    glIndexPointer(GL_INT, 0, a.incoming.data());
    handOver(a,
             arrayTaken(GL_INDEX_ARRAY_POINTER, 0, GL_INDEX_ARRAY_TYPE, a.incoming.data(), 1, GL_INT),
             1, GL_INT);
    return 0;
}

int PF_glEdgeFlagPointer(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 2) {
        if (!arrayBufferBound()) return luaL_error(L, kOffsetForm);
        glEdgeFlagPointer(luaToInt32(L, 1), offsetPointer(L, 2));
        return 0;
    }
    if (n != 1) return luaL_error(L, "expected either 1 or 2 args");
    if (!lua_istable(L, 1)) return luaL_error(L, "expected a table as the single param");
    GLClientArray<GLubyte>& a = glEdgeFlagArrayStorage();
    Read r = readFlat(L, 1, a.incoming, flagValue);
    if (r != Read::ok) return raiseRead(L, r, nullptr);
    glEdgeFlagPointer(0, a.incoming.data());
    // Edge flags have neither size nor type to ask for; arrayTaken compares the
    // pointer alone.
    handOver(a, arrayTaken(GL_EDGE_FLAG_ARRAY_POINTER, 0, 0, a.incoming.data(), 1, GL_UNSIGNED_BYTE),
             1, GL_UNSIGNED_BYTE);
    return 0;
}

GLuint elementValue(lua_State* L, int idx) { return static_cast<GLuint>(luaToInt32(L, idx)); }

int PF_glDrawElements(lua_State* L) {
    GLenum mode = static_cast<GLenum>(luaToInt32(L, 1));
    int32_t count = luaToInt32(L, 2);
    std::vector<GLuint>& indexes = glDrawElementsIndexes();
    if (lua_gettop(L) >= 3) {
        if (!lua_istable(L, 3)) return luaL_error(L, "expected a table for the 3rd param");
        std::vector<GLuint>& incoming = glDrawElementsIncoming();
        if (readFlat(L, 3, incoming, elementValue) != Read::ok)
            return luaL_error(L, "not enough memory for the index list");
        std::swap(indexes, incoming);
        glStorageChanged();
    }
    size_t kept = indexes.size();
    if (static_cast<uint32_t>(count) > kept)
        return luaL_error(L, "you asked to render %d indexes but we only found %d in the table",
                          static_cast<int>(count),
                          kept > 0x7fffffff ? 0x7fffffff : static_cast<int>(kept));
    if (count > 0) {
        GLuint top = 0;
        for (int32_t i = 0; i < count; ++i)
            if (indexes[i] > top) top = indexes[i];
        if (!glClientArraysCover(0, static_cast<int64_t>(top) + 1))
            return luaL_error(L, kPastArrays);
    }
    // The list is client memory: with an element buffer bound OpenGL would take its
    // address as an offset into that buffer.
    GLint elementBuffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    if (elementBuffer) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements(mode, count, GL_UNSIGNED_INT, indexes.data());
    if (elementBuffer) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(elementBuffer));
    return 0;
}

bool inSelectOrFeedback() {
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    return mode == GL_SELECT || mode == GL_FEEDBACK;
}

// Builds the resized buffer apart: the first entries of current, new ones 0.
template <typename T>
bool resizeApart(const std::vector<T>& current, std::vector<T>& incoming, int size) noexcept {
    try {
        size_t keep = current.size() < static_cast<size_t>(size) ? current.size() : size;
        incoming.assign(current.begin(), current.begin() + keep);
        incoming.resize(size, T(0));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Whether OpenGL now writes into data with that size (it refuses a new buffer in
// its own mode, or for an unknown feedback type).
bool bufferTaken(GLenum pointerName, GLenum sizeName, const void* data, int size) {
    static const char notAnswered = 0;
    GLvoid* p = const_cast<char*>(&notAnswered);
    glGetPointerv(pointerName, &p);
    GLint s = -1;
    glGetIntegerv(sizeName, &s);
    return p == data && s == size;
}

int PF_glSelectBuffer(lua_State* L) {
    if (lua_gettop(L) < 1) return luaL_error(L, "expected param: size");
    int32_t size = luaToInt32(L, 1);
    if (size < 0 || size > kMaxBufferSize) return luaL_error(L, kSizeRange);
    // OpenGL is writing into the storage it holds: leave it where it is.
    if (inSelectOrFeedback()) return 0;
    if (!resizeApart(selectBufferContents, selectBufferIncoming, size))
        return luaL_error(L, kSizeRange);
    glSelectBuffer(size, selectBufferIncoming.data());
    if (bufferTaken(GL_SELECTION_BUFFER_POINTER, GL_SELECTION_BUFFER_SIZE,
                    selectBufferIncoming.data(), size)) {
        std::swap(selectBufferContents, selectBufferIncoming);
        glStorageChanged();
    }
    return 0;
}

int PF_glFeedbackBuffer(lua_State* L) {
    if (lua_gettop(L) != 2) return luaL_error(L, "expected 2 args");
    int32_t size = luaToInt32(L, 1);
    GLenum type = static_cast<GLenum>(luaToInt32(L, 2));
    if (size < 0 || size > kMaxBufferSize) return luaL_error(L, kSizeRange);
    if (inSelectOrFeedback()) return 0;
    if (!resizeApart(feedbackBufferContents, feedbackBufferIncoming, size))
        return luaL_error(L, kSizeRange);
    glFeedbackBuffer(size, type, feedbackBufferIncoming.data());
    if (bufferTaken(GL_FEEDBACK_BUFFER_POINTER, GL_FEEDBACK_BUFFER_SIZE,
                    feedbackBufferIncoming.data(), size)) {
        std::swap(feedbackBufferContents, feedbackBufferIncoming);
        glStorageChanged();
    }
    return 0;
}

int PF_glRenderMode(lua_State* L) {
    GLint prior = 0;
    glGetIntegerv(GL_RENDER_MODE, &prior);
    GLint result = glRenderMode(static_cast<GLenum>(luaToInt32(L, 1)));
    luaPushInt32(L, static_cast<uint32_t>(result));
    if (result == 0) return 1;
    // The size is asked at every step: a collection while the table grows may run
    // a script's finaliser, and that may resize the buffer.
    if (prior == GL_FEEDBACK) {
        lua_createtable(L, static_cast<int>(feedbackBufferContents.size()), 0);
        for (size_t i = 0; i < feedbackBufferContents.size(); ++i) {
            lua_pushnumber(L, feedbackBufferContents[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    } else if (prior == GL_SELECT) {
        lua_createtable(L, static_cast<int>(selectBufferContents.size()), 0);
        for (size_t i = 0; i < selectBufferContents.size(); ++i) {
            luaPushInt32(L, selectBufferContents[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    } else {
        return luaL_error(L, "got an unknown prior render mode type %d", static_cast<int>(prior));
    }
    return 2;
}

}  // namespace

const luaL_Reg luaBindings_GL_arrays[] = {
    {"glVertexPointer", PF_glVertexPointer},
    {"glTexCoordPointer", PF_glTexCoordPointer},
    {"glColorPointer", PF_glColorPointer},
    {"glNormalPointer", PF_glNormalPointer},
    {"glIndexPointer", PF_glIndexPointer},
    {"glEdgeFlagPointer", PF_glEdgeFlagPointer},
    {"glDrawElements", PF_glDrawElements},
    {"glSelectBuffer", PF_glSelectBuffer},
    {"glFeedbackBuffer", PF_glFeedbackBuffer},
    {"glRenderMode", PF_glRenderMode},
    {nullptr, nullptr},
};
