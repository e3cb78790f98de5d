// gl table: shader objects and uniforms.
#include "bindings.h"

void luaBindGL_ARB_vertex_shader(lua_State*) {}
void luaBindGL_ARB_shader_objects(lua_State*) {}
