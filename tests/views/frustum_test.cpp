// View volumes, the near-plane point under a pixel, and what views and viewports leave in
// OpenGL's state, read back from a real context under the X server.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>
#include <cmath>

#include "base/basemodule.h"
#include "base/view.h"

namespace {
_vec<3, float> v3(float x, float y, float z) { return _vec<3, float>(x, y, z); }

void expectNear(const _vec<3, float>& a, const _vec<3, float>& b, float eps = 1e-4f) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], eps) << "component " << k;
}

// Signed distance from x to the plane whose normal is p[0..2] and offset p[3]: zero on the plane,
// positive on the side the normal points to. It is a true distance only for a unit normal, which
// checkPlanes verifies separately.
float planeDistance(const _vec<4, float>& p, const _vec<3, float>& x) {
    return p[0] * x[0] + p[1] * x[1] + p[2] * x[2] + p[3];
}

// Whether a corner lies on a face: far, near, left, right, top, bottom by its bits.
bool cornerOnPlane(int corner, int plane) {
    // Corner bits: 1 means far rather than near, 2 left rather than right, 4 top rather than
    // bottom. Corner 5 (binary 101) is therefore far, right, top and lies on planes 0, 3 and 4.
    switch (plane) {
    case 0: return (corner & 1) != 0;
    case 1: return (corner & 1) == 0;
    case 2: return (corner & 2) != 0;
    case 3: return (corner & 2) == 0;
    case 4: return (corner & 4) != 0;
    default: return (corner & 4) == 0;
    }
}

// Checks the planes against the corners of the same frustum, so it proves that the two agree, not
// that the corners are right. Callers compare chosen corners with known values as well.
void checkPlanes(const Frustum& f) {
    _vec<3, float> centre;
    // The mean of the eight corners (0.125 is 1/8) lies strictly inside the volume, so its
    // distance to each plane shows which way the normal points.
    for (const auto& c : f.corners) centre = centre + c * 0.125f;
    for (int p = 0; p < 6; ++p) {
        for (int i = 0; i < 8; ++i) {
            if (!cornerOnPlane(i, p)) continue;
            // The tolerance is loose because corner coordinates reach 5000 here, where
            // neighbouring floats are about 0.0005 apart.
            EXPECT_NEAR(planeDistance(f.planes[p], f.corners[i]), 0.0f, 1e-2f)
                << "corner " << i << " plane " << p;
        }
        // Normals point out of the volume.
        EXPECT_LT(planeDistance(f.planes[p], centre), 0.0f) << "plane " << p;
        float len = std::sqrt(f.planes[p][0] * f.planes[p][0] + f.planes[p][1] * f.planes[p][1] +
                              f.planes[p][2] * f.planes[p][2]);
        EXPECT_NEAR(len, 1.0f, 1e-5f);
    }
}
}

TEST(ViewsFrustum, OrthographicFitModesFollowTheAspect) {
    // a is the expected half width along Y and c the expected half height along Z. Mode 1 keeps
    // extentX and derives the height, 15 * 0.5 = 7.5; mode 2 keeps extentY and derives the width,
    // 10 / 0.5 = 20. Modes 0 and 7 use both extents unchanged, whatever the aspect.
    struct Case {
        int fitMode;
        float aspect;
        float a, c;
    };
    // aspect is height / width; a viewport twice as wide as high has aspect 0.5.
    const Case cases[] = {{1, 0.5f, 15.0f, 7.5f},
                          {2, 0.5f, 20.0f, 10.0f},
                          {0, 0.5f, 15.0f, 10.0f},
                          {7, 2.0f, 15.0f, 10.0f}};
    for (const Case& k : cases) {
        View v;
        v.ortho = true;
        v.extentX = 15.0f;
        v.extentY = 10.0f;
        v.fitMode = k.fitMode;
        v.zNear = 1.0f;
        v.zFar = 5000.0f;
        Frustum f;
        v.calculateFrustum(&f, k.aspect);
        SCOPED_TRACE(k.fitMode);
        // View axes are X forward, Y left and Z up, so the right and bottom sides have negative
        // coordinates.
        expectNear(f.corners[0], v3(1.0f, -k.a, -k.c));
        expectNear(f.corners[7], v3(5000.0f, k.a, k.c), 1e-2f);
        // Corners 2 and 4 each differ from corner 0 in one bit, so a mix-up of the left and top
        // bits would show here.
        expectNear(f.corners[2], v3(1.0f, k.a, -k.c));
        expectNear(f.corners[4], v3(1.0f, -k.a, k.c));
        checkPlanes(f);
    }
}

