// Fills the gl table: the rows of the core groups, the three functions set one
// by one and the constants, then the extension binders; last the utility
// functions of zelvo.
#include "bindings.h"
#include "lua/luahelpers.h"

void luaBindGL(lua_State* L) {
    lua_getglobal(L, "gl");
    luaAddBindings(L, luaBindings_GL_core);
    luaAddBindings(L, luaBindings_GL_params);
    luaAddBindings(L, luaBindings_GL_pixels);
    luaAddBindings(L, luaBindings_GL_arrays);

    lua_pushcfunction(L, PF_glTexImage3D);
    lua_setfield(L, -2, "glTexImage3D");
    lua_pushcfunction(L, PF_glActiveTextureARB);
    lua_setfield(L, -2, "glActiveTexture");
    lua_pushcfunction(L, PF_glMultiTexCoord1dvARB);
    lua_setfield(L, -2, "glMultiTexCoord");

    for (int i = 0; i < luaConstants_GL_count; ++i) {
        luaPushInt32(L, luaConstants_GL[i].value);
        lua_setfield(L, -2, luaConstants_GL[i].name);
    }
    lua_pop(L, 1);
}

void luaBind(lua_State* L) {
    luaBindGL(L);
    luaBindGL_ARB_vertex_shader(L);
    luaBindGL_ARB_shader_objects(L);
    luaBindGL_ARB_vertex_program(L);
    luaBindGL_EXT_framebuffer_object(L);
    luaBindGL_ARB_vertex_buffer_object(L);
    luaBind_Util(L);
}
