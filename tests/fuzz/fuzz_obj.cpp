// Feeds the model reader OBJ and MTL text: the input up to its first NUL is the model, the
// rest is the material file that every "mtllib" line of the model names. The input's size
// picks the edge and normal-regeneration flags. Checks the invariants a drawn model relies on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/objfile.h"

namespace {

struct MemorySource : ObjFileSource {
    std::string mtl;
    bool materialFile(ObjFile& obj, const char*) override {
        return obj.parseMaterials(mtl.c_str(), static_cast<int>(mtl.size()), *this);
    }
    bool texture(ObjFileMaterial&) override { return false; }
};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // the reader reports on standard output; the fuzzer's own lines go to standard error
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const char* nul = static_cast<const char*>(std::memchr(text, 0, size));
    const size_t objLength = nul ? static_cast<size_t>(nul - text) : size;
    std::string objText(text, objLength);
    MemorySource src;
    if (nul) src.mtl.assign(nul + 1, text + size);

    const uint32_t flags = static_cast<uint32_t>(size % 4);  // BuildEdges, RegenNormals
    ObjFile obj;
    const bool ok = obj.parse(objText.c_str(), static_cast<int>(objText.size()), flags, src);
    if (!ok) {
        // a failed check empties the model; a model without vertices keeps what was read
        check(obj.vertices.empty());
        check(obj.tris.empty());
        return 0;
    }
    const size_t nv = obj.vertices.size();
    check(nv > 0);
    check(obj.flags & ObjFile::HasNormals);
    check(obj.normals.size() > 0);
    if (!(obj.flags & ObjFile::HasTexcoords)) check(obj.texcoords.empty());
    for (const tri_t& t : obj.tris) {
        check(t.material == -1 || (t.material >= 0 && size_t(t.material) < obj.materials.size()));
        for (const triIndex_t& c : t.corners) {
            check(c.v >= 0 && size_t(c.v) < nv);
            check(c.vn >= 0 && size_t(c.vn) < obj.normals.size());
            if (obj.flags & ObjFile::HasTexcoords)
                check(c.vt >= 0 && size_t(c.vt) < obj.texcoords.size());
        }
    }
    for (const edge_t& e : obj.edges) {
        check(e.triA >= 0 && e.triA < e.triB && size_t(e.triB) < obj.tris.size());
        check(e.edgeA >= 0 && e.edgeA < 3 && e.edgeB >= 0 && e.edgeB < 3);
    }
    return 0;
}