TEST(ViewsFrustum, PerspectiveCornersGrowWithDistanceAndFollowThePose) {
    View v;
    v.zNear = 2.0f;
    v.zFar = 10.0f;
    // In perspective the extent is a half width per unit of distance: 0.5 gives 1 at the near
    // plane (2) and 5 at the far plane (10).
    v.extentX = 0.5f;
    v.rotation = angleAxisToQuat(0, 0, 1, 90);  // forward becomes +Y
    v.position = v3(1.0f, 2.0f, 3.0f);
    Frustum f;
    v.calculateFrustum(&f, 1.0f);
    // Near right bottom in view axes is (2, -1, -1); turned 90 degrees about Z it is (1, 2, -1).
    expectNear(f.corners[0], v3(2.0f, 4.0f, 2.0f));
    // Far left top: (10, 5, 5) -> (-5, 10, 5).
    expectNear(f.corners[7], v3(-4.0f, 12.0f, 8.0f));
    checkPlanes(f);
}

TEST(ViewsFrustum, PixelPositionInterpolatesTheNearCorners) {
    View v;
    v.ortho = true;
    v.extentX = 4.0f;
    // Mode 0 keeps the 4 by 3 half extents although the viewport is square.
    v.fitMode = 0;
    v.extentY = 3.0f;
    Viewport vp;
    vp.x0 = 100;
    vp.y0 = 50;
    vp.x1 = 300;
    vp.y1 = 250;
    vp.view = &v;
    // Fills vp.frustum from the view and the rectangle; the expectations below read its corners,
    // so this has to come first.
    vp.setupFrustum();
    // Bottom-left pixel: near plane, left (+Y) and bottom (-Z), which is corner 2.
    expectNear(vp.getPixelPos(_vec<2, int>(100, 50)), vp.frustum.corners[2]);
    expectNear(vp.getPixelPos(_vec<2, int>(300, 250)), vp.frustum.corners[4]);
    expectNear(vp.getPixelPos(_vec<2, int>(300, 50)), vp.frustum.corners[0]);
    expectNear(vp.getPixelPos(_vec<2, int>(200, 150)), v3(1.0f, 0.0f, 0.0f));
    // A quarter of the way across and three quarters up: Y = 4 - 0.25 * 8 = 2 and Z = -3 + 0.75 *
    // 6 = 1.5.
    expectNear(vp.getPixelPos(_vec<2, int>(150, 200)), v3(1.0f, 2.0f, 1.5f));
}

TEST(ViewsFrustum, ResetValues) {
    View v;
    v.ortho = true;
    v.zFar = 1.0f;
    v.reset();
    EXPECT_EQ(v.scene, nullptr);
    EXPECT_FALSE(v.ortho);
    EXPECT_EQ(v.extentX, 1.0f);
    EXPECT_EQ(v.extentY, 1.0f);
    EXPECT_EQ(v.fitMode, 1);
    EXPECT_EQ(v.zNear, 1.0f);
    EXPECT_EQ(v.zFar, 3000.0f);
    EXPECT_EQ(v.rotation, _quat<float>(0, 0, 0, 1));
    Viewport vp;
    EXPECT_EQ(vp.x0, 0);
    EXPECT_EQ(vp.y1, 1);
    EXPECT_TRUE(vp.doClear);
    EXPECT_FALSE(vp.scissor);
    EXPECT_EQ(vp.clearMask, 0x4500);
    // With a tolerance of zero the corners must be exactly zero until a frustum is calculated.
    for (int i = 0; i < 8; ++i) expectNear(vp.frustum.corners[i], v3(0, 0, 0), 0.0f);
}

