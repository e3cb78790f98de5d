// The memory OpenGL keeps pointers to, and the checks that keep draws and light
// userdata inside it.
#include "gl/glstorage.h"

#include <GL/glext.h>

std::vector<GLuint> selectBufferContents;
std::vector<GLuint> selectBufferIncoming;
std::vector<GLfloat> feedbackBufferContents;
std::vector<GLfloat> feedbackBufferIncoming;

GLClientArray<GLfloat>& glVertexArrayStorage() {
    static GLClientArray<GLfloat> buffer;
    return buffer;
}
GLClientArray<GLfloat>& glTexCoordArrayStorage() {
    static GLClientArray<GLfloat> buffer;
    return buffer;
}
GLClientArray<GLfloat>& glColorArrayStorage() {
    static GLClientArray<GLfloat> buffer;
    return buffer;
}
GLClientArray<GLfloat>& glNormalArrayStorage() {
    static GLClientArray<GLfloat> buffer;
    return buffer;
}
GLClientArray<GLint>& glIndexArrayStorage() {
    static GLClientArray<GLint> buffer;
    return buffer;
}
GLClientArray<GLubyte>& glEdgeFlagArrayStorage() {
    static GLClientArray<GLubyte> buffer;
    return buffer;
}
std::vector<GLuint>& glDrawElementsIndexes() {
    static std::vector<GLuint> indexes;
    return indexes;
}
std::vector<GLuint>& glDrawElementsIncoming() {
    static std::vector<GLuint> incoming;
    return incoming;
}

namespace {

template <typename T>
bool vectorHolds(const std::vector<T>& v, uintptr_t p, uint64_t bytes) {
    if (v.empty()) return false;
    uintptr_t begin = reinterpret_cast<uintptr_t>(v.data());
    uintptr_t end = begin + v.size() * sizeof(T);
    return p >= begin && p <= end && bytes <= end - p;
}

// A query OpenGL refuses (between glBegin and glEnd) leaves its output alone; these
// presets are values OpenGL never gives for the names asked.
constexpr GLboolean kNoAnswer = 2;
constexpr GLint kNoInt = -0x7ffffff0;

struct ArrayState {
    GLenum cap, binding, pointer, size, type, stride;
    GLint fixedSize;  // values an element when there is no size to ask for
};

unsigned typeBytes(GLint type) {
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4;
    case GL_DOUBLE: return 8;
    default: return 0;
    }
}

// The elements an array can read from the data store of buffer object `bound`, its
// pointer being an offset into it. OpenGL does not check a draw against the store's
// size: Mesa reads past a short store, and through null where the buffer has none
// (element 7 of three floats at address 0x54).
uint64_t bufferElements(const ArrayState& a, GLint bound) {
    GLvoid* p = nullptr;
    glGetPointerv(a.pointer, &p);
    const uint64_t offset = reinterpret_cast<uintptr_t>(p);
    GLint size = a.fixedSize, type = GL_UNSIGNED_BYTE, stride = 0;  // edge flags: bytes
    if (a.size) glGetIntegerv(a.size, &size);
    if (size == GL_BGRA) size = 4;
    if (a.type) glGetIntegerv(a.type, &type);
    glGetIntegerv(a.stride, &stride);
    // A packed type holds the whole element in four bytes, whatever its size says.
    const bool packed = type == GL_INT_2_10_10_10_REV || type == GL_UNSIGNED_INT_2_10_10_10_REV ||
                        type == GL_UNSIGNED_INT_10F_11F_11F_REV;
    const uint64_t element = packed ? 4 : uint64_t(size > 0 ? size : 0) * typeBytes(type);
    // A layout this check cannot size is left to OpenGL rather than refused.
    if (element == 0) return UINT64_MAX;
    if (stride < 0) return 0;
    const uint64_t step = stride ? uint64_t(stride) : element;
    GLint previous = 0, store = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bound));
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &store);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
    if (store <= 0 || uint64_t(store) < offset + element) return 0;
    return (uint64_t(store) - offset - element) / step + 1;
}

// What OpenGL holds for one array, compared with what a table form handed over.
template <typename T>
bool matches(const ArrayState& a, const GLClientArray<T>& mine, GLint fixedSize) {
    GLvoid* p = nullptr;
    glGetPointerv(a.pointer, &p);
    if (p != static_cast<const void*>(mine.buffer.data())) return false;
    GLint size = fixedSize, type = static_cast<GLint>(mine.type), stride = kNoInt;
    if (a.size) glGetIntegerv(a.size, &size);
    if (a.type) glGetIntegerv(a.type, &type);
    glGetIntegerv(a.stride, &stride);
    return size == mine.components && type == static_cast<GLint>(mine.type) && stride == 0;
}

