// Memory that OpenGL keeps pointers to after a binding returns: the client arrays,
// the index list of glDrawElements, the selection and feedback buffers. It belongs
// to the bindings and lives until process exit.
#pragma once
#include <cstdint>
#include <vector>

#include <GL/gl.h>

// One client array that a table form hands to OpenGL. `buffer` is what OpenGL was
// given; the next table is built in `incoming` and swapped in only once it was read
// whole and OpenGL took it, so a table that fails halfway (or that OpenGL refuses)
// leaves the array OpenGL reads untouched.
template <typename T>
struct GLClientArray {
    std::vector<T> buffer;
    std::vector<T> incoming;
    GLint components = 0;  // values per element in buffer
    GLenum type = 0;       // the OpenGL type buffer was handed over as

    uint64_t elements() const {
        return components > 0 ? buffer.size() / static_cast<unsigned>(components) : 0;
    }
};

// The arrays of the table forms, each created at its first use.
GLClientArray<GLfloat>& glVertexArrayStorage();
GLClientArray<GLfloat>& glTexCoordArrayStorage();
GLClientArray<GLfloat>& glColorArrayStorage();
GLClientArray<GLfloat>& glNormalArrayStorage();
GLClientArray<GLint>& glIndexArrayStorage();
GLClientArray<GLubyte>& glEdgeFlagArrayStorage();

// The index list that glDrawElements keeps from its last call with a table, and
// the space the next one is read into.
std::vector<GLuint>& glDrawElementsIndexes();
std::vector<GLuint>& glDrawElementsIncoming();

// The selection and feedback buffers; `...Incoming` is where a resize is built
// before OpenGL is pointed at it.
extern std::vector<GLuint> selectBufferContents;
extern std::vector<GLuint> selectBufferIncoming;
extern std::vector<GLfloat> feedbackBufferContents;
extern std::vector<GLfloat> feedbackBufferIncoming;

// Called whenever OpenGL took one of the arrays above, so that a limit kept across
// glBegin is known to be out of date.
void glStorageChanged();

// True when the bytes [p, p + bytes) lie whole inside one of the storages above
// that OpenGL currently holds (the only memory a light userdata may point at).
bool glStorageHolds(const void* p, uint64_t bytes);

// True when a draw that reads the array elements first .. first + count - 1 reads
// only memory that exists: every enabled client array without a buffer object must
// be the one a table form handed over (same pointer, size, type, stride) and hold
// that many elements, and every one sourced from a buffer object must find them
// inside the buffer's data store. A count of 0 or less reads nothing. Wrappers of draws that
// read client arrays (glDrawArrays, glArrayElement, glDrawElements) ask this before
// the call and raise "draw reads past the client arrays" when it is false.
bool glClientArraysCover(int64_t first, int64_t count);

// OpenGL answers no query between glBegin and glEnd, and refuses every change of
// the array state there, so glArrayElement inside them is checked against the
// limit taken when the primitive began. The glBegin wrapper calls
// glClientArraysBegin just before glBegin; glEnd and glCallList (a list may begin
// or end a primitive) call glClientArraysEnd after theirs. Without a limit taken
// this way a check inside glBegin/glEnd fails.
void glClientArraysBegin();
void glClientArraysEnd();
