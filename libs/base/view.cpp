// Cameras, viewports and view volumes.
#include "base/view.h"

#include <GL/gl.h>

#include "base/basemodule.h"

namespace {
// Corner triples of the six planes: far, near, left (+Y), right (-Y), top (+Z), bottom (-Z).
const int planeCorners[6][3] = {{1, 3, 7}, {0, 4, 6}, {7, 3, 2}, {0, 1, 5}, {4, 5, 7}, {0, 2, 3}};
}

// Until calculateFrustum() fills the corners, Viewport::getPixelPos() yields the origin.
Frustum::Frustum() {
    for (auto& c : corners)
        for (int k = 0; k < 3; ++k) c[k] = 0.0f;
    for (auto& p : planes)
        for (int k = 0; k < 4; ++k) p[k] = 0.0f;
}

View::View() { reset(); }

void View::reset() {
    scene = nullptr;
    ortho = false;
    // In perspective the extents are half sizes at distance 1, so 1 means 45 degrees to either
    // side; in ortho they are half sizes in world units.
    extentX = 1.0f;
    extentY = 1.0f;
    fitMode = 1;
    zNear = 1.0f;
    zFar = 3000.0f;
    rotation.x = 0.0f;
    rotation.y = 0.0f;
    rotation.z = 0.0f;
    rotation.w = 1.0f;
    position = _vec<3, float>(0.0f, 0.0f, 0.0f);
}

// `aspect` is height over width. With extents of 1 and an 800 x 600 viewport (0.75), mode 1 keeps
// the width and gives c = 0.75, while mode 2 keeps the height and gives a = 1.333. Other modes
// keep both extents, so the picture may stretch.
void View::halfExtents(float aspect, float& a, float& c) const {
    a = extentX;
    c = extentY;
    if (fitMode == 1)
        c = extentX * aspect;
    else if (fitMode == 2)
        a = extentY / aspect;
}

void View::setProjection(int flags, float aspect) const {
    glMatrixMode(GL_PROJECTION);
    if (flags & ProjIdentity) glLoadIdentity();
    // Without ProjIdentity the projection multiplies onto the matrix already there. glFrustum
    // wants the extents on the near plane, hence the factor zNear, which must be positive in
    // perspective.
    if (flags & ProjApply) {
        float a, c;
        halfExtents(aspect, a, c);
        if (ortho)
            glOrtho(-a, a, -c, c, zNear, zFar);
        else
            glFrustum(-a * zNear, a * zNear, -c * zNear, c * zNear, zNear, zFar);
    }
}

// OpenGL applies the last call to a vertex first: translation, then rotation, then the change of
// axes. Reordering the calls would turn the world about the wrong point.
void View::setModelview(int flags) const {
    glMatrixMode(GL_MODELVIEW);
    if (flags & ModelIdentity) glLoadIdentity();
    correctAngleInverse();
    if (flags & ModelRotate) rotateInverse();
    if (flags & ModelTranslate) translateInverse();
}

// The projection goes first, so a full setup ends with GL_MODELVIEW as the current matrix mode.
void View::setupView(int flags, float aspect) const {
    if (flags & (ProjIdentity | ProjApply)) setProjection(flags, aspect);
    if (flags & (ModelIdentity | ModelRotate | ModelTranslate)) setModelview(flags);
}

// View axes (+X forward, +Y left, +Z up) to OpenGL eye axes (-Z forward, -X left, +Y up).
void View::correctAngleInverse() {
    // The second rotation acts first: +Z becomes +Y and stays there, while +X is untouched by it
    // and then turns to -Z.
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
}

// Undoes correctAngleInverse() by taking the opposite rotations in reverse order.
void View::correctAngle() {
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-90.0f, 0.0f, 1.0f, 0.0f);
}

void View::rotate() const {
    _quat<float> aa = quatToAngleAxis(rotation);
    glRotatef(aa.w, aa.x, aa.y, aa.z);
}

void View::rotateInverse() const {
    _quat<float> aa = quatToAngleAxis(rotation);
    // The same angle about the negated axis is the inverse rotation.
    glRotatef(aa.w, -aa.x, -aa.y, -aa.z);
}

void View::translateInverse() const { glTranslatef(-position[0], -position[1], -position[2]); }

