// The control panel's bound widgets.
#include "panel/widgets.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cassert>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <cstdlib>

#include "base/console.h"
#include "base/image.h"
#include "base/texture.h"
#include "lua/luahelpers.h"
#include "lua/luareport.h"
#include "math/throwable.h"
#include "menu/sys.h"
#include "panel/panel.h"

namespace {

const float pi = 3.14159265358979323846f;

// One access to a global of a bound widget, run by luaProtectedRun so that nothing the
// globals table's metamethods raise reaches the widget's C++ frames. Plain data only.
struct GlobalAccess {
    // SetNumber, SetBool and SetFloats read `number`, `flag`, and `floats` with `count`. GetNumber
    // writes its answer back into `number`, and CallFunction may set `notFunction`.
    enum Kind { SetNumber, SetBool, SetFloats, GetNumber, CallFunction } kind;
    const char* name;
    size_t nameLength;
    double number;
    bool flag;
    const float* floats;
    int count;
    // Results.
    bool notFunction;
};

// Index 1 holds a pointer to the caller's GlobalAccess, which stays valid after the stack is
// cleared because the struct lives in a C++ frame. The name is pushed before the switch so that it
// already sits below the value, in the key, value order lua_settable expects.
int runGlobalAccess(lua_State* L) {
    GlobalAccess* a = static_cast<GlobalAccess*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    lua_pushlstring(L, a->name, a->nameLength);
    switch (a->kind) {
    case GlobalAccess::SetNumber:
        lua_pushnumber(L, a->number);
        lua_settable(L, LUA_GLOBALSINDEX);
        break;
    case GlobalAccess::SetBool:
        lua_pushboolean(L, a->flag);
        lua_settable(L, LUA_GLOBALSINDEX);
        break;
    case GlobalAccess::SetFloats:
        // Every write makes a new table, so a script that kept the previous one does not see it
        // change. Elements shift from C to Lua numbering: floats[0] becomes entry 1.
        lua_createtable(L, a->count, 0);
        for (int i = 0; i < a->count; ++i) {
            lua_pushnumber(L, a->floats[i]);
            lua_rawseti(L, -2, i + 1);
        }
        lua_settable(L, LUA_GLOBALSINDEX);
        break;
    case GlobalAccess::GetNumber:
        lua_gettable(L, LUA_GLOBALSINDEX);
        // A global that is nil or not convertible to a number reads as 0; a numeric string is
        // converted.
        a->number = lua_tonumber(L, -1);
        break;
    case GlobalAccess::CallFunction:
        lua_gettable(L, LUA_GLOBALSINDEX);
        // An undefined global is nil and ends here, as does a table with a __call metamethod. The
        // result is flagged rather than raised, so the caller can print its own message.
        if (!lua_isfunction(L, -1)) {
            a->notFunction = true;
            break;
        }
        // luaSafeCall puts a failure's message and its traceback on the console.
        luaSafeCall(L, 0, 0);
        break;
    }
    return 0;
}

// Leaves L's stack as it was found. A raised error (from a metamethod, or memory) goes to
// the console as one line naming the global.
void accessGlobal(lua_State* L, GlobalAccess& a) {
    // Cleared ahead of the null check, so a caller may test it even when nothing ran. With a null
    // L, `number` likewise keeps the zero that access() gave it.
    a.notFunction = false;
    if (!L) return;
    luaProtectedRun(L, runGlobalAccess, &a, 4,
                    LuaReport::message("error while accessing the global ", ": ").about(a.name));
}

// The result borrows the characters of `name`, so the string must outlive the access: pass a
// member such as varName, not a temporary. Fields not set here start as zero.
GlobalAccess access(GlobalAccess::Kind kind, const std::string& name) {
    GlobalAccess a{};
    a.kind = kind;
    a.name = name.c_str();
    a.nameLength = name.size();
    return a;
}

void setGlobalFloats(lua_State* L, const std::string& name, const float* v, int n) {
    GlobalAccess a = access(GlobalAccess::SetFloats, name);
    a.floats = v;
    a.count = n;
    accessGlobal(L, a);
}

}  // namespace

