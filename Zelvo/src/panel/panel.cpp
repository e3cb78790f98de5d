// The control panel: the GUI system's lifecycle, the scrolled page of rows, and the
// `zelvo.gui` row functions that bind widgets to Lua globals.
#include "panel/panel.h"

#include <cassert>
#include <exception>
#include <new>
#include <string>
#include <type_traits>

#include "base/console.h"
#include "lua/luaguard.h"
#include "lua/luahelpers.h"
#include "math/throwable.h"
#include "menu/luabindings.h"
#include "menu/sys.h"
#include "menu/text.h"
#include "progsys.h"
#include "panel/widgets.h"

ZelvoMenu g_zelvoMenu;
IZelvoMenu* const zelvoMenu = &g_zelvoMenu;

ZelvoMenu::ZelvoMenu() : cursor(0.0f, 0.0f), listener(this) {}

namespace {

// The menu system's destructor collects once more during exit, when the registry of Lua
// state holders (a function-local static, so made after every static object and destroyed
// before them) is already gone: a bound widget deleted then would unregister from a list
// that no longer exists. So the latest page is also held by a root that is never
// destroyed, and no row is ever deleted at exit, whatever order the statics go in.
gc::GlobalPointer<qiv::ScrollArea>& pageAtExit() {
    static gc::GlobalPointer<qiv::ScrollArea>* root = new gc::GlobalPointer<qiv::ScrollArea>();
    return *root;
}

}  // namespace

void ZelvoMenu::init() {
    cursor = _vec<2, float>(2.0f, 1.0f);
    qiv::menuSys->init();
    qiv::Object* root = qiv::menuSys->getRoot();
    root->setScale(_vec<2, float>(12.0f, 12.0f));

    scrollContainer =
        new qiv::ScrollContainer(_vec<2, float>(0.0f, 0.0f), _vec<2, float>(14.0f, 1.0f));
    scrollContainer->setBorderColor(0);
    scrollContainer->setBackgroundColor(0);

    float h = qiv::menuSys->getSize()[1];
    scrollArea = new qiv::ScrollArea(_vec<2, float>(1.0f, 1.0f), _vec<2, float>(14.0f, h - 2.0f),
                                     scrollContainer);
    scrollArea->setBorderColor(0);
    scrollArea->setBackgroundColor(0);

    pageAtExit() = scrollArea.get();

    root->addResizeListener(&listener);
    root->addChild(scrollArea);
    listener.callback_onResize(root);
}

void ZelvoMenu::RootResizeListener::callback_onResize(qiv::Object*) {
    qiv::ScrollArea* area = owner->scrollArea;
    if (!area) return;
    float h = qiv::menuSys->getSize()[1];
    area->setSize(_vec<2, float>(area->getSize()[0], h - 2.0f));
    if (qiv::Scrollbar* v = area->vertBar) v->setPos(_vec<2, float>(0.0f, 0.0f));
    if (qiv::Scrollbar* hb = area->horzBar) hb->setVisible(false);
}

void ZelvoMenu::addChild(qiv::Object* w) {
    qiv::ScrollContainer* page = scrollContainer;
    assert(page);
    page->addChild(w);
    float bottom = w->getPos()[1] + w->getSize()[1];
    _vec<2, float> s = page->getSize();
    if (bottom > s[1]) page->setSize(_vec<2, float>(s[0], bottom));
    listener.callback_onResize(qiv::menuSys->getRoot());
}

void ZelvoMenu::shutdown() {
    // Before the collection, which would otherwise keep the views alive.
    texWidgets.clear();
    // Without a GUI system up there is nothing to take down.
    if (qiv::Object* root = qiv::menuSys->getRoot()) {
        root->removeResizeListener(&listener);
        qiv::menuSys->shutdown();
    }
}

void ZelvoMenu::display() { qiv::menuSys->display(); }

bool ZelvoMenu::getInput() { return qiv::menuSys->getInput(); }

// ---- zelvo.gui ----------------------------------------------------------------------

