// The control panel's bound widgets: each is tied by name to a global variable (or, for
// the button, a global function) of the Lua state that made it.
#pragma once
#include <lua.hpp>
#include <string>

#include "gc/gc.h"
#include "lua/luaholders.h"
#include "math/vec.h"
#include "menu/checkbox.h"
#include "menu/object.h"
#include "menu/scrollbar.h"
#include "menu/text.h"
#include "menu/textfield.h"

// Every global access runs inside a protected call: a metamethod on the globals table may
// raise, and these objects own strings and sit in C++ frames. A failure is reported on the
// console and changes nothing else.

// A colour wheel: picking a point writes {r, g, b} (0 to 1 each) to the global.
class MenuColor : public qiv::Object, public LuaStateHolder {
public:
    MenuColor(const _vec<2, float>& pos, lua_State* L, const char* name, const _vec<3, float>& rgb);

    int mouseEvent(qiv::MouseEvent ev, const _vec<2, float>& p) override;
    bool display() override;

    lua_State* heldLuaState() const override { return L; }
    void dropLuaState() override { L = nullptr; }

    // Hue h in [0, 1] around red, yellow, green, cyan, blue, magenta; s = 0 gives grey v.
    static _vec<3, float> hsv2rgb(float h, float s, float v);
    void update();

    _vec<3, float> rgb;
    lua_State* L;
    std::string varName;
    float value;
};

// Two 2D vectors drawn from the centre; dragging near a tip moves it. The vectors are kept
// with y downward and written to the global as {xx, xy, yx, yy} with y upward.
class MenuBasis : public qiv::Object, public LuaStateHolder {
public:
    MenuBasis(const _vec<2, float>& pos, lua_State* L, const char* name, const _vec<2, float>* basis);

    int mouseEvent(qiv::MouseEvent ev, const _vec<2, float>& p) override;
    bool display() override;

    lua_State* heldLuaState() const override { return L; }
    void dropLuaState() override { L = nullptr; }

    void update();

    _vec<2, float> basis[2];
    lua_State* L;
    std::string varName;
    int lastbasis;
    _vec<2, float> lastMouse;
};

// Shows the texture whose id the global held when the view was built.
class MenuTex2D : public qiv::Object, public LuaStateHolder {
public:
    MenuTex2D(const _vec<2, float>& pos, lua_State* L, const char* name);

    // Loads an image file into the texture named by the global, making one when the global
    // names none; throws Exception when the file gives no image.
    virtual void getDropFile(const char* path);

    lua_State* heldLuaState() const override { return L; }
    void dropLuaState() override { L = nullptr; }

    lua_State* L;
    std::string varName;
};

// A checkbox whose state is written to a boolean global at every change.
class MyMenuCheckBox : public qiv::Checkbox, public LuaStateHolder {
public:
    MyMenuCheckBox(const _vec<2, float>& pos, std::string label, bool checked, lua_State* L,
                   std::string name);

    void setChecked(bool b) override;

    lua_State* heldLuaState() const override { return L; }
    void dropLuaState() override { L = nullptr; }

    void update();

    lua_State* L;
    std::string varName;
};

// A text button that calls the global function of its name at each left press.
class MyMenuButton : public qiv::Text, public LuaStateHolder {
public:
    MyMenuButton(const _vec<2, float>& pos, std::string label, lua_State* L, std::string funcName);

    int mouseEvent(qiv::MouseEvent ev, const _vec<2, float>& p) override;

    lua_State* heldLuaState() const override { return L; }
    void dropLuaState() override { L = nullptr; }

    lua_State* L;
    std::string funcName;
};

// The slider: a horizontal bar and a text field kept in step, writing a numeric global. It
// places its label, bar and field on the panel itself, is no widget and is never freed; its
// two root pointers keep the bar and the field alive with it.
class MenuScrollBarText : public qiv::ScrollbarListener,
                          public qiv::TextListener,
                          public LuaStateHolder {
public:
    MenuScrollBarText(lua_State* L, const char* name, float value, float min, float max);

    virtual void callback_onSliderChange(qiv::Scrollbar* sb) override;
    virtual void callback_onTextChange(qiv::TextField* t) override;

    lua_State* heldLuaState() const override { return L; }
    void dropLuaState() override { L = nullptr; }

    void update();

    lua_State* L;
    std::string varName;
    float value;
    gc::GlobalPointer<qiv::Scrollbar> scrollbar;
    gc::GlobalPointer<qiv::TextField> text;
};

// A value as an output stream writes a double by default: six significant digits.
std::string menuFormatNumber(double v);
