// Drawing models in a real window: pixels read back for the display list, immediate mode
// and client arrays, with materials, normals and bound buffer objects.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "base/image.h"
#include "base/texture.h"
#include "lib/objfile.h"
#include "test_env.h"

namespace {

const int size = 64;
// Compared letter for letter with what load prints when it generates normals, so the spelling has
// to match the loader's.
const std::string genNormals = "found no/invaild normals - generating...\ndone generating normals.\n";

struct Pixel {
    int r, g, b;
};

// One window and one context serve the whole suite, while each test gets its own ObjFile. OpenGL
// state therefore carries over between tests unless SetUp or the test resets it.
class ObjDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow("obj", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size,
                                  size, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        ASSERT_NE(nullptr, window) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(nullptr, context) << SDL_GetError();
        // Started after the context exists, because textures are OpenGL objects.
        imageSystem.init();
        textureSystem.init();
    }
    static void TearDownTestSuite() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // Cleared after deletion so that no stale handle stays in the statics. The context goes
        // before its window, and SDL shuts down last.
        context = nullptr;
        window = nullptr;
        SDL_Quit();
    }

    void SetUp() override {
        // a failed suite set-up must fail every test, never skip it
        ASSERT_NE(nullptr, context) << "no OpenGL context";
        // The tests load models by bare file name, so the working directory must be the data
        // directory.
        ASSERT_EQ(0, chdir(zt::dataPath("obj").c_str()));
        // glGetError hands out one stored error per call. Emptying it here keeps an error of an
        // earlier test from being blamed on this one in TearDown.
        while (glGetError() != GL_NO_ERROR) {
        }
        // Puts back the state that the tests change or depend on: identity matrices, no depth
        // test, culling, lighting or texturing, and white as the current colour.
        glViewport(0, 0, size, size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glColor3f(1, 1, 1);
        clear();
    }
    // Any OpenGL error left unread by the test fails it, even when the pixels are right.
    void TearDown() override { EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()); }

    void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Read from the back buffer before any swap.
    Pixel at(int x, int y) {
        unsigned char p[4] = {0, 0, 0, 0};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Pixel{p[0], p[1], p[2]};
    }
    // A difference of up to 3 per channel is allowed, which leaves room for rounding in lighting
    // and colour conversion.
    void expectPixel(int x, int y, int r, int g, int b, const char* what) {
        Pixel p = at(x, y);
        EXPECT_NEAR(r, p.r, 3) << what << " at " << x << "," << y;
        EXPECT_NEAR(g, p.g, 3) << what << " at " << x << "," << y;
        EXPECT_NEAR(b, p.b, 3) << what << " at " << x << "," << y;
    }
    // Catches what the loader prints, so that a test can compare it through out and it does not
    // mix with the test output.
    bool load(const char* name, uint32_t flags = 0) {
        ::testing::internal::CaptureStdout();
        bool ok = obj.load(name, flags);
        out = ::testing::internal::GetCapturedStdout();
        return ok;
    }
    // One light from the viewer: a normal toward it gives 0.2 x 0.2 + 0.8 of white (214),
    // one away from it the ambient part only (10).
    void light() {
        // The colours come from OpenGL's default light 0 and default material: 0.84 x 255 is about
        // 214 and 0.04 x 255 about 10. The current colour plays no part while lighting is on.
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    }
    // The models used here have a left half whose normals face the viewer and a right half whose
    // normals face away, so mixed-up normals would swap or level the two values.
    void expectFacing(const char* what) {
        expectPixel(16, 32, 214, 214, 214, what);
        expectPixel(48, 32, 10, 10, 10, what);
    }

    static SDL_Window* window;
    static SDL_GLContext context;
    ObjFile obj;
    std::string out;
};

SDL_Window* ObjDraw::window = nullptr;
SDL_GLContext ObjDraw::context = nullptr;

// The values index pathName, so the two must keep the same order.
enum Path { List, Immediate, Arrays };
const Path allPaths[] = {List, Immediate, Arrays};
const char* pathName[] = {"display list", "immediate", "arrays"};

