// zelvo table: the OBJ model registry and the model functions, which report every problem
// as a console line and return no values; they never raise a Lua error.
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/console.h"
#include "util/models.h"
#include "lib/objfile.h"
#include "lua/luaguard.h"
#include "lua/luahelpers.h"

// The PF_ frames hold only plain values: everything that builds a std::string or grows a
// container runs in a helper that catches its own exceptions and returns before the frame
// pushes its results.

namespace {

// A handle is an index here; entries are only appended, and what they point to lives until
// the process ends.
std::vector<ObjWrapper*> objFiles;
// The path exactly as the script spelt it, so two spellings of one file are two models.
std::map<std::string, int> objFileMap;

// Argument 1 of the handle-or-path functions: a number (or numeric string) is the handle,
// another string the path of a model to load first. False after the function's line.
bool modelArg(lua_State* L, const char* fn, int* handle) {
    if (lua_gettop(L) < 1) {
        con.print("%s expected an index number\n", fn);
        return false;
    }
    int h;
    if (lua_isnumber(L, 1)) {
        h = luaToInt32(L, 1);
    } else if (lua_type(L, 1) == LUA_TSTRING) {
        h = doLoadObj(lua_tostring(L, 1), 0);
        if (h < 0) return false;
    } else {
        con.print("%s got a bad type\n", fn);
        return false;
    }
    if (h < 0 || h >= objModelCount()) {
        con.print("%s got a bad index: %d should be between 0 and %u\n", fn, h,
                  unsigned(objModelCount() - 1));
        return false;
    }
    *handle = h;
    return true;
}

const ObjFile& model(int h) { return *objFiles[size_t(h)]->obj; }

void pushVec3(lua_State* L, const _vec<3, float>& v) {
    lua_pushnumber(L, v[0]);
    lua_pushnumber(L, v[1]);
    lua_pushnumber(L, v[2]);
}

// Arguments 2 and 3 as a triangle and its corner; false after fn's line.
bool cornerArg(lua_State* L, const char* fn, int h, const triIndex_t** out) {
    const ObjFile& o = model(h);
    int t = luaToInt32(L, 2), c = luaToInt32(L, 3);
    if (t < 0 || size_t(t) >= o.tris.size()) {
        con.print("%s object %d got oob tri index %d of 0 to %zu\n", fn, h, t, o.tris.size());
        return false;
    }
    if (c < 0 || c > 2) {
        con.print("%s object %d got oob vertex index %d of 0 to 2\n", fn, h, c);
        return false;
    }
    *out = &o.tris[size_t(t)].corners[c];
    return true;
}

// The corner's vertex index, checked against the vertices; -1 after fn's line.
int cornerVertex(lua_State* L, const char* fn, int h) {
    const triIndex_t* corner;
    if (!cornerArg(L, fn, h, &corner)) return -1;
    int v = corner->v;
    if (v < 0 || size_t(v) >= model(h).vertices.size()) {
        con.print("%s got oob index %d\n", fn, v);
        return -1;
    }
    return v;
}

// Argument 2 as a name; null after fn's line.
const char* nameArg(lua_State* L, const char* fn, size_t* len) {
    if (!lua_isstring(L, 2)) {
        con.print("%s expected a string as param 2\n", fn);
        return nullptr;
    }
    return lua_tolstring(L, 2, len);
}

// The most values one attribute array may hold (as many as the largest image has pixels):
// the product of a script's count and the vertex count must neither overflow nor ask for
// more memory than a model could use.
const uint64_t attribMaxValues = uint64_t(1) << 28;

bool addAttribChecked(int h, const char* name, size_t len, int components) {
    if (components < 0) return false;
    uint64_t values = uint64_t(model(h).vertices.size()) * uint64_t(components);
    if (values > attribMaxValues) return false;
    try {
        objFiles[size_t(h)]->addAttrib(std::string(name, len), components);
    } catch (...) {
        return false;
    }
    return true;
}

ObjWrapper::AttribVector* findAttrib(int h, const char* name, size_t len) {
    for (ObjWrapper::AttribVector& a : objFiles[size_t(h)]->attribs)
        if (a.name.size() == len && std::memcmp(a.name.data(), name, len) == 0) return &a;
    return nullptr;
}

}  // namespace

void ObjWrapper::addAttrib(const std::string& name, int size) {
    AttribVector a;
    a.name = name;
    a.size = size;
    a.data.assign(obj->vertices.size() * size_t(size), 0.0f);
    attribs.push_back(std::move(a));
}

int objModelCount() { return int(objFiles.size()); }

int doLoadObj(const char* path, uint32_t flags) {
    if (!path) {
        con.addString("doLoadObj got a null filename\n");
        return -1;
    }
    int handle = -1;
    luaGuard(LuaReport::line("doLoadOBJ failed to load file ", path), [&] {
        std::string key(path);
        auto found = objFileMap.find(key);
        if (found != objFileMap.end()) {
            handle = found->second;
            return;
        }
        std::unique_ptr<ObjFile> obj(new ObjFile);
        if (!obj->load(path, flags)) {
            obj.reset();
            LuaReport::line("doLoadOBJ failed to load file ", path).write();
            return;
        }
        std::unique_ptr<ObjWrapper> wrapper(new ObjWrapper(obj.get()));
        obj.release();
        const int next = int(objFiles.size());
        objFiles.reserve(objFiles.size() + 1);
        objFileMap.emplace(std::move(key), next);
        objFiles.push_back(wrapper.release());  // cannot throw after the reserve
        handle = next;
    });
    return handle;
}

