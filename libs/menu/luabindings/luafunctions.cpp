// The Lua functions of the GUI script module: zelvo.menu's entries, which are also the
// methods of every wrapper, and the scroll-bar methods.
//
// Every function keeps to one shape: argument checks that raise (from a frame that owns
// no C++ object with a destructor), the wrapper resolved to its widget, and the widget's
// C++ operations run inside `guarded`, which turns any exception into a console line, so
// that none reaches the interpreter.
#include <cstring>
#include <exception>

#include "base/console.h"
#include "lua/luaconv.h"
#include "lua/luaguard.h"
#include "lua/luahelpers.h"
#include "math/throwable.h"
#include "menu/luabindings.h"
#include "menu/luamenu_internal.h"
#include "menu/luautil.h"
#include "menu/scrollbar.h"
#include "menu/sys.h"

namespace {

typedef _vec<2, float> Vec2;

void nullMenu(const char* cname) noexcept {
    LuaReport::line(cname, " acted on a null menu").write();
}

// Runs f; an exception it throws is reported as "<cname>: <message>\n" and gives false.
template <class F>
bool guarded(const char* cname, F&& f) noexcept {
    return luaGuard(LuaReport::message(cname, ": ", ": unknown exception"), f);
}

// NoHandle means the wrapper yields no slot, NullObject that the slot holds a null pointer, and
// Found that there is a widget to work on. Property functions stay silent on the first and print a
// line on the second.
enum Resolved { NoHandle, NullObject, Found };

// The widget of the wrapper at index 1 (a table).
Resolved resolve(lua_State* L, qiv::Object** obj, gc::GlobalPointer<qiv::Object>*** slot = nullptr) {
    lua_pushliteral(L, "_ptr");
    // A raw read takes the wrapper's own field, so a `_ptr` inherited through a metatable does not
    // count as a handle.
    lua_rawget(L, 1);
    gc::GlobalPointer<qiv::Object>** s = menuHandleSlot(L, -1);
    lua_pop(L, 1);  // the wrapper keeps the userdata
    // Stored before the tests below, since PF_menu_delete must free the slot even when its object
    // is null.
    if (slot) *slot = s;
    if (!s) return NoHandle;
    *obj = (*s)->get();
    return *obj ? Found : NullObject;
}

// The widget of a property function's wrapper; null after its console line, or for no
// handle. Scroll-bar functions ask for a qiv::Scrollbar.
qiv::Object* propertyTarget(lua_State* L, const char* cname, bool scrollbar) {
    qiv::Object* obj = nullptr;
    Resolved r = resolve(L, &obj);
    if (r == NoHandle) return nullptr;
    // For scroll-bar functions a widget of another class is treated like a null one. This check is
    // what permits the static_cast in the scroll-bar accessors, which do not test the type again.
    if (r == NullObject || (scrollbar && !dynamic_cast<qiv::Scrollbar*>(obj))) {
        nullMenu(cname);
        return nullptr;
    }
    return obj;
}

// luaL_error does not return, so a caller that gets past this check has a table at index 1, as
// resolve requires.
void checkScalarArgs(lua_State* L, const char* cname) {
    if (lua_gettop(L) == 0)
        luaL_error(L, "usage: [current_value = ] %s(who [, new_value])\n", cname);
    if (!lua_istable(L, 1)) luaL_error(L, "%s expected a menu object", cname);
}

// ------------------------------------------------------------------ vector properties

struct VecAccess {
    Vec2 (*get)(qiv::Object*);
    void (*set)(qiv::Object*, const Vec2&);
    // Passed on to propertyTarget; it must be true for an accessor that casts to qiv::Scrollbar,
    // or the cast would run on unrelated widgets.
    bool scrollbar;
};

// Returns the value from before the call, even when it sets a new one. With a widget at (1, 2),
// pos(w, 3, 4) asks for (3, 4) and returns 1, 2.
int vectorProperty(lua_State* L, const char* cname, const VecAccess& a) {
    int n = lua_gettop(L);
    if (n == 0 || !lua_istable(L, 1)) return luaL_error(L, "%s expected a menu object", cname);
    qiv::Object* obj = propertyTarget(L, cname, a.scrollbar);
    if (!obj) return 0;
    Vec2 old(0.0f, 0.0f);
    // A getter that throws ends the call with no results, and the setter is not tried.
    if (!guarded(cname, [&] { old = a.get(obj); })) return 0;
    // Two arguments give the new value as one vector, three as separate numbers at 2 and 3. Other
    // counts just read the property.
    if (n == 2 || n == 3) {
        Vec2 v = n == 2 ? luaReadVec<2, float>(L) : Vec2(luaToFloat(L, 2), luaToFloat(L, 3));
        guarded(cname, [&] { a.set(obj, v); });
    }
    lua_pushnumber(L, old[0]);
    lua_pushnumber(L, old[1]);
    return 2;
}

const VecAccess posAccess = {[](qiv::Object* o) { return o->getPos(); },
                             [](qiv::Object* o, const Vec2& v) { o->setPos(v); }, false};
const VecAccess sizeAccess = {[](qiv::Object* o) { return o->getSize(); },
                              [](qiv::Object* o, const Vec2& v) { o->setSize(v); }, false};
const VecAccess scaleAccess = {[](qiv::Object* o) { return o->getScale(); },
                               [](qiv::Object* o, const Vec2& v) { o->setScale(v); }, false};
const VecAccess fontSizeAccess = {[](qiv::Object* o) { return o->getFontSize(); },
                                  [](qiv::Object* o, const Vec2& v) { o->setFontSize(v); }, false};
const VecAccess rangeAccess = {
    [](qiv::Object* o) { return static_cast<qiv::Scrollbar*>(o)->getRange(); },
    [](qiv::Object* o, const Vec2& v) { static_cast<qiv::Scrollbar*>(o)->setRange(v); }, true};

// ------------------------------------------------------------------ scalar properties

template <class T>
struct ScalarAccess {
    T (*get)(qiv::Object*);
    void (*set)(qiv::Object*, T);
    bool scrollbar;
};

// The overload chosen by T decides the Lua type, so a false property comes back as a boolean and
// not as 0, which Lua counts as true.
void pushValue(lua_State* L, bool v) { lua_pushboolean(L, v); }
void pushValue(lua_State* L, int v) { lua_pushinteger(L, v); }
void pushValue(lua_State* L, float v) { lua_pushnumber(L, v); }

void readValue(lua_State* L, bool* v) { *v = luaToFlag(L, 2); }
// Uses the same conversion that callHook applies to a hook's integer result.
void readValue(lua_State* L, int* v) { *v = luaToInt32(L, 2); }
void readValue(lua_State* L, float* v) { *v = luaToFloat(L, 2); }

template <class T>
int scalarProperty(lua_State* L, const char* cname, const ScalarAccess<T>& a) {
    checkScalarArgs(L, cname);
    qiv::Object* obj = propertyTarget(L, cname, a.scrollbar);
    if (!obj) return 0;
    T old = T();
    if (!guarded(cname, [&] { old = a.get(obj); })) return 0;
    if (lua_gettop(L) > 1) {
        T v;
        readValue(L, &v);
        guarded(cname, [&] { a.set(obj, v); });
    }
    pushValue(L, old);
    return 1;
}

#define BOOL_ACCESS(name, getter, setter)                                        \
    const ScalarAccess<bool> name = {[](qiv::Object* o) { return o->getter(); }, \
                                     [](qiv::Object* o, bool v) { o->setter(v); }, false}
BOOL_ACCESS(allowFocusAccess, getAllowFocus, setAllowFocus);
BOOL_ACCESS(visibleAccess, getVisible, setVisible);
BOOL_ACCESS(useNinePatchAccess, getUseNinePatch, setUseNinePatch);
BOOL_ACCESS(occludesInputAccess, getOccludesInput, setOccludesInput);
#undef BOOL_ACCESS

const ScalarAccess<int> textureAccess = {[](qiv::Object* o) { return o->getTextureID(); },
                                         [](qiv::Object* o, int v) { o->setTextureID(v); }, false};
const ScalarAccess<int> topmostAccess = {[](qiv::Object* o) { return o->getTopmostPriority(); },
                                         [](qiv::Object* o, int v) { o->setTopmostPriority(v); },
                                         false};
const ScalarAccess<float> uvBorderAccess = {[](qiv::Object* o) { return o->getNinePatchUVBorder(); },
                                            [](qiv::Object* o, float v) {
                                                o->setNinePatchUVBorder(v);
                                            },
                                            false};
const ScalarAccess<float> borderAccess = {[](qiv::Object* o) { return o->getNinePatchBorder(); },
                                          [](qiv::Object* o, float v) { o->setNinePatchBorder(v); },
                                          false};
const ScalarAccess<float> sliderPosAccess = {
    [](qiv::Object* o) { return static_cast<qiv::Scrollbar*>(o)->getSliderPos(); },
    [](qiv::Object* o, float v) { static_cast<qiv::Scrollbar*>(o)->setSliderPos(v, false); }, true};
const ScalarAccess<float> lengthAccess = {
    [](qiv::Object* o) { return static_cast<qiv::Scrollbar*>(o)->getLength(); },
    [](qiv::Object* o, float v) { static_cast<qiv::Scrollbar*>(o)->setLength(v); }, true};

// ------------------------------------------------------------------ colour properties

struct ColorAccess {
    unsigned int (*get)(qiv::Object*);
    void (*set)(qiv::Object*, unsigned int);
};

// A component from 0 to 1 becomes the low 8 bits of the integer part of component * 255.
unsigned int colorByte(float c) {
    // 0.5 gives 127.5 and so 127; 1.0 gives 255. A component above 1 is not clamped: 2.0 gives
    // 510, whose low 8 bits are 254.
    return static_cast<unsigned int>(int32FromDouble(c * 255.0f)) & 0xffu;
}

int colorProperty(lua_State* L, const char* cname, const ColorAccess& a) {
    checkScalarArgs(L, cname);
    qiv::Object* obj = propertyTarget(L, cname, false);
    if (!obj) return 0;
    unsigned int old = 0;
    if (!guarded(cname, [&] { old = a.get(obj); })) return 0;
    int n = lua_gettop(L);
    if (n == 2 || n == 5) {
        // A colour read from a non-table is opaque black.
        _vec<4, float> c = n == 2 ? luaReadVec<4, float>(L, 2, _vec<4, float>(0, 0, 0, 1))
                                  : _vec<4, float>(luaToFloat(L, 2), luaToFloat(L, 3),
                                                   luaToFloat(L, 4), luaToFloat(L, 5));
        unsigned int v =
            colorByte(c[0]) | colorByte(c[1]) << 8 | colorByte(c[2]) << 16 | colorByte(c[3]) << 24;
        guarded(cname, [&] { a.set(obj, v); });
    }
    for (int i = 0; i < 4; ++i) lua_pushinteger(L, (old >> (8 * i)) & 0xffu);
    return 4;
}

const ColorAccess backgroundColorAccess = {[](qiv::Object* o) { return o->getBackgroundColor(); },
                                           [](qiv::Object* o, unsigned int c) {
                                               o->setBackgroundColor(c);
                                           }};
const ColorAccess fontColorAccess = {[](qiv::Object* o) { return o->getFontColor(); },
                                     [](qiv::Object* o, unsigned int c) { o->setFontColor(c); }};
const ColorAccess borderColorAccess = {[](qiv::Object* o) { return o->getBorderColor(); },
                                       [](qiv::Object* o, unsigned int c) { o->setBorderColor(c); }};

// ------------------------------------------------------------------ creation

// Builds the widget of `new`: the factory's class, or a Lua-driven widget; false when
// building threw.
bool buildWidget(lua_State* L, const char* className, int* ref, qiv::Object** obj) noexcept {
    // A factory call that succeeds but leaves *obj null is not an error: the code falls through to
    // the Lua-driven widget, as it does without a class name.
    if (className && !menuFactoryCreate(className, ref, obj)) return false;
    if (className && *obj) return true;
    // The function is noexcept, so an exception must be turned into false here. PF_menu_new then
    // raises the Lua error after the catch block has been left.
    try {
        *obj = new LuaMenuObject(L, Vec2(1.0f, 1.0f), Vec2(1.0f, 1.0f));
        return true;
    } catch (...) {
        *obj = nullptr;
        return false;
    }
}

// Applies one constructor entry (key at -2, value at -1, left in place) to the wrapper.
void applyCtorEntry(lua_State* L, int wrapper) {
    int key = lua_gettop(L) - 1, value = key + 1;
    if (lua_type(L, key) == LUA_TSTRING && lua_getmetatable(L, wrapper)) {
        lua_pushvalue(L, key);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (lua_isfunction(L, -1)) {
            int fn = lua_gettop(L);
            lua_pushvalue(L, wrapper);
            if (lua_istable(L, value)) {
                lua_getglobal(L, "unpack");
                lua_pushvalue(L, value);
                if (!luaSafeCall(L, 1, LUA_MULTRET)) {
                    lua_settop(L, value);
                    return;
                }
            } else {
                lua_pushvalue(L, value);
            }
            // unpack made room for the items only; the call adds its message handler.
            if (lua_checkstack(L, 2))
                luaSafeCall(L, lua_gettop(L) - fn, 0);
            else
                LuaReport::line("PF_menu_new: too many items for a method call").write();
            lua_settop(L, value);
            return;
        }
        lua_pop(L, 1);
    }
    lua_pushvalue(L, key);
    lua_pushvalue(L, value);
    lua_rawset(L, wrapper);
}

}  // namespace