// The number of elements every enabled client array can give, UINT64_MAX when none
// reads client memory; false when OpenGL answers no queries.
bool arrayLimit(uint64_t* limit) {
    static const ArrayState kArrays[] = {
        {GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_POINTER,
         GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE, 0},
        {GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_BUFFER_BINDING, GL_NORMAL_ARRAY_POINTER, 0,
         GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE, 3},
        {GL_COLOR_ARRAY, GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_SIZE,
         GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE, 0},
        {GL_INDEX_ARRAY, GL_INDEX_ARRAY_BUFFER_BINDING, GL_INDEX_ARRAY_POINTER, 0,
         GL_INDEX_ARRAY_TYPE, GL_INDEX_ARRAY_STRIDE, 1},
        {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY_POINTER,
         GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE, 0},
        {GL_EDGE_FLAG_ARRAY, GL_EDGE_FLAG_ARRAY_BUFFER_BINDING, GL_EDGE_FLAG_ARRAY_POINTER, 0, 0,
         GL_EDGE_FLAG_ARRAY_STRIDE, 1},
        // No binding hands these over; enabled without a buffer object they read
        // from wherever their pointer was left.
        {GL_FOG_COORD_ARRAY, GL_FOG_COORD_ARRAY_BUFFER_BINDING, GL_FOG_COORD_ARRAY_POINTER, 0,
         GL_FOG_COORD_ARRAY_TYPE, GL_FOG_COORD_ARRAY_STRIDE, 1},
        {GL_SECONDARY_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY_BUFFER_BINDING,
         GL_SECONDARY_COLOR_ARRAY_POINTER, GL_SECONDARY_COLOR_ARRAY_SIZE,
         GL_SECONDARY_COLOR_ARRAY_TYPE, GL_SECONDARY_COLOR_ARRAY_STRIDE, 0},
    };
    uint64_t end = UINT64_MAX;
    for (unsigned i = 0; i < sizeof kArrays / sizeof kArrays[0]; ++i) {
        const ArrayState& a = kArrays[i];
        GLboolean on = kNoAnswer;
        glGetBooleanv(a.cap, &on);
        if (on == kNoAnswer) return false;
        if (!on) continue;
        GLint bound = kNoInt;
        glGetIntegerv(a.binding, &bound);
        uint64_t have = 0;
        if (bound != 0) {
            have = bufferElements(a, bound);
            if (have < end) end = have;
            continue;
        }
        switch (i) {
        case 0: {
            auto& s = glVertexArrayStorage();
            if (matches(a, s, 0)) have = s.elements();
            break;
        }
        case 1: {
            auto& s = glNormalArrayStorage();
            if (matches(a, s, 3)) have = s.elements();
            break;
        }
        case 2: {
            auto& s = glColorArrayStorage();
            if (matches(a, s, 0)) have = s.elements();
            break;
        }
        case 3: {
            auto& s = glIndexArrayStorage();
            if (matches(a, s, 1)) have = s.elements();
            break;
        }
        case 4: {
            auto& s = glTexCoordArrayStorage();
            if (matches(a, s, 0)) have = s.elements();
            break;
        }
        case 5: {
            auto& s = glEdgeFlagArrayStorage();
            if (matches(a, s, 1)) have = s.elements();
            break;
        }
        default: break;
        }
        if (have < end) end = have;
    }
    *limit = end;
    return true;
}

struct BeginLimit {
    bool valid = false;
    uint64_t limit = 0;
    unsigned generation = 0;
};
BeginLimit beginLimit;
unsigned generation = 0;

}  // namespace

void glStorageChanged() { ++generation; }

bool glStorageHolds(const void* ptr, uint64_t bytes) {
    uintptr_t p = reinterpret_cast<uintptr_t>(ptr);
    return vectorHolds(glVertexArrayStorage().buffer, p, bytes) ||
           vectorHolds(glTexCoordArrayStorage().buffer, p, bytes) ||
           vectorHolds(glColorArrayStorage().buffer, p, bytes) ||
           vectorHolds(glNormalArrayStorage().buffer, p, bytes) ||
           vectorHolds(glIndexArrayStorage().buffer, p, bytes) ||
           vectorHolds(glEdgeFlagArrayStorage().buffer, p, bytes) ||
           vectorHolds(glDrawElementsIndexes(), p, bytes) ||
           vectorHolds(selectBufferContents, p, bytes) ||
           vectorHolds(feedbackBufferContents, p, bytes);
}

bool glClientArraysCover(int64_t first, int64_t count) {
    if (count <= 0) return true;
    if (first < 0) return false;
    uint64_t need = static_cast<uint64_t>(first) + static_cast<uint64_t>(count);
    uint64_t limit = 0;
    if (!arrayLimit(&limit)) {
        if (!beginLimit.valid || beginLimit.generation != generation) return false;
        limit = beginLimit.limit;
    }
    return need <= limit;
}

void glClientArraysBegin() {
    uint64_t limit = 0;
    // Already inside a primitive: OpenGL refuses the new glBegin and nothing has
    // changed, so the limit taken at the first one still holds.
    if (!arrayLimit(&limit)) return;
    beginLimit.valid = true;
    beginLimit.limit = limit;
    beginLimit.generation = generation;
}

void glClientArraysEnd() { beginLimit.valid = false; }
