// The cost of gl.glVertex(x, y, z) from Lua against its two unavoidable parts:
// a Lua call of a C function that reads three numbers, and the OpenGL call
// itself made from C. Prints time(binding) / (time(no-op Lua call) + time(C call)).
//
// Run under a display: scripts/with-xvfb.sh build/bench/bench_gl_calls
#include <GL/gl.h>
#include <lua.hpp>

#include <cstdio>
#include <vector>

#include "bench_gl.h"
#include "goal.h"
#include "stats.h"

namespace {

const int calls = 1000000;
const int rounds = 7;

int noop3(lua_State* L) {
    volatile double sink = lua_tonumber(L, 1) + lua_tonumber(L, 2) + lua_tonumber(L, 3);
    (void)sink;
    return 0;
}

double timeC() {
    double t0 = zb::seconds();
    glBegin(GL_POINTS);
    for (int i = 1; i <= calls; ++i) {
        double x = i * 1e-7;
        glVertex3d(x, 0.5, 0.25);
    }
    glEnd();
    glFinish();
    return zb::seconds() - t0;
}

}  // namespace

int main() {
    zb::BenchGL gl("gl_calls");
    if (!gl.ok()) return 1;
    lua_State* L = gl.L;
    // The no-op sits in a table of its own, so both loops pay the same
    // global and field lookups per call.
    lua_newtable(L);
    lua_pushcfunction(L, noop3);
    lua_setfield(L, -2, "noop");
    lua_setglobal(L, "bench");
    const char* chunk =
        "function binding(n)\n"
        "  gl.glBegin(gl.GL_POINTS)\n"
        "  for i = 1, n do gl.glVertex(i * 1e-7, 0.5, 0.25) end\n"
        "  gl.glEnd()\n"
        "end\n"
        "function noop(n)\n"
        "  for i = 1, n do bench.noop(i * 1e-7, 0.5, 0.25) end\n"
        "end\n";
    if (!zb::runChunk(L, chunk)) return 1;

    // Interleaved rounds; the medians of the times and of the rounds' own ratios, as the
    // other benchmarks read theirs.
    std::vector<double> vb, vn, vc, ratio;
    for (int r = 0; r < rounds; ++r) {
        vb.push_back(zb::timeLua(L, "binding", {calls}));
        vn.push_back(zb::timeLua(L, "noop", {calls}));
        vc.push_back(timeC());
        ratio.push_back(vb.back() / (vn.back() + vc.back()));
    }
    const double tb = zb::median(vb), tn = zb::median(vn), tc = zb::median(vc);
    const double r = zb::median(ratio);
    std::printf("gl_calls: %d calls, median of %d rounds\n", calls, rounds);
    std::printf("  gl.glVertex from Lua  %7.2f ns/call\n", tb * 1e9 / calls);
    std::printf("  no-op C call from Lua %7.2f ns/call\n", tn * 1e9 / calls);
    std::printf("  glVertex3d from C     %7.2f ns/call\n", tc * 1e9 / calls);
    std::printf(
        "overhead ratio time(binding) / (time(no-op) + time(C)) = %.3f (median of the "
        "rounds' ratios)\n",
        r);
    zb::goal("gl_calls_binding_over_noop_plus_c", r, zb::Bound::atMost, 1.15);
    return 0;
}