void draw(ObjFile& obj, Path p) {
    switch (p) {
    case List: obj.render(); break;
    case Immediate: obj.renderImmediate(&obj.vertices, true); break;
    case Arrays: obj.renderWithArrays(); break;
    }
}

// The square reaches from -0.5 to 0.5, so pixels 16 to 48 are white. The samples at 8 and 56 lie
// outside and must keep the cleared black.
TEST_F(ObjDraw, SquareOnEveryPath) {
    ASSERT_TRUE(load("square.obj"));
    EXPECT_NE(0u, obj.displayList);
    for (Path p : allPaths) {
        clear();
        draw(obj, p);
        expectPixel(32, 32, 255, 255, 255, pathName[p]);
        expectPixel(20, 44, 255, 255, 255, pathName[p]);
        expectPixel(8, 8, 0, 0, 0, pathName[p]);
        expectPixel(56, 32, 0, 0, 0, pathName[p]);
    }
}

TEST_F(ObjDraw, RenderCallsTheListRecordedAtLoad) {
    ASSERT_TRUE(load("square.obj"));
    // Moving x by 10 puts the square far outside the visible range of -1 to 1. The list still
    // draws the old place, while immediate mode reads the changed vertices and draws nothing in
    // view.
    for (auto& v : obj.vertices) v[0] += 10;  // the list keeps the vertices of the load
    obj.render();
    expectPixel(32, 32, 255, 255, 255, "list");
    clear();
    obj.renderImmediate(&obj.vertices, true);
    expectPixel(32, 32, 0, 0, 0, "moved vertices");
}

TEST_F(ObjDraw, ImmediateTakesTheGivenPositions) {
    ASSERT_TRUE(load("square.obj"));
    std::vector<_vec<3, float>> moved = obj.vertices;
    for (auto& v : moved) v[0] += 0.5f;  // now x from 0 to 1
    obj.renderImmediate(&moved, false);
    // The moved square covers pixels 32 to 64, so 12 lies outside it and 52 inside. The model's
    // own vertices stay unchanged, which shows that the positions come from the argument.
    expectPixel(12, 32, 0, 0, 0, "left of the moved square");
    expectPixel(52, 32, 255, 255, 255, "inside the moved square");
    clear();
    moved.pop_back();  // fewer positions than vertices: nothing is drawn
    obj.renderImmediate(&moved, false);
    expectPixel(32, 32, 0, 0, 0, "too few positions");
}

TEST_F(ObjDraw, FileNormalsOnEveryPath) {
    ASSERT_TRUE(load("facing.obj"));
    // Nothing printed means that the normals in the file were accepted and none were generated, so
    // the shading below tests the file's own.
    EXPECT_EQ("", out);
    light();
    for (Path p : allPaths) {
        clear();
        draw(obj, p);
        expectFacing(pathName[p]);
    }
}

// Fewer normals than vertices: the array path draws through immediate mode instead of
// letting OpenGL read past the normals.
TEST_F(ObjDraw, ArraysWithFewerNormalsThanVertices) {
    ASSERT_TRUE(load("facing_shared.obj"));
    ASSERT_EQ(2u, obj.normals.size());
    ASSERT_EQ(8u, obj.vertices.size());
    light();
    obj.renderWithArrays();
    expectFacing("arrays");
    // The index array is built by the array path, so null here proves that the draw went another
    // way.
    EXPECT_EQ(nullptr, obj.indexArrayBuffer);
}

TEST_F(ObjDraw, ArraysIgnoreBoundBufferObjects) {
    ASSERT_TRUE(load("square.obj"));
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    // While a buffer is bound, OpenGL takes array pointers as offsets into it. These bytes hold no
    // usable positions or indices, so the square can appear only if the draw unbinds both buffers
    // first.
    const std::vector<unsigned char> junk(256, 0xff);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, junk.size(), junk.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, junk.size(), junk.data(), GL_STATIC_DRAW);
    obj.renderWithArrays();
    expectPixel(32, 32, 255, 255, 255, "arrays with buffers bound");
    expectPixel(8, 8, 0, 0, 0, "arrays with buffers bound");
    GLint array = 0, element = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element);
    // The caller's bindings must be back after the draw, and the vertex array the draw enabled
    // must be off again.
    EXPECT_EQ(GLint(buffers[0]), array);
    EXPECT_EQ(GLint(buffers[1]), element);
    GLboolean vertexArray = GL_TRUE;
    glGetBooleanv(GL_VERTEX_ARRAY, &vertexArray);
    EXPECT_EQ(GL_FALSE, vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
}