// A real window and context for the tests that read OpenGL state back.
class ViewsGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("views", 0, 0, 200, 100, SDL_WINDOW_OPENGL);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite() {
        // The context goes before its window, and both go before SDL shuts down.
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    // All tests in the suite share one context, so matrices left by one would leak into the next.
    // Modelview is selected last because some tests call glTranslatef straight away and expect it
    // to act there.
    void SetUp() override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // The array parameter is really a pointer, so the caller must supply room for 16 floats.
    // OpenGL returns them column by column, which puts the translation in elements 12 to 14.
    static void matrix(GLenum which, float m[16]) { glGetFloatv(which, m); }
    static SDL_Window* window;
    static SDL_GLContext context;
};
SDL_Window* ViewsGL::window = nullptr;
SDL_GLContext ViewsGL::context = nullptr;

TEST_F(ViewsGL, ProjectionOnlyLeavesTheModelviewAlone) {
    // A recognisable translation that would vanish if setupView touched the modelview matrix.
    glTranslatef(1.0f, 2.0f, 3.0f);
    View v;
    v.ortho = true;
    v.extentX = 15.0f;
    v.zNear = 1.0f;
    v.zFar = 5000.0f;
    v.setupView(3, 0.5f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // setupView leaves the projection matrix current instead of restoring the earlier mode.
    EXPECT_EQ(mode, GL_PROJECTION);
    float mv[16], pr[16];
    matrix(GL_MODELVIEW_MATRIX, mv);
    EXPECT_FLOAT_EQ(mv[12], 1.0f);
    EXPECT_FLOAT_EQ(mv[13], 2.0f);
    EXPECT_FLOAT_EQ(mv[14], 3.0f);
    matrix(GL_PROJECTION_MATRIX, pr);
    // An orthographic matrix scales by one over the half extent; the default fit mode turns 15
    // into a half height of 7.5 at aspect 0.5.
    EXPECT_FLOAT_EQ(pr[0], 1.0f / 15.0f);
    EXPECT_FLOAT_EQ(pr[5], 1.0f / 7.5f);
}

TEST_F(ViewsGL, PerspectiveProjectionIsTheNearPlaneFrustum) {
    View v;
    v.extentX = 0.5f;
    v.zNear = 2.0f;
    v.zFar = 100.0f;
    v.setupView(View::ProjIdentity | View::ProjApply, 2.0f);
    float pr[16];
    matrix(GL_PROJECTION_MATRIX, pr);
    // glFrustum(-1, 1, -2, 2, 2, 100): 2n / (r - l) = 2, 2n / (t - b) = 1.
    EXPECT_FLOAT_EQ(pr[0], 2.0f);
    EXPECT_FLOAT_EQ(pr[5], 1.0f);
    // This element copies the negated eye Z into w, which produces the perspective divide.
    EXPECT_FLOAT_EQ(pr[11], -1.0f);
}

TEST_F(ViewsGL, ModelviewTurnsViewAxesIntoEyeAxesThenInvertsThePose) {
    View v;
    v.rotation = angleAxisToQuat(0, 0, 1, 90);
    v.position = v3(5.0f, 0.0f, 0.0f);
    glTranslatef(9.0f, 9.0f, 9.0f);  // flag 4 starts from the identity
    v.setupView(View::ModelIdentity | View::ModelRotate | View::ModelTranslate, 1.0f);
    float m[16];
    matrix(GL_MODELVIEW_MATRIX, m);
    // Multiplies the column-major matrix by (x, y, z, 1). The resulting w is ignored, as rotations
    // and translations leave it at 1.
    auto apply = [&](float x, float y, float z) {
        return v3(m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                  m[2] * x + m[6] * y + m[10] * z + m[14]);
    };
    // The camera at (5, 0, 0) looks along +Y: the world point (5, 1, 0) is one unit ahead
    // (eye -Z), (4, 0, 0) is on its left (eye -X), (5, 0, 1) above it (eye +Y).
    expectNear(apply(5, 1, 0), v3(0, 0, -1));
    expectNear(apply(4, 0, 0), v3(-1, 0, 0));
    expectNear(apply(5, 0, 1), v3(0, 1, 0));

    // Without the pose flags only the axis change is applied.
    v.setupView(View::ModelIdentity, 1.0f);
    matrix(GL_MODELVIEW_MATRIX, m);
    expectNear(apply(1, 0, 0), v3(0, 0, -1));
    expectNear(apply(0, 1, 0), v3(-1, 0, 0));
    expectNear(apply(0, 0, 1), v3(0, 1, 0));
}

namespace {
// Copies the projection matrix during the call, which proves that it was already in place when
// drawing began. The pointers are kept only for comparing identity.
struct RecordingScene : Scene {
    void render(const Viewport* vp, const View* v) override {
        ++calls;
        lastVp = vp;
        lastView = v;
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
    }
    int calls = 0;
    const Viewport* lastVp = nullptr;
    const View* lastView = nullptr;
    float projection[16] = {};
};

void readPixel(int x, int y, unsigned char out[4]) {
    // Nothing here swaps buffers, so what was drawn is still in the back buffer. Coordinates count
    // from the bottom left of the window.
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
}
}

TEST_F(ViewsGL, ViewportWithoutSceneStillSetsItsRectangleAndClears) {
    // Paints the whole window black first, so that a pixel outside the rectangle has a known
    // colour.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    View v;  // no scene
    Viewport vp;
    vp.x0 = 10;
    vp.y0 = 20;
    vp.x1 = 60;
    vp.y1 = 70;
    vp.view = &v;
    vp.scissor = true;
    vp.setClearColor = true;
    vp.clearColor = _vec<4, float>(1.0f, 0.0f, 0.0f, 1.0f);
    vp.render();
    GLint r[4];
    glGetIntegerv(GL_VIEWPORT, r);
    EXPECT_EQ(r[0], 10);
    EXPECT_EQ(r[1], 20);
    // OpenGL reports width and height, not the far corner: 60 - 10 and 70 - 20.
    EXPECT_EQ(r[2], 50);
    EXPECT_EQ(r[3], 50);
    // The scissor test must be off again after rendering, or it would clip later clears.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    unsigned char in[4], out[4];
    readPixel(30, 40, in);
    readPixel(5, 5, out);
    EXPECT_EQ(in[0], 255);
    EXPECT_EQ(out[0], 0) << "the scissor keeps the clear inside the rectangle";
    // The frustum was computed for the viewport's aspect even though nothing is drawn.
    expectNear(vp.frustum.corners[7], v3(3000.0f, 3000.0f, 3000.0f), 1e-1f);

    // Without the scissor the clear covers the whole window.
    vp.scissor = false;
    // glClear ignores the viewport rectangle and is limited only by the scissor, so (5, 5) now
    // changes too. Green tells this clear from the red one.
    vp.clearColor = _vec<4, float>(0.0f, 1.0f, 0.0f, 1.0f);
    vp.render();
    readPixel(5, 5, out);
    EXPECT_EQ(out[1], 255);
}

TEST_F(ViewsGL, ViewWithSceneSetsBothMatricesThenDraws) {
    RecordingScene scene;
    View v;
    v.scene = &scene;
    v.ortho = true;
    v.extentX = 2.0f;
    Viewport vp;
    vp.x1 = 200;
    vp.y1 = 100;
    vp.view = &v;
    vp.doClear = false;
    vp.render();
    EXPECT_EQ(scene.calls, 1);
    EXPECT_EQ(scene.lastVp, &vp);
    EXPECT_EQ(scene.lastView, &v);
    // One over the half width of 2.
    EXPECT_FLOAT_EQ(scene.projection[0], 0.5f);
    EXPECT_FLOAT_EQ(scene.projection[5], 1.0f);  // half height 2 * 100 / 200 = 1
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // Drawing starts and ends with modelview current, unlike the projection-only call tested
    // above.
    EXPECT_EQ(mode, GL_MODELVIEW);
}
