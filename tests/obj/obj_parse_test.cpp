// The OBJ and MTL reader without a window: parsed arrays and the reports on standard output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "lib/objfile.h"
#include "test_env.h"

namespace {

// Reads MTL files from disk like the standard source but records texture names instead of
// loading them (there is no OpenGL context here).
struct RecordingSource : ObjFileSource {
    std::vector<std::string> textures;
    bool texture(ObjFileMaterial& mat) override {
        textures.push_back(mat.map_Kd);
        return true;
    }
};

// Tests compare the whole captured output, so this text has to match the reader's report byte for
// byte, spelling and final newline included.
const std::string genNormals = "found no/invaild normals - generating...\ndone generating normals.\n";

// Indices count from 0 here, while a face in the text counts from 1: "2/3/4" is {1, 2, 3}.
struct Corner {
    int v, vt, vn;
};

class ObjParse : public ::testing::Test {
protected:
    // "mtllib" names are relative to the working directory, as for a script.
    void SetUp() override { ASSERT_EQ(0, chdir(zt::dataPath("obj").c_str())); }

    // The capture ends before any check runs, because gtest allows one stdout capture at a time
    // and a failure message printed inside it would land in the text under test.
    bool read(const char* name, uint32_t flags = 0) {
        ::testing::internal::CaptureStdout();
        bool ok = obj.read(name, flags, src);
        out = ::testing::internal::GetCapturedStdout();
        return ok;
    }
    // The length goes along with the pointer, so text with a NUL inside reaches the parser at its
    // full size.
    bool parseText(const std::string& text, uint32_t flags = 0) {
        ::testing::internal::CaptureStdout();
        bool ok = obj.parse(text.c_str(), static_cast<int>(text.size()), flags, src);
        out = ::testing::internal::GetCapturedStdout();
        return ok;
    }
    // The size check comes first because the loop indexes obj.tris by the wanted count. A fatal
    // failure leaves only this helper; the calling test goes on.
    void expectTris(const std::vector<std::vector<Corner>>& want) {
        ASSERT_EQ(want.size(), obj.tris.size());
        for (size_t i = 0; i < want.size(); ++i) {
            for (int k = 0; k < 3; ++k) {
                const triIndex_t& c = obj.tris[i].corners[k];
                EXPECT_EQ(want[i][k].v, c.v) << "tri " << i << " corner " << k;
                EXPECT_EQ(want[i][k].vt, c.vt) << "tri " << i << " corner " << k;
                EXPECT_EQ(want[i][k].vn, c.vn) << "tri " << i << " corner " << k;
            }
        }
    }
    void expectVec(const _vec<3, float>& v, float x, float y, float z) {
        EXPECT_EQ(x, v[0]);
        EXPECT_EQ(y, v[1]);
        EXPECT_EQ(z, v[2]);
    }
    // An empty model has an inverted box, minimum at +infinity and maximum at -infinity; one
    // component of each stands for the rest.
    void expectEmpty() {
        EXPECT_TRUE(obj.vertices.empty());
        EXPECT_TRUE(obj.normals.empty());
        EXPECT_TRUE(obj.texcoords.empty());
        EXPECT_TRUE(obj.tris.empty());
        EXPECT_TRUE(obj.materials.empty());
        EXPECT_EQ(0u, obj.flags);
        EXPECT_EQ(std::numeric_limits<float>::infinity(), obj.bboxMin[0]);
        EXPECT_EQ(-std::numeric_limits<float>::infinity(), obj.bboxMax[2]);
    }