// Builds the widget, hangs it under the root, makes its wrapper and only then applies the
// constructor table, so that methods called for its entries find a wrapper whose widget already
// has a parent.
int PF_menu_new(lua_State* L) {
    int n = lua_gettop(L);
    // Asked of the interpreter rather than of coroutine.running, which a script may
    // replace: a widget made in a coroutine would keep a state that Lua frees.
    int isMain = lua_pushthread(L);
    lua_settop(L, n);
    if (!isMain) return luaL_error(L, "you cannot create menus from within coroutine threads");

    // Starts as the default metatable reference and goes to the factory by address, so
    // luaTableForMenu must get the value it has after buildWidget.
    int ref = menuMetatableRef();
    const char* className = nullptr;
    if (n >= 1 && lua_istable(L, 1)) {
        lua_getfield(L, 1, "class");
        if (lua_isstring(L, -1)) className = lua_tostring(L, -1);
        // The constructor table keeps the string alive while the factory reads it.
    }
    // Must start null, because buildWidget tests it after the factory returns.
    qiv::Object* obj = nullptr;
    bool built = buildWidget(L, className, &ref, &obj);
    lua_settop(L, n);
    if (!built) return luaL_error(L, "PF_menu_new: not enough memory");
    qiv::Object* root = qiv::menuSys->getRoot();
    if (!root) return luaL_error(L, "PF_menu_new: root is nil");
    // On failure the script gets a console line and no result, and no wrapper is made.
    if (!guarded("PF_menu_new", [&] { root->addChild(obj); })) return 0;
    luaTableForMenu(L, obj, ref);
    int wrapper = lua_gettop(L);
    if (n >= 1 && lua_istable(L, 1)) {
        LuaTable t(L, 1);
        t.startNext();
        while (t.next()) applyCtorEntry(L, wrapper);
        t.release();
    }
    lua_settop(L, wrapper);
    return 1;
}

