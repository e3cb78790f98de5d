// Cameras (View), the window rectangles that show them (Viewport) and view volumes (Frustum).
#pragma once
#include "math/vec.h"

class Scene;
struct Viewport;

// Eight corners and six planes of a view volume in world space. Corner i: bit 0 near (clear)
// or far (set), bit 1 right -Y (clear) or left +Y (set), bit 2 bottom -Z (clear) or top +Z (set).
// A plane (a, b, c, d) holds the points with a x + b y + c z + d = 0.
struct Frustum {
    Frustum();
    _vec<3, float> corners[8];
    _vec<4, float> planes[6];
};

// A camera. View axes: +X forward, +Y left, +Z up.
struct View {
    // Flags of setupView, setProjection and setModelview.
    enum {
        ProjIdentity = 1,
        ProjApply = 2,
        ModelIdentity = 4,
        ModelRotate = 8,
        ModelTranslate = 16
    };

    View();
    void reset();

    // Half width a and half height c for a viewport of the given aspect (height / width),
    // by fitMode: 1 derives c from extentX, 2 derives a from extentY, anything else keeps both.
    void halfExtents(float aspect, float& a, float& c) const;

    void setProjection(int flags, float aspect) const;
    void setModelview(int flags) const;
    void setupView(int flags, float aspect) const;

    static void correctAngleInverse();
    static void correctAngle();
    void rotate() const;
    void rotateInverse() const;
    void translateInverse() const;

    void calculateFrustum(Frustum* f, float aspect) const;
    void calculateFrustum(Viewport* vp) const;
    void render(const Viewport* vp);

    Scene* scene;
    bool ortho;
    float extentX;
    float extentY;
    int fitMode;
    float zNear;
    float zFar;
    _quat<float> rotation;
    _vec<3, float> position;
};

// A rectangle of the window, in pixels from the bottom-left corner, showing one view.
struct Viewport {
    Viewport();
    void reset();

    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    // Height over width, the aspect the views' fit modes use.
    float aspect() const;

    void setupViewport();
    void setupFrustum();
    void render();
    void clear();
    void shutdownViewport();
    // The world point on the near plane under pixel p, from the frustum of the last draw.
    _vec<3, float> getPixelPos(const _vec<2, int>& p) const;

    int x0, y0, x1, y1;
    View* view;
    Frustum frustum;
    bool scissor;
    bool setClearColor;
    _vec<4, float> clearColor;
    bool doClear;
    int clearMask;
};