void View::calculateFrustum(Frustum* f, float aspect) const {
    float a, c;
    halfExtents(aspect, a, c);
    for (int i = 0; i < 8; ++i) {
        // The bits of the corner index choose the side: 1 is far, 2 is left (+Y), 4 is top (+Z).
        // planeCorners and getPixelPos() rely on this numbering.
        float y = (i & 2) ? a : -a;
        float z = (i & 4) ? c : -c;
        float d = (i & 1) ? zFar : zNear;
        _vec<3, float> corner = ortho ? _vec<3, float>(d, y, z) : _vec<3, float>(d, y * d, z * d);
        // Rotating before adding the position is the inverse of setModelview(), so the volume
        // matches what is drawn.
        _vec<3, float> w = quatRotate(rotation, corner);
        for (int k = 0; k < 3; ++k) f->corners[i][k] = w[k] + position[k];
    }
    for (int p = 0; p < 6; ++p) {
        const _vec<3, float>& t0 = f->corners[planeCorners[p][0]];
        const _vec<3, float>& t1 = f->corners[planeCorners[p][1]];
        const _vec<3, float>& t2 = f->corners[planeCorners[p][2]];
        _vec<3, float> n = vec3unitNormal(t0, t1, t2);
        float dot = 0.0f;
        for (int k = 0; k < 3; ++k) dot += n[k] * (t0[k] + t1[k] + t2[k]) / 3.0f;
        for (int k = 0; k < 3; ++k) f->planes[p][k] = n[k];
        // For a point x, n·x plus this value is the signed distance to the plane: a normal (1, 0,
        // 0) through x = 5 stores -5, and x = 7 gives 2.
        f->planes[p][3] = -dot;
    }
}

void View::calculateFrustum(Viewport* vp) const { calculateFrustum(&vp->frustum, vp->aspect()); }

void View::render(const Viewport* vp) {
    if (!scene) return;
    // -1 sets all the flag bits, so both matrices are rebuilt from identity.
    setupView(-1, vp->aspect());
    scene->render(vp, this);
}

Viewport::Viewport() : x0(0), y0(0), x1(1), y1(1), view(nullptr) { reset(); }

void Viewport::reset() {
    x0 = 0;
    y0 = 0;
    x1 = 1;
    y1 = 1;
    view = nullptr;
    scissor = false;
    setClearColor = false;
    for (int k = 0; k < 4; ++k) clearColor[k] = 0.0f;
    doClear = true;
    clearMask = GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
}

// Height over width, the form halfExtents() expects; the width must not be zero.
float Viewport::aspect() const { return (float)height() / (float)width(); }

void Viewport::setupViewport() {
    glViewport(x0, y0, width(), height());
    // glClear ignores the viewport but obeys the scissor, so the scissor has to be on before the
    // clear, or the whole window is wiped.
    if (scissor) {
        glScissor(x0, y0, width(), height());
        glEnable(GL_SCISSOR_TEST);
    }
    if (setClearColor) glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    if (doClear) glClear(clearMask);
}

void Viewport::setupFrustum() {
    if (view) view->calculateFrustum(this);
}

void Viewport::render() {
    setupViewport();
    if (view) {
        // Computed before the scene draws, so that code reading the viewport's frustum sees the
        // current camera.
        setupFrustum();
        view->render(this);
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
}

void Viewport::clear() { glClear(clearMask); }

// Ends the scissoring that setupViewport() began, for callers that do not go through render().
void Viewport::shutdownViewport() {
    if (scissor) glDisable(GL_SCISSOR_TEST);
}

// Blends the four near-plane corners, so setupFrustum() must have run for the current camera.
// Pixel y counts upward from y0: (x0, y0) gives corner 2, bottom left, and the middle of the
// viewport gives the average of all four.
_vec<3, float> Viewport::getPixelPos(const _vec<2, int>& p) const {
    float u = (float)(p[0] - x0) / (float)width();
    float v = (float)(p[1] - y0) / (float)height();
    const _vec<3, float>& c0 = frustum.corners[0];
    const _vec<3, float>& c2 = frustum.corners[2];
    const _vec<3, float>& c4 = frustum.corners[4];
    const _vec<3, float>& c6 = frustum.corners[6];
    _vec<3, float> r;
    for (int k = 0; k < 3; ++k)
        r[k] = (1 - u) * (1 - v) * c2[k] + u * (1 - v) * c0[k] + (1 - u) * v * c6[k] + u * v * c4[k];
    return r;
}
