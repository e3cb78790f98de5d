// The control panel: the module starts, draws, feeds and stops the GUI only through it,
// and it publishes `zelvo.gui` (rows bound to Lua globals) and `zelvo.menu`.
#pragma once
#include <lua.hpp>
#include <vector>

#include "gc/gc.h"
#include "math/vec.h"
#include "menu/object.h"
#include "menu/scrollarea.h"
#include "menu/scrollcontainer.h"

class MenuTex2D;

class IZelvoMenu {
public:
    virtual ~IZelvoMenu() = default;
    virtual void init() = 0;
    virtual void shutdown() = 0;
    virtual void display() = 0;
    // True when the GUI consumed this frame's input.
    virtual bool getInput() = 0;
    // Publishes `zelvo.gui` and `zelvo.menu` on L (`zelvo` is a table).
    virtual void bind(lua_State* L) = 0;
};

// The one panel. Rows stack downward from `cursor` on a scrolled page at the window's
// left edge; positions are GUI cells (12 pixels) of the page, y downward.
class ZelvoMenu : public IZelvoMenu {
public:
    ZelvoMenu();
    ZelvoMenu(const ZelvoMenu&) = delete;
    ZelvoMenu& operator=(const ZelvoMenu&) = delete;

    void init() override;
    void shutdown() override;
    void display() override;
    bool getInput() override;
    void bind(lua_State* L) override;

    // Puts a row widget on the page, grows the page to the row's bottom and lays out.
    void addChild(qiv::Object* w);

    // Keeps the area the window's height and its bars where the panel wants them.
    class RootResizeListener : public qiv::ResizeListener {
    public:
        explicit RootResizeListener(ZelvoMenu* o) : owner(o) {}
        virtual void callback_onResize(qiv::Object* root) override;

        ZelvoMenu* owner;
    };

    _vec<2, float> cursor;
    // Roots, so that a view a script deletes from the page is never left here dangling.
    std::vector<gc::GlobalPointer<MenuTex2D>> texWidgets;
    RootResizeListener listener;
    gc::GlobalPointer<qiv::ScrollArea> scrollArea;
    gc::GlobalPointer<qiv::ScrollContainer> scrollContainer;
};

extern ZelvoMenu g_zelvoMenu;
extern IZelvoMenu* const zelvoMenu;

// The root of the GUI tree while the GUI system is up, else null.
qiv::Object* zelvoMenuGuiRoot();

// Makes the Lua-driven widgets and bound widgets under root drop their Lua state.
void recursivelyClearLuaStateFromMenus(qiv::Object* root);
