// Reading OBJ and MTL text into an ObjFile: parsing, checking, repairing normals, edges,
// planes and bounds. No OpenGL here; drawing is in objfile_render.cpp.
#include "lib/objfile.h"

#include "base/filebuffer.h"

#include <cassert>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

// Line syntax shared by both formats. A keyword ends at the first blank (space, tab or
// NUL); tokens end at a blank, CR, LF or NUL.
enum : unsigned char { Blank = 1, LineEnd = 2 };
struct CharClasses {
    unsigned char of[256];
    constexpr CharClasses() : of() {
        of[unsigned(' ')] = of[unsigned('\t')] = Blank;
        // NUL counts as a line end, so the scanning loops below stop at the end of the text
        // without comparing against a length. Bytes not set here stay 0 and belong to tokens.
        of[unsigned('\r')] = of[unsigned('\n')] = of[0] = LineEnd;
    }
};
constexpr CharClasses classes;
// The cast matters where char is signed: a byte above 127, as in a UTF-8 name, would otherwise
// index the table with a negative number.
inline unsigned char classOf(char c) { return classes.of[static_cast<unsigned char>(c)]; }
inline bool isBlank(char c) { return classOf(c) == Blank; }
inline bool isLineEnd(char c) { return classOf(c) == LineEnd; }
inline bool isTokenEnd(char c) { return classOf(c) != 0; }

const int maxToken = 255;     // longer tokens are cut
const int maxFaceToken = 31;  // face corners are cut shorter

const char* skipKeyword(const char* p) {
    while (*p && !isBlank(*p)) ++p;
    return p;
}

// CR, LF and NUL are not blanks, so skipping never leaves the current line; readers rely on this
// to notice that a line has run out of values.
const char* skipBlanks(const char* p) {
    while (isBlank(*p)) ++p;
    return p;
}

// To the end of the line and past the whole run of CR and LF after it.
const char* nextLine(const char* p) {
    while (!isLineEnd(*p)) ++p;
    while (*p == '\r' || *p == '\n') ++p;
    // Empty lines are swallowed too. At the final NUL neither loop moves, so the caller's main
    // loop sees the NUL and ends.
    return p;
}

// One token from p: its start and cut length; returns the position after the whole token.
const char* takeToken(const char* p, const char** start, int* len) {
    *start = p;
    while (!isTokenEnd(*p)) ++p;
    long n = p - *start;
    *len = n > maxToken ? maxToken : static_cast<int>(n);
    // Returning the end of the uncut token keeps the cut-off tail from being read as another
    // value.
    return p;
}

// atof of a token, without copying it for the common plain decimal forms. A decimal with
// at most 19 significant digits whose value fits 53 bits and whose power of ten is within
// 10^22 converts exactly (one rounding, as strtod does); everything else goes to strtod.
const double pow10Table[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The copy exists because atof needs a NUL right after the token. `len` must not exceed maxToken,
// which takeToken ensures.
double slowFloat(const char* s, int len) {
    char buf[maxToken + 1];
    std::memcpy(buf, s, static_cast<size_t>(len));
    buf[len] = '\0';
    return std::atof(buf);
}

// strtod follows the locale's decimal separator while the fast path accepts only '.'. Checking
// once per text keeps both paths in agreement: under a comma locale every number goes through
// atof.
bool pointIsDecimalSeparator() {
    const char* dp = std::localeconv()->decimal_point;
    return dp && dp[0] == '.' && dp[1] == '\0';
}

float tokenFloat(const char* s, int len, bool fast) {
    if (!fast) return static_cast<float>(slowFloat(s, len));
    const char* p = s;
    const char* end = s + len;
    bool neg = false;
    if (p < end && (*p == '+' || *p == '-')) neg = *p++ == '-';
    uint64_t m = 0;
    int digits = 0, scale = 0;
    bool any = false;
    while (p < end && *p == '0') {
        ++p;
        any = true;
    }
    while (p < end && *p >= '0' && *p <= '9') {
        if (++digits > 19) return static_cast<float>(slowFloat(s, len));
        m = m * 10 + static_cast<unsigned>(*p++ - '0');
        any = true;
    }
    if (p < end && *p == '.') {
        ++p;
        if (digits == 0)
            while (p < end && *p == '0') {
                ++p;
                --scale;
                any = true;
            }
        while (p < end && *p >= '0' && *p <= '9') {
            if (++digits > 19) return static_cast<float>(slowFloat(s, len));
            m = m * 10 + static_cast<unsigned>(*p++ - '0');
            --scale;
            any = true;
        }
    }
    if (!any) return static_cast<float>(slowFloat(s, len));
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool eneg = false;
        if (p < end && (*p == '+' || *p == '-')) eneg = *p++ == '-';
        if (p >= end || *p < '0' || *p > '9') return static_cast<float>(slowFloat(s, len));
        int e = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            if (e > 10000) return static_cast<float>(slowFloat(s, len));
            e = e * 10 + (*p++ - '0');
        }
        scale += eneg ? -e : e;
    }
    if (p != end) return static_cast<float>(slowFloat(s, len));
    double d;
    if (m == 0) {
        d = 0.0;
    } else {
        if (m > (uint64_t(1) << 53) || scale < -22 || scale > 22)
            return static_cast<float>(slowFloat(s, len));
        d = static_cast<double>(m);
        d = scale < 0 ? d / pow10Table[-scale] : d * pow10Table[scale];
    }
    return static_cast<float>(neg ? -d : d);
}

