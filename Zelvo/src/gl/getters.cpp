// glGet: every state query through one gl function, answered in a form fixed per pname.
//
// The pnames are grouped by the kind of state they read, one group a function; a
// pname in no group answers nothing, lights aside.
#include "gl/getters.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

#include "gl/glargs.h"
#include "lua/luaconv.h"

namespace {

using namespace glargs;

// The result form of each query. It is fixed per pname and is not always
// OpenGL's own count (GL_MAX_VIEWPORT_DIMS answers two values and gives one).
enum GetKind { GetNone, GetInt, GetBool, GetDouble, GetInts, GetBools, GetDoubles };
struct GetForm {
    GetKind kind;
    int count;
};

// clang-format off

// ---- one integer

// Modes, functions, references, masks and stack depths of the rendering state.
bool isStateInt(GLenum pname) {
    switch (pname) {
    case GL_LINE_STIPPLE_PATTERN: case GL_LINE_STIPPLE_REPEAT: case GL_LIST_MODE:
    case GL_LIST_BASE: case GL_LIST_INDEX: case GL_CULL_FACE_MODE:
    case GL_FRONT_FACE: case GL_SHADE_MODEL: case GL_COLOR_MATERIAL_FACE:
    case GL_COLOR_MATERIAL_PARAMETER: case GL_FOG_INDEX: case GL_FOG_MODE: case GL_DEPTH_FUNC:
    case GL_STENCIL_CLEAR_VALUE: case GL_STENCIL_FUNC: case GL_STENCIL_VALUE_MASK:
    case GL_STENCIL_FAIL: case GL_STENCIL_PASS_DEPTH_FAIL: case GL_STENCIL_PASS_DEPTH_PASS:
    case GL_STENCIL_REF: case GL_STENCIL_WRITEMASK:
    case GL_MATRIX_MODE: case GL_MODELVIEW_STACK_DEPTH: case GL_PROJECTION_STACK_DEPTH:
    case GL_TEXTURE_STACK_DEPTH: case GL_ATTRIB_STACK_DEPTH: case GL_CLIENT_ATTRIB_STACK_DEPTH:
    case GL_NAME_STACK_DEPTH:
    case GL_ALPHA_TEST_FUNC: case GL_BLEND_DST: case GL_BLEND_SRC: case GL_LOGIC_OP_MODE:
    case GL_DRAW_BUFFER: case GL_READ_BUFFER: case GL_INDEX_CLEAR_VALUE:
    case GL_INDEX_WRITEMASK: case GL_RENDER_MODE:
    case GL_PERSPECTIVE_CORRECTION_HINT: case GL_POINT_SMOOTH_HINT: case GL_LINE_SMOOTH_HINT:
    case GL_POLYGON_SMOOTH_HINT: case GL_FOG_HINT:
        return true;
    default:
        return false;
    }
}

// Pixel map sizes, pixel storage and the index shift of pixel transfer.
bool isPixelInt(GLenum pname) {
    switch (pname) {
    case GL_PIXEL_MAP_I_TO_I_SIZE: case GL_PIXEL_MAP_S_TO_S_SIZE: case GL_PIXEL_MAP_I_TO_R_SIZE:
    case GL_PIXEL_MAP_I_TO_G_SIZE: case GL_PIXEL_MAP_I_TO_B_SIZE: case GL_PIXEL_MAP_I_TO_A_SIZE:
    case GL_PIXEL_MAP_R_TO_R_SIZE: case GL_PIXEL_MAP_G_TO_G_SIZE: case GL_PIXEL_MAP_B_TO_B_SIZE:
    case GL_PIXEL_MAP_A_TO_A_SIZE:
    case GL_UNPACK_ROW_LENGTH: case GL_UNPACK_SKIP_ROWS: case GL_UNPACK_SKIP_PIXELS:
    case GL_UNPACK_ALIGNMENT: case GL_PACK_SWAP_BYTES: case GL_PACK_ROW_LENGTH:
    case GL_PACK_SKIP_ROWS: case GL_PACK_SKIP_PIXELS: case GL_PACK_ALIGNMENT:
    case GL_INDEX_SHIFT: case GL_INDEX_OFFSET:
        return true;
    default:
        return false;
    }
}

// The implementation's limits and the framebuffer's depths.
bool isLimitInt(GLenum pname) {
    switch (pname) {
    case GL_MAX_LIST_NESTING: case GL_MAX_EVAL_ORDER: case GL_MAX_LIGHTS: case GL_MAX_CLIP_PLANES:
    case GL_MAX_TEXTURE_SIZE: case GL_MAX_PIXEL_MAP_TABLE: case GL_MAX_ATTRIB_STACK_DEPTH:
    case GL_MAX_MODELVIEW_STACK_DEPTH: case GL_MAX_NAME_STACK_DEPTH:
    case GL_MAX_PROJECTION_STACK_DEPTH: case GL_MAX_TEXTURE_STACK_DEPTH: case GL_MAX_VIEWPORT_DIMS:
    case GL_MAX_CLIENT_ATTRIB_STACK_DEPTH: case GL_MAX_ELEMENTS_VERTICES:
    case GL_MAX_ELEMENTS_INDICES: case GL_MAX_TEXTURE_UNITS: case GL_MAX_RENDERBUFFER_SIZE_EXT:
    case GL_MAX_COLOR_ATTACHMENTS_EXT:
    case GL_AUX_BUFFERS: case GL_SUBPIXEL_BITS: case GL_INDEX_BITS: case GL_RED_BITS:
    case GL_GREEN_BITS: case GL_BLUE_BITS: case GL_ALPHA_BITS: case GL_DEPTH_BITS:
    case GL_STENCIL_BITS: case GL_ACCUM_RED_BITS: case GL_ACCUM_GREEN_BITS:
    case GL_ACCUM_BLUE_BITS: case GL_ACCUM_ALPHA_BITS:
        return true;
    default:
        return false;
    }
}

// Bound objects, the evaluators' grids and the layouts of the client arrays.
// GL_MAP1_INDEX and GL_MAP2_INDEX answer as integers here, unlike the other maps.
bool isBindingInt(GLenum pname) {
    switch (pname) {
    case GL_TEXTURE_BINDING_1D: case GL_TEXTURE_BINDING_2D: case GL_TEXTURE_BINDING_3D:
    case GL_TEXTURE_BINDING_CUBE_MAP: case GL_FRAMEBUFFER_BINDING_EXT:
    case GL_RENDERBUFFER_BINDING_EXT:
    case GL_MAP1_INDEX: case GL_MAP2_INDEX: case GL_MAP1_GRID_SEGMENTS:
    case GL_MAP2_GRID_SEGMENTS:
    case GL_VERTEX_ARRAY_SIZE: case GL_VERTEX_ARRAY_TYPE: case GL_VERTEX_ARRAY_STRIDE:
    case GL_NORMAL_ARRAY_TYPE: case GL_NORMAL_ARRAY_STRIDE: case GL_COLOR_ARRAY_SIZE:
    case GL_COLOR_ARRAY_TYPE: case GL_COLOR_ARRAY_STRIDE: case GL_INDEX_ARRAY_TYPE:
    case GL_INDEX_ARRAY_STRIDE: case GL_TEXTURE_COORD_ARRAY_SIZE:
    case GL_TEXTURE_COORD_ARRAY_TYPE: case GL_TEXTURE_COORD_ARRAY_STRIDE:
    case GL_EDGE_FLAG_ARRAY_STRIDE:
        return true;
    default:
        return false;
    }
}

// ---- one flag

// What glEnable and glEnableClientState switch.
bool isCapability(GLenum pname) {
    switch (pname) {
    case GL_POINT_SMOOTH: case GL_LINE_SMOOTH: case GL_LINE_STIPPLE: case GL_POLYGON_SMOOTH:
    case GL_POLYGON_STIPPLE: case GL_CULL_FACE: case GL_LIGHTING: case GL_COLOR_MATERIAL:
    case GL_FOG: case GL_DEPTH_TEST: case GL_STENCIL_TEST: case GL_NORMALIZE: case GL_ALPHA_TEST:
    case GL_DITHER: case GL_BLEND: case GL_INDEX_LOGIC_OP: case GL_COLOR_LOGIC_OP:
    case GL_SCISSOR_TEST: case GL_COLOR_TABLE:
    case GL_TEXTURE_GEN_S: case GL_TEXTURE_GEN_T: case GL_TEXTURE_GEN_R: case GL_TEXTURE_GEN_Q:
    case GL_AUTO_NORMAL:
    case GL_MAP1_COLOR_4: case GL_MAP1_NORMAL: case GL_MAP1_TEXTURE_COORD_1:
    case GL_MAP1_TEXTURE_COORD_2: case GL_MAP1_TEXTURE_COORD_3: case GL_MAP1_TEXTURE_COORD_4:
    case GL_MAP1_VERTEX_3: case GL_MAP1_VERTEX_4:
    case GL_MAP2_COLOR_4: case GL_MAP2_NORMAL: case GL_MAP2_TEXTURE_COORD_1:
    case GL_MAP2_TEXTURE_COORD_2: case GL_MAP2_TEXTURE_COORD_3: case GL_MAP2_TEXTURE_COORD_4:
    case GL_MAP2_VERTEX_3: case GL_MAP2_VERTEX_4:
    case GL_TEXTURE_1D: case GL_TEXTURE_2D: case GL_TEXTURE_3D: case GL_TEXTURE_CUBE_MAP:
    case GL_POLYGON_OFFSET_POINT: case GL_POLYGON_OFFSET_LINE: case GL_POLYGON_OFFSET_FILL:
    case GL_CLIP_PLANE0: case GL_CLIP_PLANE1: case GL_CLIP_PLANE2: case GL_CLIP_PLANE3:
    case GL_CLIP_PLANE4: case GL_CLIP_PLANE5:
    case GL_VERTEX_ARRAY: case GL_NORMAL_ARRAY: case GL_COLOR_ARRAY: case GL_INDEX_ARRAY:
    case GL_TEXTURE_COORD_ARRAY: case GL_EDGE_FLAG_ARRAY:
        return true;
    default:
        return false;
    }
}

// The other flags: current values, light model, write mask, framebuffer modes and
// pixel storage and transfer switches.
bool isStateFlag(GLenum pname) {
    switch (pname) {
    case GL_CURRENT_RASTER_POSITION_VALID: case GL_EDGE_FLAG: case GL_LIGHT_MODEL_LOCAL_VIEWER:
    case GL_LIGHT_MODEL_TWO_SIDE: case GL_DEPTH_WRITEMASK:
    case GL_INDEX_MODE: case GL_RGBA_MODE: case GL_DOUBLEBUFFER: case GL_STEREO:
    case GL_UNPACK_SWAP_BYTES: case GL_UNPACK_LSB_FIRST: case GL_PACK_LSB_FIRST:
    case GL_MAP_COLOR: case GL_MAP_STENCIL:
        return true;
    default:
        return false;
    }
}

// ---- one real

// Current values, sizes, fog, clear and reference values, pixel transfer scales and
// biases, zoom and polygon offset.
bool isStateReal(GLenum pname) {
    switch (pname) {
    case GL_CURRENT_INDEX: case GL_CURRENT_RASTER_INDEX: case GL_CURRENT_RASTER_DISTANCE:
    case GL_POINT_SIZE: case GL_POINT_SIZE_GRANULARITY: case GL_LINE_WIDTH:
    case GL_LINE_WIDTH_GRANULARITY: case GL_FOG_DENSITY: case GL_FOG_START: case GL_FOG_END:
    case GL_DEPTH_CLEAR_VALUE: case GL_ALPHA_TEST_REF:
    case GL_RED_SCALE: case GL_RED_BIAS: case GL_ZOOM_X: case GL_ZOOM_Y: case GL_GREEN_SCALE:
    case GL_GREEN_BIAS: case GL_BLUE_SCALE: case GL_BLUE_BIAS: case GL_ALPHA_SCALE:
    case GL_ALPHA_BIAS: case GL_DEPTH_SCALE: case GL_DEPTH_BIAS:
    case GL_POLYGON_OFFSET_UNITS: case GL_POLYGON_OFFSET_FACTOR:
        return true;
    default:
        return false;
    }
}

// ---- a table of values

GetForm vectorForm(GLenum pname) {
    switch (pname) {
    case GL_POINT_SIZE_RANGE: case GL_LINE_WIDTH_RANGE: case GL_DEPTH_RANGE:
    case GL_MAP1_GRID_DOMAIN: case GL_MAP2_GRID_DOMAIN:
        return {GetDoubles, 2};
    case GL_CURRENT_NORMAL:
        return {GetDoubles, 3};
    case GL_CURRENT_COLOR: case GL_CURRENT_TEXTURE_COORDS: case GL_CURRENT_RASTER_COLOR:
    case GL_CURRENT_RASTER_TEXTURE_COORDS: case GL_CURRENT_RASTER_POSITION:
    case GL_LIGHT_MODEL_AMBIENT: case GL_FOG_COLOR: case GL_ACCUM_CLEAR_VALUE:
    case GL_COLOR_CLEAR_VALUE:
        return {GetDoubles, 4};
    case GL_MODELVIEW_MATRIX: case GL_PROJECTION_MATRIX: case GL_TEXTURE_MATRIX:
    case GL_COLOR_MATRIX: case GL_TRANSPOSE_MODELVIEW_MATRIX:
    case GL_TRANSPOSE_PROJECTION_MATRIX: case GL_TRANSPOSE_TEXTURE_MATRIX:
    case GL_TRANSPOSE_COLOR_MATRIX:
        return {GetDoubles, 16};
    case GL_POLYGON_MODE:
        return {GetInts, 2};
    case GL_VIEWPORT: case GL_SCISSOR_BOX:
        return {GetInts, 4};
    case GL_COLOR_WRITEMASK:
        return {GetBools, 4};
    default:
        return {GetNone, 0};
    }
}

// clang-format on

GetForm getForm(GLenum pname) {
    bool textureUnit = pname >= GL_TEXTURE0 && pname <= GL_ACTIVE_TEXTURE;
    if (textureUnit || isStateInt(pname) || isPixelInt(pname) || isLimitInt(pname) ||
        isBindingInt(pname))
        return {GetInt, 1};
    if (isCapability(pname) || isStateFlag(pname)) return {GetBool, 1};
    if (isStateReal(pname)) return {GetDouble, 1};
    return vectorForm(pname);
}

// OpenGL writes as many values as the pname has, which is not always the count
// of the result form (GL_MAP2_GRID_DOMAIN writes four doubles, GL_MAX_VIEWPORT_DIMS
// two ints): every query goes into a zeroed buffer big enough for any pname.
enum { getRoom = 16 };

// The result of a query: its first value alone, or a table of `count` values.
template <class T, class Push>
int pushQueryResult(lua_State* L, const T* v, bool single, int count, Push push) {
    if (single) {
        push(L, v[0]);
        return 1;
    }
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        push(L, v[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

}  // namespace

int PF_glGet(lua_State* L) {
    if (lua_gettop(L) != 1) return luaL_error(L, "expected one parameter");
    GLenum pname = E(L, 1);
    GetForm form = getForm(pname);
    switch (form.kind) {
    case GetInt:
    case GetInts: {
        GLint v[getRoom] = {};
        glGetIntegerv(pname, v);
        return pushQueryResult(L, v, form.kind == GetInt, form.count, [](lua_State* S, GLint x) {
            luaPushInt32(S, static_cast<uint32_t>(x));
        });
    }
    case GetBool:
    case GetBools: {
        GLboolean v[getRoom] = {};
        glGetBooleanv(pname, v);
        return pushQueryResult(L, v, form.kind == GetBool, form.count,
                               [](lua_State* S, GLboolean x) { lua_pushboolean(S, x); });
    }
    case GetDouble:
    case GetDoubles: {
        GLdouble v[getRoom] = {};
        glGetDoublev(pname, v);
        return pushQueryResult(L, v, form.kind == GetDouble, form.count,
                               [](lua_State* S, GLdouble x) { lua_pushnumber(S, x); });
    }
    case GetNone: break;
    }
    GLint lights[getRoom] = {8};
    glGetIntegerv(GL_MAX_LIGHTS, lights);
    if (pname >= GL_LIGHT0 && static_cast<int64_t>(pname) < int64_t(GL_LIGHT0) + lights[0]) {
        GLboolean on[getRoom] = {};
        glGetBooleanv(pname, on);
        lua_pushboolean(L, on[0]);
        return 1;
    }
    return 0;
}