// Default stream formatting keeps six significant digits: 0.1234567 becomes "0.123457" and 1234567
// becomes "1.23457e+06".
std::string menuFormatNumber(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// ---- MenuColor ----

MenuColor::MenuColor(const _vec<2, float>& pos, lua_State* L_, const char* name,
                     const _vec<3, float>& rgb_)
    : qiv::Object(pos, _vec<2, float>(3.0f, 3.0f)), rgb(rgb_), L(L_), varName(name), value(1.0f) {
    // Publishes the starting colour at once, overwriting whatever the global held before the row
    // was made.
    update();
}

// The hue is in turns, not degrees, and is blended between neighbouring entries of the six-colour
// table. For h = 0.25, s = 1, v = 1: x is 1.5, so entries 1 (yellow) and 2 (green) mix half and
// half into (0.5, 1, 0).
_vec<3, float> MenuColor::hsv2rgb(float h, float s, float v) {
    static const float prim[6][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                     {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
    float x = 6.0f * h;
    float whole = std::floor(x);
    // NaN or a far-off hue must still index inside the table.
    int i0 = std::isfinite(whole) ? static_cast<int>(std::fmod(whole, 6.0f)) : 0;
    // fmod keeps the sign of its argument. A hue of -0.25 gives x = -1.5, whole = -2 and, after
    // this step, entry 4 with m = 0.5, the same colour as a hue of 0.75.
    if (i0 < 0) i0 += 6;
    int i1 = (i0 + 1) % 6;
    float m = std::isfinite(whole) ? x - whole : 0.0f;
    _vec<3, float> out;
    for (int k = 0; k < 3; ++k) {
        float c = (1.0f - m) * prim[i0][k] + m * prim[i1][k];
        // Lower saturation pulls each channel towards 1 before `v` scales it, so s = 0 gives a
        // grey of brightness v whatever the hue.
        out[k] = v * (s * c + (1.0f - s));
    }
    return out;
}

void MenuColor::update() {
    if (!L) return;
    float v[3] = {rgb[0], rgb[1], rgb[2]};
    setGlobalFloats(L, varName, v, 3);
}

// The angle around the centre picks the hue and the distance from it the saturation. In the 3 by 3
// widget a press at (1.5, 2.0) has dx = 0 and dy = 0.5, so hue 0.25 and saturation 0.5, giving
// (0.75, 1, 0.5) at full value.
int MenuColor::mouseEvent(qiv::MouseEvent ev, const _vec<2, float>& p) {
    if (!L) return 1;
    if (!(ev & (qiv::MOUSE_LEFT_PRESSED | qiv::MOUSE_LEFT_HELD))) return 1;
    float dx = p[0] - size[0] * 0.5f;
    float dy = p[1] - size[1] * 0.5f;
    float hue = std::atan2(dy, dx) / (2.0f * pi);
    // atan2 covers -pi to pi, so hues run from -0.5 to 0.5 before this; the negative half moves up
    // to 0.5 to 1.
    if (hue < 0.0f) hue += 1.0f;
    float sat = std::sqrt(dx * dx + dy * dy);
    if (sat > 1.0f) sat = 1.0f;
    // Written as a negated test because NaN fails every comparison: it passes the clamp above and
    // becomes 0 here.
    if (!(sat >= 0.0f)) sat = 0.0f;
    rgb = hsv2rgb(hue, sat, value);
    update();
    return 1;
}

bool MenuColor::display() {
    if (!qiv::Object::display()) return false;
    qiv::menuSetTexturing(false);
    glBegin(GL_TRIANGLE_FAN);
    _vec<3, float> c = hsv2rgb(0.0f, 0.0f, value);
    glColor3f(c[0], c[1], c[2]);
    float cx = size[0] * 0.5f, cy = size[1] * 0.5f;
    glVertex2f(cx, cy);
    // Both ends of the loop, t = 1 and t = 0, give the same rim point and the same red, which
    // closes the fan.
    for (int n = 30; n >= 0; --n) {
        float t = n / 30.0f;
        c = hsv2rgb(t, 1.0f, value);
        glColor3f(c[0], c[1], c[2]);
        glVertex2f(cx + size[0] * std::cos(2.0f * pi * t) * 0.5f,
                   cy + size[1] * std::sin(2.0f * pi * t) * 0.5f);
    }
    glEnd();
    qiv::menuSetTexturing(true);
    return true;
}

// ---- MenuBasis ----

MenuBasis::MenuBasis(const _vec<2, float>& pos, lua_State* L_, const char* name,
                     const _vec<2, float>* b)
    : qiv::Object(pos, _vec<2, float>(3.0f, 3.0f)),
      L(L_),
      varName(name),
      lastbasis(0),
      lastMouse(0.0f, 0.0f) {
    basis[0] = b[0];
    basis[1] = b[1];
    update();
}

// The vectors are kept with y downward, as the GUI draws them, and published with y upward.
// rowBasis negates y on the way in, so a basis of {1, 0, 0, 1} comes back out as the same four
// numbers.
void MenuBasis::update() {
    if (!L) return;
    float v[4] = {basis[0][0], -basis[0][1], basis[1][0], -basis[1][1]};
    setGlobalFloats(L, varName, v, 4);
}

int MenuBasis::mouseEvent(qiv::MouseEvent ev, const _vec<2, float>& p) {
    if (!L) return 1;
    _vec<2, float> c(size[0] * 0.5f, size[1] * 0.5f);
    if (ev & qiv::MOUSE_LEFT_PRESSED) {
        float best = std::numeric_limits<float>::infinity();
        for (int i = 0; i < 2; ++i) {
            float dx = p[0] - (c[0] + basis[i][0]);
            float dy = p[1] - (c[1] + basis[i][1]);
            float d = dx * dx + dy * dy;
            // The strict comparison leaves a tie with the first vector, for instance when both
            // tips coincide.
            if (d < best) {
                best = d;
                lastbasis = i;
            }
        }
    } else if (ev & qiv::MOUSE_LEFT_HELD) {
        // The tip moves by the pointer's travel since the last event instead of jumping to the
        // pointer, so a press slightly beside it keeps that offset through the drag.
        basis[lastbasis][0] += p[0] - lastMouse[0];
        basis[lastbasis][1] += p[1] - lastMouse[1];
        update();
    }
    // Recorded on the press and on idle events too; otherwise the first held step would measure
    // its travel from a stale position.
    lastMouse = p;
    return 1;
}

bool MenuBasis::display() {
    if (!qiv::Object::display()) return false;
    qiv::menuSetTexturing(false);
    qiv::menuSetLineWidth(2.0f);
    glPointSize(4.0f);
    float cx = size[0] * 0.5f, cy = size[1] * 0.5f;
    for (int i = 0; i < 2; ++i) {
        if (i == 0)
            glColor3f(1.0f, 0.3f, 0.3f);
        else
            glColor3f(0.3f, 0.3f, 1.0f);
        glBegin(GL_LINES);
        glVertex2f(cx, cy);
        glVertex2f(cx + basis[i][0], cy + basis[i][1]);
        glEnd();
        glBegin(GL_POINTS);
        glVertex2f(cx + basis[i][0], cy + basis[i][1]);
        glEnd();
    }
    // Colour, point size, line width and texturing are set back here so that widgets drawn later
    // do not inherit them.
    glColor3f(1.0f, 1.0f, 1.0f);
    glPointSize(1.0f);
    qiv::menuSetLineWidth(1.0f);
    qiv::menuSetTexturing(true);
    return true;
}

// ---- MenuTex2D ----

MenuTex2D::MenuTex2D(const _vec<2, float>& pos, lua_State* L_, const char* name)
    : qiv::Object(pos, _vec<2, float>(3.0f, 3.0f)), L(L_), varName(name) {
    backgroundColor = 0xbfffffffu;
    // Unlike the other bound values, this one is read when the row is made and the global is left
    // as it is.
    GlobalAccess a = access(GlobalAccess::GetNumber, varName);
    accessGlobal(L, a);
    textureID = int32FromDouble(a.number);
}

// Loading and the depth check come before any change to the global or to OpenGL, so a rejected
// file throws with the old texture still in place. The unique_ptr frees the image on that path as
// well.
void MenuTex2D::getDropFile(const char* path) {
    if (!L) return;
    std::unique_ptr<Image> img(imageSystem.load(path));
    if (!img) {
        Exception e;
        e << "couldnt load the image file " << path;
        throw e;
    }
    assert(img->data);
    assert(!(img->bitsPerPixel & 7));
    // Grey images keep their channels as luminance (and alpha): the upload reads exactly
    // the bytes the image holds.
    switch (img->bitsPerPixel) {
    case 32:
    case 24:
    case 16:
    case 8: break;
    default: {
        Exception e;
        e << "cannot upload " << img->bitsPerPixel << "-bit pixels of " << path;
        throw e;
    }
    }
    // Read again at each drop, since the script may have assigned another texture since the row
    // was made.
    GlobalAccess a = access(GlobalAccess::GetNumber, varName);
    accessGlobal(L, a);
    GLuint id = static_cast<GLuint>(int32FromDouble(a.number));
    // glIsTexture is false for 0 and for ids that name no texture, so an unset global gets a new
    // texture here, while an existing one is refilled under the same id.
    if (!glIsTexture(id)) {
        glGenTextures(1, &id);
        GlobalAccess s = access(GlobalAccess::SetNumber, varName);
        s.number = static_cast<double>(static_cast<int32_t>(id));
        accessGlobal(L, s);
    }
    glActiveTextureARB(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
    textureBuildImageMipmaps(GL_TEXTURE_2D, *img);
}

// ---- MyMenuCheckBox ----

MyMenuCheckBox::MyMenuCheckBox(const _vec<2, float>& pos, std::string label, bool c, lua_State* L_,
                               std::string name)
    : qiv::Checkbox(pos, label.c_str(), c), L(L_), varName(std::move(name)) {
    // Creates or overwrites the global with the initial state, without waiting for a click.
    update();
}

// Once the Lua state is dropped the box no longer changes at all. Otherwise the base class goes
// first, because update() publishes `checked`.
void MyMenuCheckBox::setChecked(bool b) {
    if (!L) return;
    qiv::Checkbox::setChecked(b);
    update();
}

void MyMenuCheckBox::update() {
    if (!L) return;
    GlobalAccess a = access(GlobalAccess::SetBool, varName);
    a.flag = checked;
    accessGlobal(L, a);
}

// ---- MyMenuButton ----

MyMenuButton::MyMenuButton(const _vec<2, float>& pos, std::string label, lua_State* L_, std::string fn)
    : qiv::Text(pos, label.c_str()), L(L_), funcName(std::move(fn)) {}

int MyMenuButton::mouseEvent(qiv::MouseEvent ev, const _vec<2, float>&) {
    if (!L) return 1;
    // Only the press counts, not the held events after it, so holding the button does not repeat
    // the call. The function is looked up by name each time, so a redefined global takes effect at
    // the next press.
    if (!(ev & qiv::MOUSE_LEFT_PRESSED)) return 1;
    GlobalAccess a = access(GlobalAccess::CallFunction, funcName);
    accessGlobal(L, a);
    // A failing function has been reported with its traceback by the protected call.
    if (a.notFunction) {
        LuaReport::line("MenuButton:mouseEvent expected a global function of name ", funcName.c_str())
            .write();
    }
    return 1;
}

// ---- MenuScrollBarText ----

MenuScrollBarText::MenuScrollBarText(lua_State* L_, const char* name, float v, float min, float max)
    : L(L_), varName(name), value(v) {
    // Label, bar and field each go at the cursor, which then steps down, 3.8 cells in all. Note
    // the parameter order: the value comes before the minimum and maximum, whereas the Lua call
    // puts it between them.
    ZelvoMenu& panel = g_zelvoMenu;
    qiv::Text* label = new qiv::Text(panel.cursor, name);
    label->setBorderColor(0);
    panel.addChild(label);
    panel.cursor[1] += 1.1f;

    scrollbar = new qiv::Scrollbar(panel.cursor, 10.0f, true, min, max, value);
    scrollbar->addScrollbarListener(this);
    panel.addChild(scrollbar);
    panel.cursor[1] += 1.1f;

    text = new qiv::TextField(panel.cursor, 10.0f);
    text->addTextListener(this);
    text->setText(menuFormatNumber(value));
    panel.addChild(text);
    panel.cursor[1] += 1.6f;

    update();
}

void MenuScrollBarText::update() {
    if (!L) return;
    GlobalAccess a = access(GlobalAccess::SetNumber, varName);
    a.number = value;
    accessGlobal(L, a);
}

void MenuScrollBarText::callback_onSliderChange(qiv::Scrollbar* sb) {
    if (!L) return;
    assert(sb == scrollbar);
    value = scrollbar->getSliderPos();
    update();
    // The field is rewritten only if its text does not already read as this value, so "0.50" stays
    // when the bar is at 0.5. The cast matters: 0.1 parsed as a double differs from the float 0.1.
    if (static_cast<float>(std::atof(text->getText().c_str())) != value)
        text->setText(menuFormatNumber(value));
}

void MenuScrollBarText::callback_onTextChange(qiv::TextField* t) {
    if (!L) return;
    assert(t == text);
    // atof reads a leading number and ignores the rest, so "2.5abc" gives 2.5, and text without a
    // number gives 0; the field is then rewritten to match.
    float v = static_cast<float>(std::atof(text->getText().c_str()));
    // "nan" reads as NaN, which no bar can show and no comparison finds equal: it is not
    // a number either. Infinities stay, and the bar clamps them.
    if (std::isnan(v)) v = 0.0f;
    if (v != scrollbar->getSliderPos()) scrollbar->setSliderPos(v, false);
    // Assigned after the bar has moved, and from the typed number rather than the bar's position,
    // so a number outside the bar's range still reaches the global.
    value = v;
    text->setText(menuFormatNumber(v));
    update();
}