// `end` is the NUL that ends the text; the helpers never pass it.
const char* readString(const char* pos, const char* end, std::string& out) {
    // Takes one token only: a name containing a blank is cut there and the rest of the line is
    // dropped. If no token is left on the line, `out` becomes empty.
    pos = skipBlanks(skipKeyword(pos));
    const char* start;
    int len;
    pos = takeToken(pos, &start, &len);
    out.assign(start, static_cast<size_t>(len));
    pos = nextLine(pos);
    assert(pos <= end);
    return pos;
}

// Values not found on the line keep what the caller preset.
const char* readFloats(const char* pos, const char* end, float* values, int n, bool fast) {
    pos = skipKeyword(pos);
    for (int i = 0; i < n; ++i) {
        pos = skipBlanks(pos);
        const char* start;
        int len;
        pos = takeToken(pos, &start, &len);
        // An empty token means the line has ended. Values beyond `n`, such as a fourth number on a
        // "v" line, are skipped by nextLine below.
        if (len == 0) break;
        values[i] = tokenFloat(start, len, fast);
    }
    pos = nextLine(pos);
    assert(pos <= end);
    return pos;
}

// The "%d" conversion of sscanf on a face token within [p, end): leading white space, a
// sign, at least one digit. It reads the token in place: the white space that can occur
// inside a token is only VT and FF, and every character that ends a token ends the
// number too. Values beyond 32 bits saturate (sscanf leaves them undefined), one short
// of INT_MIN so that making the index 0-based cannot overflow.
bool scanInt(const char** pp, const char* end, int32_t* out) {
    // Works on a copy of the position: on failure neither `*pp` nor `*out` changes, so the
    // caller's preset value survives.
    const char* p = *pp;
    while (p < end && (*p == '\v' || *p == '\f')) ++p;
    bool neg = false;
    if (p < end && (*p == '+' || *p == '-')) neg = *p++ == '-';
    if (p >= end || *p < '0' || *p > '9') return false;
    int64_t v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // Once past INT32_MAX the value stops growing but its digits are still consumed. The
        // largest value reached is about ten times INT32_MAX, well within 64 bits.
        if (v <= INT32_MAX) v = v * 10 + (*p - '0');
        ++p;
    }
    if (v > INT32_MAX) v = INT32_MAX;
    *out = static_cast<int32_t>(neg ? -v : v);
    *pp = p;
    return true;
}

// One face corner "%d/%d/%d": v, then v and vt, then all three; fields not read stay.
// Returns where the scan stopped, never past the token's end.
const char* scanCorner(const char* p, const char* end, triIndex_t* c) {
    // "7/2/5" fills all three fields and "7" only v. "7//5" also gives only v: the scan for vt
    // fails on the second slash, so vn is never reached.
    if (!scanInt(&p, end, &c->v)) return p;
    if (p >= end || *p != '/') return p;
    ++p;
    if (!scanInt(&p, end, &c->vt)) return p;
    if (p >= end || *p != '/') return p;
    ++p;
    scanInt(&p, end, &c->vn);
    return p;
}

// The whole file, NUL-terminated, released on every return.
struct TextFile : FileBuffer {
    TextFile() {}
    ~TextFile() { unload(); }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
};

}  // namespace

ObjFileMaterial::ObjFileMaterial() : Ka{0, 0, 0}, Kd{0, 0, 0}, Ks{0, 0, 0}, illum(0), Ns(1.0f) {}

ObjFileSource::~ObjFileSource() {}

// Passes itself on, so textures named in the MTL file are loaded through the same source that was
// asked for the file.
bool ObjFileSource::materialFile(ObjFile& obj, const char* path) {
    return obj.readMaterialFile(path, *this);
}

