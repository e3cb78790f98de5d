// Drawing an ObjFile: its display list, immediate mode and client vertex arrays, and the
// OpenGL objects a model owns (its list and its material textures).
#include "lib/objfile.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cassert>
#include <cstdio>
#include <cstring>
#include <new>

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

}  // namespace

ObjFileMaterial::~ObjFileMaterial() { texture.unload(); }

bool ObjFileSource::texture(ObjFileMaterial& mat) {
    return mat.texture.load2D(mat.map_Kd.c_str());
}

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
void ObjFile::compileList() const {
    if (recordingList()) {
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
