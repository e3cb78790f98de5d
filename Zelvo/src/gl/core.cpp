// gl table rows: the core wrappers, one Lua call turned into one OpenGL call.
//
// Every wrapper reads its arguments by position through lua/luaconv.h and checks
// nothing but argument counts and table sizes; wrong counts raise before any
// OpenGL call, so an erroneous call changes no state. No function here owns a
// C++ object with a destructor, so luaL_error may longjmp out of any of them.
#include <GL/gl.h>
#include <GL/glext.h>

#include <new>
#include <vector>

#include "bindings.h"
#include "gl/getters.h"
#include "gl/glargs.h"
#include "gl/glstorage.h"
#include "lua/luahelpers.h"

namespace {

using namespace glargs;

// luaL_error does not return; the int result lets callers write `return unknownSize(...)` and end
// a switch branch in one statement.
int unknownSize(lua_State* L, int len) {
    return luaL_error(L, "single parameter got an unknown sized table, size %d", len);
}

// A table of length 1 is read as two entries (the call uses the first), as
// every one-element vector call expects a pointer to at least that much.
inline int readCount(int len) { return len < 2 ? 2 : len; }

// clang-format off
// ---- fixed arguments, no results

int PF_glAccum(lua_State* L) { glAccum(E(L, 1), F(L, 2)); return 0; }
int PF_glAlphaFunc(lua_State* L) { glAlphaFunc(E(L, 1), F(L, 2)); return 0; }
// Draws that read client arrays are checked against what the table forms handed over,
// so a script cannot make OpenGL read past them.
int PF_glArrayElement(lua_State* L) {
    // Read once, so that the element checked is the very one drawn.
    GLint i = I(L, 1);
    if (!glClientArraysCover(i, 1)) return luaL_error(L, "draw reads past the client arrays");
    glArrayElement(i);
    return 0;
}
int PF_glBegin(lua_State* L) {
    // Announced before the primitive opens, while PF_glEnd announces the end after it closes, so
    // the two calls enclose everything a script does in between.
    glClientArraysBegin();
    glBegin(E(L, 1));
    return 0;
}
int PF_glBindTexture(lua_State* L) { glBindTexture(E(L, 1), U(L, 2)); return 0; }
int PF_glBlendFunc(lua_State* L) { glBlendFunc(E(L, 1), E(L, 2)); return 0; }
int PF_glClear(lua_State* L) { glClear(U(L, 1)); return 0; }
int PF_glClearAccum(lua_State* L) { glClearAccum(F(L, 1), F(L, 2), F(L, 3), F(L, 4)); return 0; }
int PF_glClearColor(lua_State* L) { glClearColor(F(L, 1), F(L, 2), F(L, 3), F(L, 4)); return 0; }
int PF_glClearDepth(lua_State* L) { glClearDepth(D(L, 1)); return 0; }
int PF_glClearIndex(lua_State* L) { glClearIndex(F(L, 1)); return 0; }
int PF_glClearStencil(lua_State* L) { glClearStencil(I(L, 1)); return 0; }
int PF_glColorMask(lua_State* L) { glColorMask(B(L, 1), B(L, 2), B(L, 3), B(L, 4)); return 0; }
int PF_glColorMaterial(lua_State* L) { glColorMaterial(E(L, 1), E(L, 2)); return 0; }
int PF_glCopyPixels(lua_State* L) {
    glCopyPixels(I(L, 1), I(L, 2), I(L, 3), I(L, 4), E(L, 5));
    return 0;
}
int PF_glCopyTexImage1D(lua_State* L) {
    glCopyTexImage1D(E(L, 1), I(L, 2), E(L, 3), I(L, 4), I(L, 5), I(L, 6), I(L, 7));
    return 0;
}
int PF_glCopyTexImage2D(lua_State* L) {
    glCopyTexImage2D(E(L, 1), I(L, 2), E(L, 3), I(L, 4), I(L, 5), I(L, 6), I(L, 7), I(L, 8));
    return 0;
}
int PF_glCopyTexSubImage1D(lua_State* L) {
    glCopyTexSubImage1D(E(L, 1), I(L, 2), I(L, 3), I(L, 4), I(L, 5), I(L, 6));
    return 0;
}
int PF_glCopyTexSubImage2D(lua_State* L) {
    glCopyTexSubImage2D(E(L, 1), I(L, 2), I(L, 3), I(L, 4), I(L, 5), I(L, 6), I(L, 7), I(L, 8));
    return 0;
}
int PF_glCullFace(lua_State* L) { glCullFace(E(L, 1)); return 0; }
int PF_glDeleteLists(lua_State* L) {
    // The check comes first, so a refused call leaves the lists untouched. The same holds for
    // glNewList, glEndList and glGenList.
    refuseInsidePrimitive(L, "glDeleteLists");
    glDeleteLists(U(L, 1), I(L, 2));
    return 0;
}
int PF_glDepthFunc(lua_State* L) { glDepthFunc(E(L, 1)); return 0; }
int PF_glDepthMask(lua_State* L) { glDepthMask(B(L, 1)); return 0; }
int PF_glDepthRange(lua_State* L) { glDepthRange(D(L, 1), D(L, 2)); return 0; }
int PF_glDrawArrays(lua_State* L) {
    // Both numbers go to the check and then to the draw: first = 2 and count = 3 ask for elements
    // 2, 3 and 4. The mode is left for OpenGL to judge.
    GLint first = I(L, 2), count = I(L, 3);
    if (!glClientArraysCover(first, count)) return luaL_error(L, "draw reads past the client arrays");
    glDrawArrays(E(L, 1), first, count);
    return 0;
}
int PF_glDrawBuffer(lua_State* L) { glDrawBuffer(E(L, 1)); return 0; }
int PF_glEdgeFlag(lua_State* L) { glEdgeFlag(B(L, 1)); return 0; }
int PF_glFrontFace(lua_State* L) { glFrontFace(E(L, 1)); return 0; }
// Order is left, right, bottom, top, near, far. OpenGL multiplies the current matrix by the
// result, so scripts normally call glLoadIdentity first. Near and far must both be positive, or
// the call is refused with GL_INVALID_VALUE.
int PF_glFrustum(lua_State* L) {
    glFrustum(D(L, 1), D(L, 2), D(L, 3), D(L, 4), D(L, 5), D(L, 6));
    return 0;
}
int PF_glHint(lua_State* L) { glHint(E(L, 1), E(L, 2)); return 0; }
int PF_glIndexd(lua_State* L) { glIndexd(D(L, 1)); return 0; }
int PF_glIndexMask(lua_State* L) { glIndexMask(U(L, 1)); return 0; }
int PF_glLineStipple(lua_State* L) {
    // The stipple pattern has 16 bits; the mask drops higher ones explicitly, so 0x1F0F0 becomes
    // 0xF0F0.
    glLineStipple(I(L, 1), static_cast<GLushort>(U(L, 2) & 0xffffu));
    return 0;
}
int PF_glLineWidth(lua_State* L) { glLineWidth(F(L, 1)); return 0; }
int PF_glListBase(lua_State* L) { glListBase(U(L, 1)); return 0; }
int PF_glLoadName(lua_State* L) { glLoadName(U(L, 1)); return 0; }
int PF_glLogicOp(lua_State* L) { glLogicOp(E(L, 1)); return 0; }
int PF_glMatrixMode(lua_State* L) { glMatrixMode(E(L, 1)); return 0; }
int PF_glNewList(lua_State* L) {
    refuseInsidePrimitive(L, "glNewList");
    // From here to glEndList, OpenGL records most drawing and state calls instead of or besides
    // running them, while queries such as glGet still run at once.
    glNewList(U(L, 1), E(L, 2));
    return 0;
}
int PF_glOrtho(lua_State* L) {
    glOrtho(D(L, 1), D(L, 2), D(L, 3), D(L, 4), D(L, 5), D(L, 6));
    return 0;
}
int PF_glPassThrough(lua_State* L) { glPassThrough(F(L, 1)); return 0; }
// The float entry point also serves the integer and boolean parameters: OpenGL rounds the value
// for the former and treats nonzero as true for the latter.
int PF_glPixelStoref(lua_State* L) { glPixelStoref(E(L, 1), F(L, 2)); return 0; }
int PF_glPixelTransferf(lua_State* L) { glPixelTransferf(E(L, 1), F(L, 2)); return 0; }
int PF_glPixelZoom(lua_State* L) { glPixelZoom(F(L, 1), F(L, 2)); return 0; }
int PF_glPointSize(lua_State* L) { glPointSize(F(L, 1)); return 0; }
int PF_glPolygonMode(lua_State* L) { glPolygonMode(E(L, 1), E(L, 2)); return 0; }
int PF_glPolygonOffset(lua_State* L) { glPolygonOffset(F(L, 1), F(L, 2)); return 0; }
int PF_glPushAttrib(lua_State* L) { glPushAttrib(U(L, 1)); return 0; }
int PF_glPushClientAttrib(lua_State* L) { glPushClientAttrib(U(L, 1)); return 0; }
int PF_glPushName(lua_State* L) { glPushName(U(L, 1)); return 0; }
int PF_glReadBuffer(lua_State* L) { glReadBuffer(E(L, 1)); return 0; }
int PF_glRectd(lua_State* L) { glRectd(D(L, 1), D(L, 2), D(L, 3), D(L, 4)); return 0; }
// The angle in degrees comes first, then the x, y, z axis. The rotation multiplies the current
// matrix, so its place among the other transform calls matters.
int PF_glRotated(lua_State* L) { glRotated(D(L, 1), D(L, 2), D(L, 3), D(L, 4)); return 0; }
int PF_glScissor(lua_State* L) { glScissor(I(L, 1), I(L, 2), I(L, 3), I(L, 4)); return 0; }
int PF_glShadeModel(lua_State* L) { glShadeModel(E(L, 1)); return 0; }
int PF_glStencilFunc(lua_State* L) { glStencilFunc(E(L, 1), I(L, 2), U(L, 3)); return 0; }
int PF_glStencilMask(lua_State* L) { glStencilMask(U(L, 1)); return 0; }
int PF_glStencilOp(lua_State* L) { glStencilOp(E(L, 1), E(L, 2), E(L, 3)); return 0; }
int PF_glViewport(lua_State* L) { glViewport(I(L, 1), I(L, 2), I(L, 3), I(L, 4)); return 0; }

// ---- no arguments

int PF_glEnd(lua_State*) {
    glEnd();
    // Follows glEnd, so that the primitive is already closed when the array bookkeeping hears of
    // it.
    glClientArraysEnd();
    return 0;
}
int PF_glEndList(lua_State* L) {
    refuseInsidePrimitive(L, "glEndList");
    glEndList();
    return 0;
}
int PF_glFinish(lua_State*) { glFinish(); return 0; }
int PF_glFlush(lua_State*) { glFlush(); return 0; }
int PF_glInitNames(lua_State*) { glInitNames(); return 0; }
int PF_glLoadIdentity(lua_State*) { glLoadIdentity(); return 0; }
int PF_glPopAttrib(lua_State*) { glPopAttrib(); return 0; }
int PF_glPopClientAttrib(lua_State*) { glPopClientAttrib(); return 0; }
int PF_glPopMatrix(lua_State*) { glPopMatrix(); return 0; }
int PF_glPopName(lua_State*) { glPopName(); return 0; }
int PF_glPushMatrix(lua_State*) { glPushMatrix(); return 0; }

// ---- one call per argument

int PF_glEnable(lua_State* L) {
    // Calls run in argument order, and an empty argument list does nothing. The count is taken
    // once, before the loop; the three wrappers after this one work alike.
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) glEnable(E(L, i));
    return 0;
}
int PF_glDisable(lua_State* L) {
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) glDisable(E(L, i));
    return 0;
}
int PF_glEnableClientState(lua_State* L) {
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) glEnableClientState(E(L, i));
    return 0;
}
int PF_glDisableClientState(lua_State* L) {
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) glDisableClientState(E(L, i));
    return 0;
}
int PF_glCallList(lua_State* L) {
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) glCallList(U(L, i));
    // A glEnd recorded in a list is replayed by OpenGL and does not pass through PF_glEnd, so the
    // end is announced here as well.
    glClientArraysEnd();
    return 0;
}
int PF_glDeleteTextures(lua_State* L) { return deleteEachName<glDeleteTextures>(L); }