// ------------------------------------------------------------------ removal and tree

int PF_menu_delete(lua_State* L) {
    if (lua_gettop(L) == 0) return luaL_error(L, "PF_menu_delete expected a menu");
    if (!lua_istable(L, 1)) return luaL_error(L, "PF_menu_delete got a non-menu object");
    qiv::Object* obj = nullptr;
    gc::GlobalPointer<qiv::Object>** slot = nullptr;
    Resolved r = resolve(L, &obj, &slot);
    if (r == NoHandle) return 0;
    // A handle without an object (a wrapper made while there was no root) is entered in
    // the object map under the null address: that entry goes too, or the next lookup of
    // no object would give this deleted wrapper back.
    if (r == Found) guarded("PF_menu_delete", [&] { obj->unlinkFromParent(); });
    menuForgetWrapper(L, r == Found ? obj : nullptr);
    menuFreeHandle(slot);
    lua_pushliteral(L, "_ptr");
    lua_pushlightuserdata(L, nullptr);
    lua_rawset(L, 1);
    return 0;
}

int PF_menu_open(lua_State* L) {
    if (lua_gettop(L) == 0) return luaL_error(L, "usage PF_menu_open(menu)");
    if (!lua_istable(L, 1)) return luaL_error(L, "PF_menu_open expected a menu object");
    qiv::Object* obj = nullptr;
    Resolved r = resolve(L, &obj);
    if (r == NoHandle) return 0;
    // True while the handle has an object, false when its pointer is null; a wrapper without a
    // handle has already returned no result.
    lua_pushboolean(L, r == Found);
    return 1;
}

