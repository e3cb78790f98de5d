// The binders that fill the `gl` and `zelvo` tables of a Lua state.
#pragma once
#include <lua.hpp>

// Fills `gl` (core functions and constants, then the extension binders) and adds the
// utility functions to `zelvo`; both globals must already be tables.
void luaBind(lua_State* L);                             // gl/gl.cpp
void luaBindGL(lua_State* L);                           // gl/gl.cpp
void luaBindGL_ARB_vertex_shader(lua_State* L);         // gl/shaders.cpp
void luaBindGL_ARB_shader_objects(lua_State* L);        // gl/shaders.cpp
void luaBindGL_ARB_vertex_program(lua_State* L);        // gl/vertexprogram.cpp
void luaBindGL_EXT_framebuffer_object(lua_State* L);    // gl/buffers.cpp
void luaBindGL_ARB_vertex_buffer_object(lua_State* L);  // gl/buffers.cpp
void luaBind_Util(lua_State* L);                        // util/util.cpp

// The rows of the core `gl` functions, one null-terminated list per group; luaBindGL
// registers all of them.
extern const luaL_Reg luaBindings_GL_core[];    // gl/core.cpp: core wrappers
extern const luaL_Reg luaBindings_GL_params[];  // gl/params.cpp: fog, lights, materials
extern const luaL_Reg luaBindings_GL_pixels[];  // gl/pixels.cpp: pixel transfer
extern const luaL_Reg luaBindings_GL_arrays[];  // gl/arrays.cpp: client arrays, selection, feedback

// The multitexture entry points, set into `gl` one by one after the rows.
int PF_glActiveTextureARB(lua_State* L);     // gl/core.cpp: glActiveTexture
int PF_glMultiTexCoord1dvARB(lua_State* L);  // gl/core.cpp: glMultiTexCoord

// The integer constants luaBindGL sets, each as its 32-bit value read as signed.
struct GLConstant {
    const char* name;
    unsigned int value;
};
extern const GLConstant luaConstants_GL[];  // gl/constants.cpp
extern const int luaConstants_GL_count;

// Set on its own by luaBindGL as `glTexImage3D` (gl/pixels.cpp).
int PF_glTexImage3D(lua_State* L);

// Raises "NAME cannot be called between glBegin and glEnd" when a primitive is open, and
// returns otherwise. Every wrapper that reaches GLU calls it first (OpenGL answers no query
// inside a primitive, and GLU's mipmap builders read glGetString(GL_VERSION), null then),
// and so do the list calls, which OpenGL does not allow there and Mesa may end the process
// on. The caller's frame must own no object with a destructor.
void refuseInsidePrimitive(lua_State* L, const char* fn);  // util/util.cpp