// Arrays a caller left enabled that the model does not draw from, none with a pointer:
// texture coordinates of another unit (read there, as that unit textures) and generic
// attributes (attribute 0 stands for the position). The draw reads the model's arrays
// alone and enables the others again; the client's active unit is the model's and stays.
TEST_F(ObjDraw, ArraysSetEveryOtherUnitAndGenericArrayAside) {
    ASSERT_TRUE(load("square.obj"));
    GLuint white = 0;
    const unsigned char texel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // The default minifying filter needs mipmaps. With a single level the texture would be
    // incomplete and the unit would not texture at all, and then its stray array would not be put
    // to the test.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE2);
    // The array is enabled with a null pointer, so a draw that still read from it would fetch from
    // address 0. That is why it has to be set aside first.
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);  // the model's own unit: it has none
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(5);

    obj.renderWithArrays();

    expectPixel(32, 32, 255, 255, 255, "arrays beside stray ones");
    expectPixel(8, 8, 0, 0, 0, "arrays beside stray ones");
    GLint active = 0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(GLint(GL_TEXTURE1), active);
    // The query looks at the active client unit, here unit 1, so it has to come before the switch
    // to unit 2.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "the model's unit ends disabled";
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    glClientActiveTexture(GL_TEXTURE2);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "another unit's array is enabled again";
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    for (GLuint a : {0u, 5u}) {
        GLint on = GL_FALSE;
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        EXPECT_EQ(GL_TRUE, on) << "generic array " << a << " enabled again";
        // The context is shared, so the test turns off what it enabled, or later tests would start
        // with these arrays on.
        glDisableVertexAttribArray(a);
    }
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &white);
}

