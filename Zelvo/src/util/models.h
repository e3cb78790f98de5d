// The OBJ model registry behind the model functions of `zelvo`, and those functions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <lua.hpp>

class ObjFile;

// One loaded model and the named per-vertex float arrays a script attached to it. The
// arrays are only stored: nothing draws them.
class ObjWrapper {
public:
    struct AttribVector {
        std::string name;
        int size = 0;             // components per vertex
        std::vector<float> data;  // vertex count x size values
    };

    explicit ObjWrapper(ObjFile* o) : obj(o) {}
    ObjWrapper(const ObjWrapper&) = delete;
    ObjWrapper& operator=(const ObjWrapper&) = delete;

    // Appends an array of vertex count x size zeros; names may repeat. Throws
    // std::bad_alloc when the array cannot be made.
    void addAttrib(const std::string& name, int size);

    ObjFile* obj;  // owned; models live until the process ends
    std::vector<AttribVector> attribs;
};

// The handle of the model read from path (loaded and compiled at the first call that names
// this exact string), or -1 after a console line. Flags are those of ObjFile::load and only
// count for the first load.
int doLoadObj(const char* path, uint32_t flags);

// The number of models loaded so far; handles run from 0 to this minus 1.
int objModelCount();

int PF_loadOBJ(lua_State* L);
int PF_drawOBJ(lua_State* L);
int PF_objDrawWithArrays(lua_State* L);
int PF_objVertexCount(lua_State* L);
int PF_objNormalCount(lua_State* L);
int PF_objVertex(lua_State* L);
int PF_objNormal(lua_State* L);
int PF_objTriCount(lua_State* L);
int PF_objTriVertex(lua_State* L);
int PF_objTriVtxIndex(lua_State* L);
int PF_objTriNormal(lua_State* L);
int PF_objCreateAttributeArray(lua_State* L);
int PF_objSetAttributeArray(lua_State* L);