int PF_loadOBJ(lua_State* L) {
    if (!lua_isstring(L, 1)) {
        con.addString("loadOBJ expected a string as param 1\n");
        return 0;
    }
    uint32_t flags = 0;
    size_t len = 0;
    const char* option = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &len) : nullptr;
    if (option && len == 12 && std::memcmp(option, "regenNormals", 12) == 0) {
        con.addString("regen'ing normals\n");
        flags = ObjFile::RegenNormals;
    }
    int h = doLoadObj(lua_tostring(L, 1), flags);
    if (h < 0) return 0;
    lua_pushinteger(L, h);
    return 1;
}

int PF_drawOBJ(lua_State* L) {
    int h;
    if (!modelArg(L, "drawOBJ", &h)) return 0;
    model(h).render();
    lua_pushinteger(L, h);
    return 1;
}

int PF_objDrawWithArrays(lua_State* L) {
    int h;
    if (!modelArg(L, "objDrawWithArrays", &h)) return 0;
    objFiles[size_t(h)]->obj->renderWithArrays();
    lua_pushinteger(L, h);
    return 1;
}

int PF_objVertexCount(lua_State* L) {
    int h;
    if (!modelArg(L, "objVertexCount", &h)) return 0;
    lua_pushnumber(L, double(model(h).vertices.size()));
    return 1;
}

int PF_objNormalCount(lua_State* L) {
    int h;
    if (!modelArg(L, "objNormalCount", &h)) return 0;
    lua_pushnumber(L, double(model(h).normals.size()));
    return 1;
}

int PF_objTriCount(lua_State* L) {
    int h;
    if (!modelArg(L, "objTriCount", &h)) return 0;
    lua_pushnumber(L, double(model(h).tris.size()));
    return 1;
}

int PF_objVertex(lua_State* L) {
    int h;
    if (!modelArg(L, "objVertex", &h)) return 0;
    const ObjFile& o = model(h);
    int i = luaToInt32(L, 2);
    if (i < 0 || size_t(i) >= o.vertices.size()) {
        con.print("objVertex object %d got oob vtx index %d of 0 to %zu\n", h, i, o.vertices.size());
        return 0;
    }
    pushVec3(L, o.vertices[size_t(i)]);
    return 3;
}

int PF_objNormal(lua_State* L) {
    int h;
    if (!modelArg(L, "objNormal", &h)) return 0;
    const ObjFile& o = model(h);
    int i = luaToInt32(L, 2);
    if (i < 0 || size_t(i) >= o.normals.size()) {
        con.print("objNormal object %d got oob normal index %d of 0 to %zu\n", h, i,
                  o.normals.size());
        return 0;
    }
    pushVec3(L, o.normals[size_t(i)]);
    return 3;
}

int PF_objTriVertex(lua_State* L) {
    int h;
    if (!modelArg(L, "objTriVertex", &h)) return 0;
    int v = cornerVertex(L, "objTriVertex", h);
    if (v < 0) return 0;
    pushVec3(L, model(h).vertices[size_t(v)]);
    return 3;
}

int PF_objTriVtxIndex(lua_State* L) {
    int h;
    if (!modelArg(L, "objTriVtxIndex", &h)) return 0;
    int v = cornerVertex(L, "objTriVtxIndex", h);
    if (v < 0) return 0;
    lua_pushinteger(L, v);
    return 1;
}

int PF_objTriNormal(lua_State* L) {
    int h;
    if (!modelArg(L, "objTriNormal", &h)) return 0;
    const triIndex_t* corner;
    if (!cornerArg(L, "objTriNormal", h, &corner)) return 0;
    const ObjFile& o = model(h);
    int n = corner->vn;
    if (n < 0 || size_t(n) >= o.normals.size()) {
        con.print("objTriNormal got oob index %d\n", n);
        return 0;
    }
    pushVec3(L, o.normals[size_t(n)]);
    return 3;
}

int PF_objCreateAttributeArray(lua_State* L) {
    int h;
    if (!modelArg(L, "objCreateAttributeArray", &h)) return 0;
    size_t len = 0;
    const char* name = nameArg(L, "objCreateAttributeArray", &len);
    if (!name) return 0;
    int components = luaToInt32(L, 3);
    if (!addAttribChecked(h, name, len, components))
        con.print("objCreateAttributeArray object %d got a bad component count %d\n", h, components);
    return 0;
}

int PF_objSetAttributeArray(lua_State* L) {
    int h;
    if (!modelArg(L, "objSetAttributeArray", &h)) return 0;
    size_t len = 0;
    const char* name = nameArg(L, "objSetAttributeArray", &len);
    if (!name) return 0;
    ObjWrapper::AttribVector* a = findAttrib(h, name, len);
    if (!a) {
        LuaReport::line("objSetAttributeArray couldnt find teh attrib named ", name).write();
        return 0;
    }
    const size_t count = model(h).vertices.size();
    int vertex = luaToInt32(L, 3);
    const size_t s = size_t(a->size);
    if (vertex < 0 || size_t(vertex) >= count || (size_t(vertex) + 1) * s > a->data.size()) {
        con.print("objSetAttributeArray object %d got oob vtx index %d of 0 to %zu\n", h, vertex,
                  count);
        return 0;
    }
    float* out = a->data.data() + size_t(vertex) * s;
    const int top = lua_gettop(L);
    for (size_t i = 0; i < s; ++i) out[i] = i + 4 <= size_t(top) ? luaToFloat(L, int(i + 4)) : 0.0f;
    return 0;
}
