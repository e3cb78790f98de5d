// One polygon model read from a Wavefront OBJ file with the materials of its MTL files,
// and the three ways of drawing it (display list, immediate mode, client arrays).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/texture.h"
#include "math/vec.h"

// One face corner: 0-based indices of its vertex, texture coordinate and normal.
struct triIndex_t {
    int32_t v;
    int32_t vt;
    int32_t vn;
};

// Edge e of a triangle runs from corner e to corner (e + 1) mod 3. The plane is the unit
// normal and d, so that normal . p + d = 0 on the triangle.
struct tri_t {
    triIndex_t corners[3];
    float plane[4];
    int32_t material;  // index into ObjFile::materials, -1 for none
};

// An edge shared by two triangles (triA < triB), walked in opposite directions by them.
struct edge_t {
    int32_t triA;
    int32_t triB;
    int32_t edgeA;
    int32_t edgeB;
};

class ObjFileMaterial {
public:
    ObjFileMaterial();
    ~ObjFileMaterial();
    ObjFileMaterial(const ObjFileMaterial&) = delete;
    ObjFileMaterial& operator=(const ObjFileMaterial&) = delete;

    std::string name;
    float Ka[3];
    float Kd[3];
    float Ks[3];
    int illum;
    float Ns;
    std::string map_Kd;
    Texture texture;
};

class ObjFile;

// How the reader reaches what a model's text names: the MTL files of "mtllib" lines and
// the textures of "map_Kd" lines. The default reads MTL files from disk (relative to the
// working directory) and loads textures into the current OpenGL context; the tests and the
// fuzzer give their own to read without a window or without files.
class ObjFileSource {
public:
    virtual ~ObjFileSource();
    // Appends the materials of the MTL file `path` to `obj`; true when all was understood.
    virtual bool materialFile(ObjFile& obj, const char* path);
    // Loads `mat.texture` from `mat.map_Kd`; false when it could not.
    virtual bool texture(ObjFileMaterial& mat);

    // The one that reads from disk and loads textures.
    static ObjFileSource& standard();
};

class ObjFile {
public:
    enum {
        BuildEdges = 1,
        RegenNormals = 2,
        HasTexcoords = 4,
        HasNormals = 8,
    };

    ObjFile();
    ~ObjFile();
    ObjFile(const ObjFile&) = delete;
    ObjFile& operator=(const ObjFile&) = delete;

    void reset();
    void unload();

    // Reads the model, records its display list in the current context and keeps the path.
    bool load(const char* path, uint32_t flags);
    bool loadMaterialFile(const char* path);

    // Everything of `load` before the display list: the file is read and parsed, the model
    // checked and repaired; no OpenGL call is made except through `src`.
    bool read(const char* path, uint32_t flags, ObjFileSource& src);
    // The same over text in memory; `text[length]` must be NUL (the text ends at its first NUL).
    bool parse(const char* text, int length, uint32_t flags, ObjFileSource& src);
    // Reads one MTL file from disk into `materials` (without OpenGL, but through `src`).
    bool readMaterialFile(const char* path, ObjFileSource& src);
    // Appends the materials of MTL text in memory; `text` is NUL-terminated.
    bool parseMaterials(const char* text, int length, ObjFileSource& src);

    void compile();
    void uncompile();
    void render() const;
    // Draws the model's triangles with positions taken from `positions` (indexed like
    // `vertices`, so displaced copies of the vertices can be drawn); draws nothing when it
    // holds fewer positions than the model has vertices.
    void renderImmediate(const std::vector<_vec<3, float>>* positions, bool materialsOn) const;
    // Draws from the model's own client arrays alone: every other array is set aside for
    // the draw and enabled again after it. Draws nothing inside a primitive.
    void renderWithArrays();
    void renderExtendNormals(float scale) const;

    uint32_t flags;
    mutable uint32_t displayList;
    uint32_t* indexArrayBuffer;
    char path[256];
    std::vector<_vec<3, float>> vertices;
    std::vector<_vec<3, float>> normals;
    std::vector<_vec<2, float>> texcoords;
    std::vector<tri_t> tris;
    std::vector<edge_t> edges;
    _vec<3, float> bboxMin;
    _vec<3, float> bboxMax;
    float radius;
    std::vector<std::unique_ptr<ObjFileMaterial>> materials;

private:
    void compileList() const;
    void buildEdges();
    // The steps of `parse`.
    const char* readFaceCorners(const char* p, const char* end, std::vector<triIndex_t>& face);
    void addFaceTriangles(const std::vector<triIndex_t>& face, int32_t material);
    bool checkIndices();
    void generateNormals();
    void computePlanes();
    void computeRadius();

    // Set when `compile` was asked inside a display list being recorded by someone else
    // (recording then would end their list) or inside a primitive (OpenGL makes no list
    // there): `render` compiles at its first call outside.
    mutable bool compileDeferred;
};