ObjFileSource& ObjFileSource::standard() {
    static ObjFileSource src;
    return src;
}

ObjFile::ObjFile() : radius(0), compileDeferred(false) { reset(); }

// unload() deletes the display list if there is one, so a compiled model needs its OpenGL context
// to be current when it is destroyed.
ObjFile::~ObjFile() { unload(); }

// Overwrites displayList and indexArrayBuffer without releasing them, so unload() frees both
// first. The constructor calls this directly because unload() would read members that have no
// value yet.
void ObjFile::reset() {
    flags = 0;
    displayList = 0;
    indexArrayBuffer = nullptr;
    compileDeferred = false;
    // The box starts inside out so that the first vertex sets both corners; a model without
    // vertices keeps min above max.
    bboxMin = _vec<3, float>(fInf, fInf, fInf);
    bboxMax = _vec<3, float>(-fInf, -fInf, -fInf);
    std::memset(path, 0, sizeof path);
}

bool ObjFile::loadMaterialFile(const char* fn) {
    return readMaterialFile(fn, ObjFileSource::standard());
}

bool ObjFile::readMaterialFile(const char* fn, ObjFileSource& src) {
    TextFile file;
    if (!fn || !file.load(fn)) {
        std::printf("unable to open the file %s\n", fn ? fn : "(null)");
        return false;
    }
    return parseMaterials(file.data, file.length, src);
}

bool ObjFile::parseMaterials(const char* text, int length, ObjFileSource& src) {
    const char* end = text + length;
    const bool fast = pointIsDecimalSeparator();
    const char* p = text;
    for (;;) {
        ObjFileMaterial* last = materials.empty() ? nullptr : materials.back().get();
        char c = *p;
        if (c == '\0') return true;
        if (c == '\r' || c == '\n') {
            ++p;
        } else if (c == '#') {
            p = nextLine(p);
        } else if (std::strncmp(p, "newmtl", 6) == 0) {
            std::unique_ptr<ObjFileMaterial> m(new ObjFileMaterial);
            p = readString(p, end, m->name);
            materials.push_back(std::move(m));
        } else if (c == 'K' && (p[1] == 'a' || p[1] == 'd' || p[1] == 's')) {
            if (!last) {
                p = nextLine(p);
            } else {
                float* colour = p[1] == 'a' ? last->Ka : p[1] == 'd' ? last->Kd : last->Ks;
                p = readFloats(p, end, colour, 3, fast);
            }
        } else if (std::strncmp(p, "illum", 5) == 0) {
            if (!last) {
                p = nextLine(p);
            } else {
                const char* start;
                int len;
                const char* q = takeToken(skipBlanks(skipKeyword(p)), &start, &len);
                if (len > 0) {
                    char buf[maxToken + 1];
                    std::memcpy(buf, start, static_cast<size_t>(len));
                    buf[len] = '\0';
                    // atoi, with values beyond int clamped instead of undefined
                    long v = std::strtol(buf, nullptr, 10);
                    last->illum = v > INT_MAX   ? INT_MAX
                                  : v < INT_MIN ? INT_MIN
                                                : static_cast<int>(v);
                }
                p = nextLine(q);
            }
        } else if (c == 'N' && p[1] == 's') {
            if (last)
                p = readFloats(p, end, &last->Ns, 1, fast);
            else
                p = nextLine(p);
        } else if (std::strncmp(p, "map_Kd", 6) == 0) {
            if (!last) {
                std::puts("found a map_Kd without any materials present");
                p = nextLine(p);
            } else {
                p = readString(p, end, last->map_Kd);
                if (!src.texture(*last))
                    std::printf("unable to load requested material %s\n", last->map_Kd.c_str());
            }
        } else {
            std::printf("mtl file unknown char: %c\n", c);
            return false;
        }
    }
}

bool ObjFile::read(const char* fn, uint32_t loadFlags, ObjFileSource& src) {
    // Emptied before the file is opened, so a failed open leaves an empty model rather than the
    // previous one.
    unload();
    TextFile file;
    if (!fn || !file.load(fn)) {
        std::printf("unable to open the file %s\n", fn ? fn : "(null)");
        return false;
    }
    return parse(file.data, file.length, loadFlags, src);
}

