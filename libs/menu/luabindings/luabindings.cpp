// The GUI script module's foundation: wrappers and their handles, the object map, the
// metatables and the factory that builds widgets by type name.
#include "menu/luabindings.h"

#include <cassert>
#include <new>
#include <unordered_set>

#include "base/console.h"
#include "gc/gc.h"
#include "menu/luamenu_internal.h"
#include "menu/luautil.h"
#include "menu/scrollarea.h"
#include "menu/scrollbar.h"
#include "menu/text.h"
#include "menu/textfield.h"

int menuBindings_objMapRef = -1;
static int menuRef = -1;

extern const luaL_Reg menuFuncs[];
extern const luaL_Reg scrollbarFuncs[];

static MenuFactory factory;

// ---------------------------------------------------------------------------------------
// Handles. The userdata under `_ptr` holds the address of a heap root pointer. A script
// can put any value under `_ptr`, so an address is taken for a handle only when it is
// one this module made and has not freed; freeing also clears the userdata's address,
// so a handle allocated later at the same place is never reached through an old one.

namespace {
std::unordered_set<gc::GlobalPointer<qiv::Object>*>& liveHandles() {
    static std::unordered_set<gc::GlobalPointer<qiv::Object>*> set;
    return set;
}

gc::GlobalPointer<qiv::Object>* newHandle(qiv::Object* obj) noexcept {
    try {
        gc::GlobalPointer<qiv::Object>* h = new gc::GlobalPointer<qiv::Object>(obj);
        try {
            liveHandles().insert(h);
        } catch (...) {
            delete h;
            return nullptr;
        }
        return h;
    } catch (...) {
        return nullptr;
    }
}
}  // namespace

gc::GlobalPointer<qiv::Object>** menuHandleSlot(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
    if (lua_objlen(L, idx) != sizeof(void*)) return nullptr;
    if (lua_getmetatable(L, idx)) {
        lua_pop(L, 1);
        return nullptr;
    }
    auto** slot = static_cast<gc::GlobalPointer<qiv::Object>**>(lua_touserdata(L, idx));
    if (!*slot || !liveHandles().count(*slot)) return nullptr;
    return slot;
}

void menuFreeHandle(gc::GlobalPointer<qiv::Object>** slot) noexcept {
    gc::GlobalPointer<qiv::Object>* h = *slot;
    liveHandles().erase(h);
    delete h;
    *slot = nullptr;
}

// ---------------------------------------------------------------------------------------

int luaCreateNewMetatableRef(lua_State* L, const luaL_Reg* functions, int superRef) {
    assert(functions && "bindings");
    lua_newtable(L);
    int top = lua_gettop(L);
    lua_pushvalue(L, top);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    if (superRef != 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, superRef);
        int super = lua_gettop(L);
        if (lua_istable(L, super)) {
            LuaTable t(L, super);
            t.startNext();
            while (t.next()) {
                lua_pushvalue(L, -2);
                lua_pushvalue(L, -2);
                lua_rawset(L, top);
            }
            t.release();
        }
        lua_setfield(L, top, "super");
    }
    for (const luaL_Reg* f = functions; f->func; ++f) {
        lua_pushcfunction(L, f->func);
        lua_setfield(L, top, f->name);
    }
    lua_pushvalue(L, top);
    lua_setfield(L, top, "__index");
    assert(lua_gettop(L) == top);
    return ref;
}

void luaTableForMenu(lua_State* L, qiv::Object* obj, int metatableRef) {
    lua_newtable(L);
    int w = lua_gettop(L);
    auto** slot = static_cast<gc::GlobalPointer<qiv::Object>**>(lua_newuserdata(L, sizeof(void*)));
    *slot = nullptr;
    lua_setfield(L, w, "_ptr");
    gc::GlobalPointer<qiv::Object>* h = newHandle(obj);
    if (!h) {
        lua_pushliteral(L, "not enough memory");
        lua_error(L);
    }
    *slot = h;
    lua_rawgeti(L, LUA_REGISTRYINDEX, metatableRef);
    if (lua_istable(L, -1))
        lua_setmetatable(L, w);
    else
        lua_pop(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, menuBindings_objMapRef);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, obj);
        lua_pushvalue(L, w);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    assert(lua_gettop(L) == w);
}

void luaTableForMenu(lua_State* L, qiv::Object* obj) { luaTableForMenu(L, obj, menuRef); }

// The wrapper of obj, made with the menu metatable when the object map has none.
void menuPushWrapper(lua_State* L, qiv::Object* obj) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, menuBindings_objMapRef);
    if (!lua_istable(L, -1))
        luaL_error(L, "expected registry ref %d to be a table", menuBindings_objMapRef);
    lua_pushlightuserdata(L, obj);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1))
        luaTableForMenu(L, obj, menuRef);
    else if (!lua_istable(L, -1))
        luaL_error(L, "expected registry ref %d[%p] to be a table", menuBindings_objMapRef,
                   static_cast<void*>(obj));
}

// Removes obj from the object map, when the map is a table.
void menuForgetWrapper(lua_State* L, qiv::Object* obj) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, menuBindings_objMapRef);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, obj);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

int menuMetatableRef() { return menuRef; }

// ---------------------------------------------------------------------------------------
// The factory.

