// Fills the gl table.
#include "bindings.h"

void luaBindGL(lua_State*) {}

// Binders run in sequence on one state, so a later one writes over names set earlier.
void luaBind(lua_State* L) {
    luaBindGL(L);
    luaBindGL_ARB_vertex_shader(L);
    luaBindGL_ARB_shader_objects(L);
    luaBindGL_ARB_vertex_program(L);
    luaBindGL_EXT_framebuffer_object(L);
    luaBindGL_ARB_vertex_buffer_object(L);
    luaBind_Util(L);
}
