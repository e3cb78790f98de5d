// gl table: vertex programs and generic vertex attributes.
#include "bindings.h"

void luaBindGL_ARB_vertex_program(lua_State*) {}
