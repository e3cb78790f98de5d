// The one application module, its frame step and the camera state the mouse drives.
#pragma once
#include <lua.hpp>

#include "base/basemodule.h"
#include "math/vec.h"

class ZelvoModule : public BaseModule {
public:
    // Never reached: the module empties the base's viewport list.
    void render(const Viewport* vp, const View* view) override;
    // Host road: start-up, then the script runtime on the start script in an own state.
    bool init() override;
    void shutdown() override;
    // The frame step.
    void update() override;
    virtual void initProgSys();
    // F2: restart the script runtime and the control panel.
    virtual void reset();

    // The start-up shared by both roads.
    void initCore();
    // `require` road: start-up, then adopt the interpreter's state.
    void initWithGoods(lua_State* L);
    // Clears the frame and calls zelvo.display.
    void displayFunc();
};

// Exported: the module object and the Lua module entry.
#pragma GCC visibility push(default)
extern ZelvoModule zelvoModule;

// Lua module entry: opens the window, adopts the interpreter's state, adds zelvo.run.
extern "C" int luaopen_zelvo(lua_State* L);
#pragma GCC visibility pop