    RecordingSource src;
    ObjFile obj;
    std::string out;
};

TEST_F(ObjParse, QuadSplitsIntoTwoTrianglesAndGeneratesNormals) {
    ASSERT_TRUE(read("quad.obj"));
    EXPECT_EQ(genNormals, out);
    // The quad 0 1 2 3 is cut along the diagonal 1-3, and both halves keep its direction. Without
    // texture coordinates the middle index is 0, and a generated normal has the index of its
    // vertex.
    expectTris({{{0, 0, 0}, {1, 0, 1}, {3, 0, 3}}, {{2, 0, 2}, {3, 0, 3}, {1, 0, 1}}});
    EXPECT_EQ(uint32_t(ObjFile::HasNormals), obj.flags);
    EXPECT_TRUE(obj.texcoords.empty());
    ASSERT_EQ(4u, obj.normals.size());
    for (const _vec<3, float>& n : obj.normals) expectVec(n, 0, 0, 1);
    for (const tri_t& t : obj.tris) {
        // The first three numbers are the unit normal, the fourth the offset: a quad in z = 0
        // facing +z gives (0, 0, 1) and 0.
        EXPECT_EQ(0.0f, t.plane[0]);
        EXPECT_EQ(0.0f, t.plane[1]);
        EXPECT_EQ(1.0f, t.plane[2]);
        EXPECT_EQ(0.0f, t.plane[3]);
        EXPECT_EQ(-1, t.material);
    }
    expectVec(obj.bboxMin, 0, 0, 0);
    expectVec(obj.bboxMax, 1, 1, 0);
    EXPECT_FLOAT_EQ(std::sqrt(2.0f), obj.radius);
}

TEST_F(ObjParse, EveryCornerForm) {
    ASSERT_TRUE(read("corners.obj"));
    EXPECT_EQ(genNormals, out);
    // "v" and "v//vn" fill only the vertex, so texture coordinates and normals both fail;
    // generated normals are indexed by vertex.
    expectTris({{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}},
                {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
                {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
                {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}});
    EXPECT_EQ(uint32_t(ObjFile::HasNormals), obj.flags);
    // One corner without a texture index makes the reader drop the coordinates of the whole model,
    // even those of the two faces that have them.
    EXPECT_TRUE(obj.texcoords.empty());
    EXPECT_EQ(4u, obj.normals.size());
}

TEST_F(ObjParse, FullCornersKeepTheFilesNormals) {
    ASSERT_TRUE(read("full.obj"));
    EXPECT_EQ("", out);
    EXPECT_EQ(uint32_t(ObjFile::HasTexcoords | ObjFile::HasNormals), obj.flags);
    expectTris({{{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}, {{2, 2, 2}, {3, 3, 3}, {1, 1, 1}}});
    ASSERT_EQ(4u, obj.normals.size());
    // These tilted normals differ from the (0, 0, 1) that generation gives for the same file in
    // the next test, so they come from the file.
    expectVec(obj.normals[1], 0, 0.6f, 0.8f);
    expectVec(obj.normals[3], 0.6f, 0, 0.8f);
    ASSERT_EQ(4u, obj.texcoords.size());
    EXPECT_EQ(1.0f, obj.texcoords[2][0]);
    EXPECT_EQ(1.0f, obj.texcoords[2][1]);
    EXPECT_EQ(0.0f, obj.texcoords[3][0]);
    EXPECT_EQ(1.0f, obj.texcoords[3][1]);
}

TEST_F(ObjParse, RegenerateFlagReplacesTheFilesNormals) {
    ASSERT_TRUE(read("full.obj", ObjFile::RegenNormals));
    EXPECT_EQ(genNormals, out);
    EXPECT_EQ(uint32_t(ObjFile::RegenNormals | ObjFile::HasTexcoords | ObjFile::HasNormals),
              obj.flags);
    ASSERT_EQ(4u, obj.normals.size());
    for (const _vec<3, float>& n : obj.normals) expectVec(n, 0, 0, 1);
}

TEST_F(ObjParse, DoubleSlashFacesStillGenerateNormals) {
    ASSERT_TRUE(read("slashnormals.obj"));
    EXPECT_EQ(genNormals, out);
    ASSERT_EQ(3u, obj.normals.size());
    for (const _vec<3, float>& n : obj.normals) expectVec(n, 0, 0, 1);  // the file says (0, 0, -1)
}

TEST_F(ObjParse, NormalsOfSharedVerticesAreAveraged) {
    // two faces meeting at a right angle along x; the shared vertices get the mean direction
    ASSERT_TRUE(parseText("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 0 -1\nf 1 2 3\nf 2 1 4\n"));
    EXPECT_EQ(genNormals, out);
    // Face 1 2 3 has the normal (0, 0, 1) and face 2 1 4 has (0, -1, 0). The sum (0, -1, 1) has
    // length sqrt(2), which gives (0, -h, h). Both areas are 1/2, so weighting by area would not
    // change the result.
    const float h = 1 / std::sqrt(2.0f);
    EXPECT_FLOAT_EQ(0, obj.normals[0][0]);
    EXPECT_FLOAT_EQ(-h, obj.normals[0][1]);
    EXPECT_FLOAT_EQ(h, obj.normals[0][2]);
    expectVec(obj.normals[2], 0, 0, 1);
    expectVec(obj.normals[3], 0, -1, 0);
}

TEST_F(ObjParse, PolygonsKeepTheirWinding) {
    ASSERT_TRUE(read("pentagon.obj"));
    EXPECT_EQ(genNormals, out);
    // Triangles are cut from the two ends of the corner list in turn: the pentagon gives (0, 1,
    // 4), (3, 4, 1), then (1, 2, 3), and the hexagon ends with (3, 4, 2). A face of n corners
    // yields n - 2 triangles, here 3 + 4.
    expectTris({{{0, 0, 0}, {1, 0, 1}, {4, 0, 4}},
                {{3, 0, 3}, {4, 0, 4}, {1, 0, 1}},
                {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}},
                {{0, 0, 0}, {1, 0, 1}, {5, 0, 5}},
                {{4, 0, 4}, {5, 0, 5}, {1, 0, 1}},
                {{1, 0, 1}, {2, 0, 2}, {4, 0, 4}},
                {{3, 0, 3}, {4, 0, 4}, {2, 0, 2}}});
    // A triangle cut with its corners in reverse would have -1 here.
    for (const tri_t& t : obj.tris) EXPECT_EQ(1.0f, t.plane[2]);
}

struct BadIndex {
    const char* file;
    const char* report;
};

class ObjBadVertexIndex : public ObjParse, public ::testing::WithParamInterface<BadIndex> {};

// A bad vertex index is fatal, unlike a bad texture or normal index. Its report is the only
// output, so the reader gives up before generating normals.
TEST_P(ObjBadVertexIndex, FailsAndLeavesTheModelEmpty) {
    EXPECT_FALSE(read(GetParam().file));
    EXPECT_EQ(GetParam().report, out);
    expectEmpty();
}

// The report shows the index after 1 was taken off, and "max" is the vertex count: with 3
// vertices, 0 to 2 are valid and 3 is one past the end. The huge index becomes 2147483647 - 1 =
// 2147483646.
INSTANTIATE_TEST_SUITE_P(
    Files, ObjBadVertexIndex,
    ::testing::Values(
        BadIndex{"index_zero.obj",
                 "found an out of bounds vertex at tri 0 point 0 with index -1, max 3\n"},
        BadIndex{"index_high.obj",
                 "found an out of bounds vertex at tri 1 point 2 with index 3, max 3\n"},
        BadIndex{"index_negative.obj",
                 "found an out of bounds vertex at tri 0 point 0 with index -3, max 3\n"},
        // beyond 32 bits an index saturates instead of wrapping to a valid one
        BadIndex{"index_huge.obj",
                 "found an out of bounds vertex at tri 0 point 1 with index 2147483646, max 3\n"}));

// An index of -1 is treated like a token without a number, so it ends the corner list instead of
// failing as out of bounds or counting back from the last vertex.
TEST_F(ObjParse, MinusOneEndsTheFace) {
    ASSERT_TRUE(read("index_minus_one.obj"));
    EXPECT_EQ(genNormals, out);
    expectTris({{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}});
}

TEST_F(ObjParse, FaceOfTwoCornersIsReportedAndSkipped) {
    ASSERT_TRUE(read("face_two.obj"));
    EXPECT_EQ("found a face with only 2 vertices!\n" + genNormals, out);
    expectTris({{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}});
}

TEST_F(ObjParse, PolylineStopsTheParsing) {
    ASSERT_TRUE(read("polyline.obj"));
    // 108 is the code of 'l', and the index is a byte offset into the text. The read still
    // succeeds with what was parsed up to there.
    EXPECT_EQ("got unhandled char l 108 at index 32 of size 54\n" + genNormals, out);
    EXPECT_EQ(3u, obj.vertices.size());
    EXPECT_EQ(1u, obj.tris.size());
}

TEST_F(ObjParse, IndentedLineStopsTheParsing) {
    ASSERT_TRUE(read("indented.obj"));
    EXPECT_EQ("got unhandled char   32 at index 24 of size 34\n" + genNormals, out);
    EXPECT_EQ(3u, obj.vertices.size());
    EXPECT_TRUE(obj.tris.empty());
    ASSERT_EQ(3u, obj.normals.size());
    // Without a face there is nothing to average, and the reader falls back to a unit vector
    // instead of a zero normal.
    expectVec(obj.normals[0], 1, 0, 0);  // used by no triangle
}

TEST_F(ObjParse, VertexWithTwoNumbersHasZeroZ) {
    ASSERT_TRUE(read("vertex_two.obj"));
    expectVec(obj.vertices[0], 1, 2, 0);
    expectVec(obj.bboxMin, 1, 2, 0);
    expectVec(obj.bboxMax, 6, 7, 8);
    // 149 is 36 + 49 + 64, the squared distance of (6, 7, 8) from the origin, so the radius is not
    // measured from the middle of the box.
    EXPECT_FLOAT_EQ(std::sqrt(149.0f), obj.radius);
}

TEST_F(ObjParse, BadTextureCoordinatesAreDropped) {
    ASSERT_TRUE(read("bad_texcoords.obj"));
    // Zero-based again: the fifth coordinate was asked for where 2 exist. Coordinates are
    // optional, so the load succeeds without them.
    EXPECT_EQ("found an out of bounds texcoord index 4, max 2\n" + genNormals, out);
    EXPECT_EQ(uint32_t(ObjFile::HasNormals), obj.flags);
    EXPECT_TRUE(obj.texcoords.empty());
    EXPECT_EQ(3u, obj.normals.size());
}

TEST_F(ObjParse, BadNormalIndexRegeneratesNormals) {
    ASSERT_TRUE(read("bad_normals.obj"));
    EXPECT_EQ("found an out of bounds normal index 6, max 1\n" + genNormals, out);
    EXPECT_EQ(uint32_t(ObjFile::HasTexcoords | ObjFile::HasNormals), obj.flags);
    EXPECT_EQ(3u, obj.texcoords.size());
    ASSERT_EQ(3u, obj.normals.size());
    expectVec(obj.normals[0], 0, 0, 1);
    // The normal indices are rewritten to follow the vertices, which replaces the bad 6, while the
    // texture indices stay.
    expectTris({{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}});
}

TEST_F(ObjParse, CommentsGroupsAndCrLfAreSkipped) {
    ASSERT_TRUE(read("crlf_skipped.obj"));
    EXPECT_EQ(genNormals, out);
    ASSERT_EQ(3u, obj.vertices.size());
    expectVec(obj.vertices[2], 0, 3, 0);
    expectTris({{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}});
}

TEST_F(ObjParse, EdgesOfTwoTriangles) {
    ASSERT_TRUE(read("edges.obj", ObjFile::BuildEdges));
    EXPECT_EQ(genNormals + "generating edges...\ndone generating edges.\n", out);
    // Only the edge shared by both triangles gets a record; border edges do not. edgeA and edgeB
    // number that edge within triA and triB.
    ASSERT_EQ(1u, obj.edges.size());
    EXPECT_EQ(0, obj.edges[0].triA);
    EXPECT_EQ(1, obj.edges[0].triB);
    EXPECT_EQ(1, obj.edges[0].edgeA);
    EXPECT_EQ(0, obj.edges[0].edgeB);
}

TEST_F(ObjParse, NoEdgesUnlessAsked) {
    ASSERT_TRUE(read("edges.obj"));
    EXPECT_TRUE(obj.edges.empty());
}

TEST_F(ObjParse, FileWithoutVerticesFails) {
    for (const char* name : {"novertices.obj", "empty.obj"}) {
        EXPECT_FALSE(read(name)) << name;
        // The normals' report shows that this failure is noticed after the generating step, unlike
        // a bad vertex index.
        EXPECT_EQ(genNormals, out) << name;
        EXPECT_TRUE(obj.vertices.empty());
    }
}

TEST_F(ObjParse, UnreadableFiles) {
    const std::string dir = zt::dataPath("obj");
    // A directory is a case of its own, since on POSIX systems fopen can open one for reading and
    // only the read itself fails.
    for (std::string name : {std::string("nosuch.obj"), dir, dir + "/"}) {
        EXPECT_FALSE(read(name.c_str())) << name;
        EXPECT_EQ("unable to open the file " + name + "\n", out);
        expectEmpty();
    }
}

TEST_F(ObjParse, ReadingAgainReplacesTheModel) {
    ASSERT_TRUE(read("materials.obj"));
    ASSERT_TRUE(read("quad.obj"));
    EXPECT_EQ(4u, obj.vertices.size());
    EXPECT_EQ(2u, obj.tris.size());
    EXPECT_TRUE(obj.materials.empty());
}

TEST_F(ObjParse, MaterialsAndUsemtl) {
    ASSERT_TRUE(read("materials.obj"));
    EXPECT_EQ(genNormals, out);
    ASSERT_EQ(3u, obj.materials.size());
    const ObjFileMaterial& red = *obj.materials[0];
    const ObjFileMaterial& blue = *obj.materials[1];
    EXPECT_EQ("red", red.name);
    EXPECT_EQ(0.1f, red.Ka[0]);
    EXPECT_EQ(0.2f, red.Ka[1]);
    EXPECT_EQ(0.3f, red.Ka[2]);
    EXPECT_EQ(1.0f, red.Kd[0]);
    EXPECT_EQ(0.0f, red.Kd[1]);
    EXPECT_EQ(0.5f, red.Ks[1]);
    EXPECT_EQ(0.0f, red.Ks[2]);  // not on the line
    EXPECT_EQ(2, red.illum);
    EXPECT_EQ(10.0f, red.Ns);
    EXPECT_EQ("blue", blue.name);
    EXPECT_EQ(1.0f, blue.Kd[2]);
    EXPECT_EQ(0, blue.illum);  // "illum" without a value
    EXPECT_EQ(1.0f, blue.Ns);
    EXPECT_EQ("", blue.map_Kd);
    // The file defines "red" twice. The second stays as a material of its own, but a lookup by
    // name stops at the first, so no triangle here has material 2.
    EXPECT_EQ("red", obj.materials[2]->name);
    EXPECT_EQ(1.0f, obj.materials[2]->Kd[1]);
    ASSERT_EQ(5u, obj.tris.size());
    const int want[] = {-1, 0, 1, -1, 0};  // the first of two equal names is taken
    for (int i = 0; i < 5; ++i) EXPECT_EQ(want[i], obj.tris[i].material) << i;
    EXPECT_TRUE(src.textures.empty());
}

TEST_F(ObjParse, MissingMaterialFileLeavesAUsableModel) {
    ASSERT_TRUE(read("missing_mtl.obj"));
    // The material file is read while the model is being parsed, so its report precedes the one
    // for the normals.
    EXPECT_EQ("unable to open the file nosuch.mtl\n" + genNormals, out);
    EXPECT_TRUE(obj.materials.empty());
    ASSERT_EQ(1u, obj.tris.size());
    EXPECT_EQ(-1, obj.tris[0].material);
}

TEST_F(ObjParse, UnknownMaterialKeywordEndsTheMaterialFile) {
    ASSERT_TRUE(read("dissolve.obj"));
    EXPECT_EQ("mtl file unknown char: d\n" + genNormals, out);
    ASSERT_EQ(1u, obj.materials.size());
    EXPECT_EQ("first", obj.materials[0]->name);
    EXPECT_EQ(1.0f, obj.materials[0]->Kd[2]);
    EXPECT_EQ(-1, obj.tris[0].material);
}

TEST_F(ObjParse, MaterialFileResults) {
    // Result and count are independent: dissolve.mtl fails yet keeps 1 material, and
    // mapkd_first.mtl succeeds although one of its lines is reported.
    struct Case {
        const char* file;
        bool ok;
        const char* report;
        size_t materials;
    } cases[] = {
        {"materials.mtl", true, "", 3},
        {"dissolve.mtl", false, "mtl file unknown char: d\n", 1},
        {"mapkd_first.mtl", true, "found a map_Kd without any materials present\n", 1},
        {"textured.mtl", true, "", 3},
        {"nosuch.mtl", false, "unable to open the file nosuch.mtl\n", 0},
    };
    for (const Case& c : cases) {
        ObjFile m;
        ::testing::internal::CaptureStdout();
        bool ok = m.readMaterialFile(c.file, src);
        out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.ok, ok) << c.file;
        EXPECT_EQ(c.report, out) << c.file;
        EXPECT_EQ(c.materials, m.materials.size()) << c.file;
    }
    // src is shared by all the cases, and only textured.mtl adds to it: a map_Kd without a
    // material never reaches the source.
    EXPECT_EQ((std::vector<std::string>{"yellow.ppm", "nosuch.ppm"}), src.textures);
}

TEST_F(ObjParse, FailedTextureIsReported) {
    struct Failing : ObjFileSource {
        bool texture(ObjFileMaterial&) override { return false; }
    } failing;
    ObjFile m;
    ::testing::internal::CaptureStdout();
    // A texture that fails costs a report and nothing more: reading goes on to the next material,
    // and map_Kd keeps the name.
    EXPECT_TRUE(m.readMaterialFile("textured.mtl", failing));
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        "unable to load requested material yellow.ppm\n"
        "unable to load requested material nosuch.ppm\n",
        out);
    EXPECT_EQ("nosuch.ppm", m.materials[2]->map_Kd);
}