// ---- queries with one result

int PF_glIsEnabled(lua_State* L) { lua_pushboolean(L, glIsEnabled(E(L, 1))); return 1; }
// A name reserved by glGenList already counts as a list, unlike a texture name, which becomes a
// texture on its first bind.
int PF_glIsList(lua_State* L) { lua_pushboolean(L, glIsList(U(L, 1))); return 1; }
int PF_glIsTexture(lua_State* L) { lua_pushboolean(L, glIsTexture(U(L, 1))); return 1; }
// Reading an error also clears it. Several may be pending, so a script that wants a clean start
// repeats the call until it gets 0.
int PF_glGetError(lua_State* L) { luaPushInt32(L, glGetError()); return 1; }
int PF_glGetString(lua_State* L) {
    const GLubyte* s = glGetString(E(L, 1));
    // OpenGL answers null for an unknown name or inside a primitive; the script then sees nil.
    // Otherwise Lua makes its own copy of the text.
    if (s)
        lua_pushstring(L, reinterpret_cast<const char*>(s));
    else
        lua_pushnil(L);
    return 1;
}
int PF_glGetTexLevelParameteriv(lua_State* L) {
    GLint v[4] = {0, 0, 0, 0};  // room to spare: one value is all OpenGL writes here
    glGetTexLevelParameteriv(E(L, 1), I(L, 2), E(L, 3), v);
    // When OpenGL refuses the query it writes nothing, so the script receives the initial 0 and
    // has to ask glGetError to tell that from a real 0.
    luaPushInt32(L, static_cast<uint32_t>(v[0]));
    return 1;
}
int PF_glGetPointerv(lua_State* L) {
    GLvoid* p = nullptr;
    glGetPointerv(E(L, 1), &p);
    // Light userdata is a bare address: Lua neither owns nor frees what it points to. A refused
    // query gives the null it was set to above.
    lua_pushlightuserdata(L, p);
    return 1;
}
int PF_glGenTextures(lua_State* L) { return genOneName<glGenTextures>(L); }
int PF_glGenLists(lua_State* L) {
    refuseInsidePrimitive(L, "glGenList");
    // Without an argument one list is reserved. The result is the first of a contiguous run: a
    // count of 3 that returns 5 reserves 5, 6 and 7. A result of 0 means none were made.
    GLsizei count = lua_gettop(L) == 0 ? 1 : I(L, 1);
    luaPushInt32(L, glGenLists(count));
    return 1;
}
// Returns the four plane coefficients as a table, t[1] to t[4]. They are in eye coordinates, so
// they can differ from the numbers passed to glClipPlane when the modelview matrix was not the
// identity. A refused query gives four zeros.
int PF_glGetClipPlane(lua_State* L) {
    GLdouble eq[4] = {0, 0, 0, 0};
    glGetClipPlane(E(L, 1), eq);
    lua_createtable(L, 4, 0);
    for (int i = 0; i < 4; ++i) {
        lua_pushnumber(L, eq[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// ---- table arguments

// Like every table argument, the matrix is the value on top of the stack.
int PF_glLoadMatrixd(lua_State* L) {
    // OpenGL reads the sixteen values column by column, so a translation sits in t[13], t[14] and
    // t[15] of the script's table, which are m[12] to m[14].
    GLdouble m[16];
    luaReadTable<double>(L, lua_gettop(L), m, 16);
    glLoadMatrixd(m);
    return 0;
}
int PF_glMultMatrixd(lua_State* L) {
    GLdouble m[16];
    luaReadTable<double>(L, lua_gettop(L), m, 16);
    // Multiplies on the right of the current matrix: vertices pass through this matrix first and
    // then through what was there before.
    glMultMatrixd(m);
    return 0;
}

// The count never sizes anything by itself: it is clamped to the names the
// script actually gave, so a huge n cannot ask for gigabytes. Reads are raw
// (no metamethods), so nothing here can raise while the arrays are alive; a
// non-table reads as empty.
int PF_glPrioritizeTextures(lua_State* L) {
    int n = I(L, 1);
    // A count of zero or less is dropped here, before the cast to size_t could turn a negative one
    // into a huge size.
    if (n <= 0) return 0;
    int names = lua_istable(L, 2) ? luaTableLength(L, 2) : 0;
    // Example: n = 1000000 with two names in the table becomes 2. The second test below catches an
    // empty or missing table, which brings n down to 0.
    if (n > names) n = names;
    if (n <= 0) return 0;
    // Without a table of priorities all the named textures get 0, the lowest priority.
    bool priorities = lua_istable(L, 3);
    // Both vectors live inside this block and are destroyed on each way out of it, including when
    // the second allocation fails after the first succeeded.
    try {
        std::vector<GLuint> t(static_cast<size_t>(n));
        std::vector<GLclampf> p(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            lua_rawgeti(L, 2, k + 1);
            t[k] = static_cast<GLuint>(int32FromDouble(lua_tonumber(L, -1)));
            lua_pop(L, 1);
            if (priorities) {
                lua_rawgeti(L, 3, k + 1);
                // A priority list shorter than the name list is allowed: the missing entries read
                // as nil, which lua_tonumber turns into 0. OpenGL clamps the values to 0 through
                // 1.
                p[k] = static_cast<GLclampf>(lua_tonumber(L, -1));
                lua_pop(L, 1);
            } else {
                p[k] = 0;
            }
        }
        glPrioritizeTextures(n, t.data(), p.data());
    } catch (const std::bad_alloc&) {
        // No memory for the arrays: the call is dropped, as OpenGL would drop a
        // call it cannot serve.
    }
    return 0;
}

// ---- variants by argument count or table size

// Positions of 2, 3 or 4 doubles, as that many numbers or one table of that length.
template <void (*V2)(const GLdouble*), void (*V3)(const GLdouble*), void (*V4)(const GLdouble*),
          void (*P2)(GLdouble, GLdouble), void (*P3)(GLdouble, GLdouble, GLdouble),
          void (*P4)(GLdouble, GLdouble, GLdouble, GLdouble)>
int twoToFourDoubles(lua_State* L) {
    // The argument count alone picks the variant, so a surplus argument is not ignored: a fifth
    // one raises, and a third turns a 2D position into a 3D one.
    switch (lua_gettop(L)) {
    case 1: {
        if (!lua_istable(L, 1)) return luaL_error(L, "expected a table");
        int len = luaTableLength(L, 1);
        // Left unset on purpose to be filled per case: each branch reads exactly as many entries
        // as its OpenGL function takes, so no unset one is passed on.
        GLdouble v[4];
        switch (len) {
        case 2: luaReadTable<double>(L, 1, v, 2); V2(v); return 0;
        case 3: luaReadTable<double>(L, 1, v, 3); V3(v); return 0;
        case 4: luaReadTable<double>(L, 1, v, 4); V4(v); return 0;
        // Raised before any OpenGL call, so a table of 1 or 5 numbers adds no vertex.
        default: return unknownSize(L, len);
        }
    }
    case 2: P2(D(L, 1), D(L, 2)); return 0;
    case 3: P3(D(L, 1), D(L, 2), D(L, 3)); return 0;
    case 4: P4(D(L, 1), D(L, 2), D(L, 3), D(L, 4)); return 0;
    default: return luaL_error(L, "expected table, 2, 3, or 4 parameters");
    }
}

// OpenGL fills in what is left out with z = 0 and w = 1, so glVertex(1, 2) and glVertex(1, 2, 0,
// 1) give the same position.
int PF_glVertex(lua_State* L) {
    return twoToFourDoubles<glVertex2dv, glVertex3dv, glVertex4dv, glVertex2d, glVertex3d,
                            glVertex4d>(L);
}

// The position goes through the current matrices like a vertex. If it is clipped, the raster
// position becomes invalid and later pixel drawing has no effect until a valid one is set.
int PF_glRasterPos(lua_State* L) {
    return twoToFourDoubles<glRasterPos2dv, glRasterPos3dv, glRasterPos4dv, glRasterPos2d,
                            glRasterPos3d, glRasterPos4d>(L);
}

// Same pattern as twoToFourDoubles, but a colour has no two-value form, so it has its own switch.
// Components run from 0 to 1 rather than 0 to 255, and three of them imply an alpha of 1.
int PF_glColor(lua_State* L) {
    switch (lua_gettop(L)) {
    case 1: {
        if (!lua_istable(L, 1)) return luaL_error(L, "expected a table");
        int len = luaTableLength(L, 1);
        GLdouble v[4];
        switch (len) {
        case 3: luaReadTable<double>(L, 1, v, 3); glColor3dv(v); return 0;
        case 4: luaReadTable<double>(L, 1, v, 4); glColor4dv(v); return 0;
        default: return unknownSize(L, len);
        }
    }
    case 3: glColor3d(D(L, 1), D(L, 2), D(L, 3)); return 0;
    case 4: glColor4d(D(L, 1), D(L, 2), D(L, 3), D(L, 4)); return 0;
    default: return luaL_error(L, "expected table, 3, or 4 parameters");
    }
}

int PF_glTexCoord(lua_State* L) {
    switch (lua_gettop(L)) {
    case 1: {
        // A single argument that is no table is the s coordinate, so this does not raise where
        // glVertex and glColor would.
        if (!lua_istable(L, 1)) {
            glTexCoord1d(D(L, 1));
            return 0;
        }
        int len = luaTableLength(L, 1);
        // Bounds the length before the read: readCount turns 1 to 4 into 2 to 4, which fits v. An
        // empty table raises here.
        if (len < 1 || len > 4) return unknownSize(L, len);
        GLdouble v[4];
        luaReadTable<double>(L, 1, v, readCount(len));
        switch (len) {
        case 1: glTexCoord1dv(v); break;
        case 2: glTexCoord2dv(v); break;
        case 3: glTexCoord3dv(v); break;
        default: glTexCoord4dv(v); break;
        }
        return 0;
    }
    case 2: glTexCoord2d(D(L, 1), D(L, 2)); return 0;
    case 3: glTexCoord3d(D(L, 1), D(L, 2), D(L, 3)); return 0;
    case 4: glTexCoord4d(D(L, 1), D(L, 2), D(L, 3), D(L, 4)); return 0;
    default: return luaL_error(L, "expected table, 1, 2, 3, or 4 parameters");
    }
}

// Calls that take exactly three doubles, as three numbers or one table of three.
template <void (*Call)(GLdouble, GLdouble, GLdouble)>
int threeDoubles(lua_State* L) {
    // Takes the OpenGL function as a template argument, so each use below becomes its own plain
    // function. Table entries are unpacked into three numbers, and one scalar entry point serves
    // both forms.
    switch (lua_gettop(L)) {
    case 1: {
        if (!lua_istable(L, 1)) return luaL_error(L, "expected a table");
        int len = luaTableLength(L, 1);
        // Must match exactly: two or four entries raise instead of being padded or cut.
        if (len != 3) return unknownSize(L, len);
        GLdouble v[3];
        luaReadTable<double>(L, 1, v, 3);
        Call(v[0], v[1], v[2]);
        return 0;
    }
    case 3: Call(D(L, 1), D(L, 2), D(L, 3)); return 0;
    default: return luaL_error(L, "expected table or 3 parameters");
    }
}

// The vector is stored as given. Lighting expects unit length, so a script either passes
// normalised vectors or enables GL_NORMALIZE, above all when it also scales.
int PF_glNormal(lua_State* L) { return threeDoubles<glNormal3d>(L); }

int PF_glTranslated(lua_State* L) { return threeDoubles<glTranslated>(L); }

// All three factors are required; a single number is not spread over the axes but raises as a
// non-table.
int PF_glScaled(lua_State* L) { return threeDoubles<glScaled>(L); }

int PF_glEvalCoord(lua_State* L) {
    switch (lua_gettop(L)) {
    case 1: {
        if (!lua_istable(L, 1)) {
            glEvalCoord1d(D(L, 1));
            return 0;
        }
        int len = luaTableLength(L, 1);
        // Evaluators take one or two domain coordinates, so the limit is tighter than for
        // glTexCoord. The read below asks for two entries in both cases; with len 1, the second is
        // not used.
        if (len < 1 || len > 2) return unknownSize(L, len);
        GLdouble v[2];
        luaReadTable<double>(L, 1, v, 2);
        if (len == 1)
            glEvalCoord1dv(v);
        else
            glEvalCoord2dv(v);
        return 0;
    }
    case 2: glEvalCoord2d(D(L, 1), D(L, 2)); return 0;
    default: return luaL_error(L, "expected table, 1, or 2 parameters");
    }
}

// Both forms fill eq first and share the one call at the end: (plane, {a, b, c, d}) or (plane, a,
// b, c, d). Any other count raises with nothing changed.
int PF_glClipPlane(lua_State* L) {
    GLdouble eq[4];
    switch (lua_gettop(L)) {
    case 2: luaReadTable<double>(L, 2, eq, 4); break;
    case 5: luaReadArgs<double>(L, 2, eq, 4); break;
    default: return luaL_error(L, "expected 1 and table or 5 parameters");
    }
    // OpenGL transforms the equation by the inverse of the modelview matrix in force now, so later
    // matrix changes do not move the plane.
    glClipPlane(E(L, 1), eq);
    return 0;
}

// Arguments are integer grid positions, not coordinates; OpenGL turns them into domain values
// through its current map grid.
int PF_glEvalPoint(lua_State* L) {
    switch (lua_gettop(L)) {
    case 1: glEvalPoint1(I(L, 1)); return 0;
    case 2: glEvalPoint2(I(L, 1), I(L, 2)); return 0;
    default: return luaL_error(L, "expected 1 or 2 parameters");
    }
}

int PF_glEvalMesh(lua_State* L) {
    // Three arguments are the mode and one index range, five are the mode and two ranges. Four
    // would leave the second range open, so they raise.
    switch (lua_gettop(L)) {
    case 3: glEvalMesh1(E(L, 1), I(L, 2), I(L, 3)); return 0;
    case 5: glEvalMesh2(E(L, 1), I(L, 2), I(L, 3), I(L, 4), I(L, 5)); return 0;
    default: return luaL_error(L, "expected 3 or 5 parameters");
    }
}

// glTexParameter, glTexEnv and glTexGen: (target, pname, value), or (target, pname,
// v1, v2, v3, v4) for a vector parameter. Values convert as luaNumberAs<S> and <V>.
template <typename S, typename V>
int setOneOrFour(lua_State* L, void (*one)(GLenum, GLenum, S),
                 void (*four)(GLenum, GLenum, const V*)) {
    // The count chooses the form: 3 is two enums and one value, 6 is two enums and four values. A
    // vector must be spelled out as separate arguments.
    switch (lua_gettop(L)) {
    case 3: one(E(L, 1), E(L, 2), luaNumberAs<S>(lua_tonumber(L, 3))); return 0;
    case 6: {
        V v[4];
        // Reading starts at argument 3, after the two enums, so v[0] to v[3] come from arguments 3
        // to 6.
        luaReadArgs<V>(L, 3, v, 4);
        four(E(L, 1), E(L, 2), v);
        return 0;
    }
    default: return luaL_error(L, "expected 3 or 6 parameters");
    }
}

// S and V are deduced from the two function pointers, here both float. Enum values survive the
// trip through float because they are small: GL_REPEAT is 10497, far below 2^24, up to which float
// holds each integer exactly.
int PF_glTexParameter(lua_State* L) { return setOneOrFour(L, glTexParameterf, glTexParameterfv); }
int PF_glTexEnv(lua_State* L) { return setOneOrFour(L, glTexEnvf, glTexEnvfv); }
// Here S is deduced as GLint and V as GLdouble: the single value is normally a mode enum, while
// the four values are the coefficients of a plane.
int PF_glTexGen(lua_State* L) { return setOneOrFour(L, glTexGeni, glTexGendv); }

// clang-format on

}  // namespace

// ---- multitexture, set apart from the row list by luaBindGL

int PF_glActiveTextureARB(lua_State* L) {
    // Selects the unit that later texture calls such as glBindTexture, glTexEnv and glTexParameter
    // work on, so it has to come before them.
    glActiveTextureARB(E(L, 1));
    return 0;
}

int PF_glMultiTexCoord1dvARB(lua_State* L) {
    GLenum unit = E(L, 1);
    // The unit takes up one argument, so the number of coordinates is the count minus one: 3
    // arguments call the 2d form and 5 the 4d form.
    switch (lua_gettop(L)) {
    case 2: {
        if (!lua_istable(L, 2)) {
            glMultiTexCoord1dARB(unit, D(L, 2));
            return 0;
        }
        int len = luaTableLength(L, 2);
        // Same limits as in PF_glTexCoord: the length is settled before the read, so at most four
        // entries reach v, and an empty table raises.
        if (len < 1 || len > 4) return unknownSize(L, len);
        GLdouble v[4];
        luaReadTable<double>(L, 2, v, readCount(len));
        switch (len) {
        case 1: glMultiTexCoord1dvARB(unit, v); break;
        case 2: glMultiTexCoord2dvARB(unit, v); break;
        case 3: glMultiTexCoord3dvARB(unit, v); break;
        default: glMultiTexCoord4dvARB(unit, v); break;
        }
        return 0;
    }
    case 3: glMultiTexCoord2dARB(unit, D(L, 2), D(L, 3)); return 0;
    case 4: glMultiTexCoord3dARB(unit, D(L, 2), D(L, 3), D(L, 4)); return 0;
    case 5: glMultiTexCoord4dARB(unit, D(L, 2), D(L, 3), D(L, 4), D(L, 5)); return 0;
    default: return luaL_error(L, "expected 1 and table, 2, 3, 4, or 5 parameters");
    }
}

// The extern declaration in bindings.h gives this const array external linkage; without it the
// array would be private to this source file. Script names mostly drop the type suffix, so
// PF_glRotated appears as glRotate, and functions that give one name use the singular, as
// glGenTexture does. A wrapper without a row here is not reachable through this list.
const luaL_Reg luaBindings_GL_core[] = {
    {"glAccum", PF_glAccum},
    {"glAlphaFunc", PF_glAlphaFunc},
    {"glArrayElement", PF_glArrayElement},
    {"glBegin", PF_glBegin},
    {"glBindTexture", PF_glBindTexture},
    {"glBlendFunc", PF_glBlendFunc},
    {"glCallList", PF_glCallList},
    {"glClear", PF_glClear},
    {"glClearAccum", PF_glClearAccum},
    {"glClearColor", PF_glClearColor},
    {"glClearDepth", PF_glClearDepth},
    {"glClearIndex", PF_glClearIndex},
    {"glClearStencil", PF_glClearStencil},
    {"glClipPlane", PF_glClipPlane},
    {"glColor", PF_glColor},
    {"glColorMask", PF_glColorMask},
    {"glColorMaterial", PF_glColorMaterial},
    {"glCopyPixels", PF_glCopyPixels},
    {"glCopyTexImage1D", PF_glCopyTexImage1D},
    {"glCopyTexImage2D", PF_glCopyTexImage2D},
    {"glCopyTexSubImage1D", PF_glCopyTexSubImage1D},
    {"glCopyTexSubImage2D", PF_glCopyTexSubImage2D},
    {"glCullFace", PF_glCullFace},
    {"glDeleteLists", PF_glDeleteLists},
    {"glDeleteTexture", PF_glDeleteTextures},
    {"glDepthFunc", PF_glDepthFunc},
    {"glDepthMask", PF_glDepthMask},
    {"glDepthRange", PF_glDepthRange},
    {"glDisable", PF_glDisable},
    {"glDisableClientState", PF_glDisableClientState},
    {"glDrawArrays", PF_glDrawArrays},
    {"glDrawBuffer", PF_glDrawBuffer},
    {"glEdgeFlag", PF_glEdgeFlag},
    {"glEnable", PF_glEnable},
    {"glEnableClientState", PF_glEnableClientState},
    {"glEnd", PF_glEnd},
    {"glEndList", PF_glEndList},
    {"glEvalCoord", PF_glEvalCoord},
    {"glEvalMesh", PF_glEvalMesh},
    {"glEvalPoint", PF_glEvalPoint},
    {"glFinish", PF_glFinish},
    {"glFlush", PF_glFlush},
    {"glFrontFace", PF_glFrontFace},
    {"glFrustum", PF_glFrustum},
    {"glGenList", PF_glGenLists},
    {"glGenTexture", PF_glGenTextures},
    {"glGet", PF_glGet},
    {"glGetClipPlane", PF_glGetClipPlane},
    {"glGetError", PF_glGetError},
    {"glGetPointer", PF_glGetPointerv},
    {"glGetString", PF_glGetString},
    {"glGetTexLevelParameter", PF_glGetTexLevelParameteriv},
    {"glHint", PF_glHint},
    {"glIndex", PF_glIndexd},
    {"glIndexMask", PF_glIndexMask},
    {"glInitNames", PF_glInitNames},
    {"glIsEnabled", PF_glIsEnabled},
    {"glIsList", PF_glIsList},
    {"glIsTexture", PF_glIsTexture},
    {"glLineStipple", PF_glLineStipple},
    {"glLineWidth", PF_glLineWidth},
    {"glListBase", PF_glListBase},
    {"glLoadIdentity", PF_glLoadIdentity},
    {"glLoadMatrix", PF_glLoadMatrixd},
    {"glLoadName", PF_glLoadName},
    {"glLogicOp", PF_glLogicOp},
    {"glMatrixMode", PF_glMatrixMode},
    {"glMultMatrix", PF_glMultMatrixd},
    {"glNewList", PF_glNewList},
    {"glNormal", PF_glNormal},
    {"glOrtho", PF_glOrtho},
    {"glPassThrough", PF_glPassThrough},
    {"glPixelStore", PF_glPixelStoref},
    {"glPixelTransfer", PF_glPixelTransferf},
    {"glPixelZoom", PF_glPixelZoom},
    {"glPointSize", PF_glPointSize},
    {"glPolygonMode", PF_glPolygonMode},
    {"glPolygonOffset", PF_glPolygonOffset},
    {"glPopAttrib", PF_glPopAttrib},
    {"glPopClientAttrib", PF_glPopClientAttrib},
    {"glPopMatrix", PF_glPopMatrix},
    {"glPopName", PF_glPopName},
    {"glPrioritizeTextures", PF_glPrioritizeTextures},
    {"glPushAttrib", PF_glPushAttrib},
    {"glPushClientAttrib", PF_glPushClientAttrib},
    {"glPushMatrix", PF_glPushMatrix},
    {"glPushName", PF_glPushName},
    {"glRasterPos", PF_glRasterPos},
    {"glReadBuffer", PF_glReadBuffer},
    {"glRect", PF_glRectd},
    {"glRotate", PF_glRotated},
    {"glScale", PF_glScaled},
    {"glScissor", PF_glScissor},
    {"glShadeModel", PF_glShadeModel},
    {"glStencilFunc", PF_glStencilFunc},
    {"glStencilMask", PF_glStencilMask},
    {"glStencilOp", PF_glStencilOp},
    {"glTexCoord", PF_glTexCoord},
    {"glTexEnv", PF_glTexEnv},
    {"glTexGen", PF_glTexGen},
    {"glTexParameter", PF_glTexParameter},
    {"glTranslate", PF_glTranslated},
    {"glVertex", PF_glVertex},
    {"glViewport", PF_glViewport},
    {nullptr, nullptr},
};