int PF_menu_addChild(lua_State* L) {
    if (lua_gettop(L) != 2) return luaL_error(L, "usage PF_menu_addChild(menu, child)");
    if (!lua_istable(L, 1)) return luaL_error(L, "PF_menu_addChild expected a menu object");
    qiv::Object* obj = nullptr;
    if (resolve(L, &obj) != Found) return 0;
    if (!lua_istable(L, 2)) return luaL_error(L, "PF_menu_addChild expected a menu object");
    lua_pushliteral(L, "_ptr");
    lua_rawget(L, 2);
    gc::GlobalPointer<qiv::Object>** childSlot = menuHandleSlot(L, -1);
    lua_pop(L, 1);
    if (!childSlot) {
        lua_pushnil(L);
        lua_pushliteral(L, "menu.addChild got a nil child");
        return 2;
    }
    qiv::Object* child = (*childSlot)->get();
    bool cycle = false;
    if (child) guarded("PF_menu_addChild", [&] { cycle = !obj->addChild(child); });
    if (cycle) {
        lua_pushnil(L);
        lua_pushliteral(L, "menu.addChild would create a cycle");
        return 2;
    }
    return 0;
}

int PF_menu_child(lua_State* L) {
    if (lua_gettop(L) != 2) return luaL_error(L, "usage PF_menu_child(menu, index)");
    if (!lua_istable(L, 1)) return luaL_error(L, "PF_menu_child expected a menu object");
    qiv::Object* obj = nullptr;
    if (resolve(L, &obj) != Found) return 0;
    int index = lua_isnumber(L, 2) ? luaToInt32(L, 2) : 1;
    if (index < 1 || static_cast<size_t>(index) > obj->children.size()) return 0;
    // The list remembers where the last lookup ended: a loop over the children steps once
    // a call.
    qiv::Object* child = obj->children.at(static_cast<size_t>(index) - 1).get();
    menuPushWrapper(L, child);
    return 1;
}

