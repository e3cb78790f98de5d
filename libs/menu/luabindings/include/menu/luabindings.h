// The GUI script module: wrappers that stand for widgets in Lua, the metatables that
// carry the module's functions, the factory that builds widgets by type name, and the
// widget whose input hooks are functions of its Lua table.
#pragma once
#include <lua.hpp>

#include <map>
#include <string>

#include "lua/luaholders.h"
#include "menu/object.h"

// Exported C entries.
#pragma GCC visibility push(default)
extern "C" {
// Builds the menu metatable (left on the stack, returns 1), a new object map and the
// factory's allocators in L; the module then works with L's tables until L is closed,
// when every reference becomes -1.
int luaopen_menu(lua_State* L);
// Releases the two registry references of the last luaopen_menu; returns 0.
int luaclose_menu(lua_State* L);
}
#pragma GCC visibility pop

// Registry reference of the object map (widget address -> wrapper); -1 when none.
extern int menuBindings_objMapRef;

// A new metatable holding functions (and, when superRef is not 0, a copy of the super
// metatable's entries and `super`), whose __index is itself. Left on the stack; returns
// its registry reference.
int luaCreateNewMetatableRef(lua_State* L, const luaL_Reg* functions, int superRef);

// Makes the wrapper of obj with the metatable of registry reference metatableRef (or the
// menu metatable), enters it in the object map and leaves it on the stack.
void luaTableForMenu(lua_State* L, qiv::Object* obj, int metatableRef);
void luaTableForMenu(lua_State* L, qiv::Object* obj);

// Builds the widgets of one type name. Allocators are never deleted.
class MenuAllocator {
public:
    virtual ~MenuAllocator() = default;
    virtual qiv::Object* alloc() = 0;
    // Registry reference of the metatable for this type's wrappers; -1 is the menu one.
    virtual int getMetatableRef() { return -1; }
};

class MenuFactory {
public:
    // Enters the six type names with new allocators; the stack is left as found.
    void init(lua_State* L);
    // A new widget of type name, or null when the name is unknown (then metatableRef is
    // left alone). May throw std::bad_alloc.
    qiv::Object* create(const char* name, int* metatableRef);
    // The scroll-bar allocators' metatable references become -1 (their state is closed).
    void forgetMetatables();

    std::map<std::string, MenuAllocator*> allocators;
};

// The widget `zelvo.menu.new` makes when no known class is asked for: its input hooks
// call the functions of the same names in its wrapper table. It holds the main Lua state
// that made it until the program system has it drop the state; without one it passes
// every event by.
class LuaMenuObject : public qiv::Object, public LuaStateHolder {
public:
    LuaMenuObject(lua_State* L, const _vec<2, float>& pos, const _vec<2, float>& size);

    int preMouseEvent(qiv::MouseEvent event, const _vec<2, float>& p) override;
    int mouseEvent(qiv::MouseEvent event, const _vec<2, float>& p) override;
    void onFocus() override;
    void onBlur() override;
    bool doKeyPress(int key) override;

    lua_State* heldLuaState() const override { return L; }
    void dropLuaState() override { L = nullptr; }

    lua_State* L;
};

// The hooks' mouse flags: the menu system's mask regrouped by button, bit 3 * button +
// state (state 0 pressed, 1 held, 2 released).
unsigned int luaMenuMouseFlags(qiv::MouseEvent event);