bool ObjFile::parse(const char* text, int length, uint32_t loadFlags, ObjFileSource& src) {
    unload();
    const char* end = text + length;
    const bool fast = pointIsDecimalSeparator();
    flags = loadFlags | HasTexcoords | HasNormals;
    int32_t material = -1;

    std::vector<triIndex_t> face;
    std::string name;
    const char* p = text;
    for (;;) {
        char c = *p;
        if (c == '\0') break;
        if (c == '\r' || c == '\n') {
            while (*p == '\r' || *p == '\n') ++p;
        } else if (c == '#') {
            p = nextLine(p);
        } else if (c == 'v' && p[1] == 't') {
            float t[2] = {0, 0};
            p = readFloats(p, end, t, 2, fast);
            texcoords.push_back(_vec<2, float>(t[0], t[1]));
        } else if (c == 'v' && p[1] == 'n') {
            float n[3] = {0, 0, 0};
            p = readFloats(p, end, n, 3, fast);
            normals.push_back(_vec<3, float>(n[0], n[1], n[2]));
        } else if (c == 'v') {
            _vec<3, float> v(0, 0, 0);
            p = readFloats(p, end, v.e, 3, fast);
            for (int i = 0; i < 3; ++i) {
                if (v[i] < bboxMin[i]) bboxMin[i] = v[i];
                if (v[i] > bboxMax[i]) bboxMax[i] = v[i];
            }
            vertices.push_back(v);
        } else if (c == 'f') {
            face.clear();
            p = readFaceCorners(p, end, face);
            addFaceTriangles(face, material);
        } else if (std::strncmp(p, "mtllib", 6) == 0) {
            p = readString(p, end, name);
            src.materialFile(*this, name.c_str());
        } else if (c == 'g' || c == 'o' || c == 's') {
            p = nextLine(p);
        } else if (std::strncmp(p, "usemtl", 6) == 0) {
            p = readString(p, end, name);
            material = -1;
            for (size_t i = 0; i < materials.size(); ++i) {
                if (materials[i]->name == name) {
                    material = static_cast<int32_t>(i);
                    break;
                }
            }
        } else {
            std::printf("got unhandled char %c %d at index %d of size %d\n", c,
                        static_cast<unsigned char>(c), static_cast<int>(p - text), length);
            break;
        }
    }

    if (!checkIndices()) return false;
    if (!(flags & HasTexcoords)) texcoords.clear();

    if ((flags & (RegenNormals | HasNormals)) != HasNormals) generateNormals();
    if (loadFlags & BuildEdges) buildEdges();
    computePlanes();
    if (vertices.empty()) return false;
    computeRadius();
    return true;
}

// The corners of the face after the keyword at p, 0-based, into face; a corner without a
// texture coordinate or normal clears the model's flag for it. Returns the next line.
const char* ObjFile::readFaceCorners(const char* p, const char* end, std::vector<triIndex_t>& face) {
    p = skipKeyword(p);
    for (;;) {
        p = skipBlanks(p);
        if (isLineEnd(*p)) break;
        triIndex_t corner = {-1, -1, -1};
        const char* stop = scanCorner(p, end - p > maxFaceToken ? p + maxFaceToken : end, &corner);
        // the scan stops inside the token or at its end
        for (p = stop; !isTokenEnd(*p);) ++p;
        if (corner.v == -1) break;
        if (corner.vt == -1) {
            corner.vt = 1;
            flags &= ~uint32_t(HasTexcoords);
        }
        if (corner.vn == -1) {
            corner.vn = 1;
            flags &= ~uint32_t(HasNormals);
        }
        --corner.v;
        --corner.vt;
        --corner.vn;
        face.push_back(corner);
    }
    return nextLine(p);
}

void ObjFile::addFaceTriangles(const std::vector<triIndex_t>& face, int32_t material) {
    int n = static_cast<int>(face.size());
    if (n < 3) {
        std::printf("found a face with only %d vertices!\n", n);
        return;
    }
    // Alternating from both ends keeps every triangle's winding and avoids the long slivers
    // of a fan.
    tri_t t;
    t.plane[0] = t.plane[1] = t.plane[2] = t.plane[3] = 0;
    t.material = material;
    int lo = 1, hi = n - 1;
    for (bool even = true; lo != hi; even = !even) {
        if (even) {
            t.corners[0] = face[lo - 1];
            t.corners[1] = face[lo];
            t.corners[2] = face[hi];
            ++lo;
        } else {
            t.corners[0] = face[hi - 1];
            t.corners[1] = face[hi];
            t.corners[2] = face[lo - 1];
            --hi;
        }
        tris.push_back(t);
    }
}