int PF_menu_numChilds(lua_State* L) {
    if (lua_gettop(L) != 1) return luaL_error(L, "usage PF_menu_numChilds(menu)");
    if (!lua_istable(L, 1)) return luaL_error(L, "PF_menu_numChilds expected a menu object");
    qiv::Object* obj = nullptr;
    if (resolve(L, &obj) != Found) return 0;
    size_t count = obj->children.size();
    lua_pushinteger(L, static_cast<lua_Integer>(count));
    return 1;
}

int PF_menu_parent(lua_State* L) {
    int n = lua_gettop(L);
    if (n == 0) return luaL_error(L, "usage PF_menu_parent(menu, [parent])");
    if (!lua_istable(L, 1)) return luaL_error(L, "PF_menu_parent expected a menu object");
    qiv::Object* obj = nullptr;
    if (resolve(L, &obj) != Found) return 0;
    qiv::Object* previous = obj->parent.get();
    if (n >= 2) {
        if (!lua_istable(L, 2)) return luaL_error(L, "PF_menu_parent expected a menu object");
        lua_pushliteral(L, "_ptr");
        lua_rawget(L, 2);
        gc::GlobalPointer<qiv::Object>** parentSlot = menuHandleSlot(L, -1);
        lua_pop(L, 1);
        if (!parentSlot) {
            lua_pushnil(L);
            lua_pushliteral(L, "menu.parent got a nil parent");
            return 2;
        }
        bool cycle = false;
        if (qiv::Object* np = (*parentSlot)->get())
            guarded("PF_menu_parent", [&] { cycle = !np->addChild(obj); });
        if (cycle) {
            lua_pushnil(L);
            lua_pushliteral(L, "menu.parent would create a cycle");
            return 2;
        }
    }
    if (!previous) return 0;
    menuPushWrapper(L, previous);
    return 1;
}

// Takes no arguments; when it is called as a method, the wrapper passed in is ignored.
int PF_menu_sysSize(lua_State* L) {
    Vec2 s = qiv::menuSys->getSize();
    lua_pushnumber(L, s[0]);
    lua_pushnumber(L, s[1]);
    return 2;
}

int PF_menu_root(lua_State* L) {
    menuPushWrapper(L, qiv::menuSys->getRoot());
    return 1;
}

// ------------------------------------------------------------------ properties

int PF_menu_pos(lua_State* L) { return vectorProperty(L, "PF_menu_pos", posAccess); }
int PF_menu_size(lua_State* L) { return vectorProperty(L, "PF_menu_size", sizeAccess); }
int PF_menu_scale(lua_State* L) { return vectorProperty(L, "PF_menu_scale", scaleAccess); }
int PF_menu_fontSize(lua_State* L) { return vectorProperty(L, "PF_menu_fontSize", fontSizeAccess); }
int PF_scrollbar_range(lua_State* L) {
    return vectorProperty(L, "PF_scrollbar_range", rangeAccess);
}

