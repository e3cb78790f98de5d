// Which OpenGL extensions the system may use, and the loader of extension entry points.
#pragma once

extern bool found_GL_ARB_multitexture;
extern bool found_GL_EXT_framebuffer_object;
extern bool found_GL_ARB_vertex_buffer_object;
extern bool found_GL_EXT_texture3D;
extern bool found_GL_ARB_texture_cube_map;
extern bool found_GL_ARB_texture_env_add;
extern bool found_GL_EXT_separate_specular_color;
extern bool found_GL_SGIS_generate_mipmap;
extern bool found_GL_ARB_texture_env_combine;
extern bool found_GL_ARB_point_parameters;
extern bool found_GL_ARB_draw_buffers;
extern bool found_GL_ARB_texture_non_power_of_two;
extern bool found_GL_ARB_shader_objects;
extern bool found_GL_ARB_vertex_shader;
extern bool found_GL_ARB_vertex_program;

// True when name occurs anywhere in the extension string (also inside a longer name).
bool gl_hasExt(const char* name);
// Sets the extension flags; the OpenGL context must be current.
void init_ext();
// Arguments after name: pairs (address of a function-pointer variable as void**, entry-point
// name), ended by a null address. -2 when the extension is missing, -1 when every pair was
// loaded, else the number of pairs loaded before the first null name or failed lookup.
int load_ext(const char* name, ...);

// True between glBegin and glEnd, also inside a primitive that a display list began (a
// flag kept by the glBegin wrapper would miss those). OpenGL answers no query there
// (glGetString gives null, which GLU's mipmap builders read), so nothing that queries
// OpenGL, GLU above all, may run then.
bool glPrimitiveOpen();

class ShaderSystem {
public:
    // Sets the shader flags.
    bool init();
};

extern ShaderSystem shaderSystem;