TEST_F(ObjDraw, IndexBufferIsBuiltOnce) {
    ASSERT_TRUE(load("square.obj"));
    obj.renderWithArrays();
    const uint32_t* first = obj.indexArrayBuffer;
    ASSERT_NE(nullptr, first);
    // Two triangles, 0 1 3 and 2 3 1, which share the edge between vertices 1 and 3.
    const uint32_t want[] = {0, 1, 3, 2, 3, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(want[i], first[i]);
    obj.renderWithArrays();
    // The same pointer after a second draw shows that the indices were kept and not built again.
    EXPECT_EQ(first, obj.indexArrayBuffer);
}

// A model first loaded while the script records a list must not record its own list there.
TEST_F(ObjDraw, LoadInsideAScriptsListDefersTheModelsList) {
    GLuint scriptList = glGenLists(1);
    // OpenGL does not allow one list to be opened inside another, so load has to leave displayList
    // at 0 here, and render has to issue plain drawing calls that go into the open list.
    glNewList(scriptList, GL_COMPILE);
    ASSERT_TRUE(load("square.obj"));
    EXPECT_EQ(0u, obj.displayList);
    obj.render();  // drawn into the script's list
    glEndList();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    // Starts at -1 so that a query that writes nothing cannot pass for the expected 0, which means
    // that no list is open.
    GLint index = -1;
    glGetIntegerv(GL_LIST_INDEX, &index);
    EXPECT_EQ(0, index);

    expectPixel(32, 32, 0, 0, 0, "nothing drawn while recording");
    glCallList(scriptList);
    expectPixel(32, 32, 255, 255, 255, "the script's list");
    clear();
    obj.render();  // first call outside a list: compiles
    EXPECT_NE(0u, obj.displayList);
    expectPixel(32, 32, 255, 255, 255, "the model's own list");
    glDeleteLists(scriptList, 1);
}

// Left: the yellow texture; right: a material without one; top: no material at all.
TEST_F(ObjDraw, MaterialTextures) {
    ASSERT_TRUE(load("textured.obj"));
    // The failed texture is reported before the normals are generated, and the load still
    // succeeds. The material stays in the list with texture id 0.
    EXPECT_EQ("unable to load requested material nosuch.ppm\n" + genNormals, out);
    ASSERT_EQ(3u, obj.materials.size());
    EXPECT_NE(0u, obj.materials[0]->texture.id);
    EXPECT_EQ(0u, obj.materials[1]->texture.id);
    EXPECT_EQ(0u, obj.materials[2]->texture.id);  // its file is missing
    for (Path p : {List, Immediate}) {
        clear();
        // Turned on again for each path, because the draw before it ended with a triangle that
        // turned texturing off.
        glEnable(GL_TEXTURE_2D);
        draw(obj, p);
        expectPixel(16, 20, 255, 255, 0, pathName[p]);
        expectPixel(48, 20, 255, 255, 255, pathName[p]);
        expectPixel(32, 56, 255, 255, 255, pathName[p]);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "left as the last triangle set it";
    }
    clear();
    // Texturing is off at this point, and this path sets no texture of its own, so the part that
    // was yellow comes out white.
    obj.renderWithArrays();  // no materials on this path
    expectPixel(16, 20, 255, 255, 255, "arrays");
    expectPixel(48, 20, 255, 255, 255, "arrays");
}

TEST_F(ObjDraw, MissingTextureDrawsUntextured) {
    ASSERT_TRUE(load("missing_texture.obj"));
    EXPECT_EQ("unable to load requested material nosuch.ppm\n" + genNormals, out);
    ASSERT_EQ(3u, obj.materials.size());
    obj.render();
    expectPixel(40, 20, 255, 255, 255, "material without its texture");
    // SetUp had turned texturing off, so the draw itself turned it on. The test turns it off again
    // afterwards.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);
}

TEST_F(ObjDraw, UnloadDeletesMaterialTextures) {
    ASSERT_TRUE(load("textured.obj"));
    // The id is copied first because unload empties the material list. glIsTexture can then tell
    // that the OpenGL texture was deleted too, and not just forgotten.
    const GLuint tex = obj.materials[0]->texture.id;
    ASSERT_TRUE(glIsTexture(tex));
    obj.unload();
    EXPECT_FALSE(glIsTexture(tex));
    EXPECT_TRUE(obj.materials.empty());
}

TEST_F(ObjDraw, ExtendNormalsMovesAlongTheNormals) {
    ASSERT_TRUE(load("sideways.obj"));
    obj.renderExtendNormals(0);
    expectPixel(22, 32, 255, 255, 255, "not moved");
    clear();
    // Moving by 0.5 along normals that point right shifts the shape by 16 pixels, so what was at x
    // 22 is now at 38.
    obj.renderExtendNormals(0.5f);
    expectPixel(22, 32, 0, 0, 0, "moved away");
    expectPixel(38, 32, 255, 255, 255, "moved here");
    clear();
    // The flag alone decides. The normals are still stored, but without it the draw prints a
    // message and uses the vertices where they are.
    obj.flags &= ~uint32_t(ObjFile::HasNormals);
    ::testing::internal::CaptureStdout();
    obj.renderExtendNormals(0.5f);
    EXPECT_EQ("no normals found\n", ::testing::internal::GetCapturedStdout());
    expectPixel(22, 32, 255, 255, 255, "plain vertices");
}

TEST_F(ObjDraw, UnloadFreesTheList) {
    ASSERT_TRUE(load("square.obj"));
    // Kept aside because unload sets the field to 0, while the test still has to ask OpenGL
    // whether the list is gone.
    const GLuint list = obj.displayList;
    ASSERT_TRUE(glIsList(list));
    obj.unload();
    EXPECT_FALSE(glIsList(list));
    EXPECT_EQ(0u, obj.displayList);
    EXPECT_EQ(0, obj.path[0]);
}

TEST_F(ObjDraw, LoadKeepsThePath) {
    ASSERT_TRUE(load("square.obj"));
    EXPECT_STREQ("square.obj", obj.path);
    // A fresh object shows what a failed load leaves behind: no display list and an empty path, so
    // it does not look loaded.
    ObjFile failed;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(failed.load("index_zero.obj", 0));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, failed.displayList);
    EXPECT_EQ(0, failed.path[0]);
}

}  // namespace
