// The engine's frame driver: cameras, viewports, camera keys and the per-frame callbacks.
#pragma once
#include <vector>

#include "base/view.h"
#include "math/vec.h"

class Scene;
class LoopCallback;

class Base {
public:
    Base();
    ~Base();
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    void reset();
    void init();
    void shutdown();

    // Run frames until exit is requested. A loop asked for while one runs returns at once:
    // the inner one would shut the engine down under the outer one.
    void loop(LoopCallback* cb);
    void loop(void (*cb)());
    // One frame; the platform loop calls it once per turn.
    void doLoop();

    void setScene(Scene* s);
    void clearAllViewports();
    bool isFullscreen() const;
    Viewport* getTopViewAt(const _vec<2, int>& p);
    void restoreViewports();
    void initViewports();
    void initViews();
    // The rectangles of the whole window and its quadrants for a window of w x h pixels.
    void layoutViewports(int w, int h);

    _vec<3, float> mouseRayOrigin;
    _vec<3, float> mouseRayDir;
    float camSpeed;
    float camRot;
    float camZoom;
    bool camKeys;
    bool consoleActive;
    View views[4];
    Viewport viewports[5];
    std::vector<Viewport*> activeViewports;
    Viewport* focusViewport;
    void (*frameCallback)();
    LoopCallback* loopCallback;

private:
    Viewport* targetViewport();
    void cameraKeys(View* v);
    void updateMouseRay(Viewport* vp);
};

extern Base base;

// Runs Base::doLoop on base; the per-turn function given to the platform loop.
void base_loopCallback();
