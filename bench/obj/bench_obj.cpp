// Loading a large OBJ model without OpenGL (read, parse, triangles, normals, planes, bounds)
// against tinyobjloader on the same file in the same run. Prints the time ratio.
#include <tiny_obj_loader.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../common/goal.h"
#include "lib/objfile.h"

namespace {

// A wavy height field of n x n vertices with texture coordinates and unit normals; every
// corner uses one index for all three. Written as triangles, or as quads.
bool writeModel(const std::string& path, int n, bool quads) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "# generated height field %d x %d\n", n, n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // Maps 0 ... n - 1 onto -2 ... 2: with n = 720, index 0 gives -2 and 719 gives 2. The
            // divisor is why n must be at least 2.
            double x = i * 4.0 / (n - 1) - 2, z = j * 4.0 / (n - 1) - 2;
            std::fprintf(f, "v %.6f %.6f %.6f\n", x, 0.25 * std::sin(3 * x) * std::cos(2 * z), z);
        }
    }
    // Same row order as the vertices, so that one index selects the matching position, texture
    // coordinate and normal.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            std::fprintf(f, "vt %.6f %.6f\n", i / double(n - 1), j / double(n - 1));
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            double x = i * 4.0 / (n - 1) - 2, z = j * 4.0 / (n - 1) - 2;
            // The slopes of the height 0.25 sin(3x) cos(2z) along x and z. The normal is (-dx, 1,
            // -dz) over its length, which is at least 1, so the division cannot fail.
            double dx = 0.75 * std::cos(3 * x) * std::cos(2 * z);
            double dz = -0.5 * std::sin(3 * x) * std::sin(2 * z);
            double l = std::sqrt(dx * dx + 1 + dz * dz);
            std::fprintf(f, "vn %.6f %.6f %.6f\n", -dx / l, 1 / l, -dz / l);
        }
    }
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            // OBJ indices start at 1. With n = 3 the first cell has a = 1, b = 2, c = 5, d = 4.
            // The order a, d, c, b turns so that the face points up, as the normals do.
            int a = j * n + i + 1, b = a + 1, c = a + n + 1, d = a + n;
            if (quads) {
                std::fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, d, d, d, c, c,
                             c, b, b, b);
            } else {
                std::fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, d, d, d, c, c, c);
                // The second half of the cell shares the diagonal a-c and keeps the same winding.
                std::fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, c, c, c, b, b, b);
            }
        }
    }
    // Closing writes out what is still buffered, so a failure of that last write also returns
    // false.
    return std::fclose(f) == 0;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

struct Result {
    // The times start far above any real run, so that the first measurement replaces them through
    // std::min.
    double ours = 1e30, theirs = 1e30;
    size_t oursTris = 0, theirsTris = 0, oursVerts = 0, theirsVerts = 0;
};

// Best of several alternating runs, so both see the same page cache and machine load.
bool measure(const std::string& path, int runs, Result& r) {
    for (int k = 0; k < runs; ++k) {
        {
            // A new object each run, so that no run reuses the memory of the one before. It is
            // destroyed after t1, which keeps its release out of the time; the other reader's
            // containers are treated alike.
            ObjFile obj;
            auto t0 = std::chrono::steady_clock::now();
            bool ok = obj.read(path.c_str(), 0, ObjFileSource::standard());
            auto t1 = std::chrono::steady_clock::now();
            if (!ok) return false;
            r.ours = std::min(r.ours, seconds(t0, t1));
            r.oursTris = obj.tris.size();
            r.oursVerts = obj.vertices.size();
        }
        {
            tinyobj::attrib_t attrib;
            std::vector<tinyobj::shape_t> shapes;
            std::vector<tinyobj::material_t> materials;
            std::string warn, err;
            auto t0 = std::chrono::steady_clock::now();
            // The final true asks for triangulation, so the quad file also yields triangles that
            // can be counted against ours.
            bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(),
                                       nullptr, true);
            auto t1 = std::chrono::steady_clock::now();
            if (!ok) return false;
            r.theirs = std::min(r.theirs, seconds(t0, t1));
            // Cleared each run because the loop below adds up the shapes. Three indices make a
            // triangle, and three coordinates make a vertex.
            r.theirsTris = 0;
            for (const tinyobj::shape_t& s : shapes) r.theirsTris += s.mesh.indices.size() / 3;
            r.theirsVerts = attrib.vertices.size() / 3;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 720;  // 2 x 719 x 719 = 1,033,922 triangles
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    // atoi gives 0 for text that is not a number, so such an argument ends here too.
    if (n < 2 || runs < 1) {
        std::fprintf(stderr, "usage: bench_obj [grid size >= 2] [runs >= 1]\n");
        return 2;
    }
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char dir[] = "/tmp/bench_obj_XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    int status = 0;
    std::vector<double> ratios;  // triangles, then quads
    for (bool quads : {false, true}) {
        const std::string path = std::string(dir) + (quads ? "/quads.obj" : "/tris.obj");
        if (!writeModel(path, n, quads)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            status = 1;
            break;
        }
        Result r;
        bool ok = measure(path, runs, r);
        // Removed before the result is checked, so that a failed measurement does not leave the
        // file behind and keep rmdir from removing the directory.
        std::remove(path.c_str());
        // A time ratio means something only if both built the same amount of geometry, so
        // differing counts end the run without a ratio for this file.
        if (!ok || r.oursTris != r.theirsTris || r.oursVerts != r.theirsVerts) {
            std::fprintf(stderr, "the readers disagree on %s (%zu/%zu triangles, %zu/%zu vertices)\n",
                         path.c_str(), r.oursTris, r.theirsTris, r.oursVerts, r.theirsVerts);
            status = 1;
            break;
        }
        std::printf("%s faces: %zu vertices, %zu triangles, with texture coordinates and normals\n",
                    quads ? "quad" : "triangle", r.oursVerts, r.oursTris);
        std::printf("  ObjFile::read (no OpenGL)   %8.1f ms (best of %d)\n", r.ours * 1e3, runs);
        std::printf("  tinyobj::LoadObj            %8.1f ms (best of %d)\n", r.theirs * 1e3, runs);
        std::printf("  ratio tinyobjloader / ObjFile: %.2f (above 1: ObjFile is faster)\n",
                    r.theirs / r.ours);
        ratios.push_back(r.theirs / r.ours);
    }
    rmdir(dir);
    // Goal: at least as fast as tinyobjloader on either file.
    if (ratios.size() == 2) {
        zb::goal("obj_load_tinyobj_over_objfile_triangles", ratios[0], zb::Bound::atLeast, 1.0);
        zb::goal("obj_load_tinyobj_over_objfile_quads", ratios[1], zb::Bound::atLeast, 1.0);
    }
    // Nonzero when a file could not be written or read, or when the counts differed; a low ratio
    // does not change it.
    return status;
}