// The texture coordinates and normals the corners point at; false (and the model
// unloaded) for a vertex index out of range, while a bad texture coordinate or normal only
// drops that attribute.
bool ObjFile::checkIndices() {
    if (texcoords.empty()) flags &= ~uint32_t(HasTexcoords);
    if (normals.empty()) flags &= ~uint32_t(HasNormals);
    const int32_t nv = static_cast<int32_t>(vertices.size());
    const int32_t nt = static_cast<int32_t>(texcoords.size());
    const int32_t nn = static_cast<int32_t>(normals.size());
    for (size_t i = 0; i < tris.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const triIndex_t& c = tris[i].corners[k];
            if (c.v < 0 || c.v >= nv) {
                std::printf("found an out of bounds vertex at tri %d point %d with index %d, max %d\n",
                            static_cast<int>(i), k, c.v, nv);
                unload();
                return false;
            }
            if ((flags & HasTexcoords) && (c.vt < 0 || c.vt >= nt)) {
                std::printf("found an out of bounds texcoord index %d, max %d\n", c.vt, nt);
                flags &= ~uint32_t(HasTexcoords);
            }
            if ((flags & HasNormals) && (c.vn < 0 || c.vn >= nn)) {
                std::printf("found an out of bounds normal index %d, max %d\n", c.vn, nn);
                flags &= ~uint32_t(HasNormals);
            }
        }
    }
    return true;
}

// Smooth normals, one a vertex, from the faces around it.
void ObjFile::generateNormals() {
    std::puts("found no/invaild normals - generating...");
    normals.assign(vertices.size(), _vec<3, float>(0, 0, 0));
    for (tri_t& t : tris) {
        for (triIndex_t& c : t.corners) c.vn = c.v;
        _vec<3, float> n = vec3unitNormal(vertices[t.corners[0].v], vertices[t.corners[1].v],
                                          vertices[t.corners[2].v]);
        for (const triIndex_t& c : t.corners) {
            normals[c.v] += n;
        }
    }
    for (_vec<3, float>& n : normals) n = vec3unit(n);
    std::puts("done generating normals.");
    flags |= HasNormals;
}

void ObjFile::computePlanes() {
    for (tri_t& t : tris) {
        const _vec<3, float>& p0 = vertices[t.corners[0].v];
        _vec<3, float> n = vec3unitNormal(p0, vertices[t.corners[1].v], vertices[t.corners[2].v]);
        t.plane[0] = n[0];
        t.plane[1] = n[1];
        t.plane[2] = n[2];
        t.plane[3] = -n.dot(p0);
    }
}

// The radius of the sphere about the origin that holds every vertex.
void ObjFile::computeRadius() {
    float r2 = 0;
    for (const _vec<3, float>& v : vertices) {
        float l2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (l2 > r2) r2 = l2;
    }
    radius = std::sqrt(r2);
}

// Every pair of triangles is compared, so a progress line appears every ten seconds of
// processor time.
void ObjFile::buildEdges() {
    std::puts("generating edges...");
    const clock_t start = std::clock();
    long lastShown = 0;
    const int count = static_cast<int>(tris.size());
    for (int i = 0; i < count; ++i) {
        // Ten seconds correspond to 10000000 ticks at POSIX's one million clock ticks per second.
        long shown = static_cast<long>((std::clock() - start) / 10000000);
        if (shown != lastShown) {
            lastShown = shown;
            // The 64-bit product keeps 100 * i from overflowing int beyond about 21 million
            // triangles.
            std::printf(" %d of %d (%d%%) done \n", i, count,
                        static_cast<int>(int64_t(100) * i / count));
        }
        const triIndex_t* a = tris[i].corners;
        // Starting after `i` visits each pair once and keeps triA below triB.
        for (int j = i + 1; j < count; ++j) {
            const triIndex_t* b = tris[j].corners;
            bool found = false;
            for (int l = 0; l < 3 && !found; ++l) {
                for (int m = 0; m < 3; ++m) {
                    // Matches when a's edge ends where b's begins and the reverse. The quad halves
                    // (0, 1, 3) and (2, 3, 1) share 1-3: a walks 1 to 3 as its edge 1, b walks 3
                    // to 1 as its edge 1. Edges walked in the same direction don't match, nor do
                    // equal positions stored under different vertex indices.
                    if (a[(l + 1) % 3].v == b[m].v && a[l].v == b[(m + 1) % 3].v) {
                        edges.push_back(edge_t{i, j, l, m});
                        // Also ends the loop over `l`, so a pair of triangles yields at most one
                        // edge. An edge used by more than two triangles gets one entry for each
                        // matching pair.
                        found = true;
                        break;
                    }
                }
            }
        }
    }
    std::puts("done generating edges.");
}
