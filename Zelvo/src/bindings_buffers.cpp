// gl table: buffer objects and framebuffer objects.
#include "bindings.h"

void luaBindGL_EXT_framebuffer_object(lua_State*) {}
void luaBindGL_ARB_vertex_buffer_object(lua_State*) {}
