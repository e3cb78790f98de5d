// What the GUI script module's own units share: handles, the object map and the factory.
#pragma once
#include <lua.hpp>

#include "gc/gc.h"
#include "menu/object.h"

// The handle slot of the userdata at idx, or null when the value is not a live handle
// this module made.
gc::GlobalPointer<qiv::Object>** menuHandleSlot(lua_State* L, int idx);
// Frees the handle and clears the slot.
void menuFreeHandle(gc::GlobalPointer<qiv::Object>** slot) noexcept;
// Pushes obj's wrapper, making one with the menu metatable when the map has none.
void menuPushWrapper(lua_State* L, qiv::Object* obj);
void menuForgetWrapper(lua_State* L, qiv::Object* obj);
int menuMetatableRef();
bool menuFactoryCreate(const char* name, int* metatableRef, qiv::Object** obj) noexcept;