// Numbers convert as atof does, whatever their form; a line's missing values keep 0.
TEST_F(ObjParse, NumbersReadAsAtof) {
    // Among the forms are trailing junk ("1.5x" is 1.5), hexadecimal ("0x1p3" is 8), tokens
    // without digits (0) and values outside float: "1e39" becomes infinity, "1e-50" becomes 0.
    const char* tokens[] = {"1",
                            "-2.5",
                            "+.5",
                            "1e3",
                            "-2.5E-2",
                            "0.1",
                            "3.",
                            "007.25",
                            "123456789012345678901234",
                            "1e-50",
                            "1e39",
                            "0.30000000000000004",
                            "9007199254740993",
                            "1.5x",
                            "0x1p3",
                            "inf",
                            "-0",
                            ".",
                            "-",
                            "1e",
                            "1e+2",
                            "4.9406564584124654e-324",
                            "6.02214076e23",
                            "0.000001"};
    for (const char* t : tokens) {
        // The token stands twice on the "v" line, so the second value also shows that the rest of
        // the first, such as the "x" of "1.5x", is skipped.
        std::string text = std::string("v ") + t + " " + t + "\nvt " + t + "\nvn " + t + "\n";
        ASSERT_TRUE(parseText(text)) << t;
        // atof gives a double, which is then rounded to float. Converting straight to float rounds
        // once instead of twice and could differ in the last bit.
        const float want = static_cast<float>(std::atof(t));
        // Bytes are compared because == would take 0 and -0 as equal.
        EXPECT_EQ(0, std::memcmp(&want, &obj.vertices[0][0], sizeof want))
            << t << " " << obj.vertices[0][0];
        EXPECT_EQ(0, std::memcmp(&want, &obj.vertices[0][1], sizeof want)) << t;
        EXPECT_EQ(0.0f, obj.vertices[0][2]) << t;
        ASSERT_EQ(1u, obj.normals.size());
    }
}

