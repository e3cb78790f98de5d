// The control panel's interface: the module starts, draws, feeds and stops the GUI only
// through it.
#pragma once
#include <lua.hpp>

namespace qiv { class Object; }

class IZelvoMenu {
public:
    virtual void init() = 0;
    virtual void shutdown() = 0;
    virtual void display() = 0;
    // True when the GUI consumed this frame's input.
    virtual bool getInput() = 0;
    // Publishes `zelvo.gui` and `zelvo.menu` on L (`zelvo` is a table).
    virtual void bind(lua_State* L) = 0;
};

extern IZelvoMenu* const zelvoMenu;

// The root of the GUI tree while the GUI system is up, else null.
qiv::Object* zelvoMenuGuiRoot();

// Makes the Lua-driven widgets and bound widgets under root drop their Lua state.
void recursivelyClearLuaStateFromMenus(qiv::Object* root);