namespace {

template <class T>
class MenuAllocatorSpecific : public MenuAllocator {
public:
    qiv::Object* alloc() override;
};

template <>
qiv::Object* MenuAllocatorSpecific<qiv::Object>::alloc() {
    return new qiv::Object(_vec<2, float>(0.0f, 0.0f), _vec<2, float>(1.0f, 1.0f));
}
template <>
qiv::Object* MenuAllocatorSpecific<qiv::Text>::alloc() {
    return new qiv::Text(_vec<2, float>(0.0f, 0.0f), "");
}
template <>
qiv::Object* MenuAllocatorSpecific<qiv::ScrollArea>::alloc() {
    return new qiv::ScrollArea(_vec<2, float>(0.0f, 0.0f), _vec<2, float>(1.0f, 1.0f), nullptr);
}

class MenuTextFieldAllocator : public MenuAllocator {
public:
    qiv::Object* alloc() override { return new qiv::TextField(_vec<2, float>(0.0f, 0.0f), 10.0f); }
};

class MenuScrollbarAllocator : public MenuAllocator {
public:
    MenuScrollbarAllocator(bool horz_, int ref) : metatableRef(ref), horz(horz_) {}
    qiv::Object* alloc() override {
        return new qiv::Scrollbar(_vec<2, float>(0.0f, 0.0f), 10.0f, horz, 0.0f, 1000.0f, 0.0f);
    }
    int getMetatableRef() override { return metatableRef; }
    int metatableRef;
    bool horz;
};

class MenuHorzScrollbarAllocator : public MenuScrollbarAllocator {
public:
    explicit MenuHorzScrollbarAllocator(int ref) : MenuScrollbarAllocator(true, ref) {}
};
class MenuVertScrollbarAllocator : public MenuScrollbarAllocator {
public:
    explicit MenuVertScrollbarAllocator(int ref) : MenuScrollbarAllocator(false, ref) {}
};

}  // namespace

void MenuFactory::forgetMetatables() {
    for (auto& entry : allocators)
        if (auto* bar = dynamic_cast<MenuScrollbarAllocator*>(entry.second)) bar->metatableRef = -1;
}

void MenuFactory::init(lua_State* L) {
    // The Lua work comes first, while this frame owns nothing a long jump could skip.
    int horzRef = luaCreateNewMetatableRef(L, scrollbarFuncs, menuRef);
    lua_pop(L, 1);
    int vertRef = luaCreateNewMetatableRef(L, scrollbarFuncs, menuRef);
    lua_pop(L, 1);
    try {
        allocators["Object"] = new MenuAllocatorSpecific<qiv::Object>();
        allocators["Text"] = new MenuAllocatorSpecific<qiv::Text>();
        allocators["HorzScrollbar"] = new MenuHorzScrollbarAllocator(horzRef);
        allocators["VertScrollbar"] = new MenuVertScrollbarAllocator(vertRef);
        allocators["TextField"] = new MenuTextFieldAllocator();
        allocators["ScrollArea"] = new MenuAllocatorSpecific<qiv::ScrollArea>();
    } catch (...) {
        // Out of memory: the names entered so far serve; the others build Lua-driven
        // widgets.
    }
}

qiv::Object* MenuFactory::create(const char* name, int* metatableRef) {
    auto it = allocators.find(name);
    if (it == allocators.end()) return nullptr;
    int ref = it->second->getMetatableRef();
    if (ref != -1) *metatableRef = ref;
    return it->second->alloc();
}

// Asks the factory for a widget of type name; false when building threw (the widget is
// not made), otherwise *obj is the widget or null for an unknown name.
bool menuFactoryCreate(const char* name, int* metatableRef, qiv::Object** obj) noexcept {
    try {
        *obj = factory.create(name, metatableRef);
        return true;
    } catch (...) {
        *obj = nullptr;
        return false;
    }
}

// ---------------------------------------------------------------------------------------
// The references belong to the state of the last luaopen_menu. Each open leaves in that
// state's registry a userdata with a finaliser, which runs when the state is closed (Lua
// finalises every userdata then): when it is the latest open's, the references are set
// to -1, so nothing later takes their numbers to a registry they never belonged to.

namespace {
unsigned int openGeneration = 0;

void forgetReferences() {
    menuRef = -1;
    menuBindings_objMapRef = -1;
    factory.forgetMetatables();
}

int closingStateSentinel(lua_State* L) {
    const unsigned int* generation = static_cast<const unsigned int*>(lua_touserdata(L, 1));
    if (generation && *generation == openGeneration) forgetReferences();
    return 0;
}

void leaveSentinel(lua_State* L) {
    unsigned int* generation = static_cast<unsigned int*>(lua_newuserdata(L, sizeof(unsigned int)));
    *generation = ++openGeneration;
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, closingStateSentinel);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    luaL_ref(L, LUA_REGISTRYINDEX);
}
}  // namespace

extern "C" int luaopen_menu(lua_State* L) {
    menuRef = luaCreateNewMetatableRef(L, menuFuncs, 0);
    lua_getfield(L, -1, "delete");
    lua_setfield(L, -2, "__gc");
    lua_newtable(L);
    menuBindings_objMapRef = luaL_ref(L, LUA_REGISTRYINDEX);
    factory.init(L);
    leaveSentinel(L);
    return 1;
}

extern "C" int luaclose_menu(lua_State* L) {
    luaL_unref(L, LUA_REGISTRYINDEX, menuRef);
    luaL_unref(L, LUA_REGISTRYINDEX, menuBindings_objMapRef);
    menuRef = -1;
    menuBindings_objMapRef = -1;
    return 0;
}
