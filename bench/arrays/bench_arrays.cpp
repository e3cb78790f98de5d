// 100,000 vertices drawn from Lua through the client-array path (the table copied
// by gl.glVertexPointer, then one gl.glDrawArrays; and the same draw of an array
// already handed over) against the same vertices through gl.glVertex calls between
// gl.glBegin and gl.glEnd. Prints the ratios measured side by side in one run.
//
// Run under a display: scripts/with-xvfb.sh build/bench/bench_arrays
#include <GL/gl.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>

#include "bench_gl.h"

namespace {

const int vertices = 100000;
const int rounds = 7;

}  // namespace

int main() {
    zb::BenchGL gl("arrays");
    if (!gl.ok()) return 1;
    lua_State* L = gl.L;
    lua_pushinteger(L, vertices);
    lua_setglobal(L, "N");
    const char* chunk =
        "verts = {}\n"
        "for i = 1, N do verts[i] = {(i % 317) / 317 * 2 - 1, (i % 251) / 251 * 2 - 1, 0} end\n"
        "function immediate()\n"
        "  gl.glBegin(gl.GL_POINTS)\n"
        "  for i = 1, N do local v = verts[i] gl.glVertex(v[1], v[2], v[3]) end\n"
        "  gl.glEnd()\n"
        "end\n"
        "function copied()\n"
        "  gl.glVertexPointer(verts)\n"
        "  gl.glDrawArrays(gl.GL_POINTS, 0, N)\n"
        "end\n"
        "function kept()\n"
        "  gl.glDrawArrays(gl.GL_POINTS, 0, N)\n"
        "end\n"
        "gl.glEnableClientState(gl.GL_VERTEX_ARRAY)\n";
    if (!zb::runChunk(L, chunk)) return 1;

    // Interleaved rounds; the best of each, so a stray pause hurts none.
    double ti = 1e30, tc = 1e30, tk = 1e30;
    for (int r = 0; r < rounds; ++r) {
        ti = std::min(ti, zb::timeLua(L, "immediate"));
        tc = std::min(tc, zb::timeLua(L, "copied"));
        tk = std::min(tk, zb::timeLua(L, "kept"));
    }
    if (glGetError() != GL_NO_ERROR) {
        std::fprintf(stderr, "OpenGL reported an error during the runs\n");
        return 1;
    }
    std::printf("arrays: %d vertices, best of %d rounds\n", vertices, rounds);
    std::printf("  gl.glVertex calls                     %8.3f ms\n", ti * 1e3);
    std::printf("  gl.glVertexPointer(table) + draw      %8.3f ms\n", tc * 1e3);
    std::printf("  draw of the array already handed over %8.3f ms\n", tk * 1e3);
    std::printf("ratio time(gl.glVertex) / time(table copy + draw) = %.2f\n", ti / tc);
    std::printf("ratio time(gl.glVertex) / time(draw of kept array) = %.2f\n", ti / tk);
    return 0;
}