// A face token reads as sscanf's "%d/%d/%d " reads its first 31 characters.
TEST_F(ObjParse, FaceTokensReadAsScanf) {
    // The long tokens test the cut at 31 characters: 30 zeros and "2/3/4" leave just vertex 2, 28
    // zeros and "1/2/3" lose the normal, and 30 zeros and "56" leave 5.
    const std::string tokens[] = {"1",
                                  "2/3",
                                  "3/4/5",
                                  "4//6",
                                  "5/",
                                  "6/7/",
                                  "+7",
                                  "8x/9",
                                  "1/\v2",
                                  "\v3",
                                  "/4",
                                  "-1",
                                  "2/-1/3",
                                  "9/9/9/9",
                                  "7/+3/-0",
                                  std::string(30, '0') + "2/3/4",
                                  std::string(28, '0') + "1/2/3",
                                  std::string(30, '0') + "56",
                                  "5/6/" + std::string(24, '0') + "7",
                                  "1/2/3" + std::string(40, 'x')};
    std::string lines;
    for (int i = 1; i <= 9; ++i) lines += "v " + std::to_string(i) + " 0 0\nvt 0 0\nvn 0 0 1\n";
    for (const std::string& t : tokens) {
        // The last zero byte ends the string, because std::string::copy writes no NUL.
        char cut[32] = {};
        t.copy(cut, 31);
        // sscanf leaves a field it does not reach untouched, so -1 means missing, and a written -1
        // looks the same. For "4//6" it stops at the second slash, and vt and vn both stay -1.
        int v = -1, vt = -1, vn = -1;
        std::sscanf(cut, "%d/%d/%d ", &v, &vt, &vn);
        ASSERT_TRUE(parseText(lines + "f " + t + " " + t + " " + t + "\n")) << t;
        if (v == -1) {
            EXPECT_EQ(0u, obj.tris.size()) << t;
            continue;
        }
        ASSERT_EQ(1u, obj.tris.size()) << t;
        const triIndex_t& c = obj.tris[0].corners[2];
        EXPECT_EQ(v - 1, c.v) << t;
        EXPECT_EQ(vt == -1 ? 0 : vt - 1, c.vt) << t;
        EXPECT_EQ(vt != -1, (obj.flags & ObjFile::HasTexcoords) != 0) << t;
        // "7/+3/-0" reads vn as 0, which names no normal, so the stored index is not compared with
        // the token.
        if (vn >= 1) {
            EXPECT_EQ(vn - 1, c.vn) << t;
        }
    }
}

