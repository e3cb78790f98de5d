// Extension flags, the extension-string probe and the entry-point loader.
#include "base/glext.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstring>

#include "system/system.h"

// Records which OpenGL features may be used and fetches extension functions by name. init_ext sets
// some flags outright and takes others from a search of the driver's extension string, while
// ShaderSystem::init sets the three shader flags, which stay false until it runs. load_ext works
// apart from the flags: it probes one extension itself, then fills the caller's pointers.
bool found_GL_ARB_multitexture = false;
bool found_GL_EXT_framebuffer_object = false;
bool found_GL_ARB_vertex_buffer_object = false;
bool found_GL_EXT_texture3D = false;
bool found_GL_ARB_texture_cube_map = false;
bool found_GL_ARB_texture_env_add = false;
bool found_GL_EXT_separate_specular_color = false;
bool found_GL_SGIS_generate_mipmap = false;
bool found_GL_ARB_texture_env_combine = false;
bool found_GL_ARB_point_parameters = false;
bool found_GL_ARB_draw_buffers = false;
bool found_GL_ARB_texture_non_power_of_two = false;
bool found_GL_ARB_shader_objects = false;
bool found_GL_ARB_vertex_shader = false;
bool found_GL_ARB_vertex_program = false;

ShaderSystem shaderSystem;

bool gl_hasExt(const char* name) {
    // A null string, as when no context is current, counts as having no extensions.
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all || !name) return false;
    return strstr(all, name) != nullptr;
}

void init_ext() {
    // The system calls these entry points directly (the library exports them), so only the
    // features it tests before use are probed.
    found_GL_ARB_multitexture = true;
    found_GL_EXT_framebuffer_object = true;
    found_GL_ARB_vertex_buffer_object = true;
    found_GL_EXT_texture3D = true;
    // Only ever raised here, so a repeated call cannot clear it, unlike the flags assigned
    // directly from the probe.
    if (gl_hasExt("GL_ARB_texture_cube_map")) found_GL_ARB_texture_cube_map = true;
    found_GL_ARB_texture_env_add = gl_hasExt("GL_ARB_texture_env_add");
    found_GL_EXT_separate_specular_color = gl_hasExt("GL_EXT_separate_specular_color");
    found_GL_SGIS_generate_mipmap = gl_hasExt("GL_SGIS_generate_mipmap");
    found_GL_ARB_texture_env_combine = gl_hasExt("GL_ARB_texture_env_combine");
    found_GL_ARB_point_parameters = true;
    found_GL_ARB_draw_buffers = true;
    found_GL_ARB_texture_non_power_of_two = true;
}

int load_ext(const char* name, ...) {
    if (!gl_hasExt(name)) return -2;
    va_list ap;
    va_start(ap, name);
    int loaded = 0;
    int result = -1;
    for (;;) {
        // The terminator must be a null of pointer type, because va_arg reads a pointer here.
        void** address = va_arg(ap, void**);
        if (!address) break;
        const char* entry = va_arg(ap, const char*);
        void* function = entry ? sysGLGetProcAddress(entry) : nullptr;
        if (!function) {
            // If the third pair fails, the result is 2: the first two pointers are already set,
            // and the third and later ones are untouched.
            result = loaded;
            break;
        }
        *address = function;
        ++loaded;
    }
    va_end(ap);
    return result;
}

bool glPrimitiveOpen() {
    // A refused query leaves its output alone, and OpenGL never reports this mode.
    const GLint noAnswer = -0x7ffffff0;
    GLint mode = noAnswer;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    if (mode == noAnswer) return true;
    // While a list is compiled, Mesa answers glGetIntegerv whatever the executed state is:
    // only the dispatch used between glBegin and glEnd refuses it, and compiling uses the
    // list's own. A primitive that the executed half of GL_COMPILE_AND_EXECUTE has opened
    // (glEvalPoint does) then goes unseen by the query above, while
    // glGetString checks the executed state itself and gives null: the very answer GLU
    // cannot take.
    return glGetString(GL_VERSION) == nullptr;
}

bool ShaderSystem::init() {
    found_GL_ARB_shader_objects = true;
    found_GL_ARB_vertex_shader = true;
    found_GL_ARB_vertex_program = true;
    return true;
}
