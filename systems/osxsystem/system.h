// The desktop system: one document window with an OpenGL context, its event handlers and
// the main loop (one pending event, then one frame, a turn).
#pragma once
#include <string>
#include <vector>

#include "math/vec.h"
#include "osxsystem/windowlayer.h"
#include "system/system.h"

class OSXSystem : public PSystem {
public:
    OSXSystem();
    // Runs shutdown once more at process exit; it finds nothing left to release.
    ~OSXSystem();
    OSXSystem(const OSXSystem&) = delete;
    OSXSystem& operator=(const OSXSystem&) = delete;

    void init() override;
    void shutdown() override;
    void loop(void (*callback)()) override;
    void requestExit() override;
    void setInitDoubleBuffered(bool on) override;
    void setInitPos(const _vec<2, int>& pos) override;
    void setInitSize(const _vec<2, int>& size) override;
    const std::string& getArg(int i) const override;
    int getArgCount() const override;

    // The frame: display, mouse and keyboard states, the callback, then the key queue is
    // emptied and the frame presented.
    void preUpdate();
    void postUpdate();
    void updateDisplayBuffers();
    void doLoop();

    std::vector<std::string> args;
    void (*loopCallback)();
    bool initDoubleBuffered;
    _vec<2, int> initPos;
    _vec<2, int> initSize;
    bool doubleBuffered;
    bool exitRequested;
    WinContext* aglContext;
    WinWindow* window;

private:
    void reset();
};

extern OSXSystem osxSys;

// Key codes by the window system's virtual key code; 0 for a key without one. Filled by init.
extern int keyForVirtKey[256];

// The handlers init installs on the window, in this order.
int KeyUpEventHandler(WinHandlerCall* next, WinEvent* event, void* userData);
int KeyDownEventHandler(WinHandlerCall* next, WinEvent* event, void* userData);
int KeyboardModifierEventHandler(WinHandlerCall* next, WinEvent* event, void* userData);
int MouseEventHandler(WinHandlerCall* next, WinEvent* event, void* userData);
int MouseWheelEventHandler(WinHandlerCall* next, WinEvent* event, void* userData);
int WindowEventHandler(WinHandlerCall* next, WinEvent* event, void* userData);