namespace {

// The state a row's widget keeps: always the program's main state, wherever the
// `zelvo.gui` call ran. A script thread is a coroutine that the scheduler suspends and
// resumes under its own count hook; a widget calling into it from the GUI's input pass
// would run on a suspended coroutine, cut short by that hook. The main state shares the
// globals, so the widget's reads and writes reach the same variables.
lua_State* rowState(lua_State* L) {
    lua_State* main = progSys.getState();
    return main ? main : L;
}

// The first argument as a global's name: a string, or a number in its string form; null
// for anything else or when it is missing.
const char* rowName(lua_State* L) {
    int t = lua_type(L, 1);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return nullptr;
    return lua_tostring(L, 1);
}

// Whether the panel has a page to put rows on (from its first init on).
bool panelHasPage() { return g_zelvoMenu.scrollContainer.get() != nullptr; }

void throwMissing(const char* message) {
    Exception e;
    e << message;
    throw e;
}

// Runs one row's C++ work; every exception ends here as the console line
// "<function>: <message>", so none reaches the interpreter.
template <class F>
void runRow(const char* function, F&& body) noexcept {
    luaGuard(LuaReport::message(function, ": "), [&] {
        if (!panelHasPage()) throwMissing("the control panel is not up");
        body();
    });
}

// The step down after a row's widget.
void place(qiv::Object* w, float step) {
    g_zelvoMenu.addChild(w);
    g_zelvoMenu.cursor[1] += step;
}

void placeLabel(const char* name) { place(new qiv::Text(g_zelvoMenu.cursor, name), 1.1f); }

static_assert(std::is_trivially_destructible<_vec<4, float>>::value,
              "vectors read from Lua live in frames that may raise");

// --- the C++ halves: they own strings and widgets, so they never raise a Lua error ---

void rowCheckbox(lua_State* L, const char* name, bool state) {
    runRow("PF_zelvogui_checkbox", [&] {
        if (!name) throwMissing("params: variable name, [variable state]");
        place(new MyMenuCheckBox(g_zelvoMenu.cursor, name, state, L, name), 1.6f);
    });
}

void rowButton(lua_State* L, const char* name) {
    runRow("PF_zelvogui_button", [&] {
        if (!name) throwMissing("params: function name");
        place(new MyMenuButton(g_zelvoMenu.cursor, name, L, name), 1.6f);
    });
}

void rowSlider(lua_State* L, const char* name, bool enough, float min, float value, float max) {
    runRow("PF_zelvogui_slider", [&] {
        if (!name || !enough)
            throwMissing("params: variable name, minimum, value, maximum scroll ranges");
        // Never released: the binder lives as long as its bar and field may call it.
        new MenuScrollBarText(L, name, value, min, max);
    });
}

void rowBasis(lua_State* L, const char* name, const _vec<4, float>& b) {
    runRow("PF_zelvogui_basis", [&] {
        if (!name) throwMissing("expected variable name, [{basis xx, xy, yx, yy}]");
        placeLabel(name);
        _vec<2, float> v[2] = {_vec<2, float>(b[0], -b[1]), _vec<2, float>(b[2], -b[3])};
        place(new MenuBasis(g_zelvoMenu.cursor, L, name, v), 3.6f);
    });
}

void rowTex2D(lua_State* L, const char* name) {
    runRow("PF_zelvogui_tex2D", [&] {
        placeLabel(name);
        MenuTex2D* view = new MenuTex2D(g_zelvoMenu.cursor, L, name);
        g_zelvoMenu.texWidgets.push_back(gc::GlobalPointer<MenuTex2D>(view));
        place(view, 3.6f);
    });
}

void rowColor(lua_State* L, const char* name, const _vec<3, float>& rgb) {
    runRow("PF_zelvogui_color", [&] {
        placeLabel(name);
        place(new MenuColor(g_zelvoMenu.cursor, L, name, rgb), 3.6f);
    });
}

// --- the Lua halves: they read the arguments and raise, owning nothing ---

int PF_zelvogui_checkbox(lua_State* L) {
    const char* name = rowName(L);
    rowCheckbox(rowState(L), name, luaToFlag(L, 2));
    return 0;
}

int PF_zelvogui_button(lua_State* L) {
    rowButton(rowState(L), rowName(L));
    return 0;
}

int PF_zelvogui_slider(lua_State* L) {
    const char* name = rowName(L);
    bool enough = lua_gettop(L) >= 4;
    rowSlider(rowState(L), name, enough, luaToFloat(L, 2), luaToFloat(L, 3), luaToFloat(L, 4));
    return 0;
}

int PF_zelvogui_basis(lua_State* L) {
    const char* name = rowName(L);
    _vec<4, float> b(1.0f, 0.0f, 0.0f, 1.0f);
    if (name && lua_gettop(L) >= 2) {
        lua_settop(L, 2);
        // May run an __index metamethod that raises: this frame owns nothing.
        b = luaReadVec<4, float>(L);
    }
    rowBasis(rowState(L), name, b);
    return 0;
}

int PF_zelvogui_tex2D(lua_State* L) {
    const char* name = rowName(L);
    if (!name) return luaL_error(L, "%s expected a variable name", "PF_zelvogui_tex2D");
    rowTex2D(rowState(L), name);
    return 0;
}

int PF_zelvogui_color(lua_State* L) {
    const char* name = rowName(L);
    if (!name) return luaL_error(L, "%s expected a variable name", "PF_zelvogui_color");
    _vec<3, float> rgb(1.0f, 1.0f, 1.0f);
    if (lua_gettop(L) >= 2) {
        lua_settop(L, 2);
        rgb = luaReadVec<3, float>(L);
    }
    rowColor(rowState(L), name, rgb);
    return 0;
}

const luaL_Reg menuBindings[] = {
    {"checkbox", PF_zelvogui_checkbox},
    {"button", PF_zelvogui_button},
    {"slider", PF_zelvogui_slider},
    {"basis", PF_zelvogui_basis},
    {"tex2D", PF_zelvogui_tex2D},
    {"color", PF_zelvogui_color},
    {nullptr, nullptr},
};

// Inside lua_cpcall: a failure to allocate the tables must not cross the caller's frames.
int bindTables(lua_State* L) {
    lua_settop(L, 0);
    lua_getglobal(L, "zelvo");
    if (!lua_istable(L, 1)) return luaL_error(L, "the global zelvo is not a table");
    lua_newtable(L);
    luaAddBindings(L, menuBindings);
    lua_setfield(L, 1, "gui");
    luaopen_menu(L);
    lua_setfield(L, 1, "menu");
    lua_pop(L, 1);
    return 0;
}

// With a list of Objects still to visit rather than recursion: a script may nest its
// widgets deeper than the call stack would go.
void clearHolders(qiv::Object* top) {
    std::vector<qiv::Object*> pending{top};
    while (!pending.empty()) {
        qiv::Object* obj = pending.back();
        pending.pop_back();
        for (gc::Pointer<qiv::Object>& entry : obj->children) {
            qiv::Object* child = entry.get();
            if (!child) continue;
            if (LuaStateHolder* h = dynamic_cast<LuaStateHolder*>(child)) h->dropLuaState();
            pending.push_back(child);
        }
    }
}

}  // namespace

void ZelvoMenu::bind(lua_State* L) {
    int top = lua_gettop(L);
    if (lua_cpcall(L, bindTables, nullptr) != 0) {
        LuaReport::message("ZelvoMenu::bind", ": ").writeLuaError(L, -1);
        lua_pop(L, 1);
    }
    assert(lua_gettop(L) == top);
}

qiv::Object* zelvoMenuGuiRoot() { return qiv::menuSys->getRoot(); }

void recursivelyClearLuaStateFromMenus(qiv::Object* root) {
    if (!root) return;
    try {
        clearHolders(root);
    } catch (const std::bad_alloc&) {
        // The program system's walk over the holder registry, which follows, reaches
        // every holder all the same.
    }
}
