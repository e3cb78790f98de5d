// Drawing an ObjFile: its display list, immediate mode and client vertex arrays, and the
// OpenGL objects a model owns (its list and its material textures).
#include "lib/objfile.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cassert>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/glext.h"

namespace {

// Saves the buffer objects bound for vertex and index data and binds none, so that client
// pointers are read as addresses, not as offsets into someone's buffer.
class NoBoundBuffers {
public:
    NoBoundBuffers() {
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element);
        if (array) glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (element) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ~NoBoundBuffers() {
        if (array) glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array));
        if (element) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(element));
    }
    NoBoundBuffers(const NoBoundBuffers&) = delete;
    NoBoundBuffers& operator=(const NoBoundBuffers&) = delete;

private:
    GLint array = 0;
    GLint element = 0;
};

bool recordingList() {
    GLint index = 0;
    glGetIntegerv(GL_LIST_INDEX, &index);
    return index != 0;
}

// The client arrays a draw reads besides vertices, normals and the texture coordinates of
// the client's active unit.
const GLenum kOtherArrays[] = {GL_COLOR_ARRAY, GL_INDEX_ARRAY, GL_EDGE_FLAG_ARRAY,
                               GL_FOG_COORD_ARRAY, GL_SECONDARY_COLOR_ARRAY};
constexpr unsigned kMostUnits = 32;  // bits of the masks below

unsigned queryCount(GLenum name) {
    GLint n = 0;
    glGetIntegerv(name, &n);
    return n < 0 ? 0u : n > GLint(kMostUnits) ? kMostUnits : unsigned(n);
}

// Sets every client array the model does not draw from aside for the length of its draw:
// an array a script left enabled (an edge-flag array with no pointer, a colour array over
// a short table) would be read at the model's indices, past its end or through null. The
// vertex, normal and texture-coordinate arrays of the client's active unit are the model's
// own: those it does not use are disabled here and, like the ones it does, left disabled
// after the draw. Every other array that was enabled is enabled again afterwards.
class OtherArraysAside {
public:
    OtherArraysAside(bool ownNormals, bool ownTexcoords) {
        for (unsigned i = 0; i < sizeof kOtherArrays / sizeof kOtherArrays[0]; ++i)
            if (glIsEnabled(kOtherArrays[i])) {
                glDisableClientState(kOtherArrays[i]);
                fixed |= 1u << i;
            }
        if (!ownNormals) glDisableClientState(GL_NORMAL_ARRAY);
        GLint active = GL_TEXTURE0;
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &active);
        activeUnit = GLenum(active);
        if (!ownTexcoords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        const unsigned units = queryCount(GL_MAX_TEXTURE_COORDS);
        for (unsigned u = 0; u < units; ++u) {
            if (GL_TEXTURE0 + u == activeUnit) continue;
            glClientActiveTexture(GL_TEXTURE0 + u);
            if (glIsEnabled(GL_TEXTURE_COORD_ARRAY)) {
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                texcoordUnits |= 1u << u;
            }
        }
        glClientActiveTexture(activeUnit);
        const unsigned generic = queryCount(GL_MAX_VERTEX_ATTRIBS);
        for (unsigned a = 0; a < generic; ++a) {
            GLint on = GL_FALSE;
            glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
            if (on) {
                glDisableVertexAttribArray(a);
                attribs |= 1u << a;
            }
        }
    }
    ~OtherArraysAside() {
        for (unsigned i = 0; i < sizeof kOtherArrays / sizeof kOtherArrays[0]; ++i)
            if (fixed & (1u << i)) glEnableClientState(kOtherArrays[i]);
        if (texcoordUnits) {
            for (unsigned u = 0; u < kMostUnits; ++u)
                if (texcoordUnits & (1u << u)) {
                    glClientActiveTexture(GL_TEXTURE0 + u);
                    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                }
            glClientActiveTexture(activeUnit);
        }
        for (unsigned a = 0; a < kMostUnits; ++a)
            if (attribs & (1u << a)) glEnableVertexAttribArray(a);
    }
    OtherArraysAside(const OtherArraysAside&) = delete;
    OtherArraysAside& operator=(const OtherArraysAside&) = delete;

private:
    unsigned fixed = 0;          // bit i: kOtherArrays[i] was enabled
    unsigned texcoordUnits = 0;  // bit u: texture coordinates of unit u were enabled
    unsigned attribs = 0;        // bit a: generic attribute array a was enabled
    GLenum activeUnit = GL_TEXTURE0;
};

}  // namespace

ObjFileMaterial::~ObjFileMaterial() { texture.unload(); }

bool ObjFileSource::texture(ObjFileMaterial& mat) { return mat.texture.load2D(mat.map_Kd.c_str()); }