int PF_menu_text(lua_State* L) {
    const char* cname = "PF_menu_text";
    checkScalarArgs(L, cname);
    qiv::Object* obj = propertyTarget(L, cname, false);
    if (!obj) return 0;
    // A pointer and not a copy, because a std::string in this frame might not be destroyed if
    // lua_pushlstring raised an error.
    const std::string* old = nullptr;
    if (!guarded(cname, [&] { old = &obj->getText(); })) return 0;
    // Lua copies the bytes here, before setText below can change the string that old points to.
    lua_pushlstring(L, old->data(), old->size());
    // The old text is already on the stack, so text(w) has a top of 2 and text(w, "x") a top of 3.
    if (lua_gettop(L) > 2) {
        size_t len = 0;
        // A number counts as a string; other types, nil included, set an empty text. len preserves
        // embedded zero bytes.
        const char* s = lua_isstring(L, 2) ? lua_tolstring(L, 2, &len) : nullptr;
        // The std::string is built inside the lambda, so guarded catches a failed allocation and
        // the temporary is gone before control returns here.
        guarded(cname, [&] { obj->setText(s ? std::string(s, len) : std::string()); });
    }
    return 1;
}

int PF_menu_backgroundColor(lua_State* L) {
    return colorProperty(L, "PF_menu_backgroundColor", backgroundColorAccess);
}
int PF_menu_fontColor(lua_State* L) {
    return colorProperty(L, "PF_menu_fontColor", fontColorAccess);
}
int PF_menu_borderColor(lua_State* L) {
    return colorProperty(L, "PF_menu_borderColor", borderColorAccess);
}
int PF_menu_allowFocus(lua_State* L) {
    return scalarProperty(L, "PF_menu_allowFocus", allowFocusAccess);
}
int PF_menu_texture(lua_State* L) { return scalarProperty(L, "PF_menu_texture", textureAccess); }
int PF_menu_visible(lua_State* L) { return scalarProperty(L, "PF_menu_visible", visibleAccess); }
int PF_menu_topmostPriority(lua_State* L) {
    return scalarProperty(L, "PF_menu_topmostPriority", topmostAccess);
}
int PF_menu_useNinePatch(lua_State* L) {
    return scalarProperty(L, "PF_menu_useNinePatch", useNinePatchAccess);
}
int PF_menu_ninePatchUVBorder(lua_State* L) {
    return scalarProperty(L, "PF_menu_ninePatchUVBorder", uvBorderAccess);
}
int PF_menu_ninePatchBorder(lua_State* L) {
    return scalarProperty(L, "PF_menu_ninePatchBorder", borderAccess);
}
int PF_menu_occludesInput(lua_State* L) {
    return scalarProperty(L, "PF_menu_occludesInput", occludesInputAccess);
}
int PF_scrollbar_sliderPos(lua_State* L) {
    return scalarProperty(L, "PF_scrollbar_sliderPos", sliderPosAccess);
}
int PF_scrollbar_length(lua_State* L) {
    return scalarProperty(L, "PF_scrollbar_length", lengthAccess);
}

extern const luaL_Reg menuFuncs[] = {{"new", PF_menu_new},
                                     {"delete", PF_menu_delete},
                                     {"pos", PF_menu_pos},
                                     {"size", PF_menu_size},
                                     {"scale", PF_menu_scale},
                                     {"text", PF_menu_text},
                                     {"fontSize", PF_menu_fontSize},
                                     {"backgroundColor", PF_menu_backgroundColor},
                                     {"fontColor", PF_menu_fontColor},
                                     {"borderColor", PF_menu_borderColor},
                                     {"allowFocus", PF_menu_allowFocus},
                                     {"open", PF_menu_open},
                                     {"addChild", PF_menu_addChild},
                                     {"child", PF_menu_child},
                                     {"numChilds", PF_menu_numChilds},
                                     {"parent", PF_menu_parent},
                                     {"texture", PF_menu_texture},
                                     {"visible", PF_menu_visible},
                                     {"topmostPriority", PF_menu_topmostPriority},
                                     {"useNinePatch", PF_menu_useNinePatch},
                                     {"ninePatchUVBorder", PF_menu_ninePatchUVBorder},
                                     {"ninePatchBorder", PF_menu_ninePatchBorder},
                                     {"occludesInput", PF_menu_occludesInput},
                                     {"sysSize", PF_menu_sysSize},
                                     {"root", PF_menu_root},
                                     {nullptr, nullptr}};

// Kept apart from menuFuncs because these functions work on qiv::Scrollbar widgets alone.
extern const luaL_Reg scrollbarFuncs[] = {{"sliderPos", PF_scrollbar_sliderPos},
                                          {"range", PF_scrollbar_range},
                                          {"length", PF_scrollbar_length},
                                          {nullptr, nullptr}};
