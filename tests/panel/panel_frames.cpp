// The adopted state, the bound platform state objects and the frame step for the panel tests.
#include "panel_frames.h"

#include <cmath>

#include "base/console.h"
#include "lua_state.h"
#include "menu_rig.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "panel/panel.h"
#include "zelvoframe.h"
#include "zelvomodule.h"

namespace panel {

namespace {

// Null until Module::SetUp runs, once for the whole program; the tests then share this state and
// its globals.
lua_State* mainState = nullptr;
constexpr int W = 800, H = 600, cell = 12;

class Module : public ::testing::Environment {
public:
    void SetUp() override {
        mainState = luaL_newstate();
        luaL_openlibs(mainState);
        ASSERT_EQ(zt::openZelvo(mainState), 0) << lua_tostring(mainState, -1);
        // The module's window is 800 x 600; the platform loop, which would report it,
        // does not run here.
        osxDisp.resize(W, H);
        disp.update();
        run("function zelvo.display() end");
    }
    void TearDown() override { zelvoModule.shutdown(); }
};

// Registering during static initialisation puts the environment in place before the tests run.
// gtest takes ownership of the pointer and deletes it.
const ::testing::Environment* const module = ::testing::AddGlobalTestEnvironment(new Module);

}  // namespace

lua_State* state() { return mainState; }

std::string runError(const std::string& code) { return zt::runChunk(mainState, code); }

void run(const std::string& code) {
    std::string err = runError(code);
    EXPECT_EQ(err, "") << code;
}

std::string eval(const std::string& expr) { return zt::evalToString(mainState, expr); }

// Gives NaN along with the failure, so an equality check on the result fails too. A numeric string
// is refused, because lua_type looks at the actual type. The final settop drops the value or the
// error message.
double number(const std::string& expr) {
    lua_State* L = mainState;
    int top = lua_gettop(L);
    double v = NAN;
    std::string code = "return " + expr;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        ADD_FAILURE() << expr << ": " << lua_tostring(L, -1);
    else if (lua_type(L, -1) != LUA_TNUMBER)
        ADD_FAILURE() << expr << " is a " << luaL_typename(L, -1);
    else
        v = lua_tonumber(L, -1);
    lua_settop(L, top);
    return v;
}

void clearConsole() { con.text[0] = '\0'; }
std::string consoleText() { return std::string(con.text); }

void PanelTest::SetUp() {
    ASSERT_NE(mainState, nullptr);
    zt::releaseInput();
    allowSpecialKeys = true;
    zelvoMenu->shutdown();
    zelvoMenu->init();
    pointAt(40.0f, 40.0f);
    frame();
    frame();
}

void PanelTest::pointAt(float cx, float cy) { zt::pointAtCell(cx, cy, cell); }

void PanelTest::button(bool leftDown) { zt::setButton(0, leftDown); }

void PanelTest::type(const std::vector<int>& keys) {
    for (int k : keys) {
        zt::keyDown(k);
        typed.push_back(k);
    }
}

// Keys from type() go up only after the update, so they are down for one step and the next poll
// picks up the release. Clearing the list keeps them from being released again.
void PanelTest::frame() {
    zt::pollInput();
    zelvoModule.update();
    kbd.postUpdate();
    for (int k : typed) zt::keyUp(k);
    typed.clear();
}

void PanelTest::click(float cx, float cy) {
    pointAt(cx, cy);
    button(true);
    frame();
    button(false);
    frame();
}

// Runs frames + 1 steps. With frames 0 the button goes up before any step has run with it down.
void PanelTest::hold(float cx, float cy, int frames) {
    pointAt(cx, cy);
    button(true);
    for (int i = 0; i < frames; ++i) frame();
    button(false);
    frame();
}

// The pointers own nothing and are good only while the page keeps its children.
std::vector<qiv::Object*> PanelTest::rows() {
    std::vector<qiv::Object*> out;
    qiv::Object* page = g_zelvoMenu.scrollContainer;
    if (!page) return out;
    for (gc::Pointer<qiv::Object>& p : page->children) out.push_back(p.get());
    return out;
}

PanelTest::SliderRow PanelTest::onlySlider() {
    std::vector<qiv::Object*> r = rows();
    // The count and both casts must fit, so a caller gets two usable pointers or two nulls, never
    // one of each.
    if (r.size() != 3) return {};
    SliderRow row{dynamic_cast<qiv::Scrollbar*>(r[1]), dynamic_cast<qiv::TextField*>(r[2])};
    if (!row.bar || !row.field) return {};
    return row;
}

}  // namespace panel
