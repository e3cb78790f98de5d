// The contract between the engine and an application module.
#pragma once

struct View;
struct Viewport;

// What a view draws.
class Scene {
public:
    virtual ~Scene() = default;
    virtual void render(const Viewport* vp, const View* view) = 0;
};

// The application's per-frame step.
class LoopCallback {
public:
    virtual ~LoopCallback() = default;
    virtual void update() = 0;
};

// Base class of an application module: init starts the platform system and the engine,
// shutdown stops them in the reverse order, loop runs frames until exit is requested with
// the module as the scene of every view and as the frame step.
class BaseModule : public Scene, public LoopCallback {
public:
    void render(const Viewport* vp, const View* view) override;
    // Host entry points do not examine the result.
    virtual bool init();
    virtual void shutdown();
    void update() override;

    void loop();
};