TEST_F(ObjParse, LongTokensAreCut) {
    // a number of 262 characters is read from its first 255; the next value follows it
    std::string longZero = "0." + std::string(259, '0') + "5";
    ASSERT_TRUE(parseText("v " + longZero + " 2 3\nusemtl " + std::string(300, 'm') + "\n"));
    // The first 255 characters are "0." and 253 zeros. The other 7 are skipped, or they would be
    // taken for y.
    expectVec(obj.vertices[0], 0, 2, 3);
}

TEST_F(ObjParse, ParametricVertexCountsAsVertex) {
    ASSERT_TRUE(parseText("vp 0.5 0.25\nv 1 1 1\n"));
    // The "vp" point takes index 0 and moves the "v" after it to 1, which shifts the numbers that
    // faces use.
    ASSERT_EQ(2u, obj.vertices.size());
    expectVec(obj.vertices[0], 0.5f, 0.25f, 0);
}

TEST_F(ObjParse, TextEndsAtItsFirstNul) {
    // The count is 8 + 1 + 8 bytes. Without it the string would end at the NUL and the second
    // vertex would never reach the parser.
    const std::string text("v 1 2 3\n\0v 4 5 6\n", 17);
    ASSERT_TRUE(parseText(text));
    EXPECT_EQ(1u, obj.vertices.size());
}

}  // namespace