void ObjFile::unload() {
    uncompile();
    vertices.clear();
    normals.clear();
    texcoords.clear();
    tris.clear();
    edges.clear();
    delete[] indexArrayBuffer;
    indexArrayBuffer = nullptr;
    materials.clear();
    reset();
}

bool ObjFile::load(const char* fn, uint32_t loadFlags) {
    if (!read(fn, loadFlags, ObjFileSource::standard())) return false;
    compile();
    std::strncpy(path, fn, sizeof path - 1);
    path[sizeof path - 1] = '\0';
    return true;
}

void ObjFile::compile() {
    if (displayList) return;
    compileList();
}

// A model first named while the script records a list of its own must not record here:
// glNewList would fail and our glEndList would end the script's list.
//
// Nor can a list be made inside a primitive (OpenGL refuses glGenLists there): the model
// compiles at its first draw outside one.
void ObjFile::compileList() const {
    if (recordingList() || glPrimitiveOpen()) {
        compileDeferred = true;
        return;
    }
    compileDeferred = false;
    GLuint list = glGenLists(1);
    if (!list) return;
    glNewList(list, GL_COMPILE);
    renderImmediate(&vertices, true);
    glEndList();
    displayList = list;
}

void ObjFile::uncompile() {
    if (displayList) glDeleteLists(displayList, 1);
    displayList = 0;
    compileDeferred = false;
}

void ObjFile::render() const {
    if (!displayList && compileDeferred) compileList();
    if (displayList)
        glCallList(displayList);
    else
        renderImmediate(&vertices, true);
}

void ObjFile::renderImmediate(const std::vector<_vec<3, float>>* positions, bool materialsOn) const {
    if (!positions || positions->size() < vertices.size()) return;
    const _vec<3, float>* pos = positions->data();
    const bool tex = (flags & HasTexcoords) != 0;
    const bool nrm = (flags & HasNormals) != 0;
    bool open = false;
    int32_t current = 0;
    for (const tri_t& t : tris) {
        if (materialsOn && (!open || t.material != current)) {
            if (open) glEnd();
            current = t.material;
            if (current >= 0 && static_cast<size_t>(current) < materials.size()) {
                glEnable(GL_TEXTURE_2D);
                glBindTexture(GL_TEXTURE_2D, materials[current]->texture.id);
            } else if (!materials.empty()) {
                glDisable(GL_TEXTURE_2D);
            }
            glBegin(GL_TRIANGLES);
            open = true;
        } else if (!open) {
            glBegin(GL_TRIANGLES);
            open = true;
        }
        for (const triIndex_t& c : t.corners) {
            if (tex) glTexCoord2fv(texcoords[c.vt].e);
            if (nrm) glNormal3fv(normals[c.vn].e);
            glVertex3fv(pos[c.v].e);
        }
    }
    if (open) glEnd();
}

void ObjFile::renderWithArrays() {
    // OpenGL refuses an array draw inside a primitive, and answers none of the questions
    // about the other arrays below.
    if (glPrimitiveOpen()) return;
    const bool tex = (flags & HasTexcoords) != 0;
    const bool nrm = (flags & HasNormals) != 0;
    // The arrays are indexed by vertex: with fewer texture coordinates or normals than
    // vertices OpenGL would read past them, so such a model goes through immediate mode
    // (without materials, as here).
    if ((tex && texcoords.size() < vertices.size()) || (nrm && normals.size() < vertices.size())) {
        renderImmediate(&vertices, false);
        return;
    }
    NoBoundBuffers unbound;
    OtherArraysAside aside(nrm, tex);
    if (tex) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, texcoords.data());
    }
    if (nrm) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals.data());
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    if (!indexArrayBuffer) {
        indexArrayBuffer = new (std::nothrow) uint32_t[tris.size() * 3 + 1];
        assert(indexArrayBuffer);
        uint32_t* out = indexArrayBuffer;
        for (const tri_t& t : tris)
            for (const triIndex_t& c : t.corners) *out++ = static_cast<uint32_t>(c.v);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(tris.size() * 3), GL_UNSIGNED_INT,
                   indexArrayBuffer);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void ObjFile::renderExtendNormals(float scale) const {
    const bool tex = (flags & HasTexcoords) != 0;
    const bool nrm = (flags & HasNormals) != 0;
    if (!nrm) std::puts("no normals found");
    if (tris.empty()) return;
    glBegin(GL_TRIANGLES);
    for (const tri_t& t : tris) {
        for (const triIndex_t& c : t.corners) {
            const _vec<3, float>& v = vertices[c.v];
            if (tex) glTexCoord2fv(texcoords[c.vt].e);
            if (nrm) {
                const _vec<3, float>& n = normals[c.vn];
                glNormal3fv(n.e);
                glVertex3f(v[0] + scale * n[0], v[1] + scale * n[1], v[2] + scale * n[2]);
            } else {
                glVertex3fv(v.e);
            }
        }
    }
    glEnd();
}
