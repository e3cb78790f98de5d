// The control panel on the require road: its tables, its layout in the scroll area, the
// rows bound to globals taking real frame input, ESC, and the row functions' error forms.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "menu/scrollarea.h"
#include "menu/sys.h"
#include "gl_window.h"
#include "panel_frames.h"
#include "test_env.h"
#include "math/throwable.h"
#include "system/display.h"
#include "system/key.h"
#include "panel/panel.h"
#include "panel/widgets.h"
#include "zelvoframe.h"
#include "zelvomodule.h"

using namespace panel;
typedef _vec<2, float> V2;

namespace {

int countOf(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

TEST_F(PanelTest, PublishesGuiAndTheMenuModuleTable) {
    const char* fns[] = {"checkbox", "button", "slider", "basis", "tex2D", "color"};
    for (const char* f : fns)
        EXPECT_EQ(eval(std::string("type(zelvo.gui.") + f + ")"), "function") << f;
    EXPECT_EQ(
        number("(function() local n = 0 for _ in pairs(zelvo.gui) do n = n + 1 end return n end)()"),
        6);
    // The table luaopen_menu leaves: the menu metatable, its own __index, delete as __gc.
    EXPECT_EQ(eval("zelvo.menu.__index == zelvo.menu"), "true");
    EXPECT_EQ(eval("zelvo.menu.__gc == zelvo.menu.delete"), "true");
    EXPECT_EQ(eval("type(zelvo.menu.pos)"), "function");
    // The rows return no values.
    EXPECT_EQ(number("select('#', zelvo.gui.checkbox('noValues'))"), 0);
}

TEST_F(PanelTest, LayoutOfRowsAndScrollArea) {
    EXPECT_EQ(g_zelvoMenu.cursor, V2(2.0f, 1.0f));
    qiv::ScrollArea* area = g_zelvoMenu.scrollArea;
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getPos(), V2(1.0f, 1.0f));
    // 600 pixels at 12 a cell: 50 cells, less one at the top and one at the bottom.
    EXPECT_FLOAT_EQ(area->getSize()[1], 48.0f);
    EXPECT_FLOAT_EQ(area->getSize()[0], 14.0f);

    run("zelvo.gui.checkbox('c1')");
    EXPECT_FLOAT_EQ(g_zelvoMenu.cursor[1], 2.6f);
    run("zelvo.gui.slider('s1', 0, 5, 10)");
    std::vector<qiv::Object*> r = rows();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0]->getPos(), V2(2.0f, 1.0f));
    EXPECT_FLOAT_EQ(r[1]->getPos()[1], 2.6f);
    EXPECT_FLOAT_EQ(r[2]->getPos()[1], 3.7f);
    EXPECT_FLOAT_EQ(r[3]->getPos()[1], 4.8f);
    for (qiv::Object* o : r) EXPECT_FLOAT_EQ(o->getPos()[0], 2.0f);
    EXPECT_FLOAT_EQ(g_zelvoMenu.cursor[1], 6.4f);
    EXPECT_EQ(r[1]->getBorderColor(), 0u) << "the slider's label has no border";

    // Rows below the visible height grow the page; the vertical bar stays at the area's
    // left edge and the horizontal bar stays hidden.
    run("for i = 1, 20 do zelvo.gui.color('col' .. i) end");
    frame();
    qiv::Object* page = g_zelvoMenu.scrollContainer;
    EXPECT_GT(page->getSize()[1], 48.0f);
    EXPECT_FLOAT_EQ(page->getSize()[1], g_zelvoMenu.cursor[1] - 3.6f + 3.0f);
    EXPECT_EQ(area->vertBar->getPos(), V2(0.0f, 0.0f));
    EXPECT_TRUE(area->vertBar->getVisible());
    EXPECT_FALSE(area->horzBar->getVisible());

    // A window resize: the area takes the new height, the bars keep the panel's places.
    osxDisp.resize(640, 480);
    frame();
    EXPECT_FLOAT_EQ(area->getSize()[1], 38.0f);
    EXPECT_EQ(area->vertBar->getPos(), V2(0.0f, 0.0f));
    EXPECT_FALSE(area->horzBar->getVisible());
    osxDisp.resize(800, 600);
    frame();
    EXPECT_FLOAT_EQ(area->getSize()[1], 48.0f);

    // A reset gives an empty page and the first cursor again.
    zelvoMenu->shutdown();
    zelvoMenu->init();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(g_zelvoMenu.cursor, V2(2.0f, 1.0f));
}

TEST_F(PanelTest, CheckboxWritesItsGlobalOnEveryToggle) {
    run("cb = 'untouched'; zelvo.gui.checkbox('cb')");
    EXPECT_EQ(eval("cb"), "false");
    run("zelvo.gui.checkbox('on', 1)");
    EXPECT_EQ(eval("on"), "true");
    // A dotted name is one key of the global table.
    run("zelvo.gui.checkbox('a.b', true)");
    EXPECT_EQ(eval("_G['a.b']"), "true");
    EXPECT_EQ(eval("a"), "nil");

    click(pageX(2.3f), pageY(1.5f));
    EXPECT_EQ(eval("cb"), "true");
    click(pageX(2.3f), pageY(1.5f));
    EXPECT_EQ(eval("cb"), "false");
    EXPECT_EQ(eval("on"), "true");
    // Two rows with one name write the same global; the last write wins.
    run("zelvo.gui.checkbox('cb', true)");
    EXPECT_EQ(eval("cb"), "true");
}

TEST_F(PanelTest, ButtonCallsItsGlobalFunctionAtEachPress) {
    run("presses = 0; function bump() presses = presses + 1 end; zelvo.gui.button('bump')");
    click(pageX(2.3f), pageY(1.5f));
    click(pageX(2.3f), pageY(1.5f));
    EXPECT_EQ(number("presses"), 2);
    // Looked up at each press: a new function is called from then on.
    run("function bump() presses = presses + 10 end");
    click(pageX(2.3f), pageY(1.5f));
    EXPECT_EQ(number("presses"), 12);

    run("notAFunction = 3; zelvo.gui.button('notAFunction')");
    clearConsole();
    click(pageX(2.3f), pageY(2.6f + 0.5f));
    EXPECT_EQ(consoleText(),
              "MenuButton:mouseEvent expected a global function of name notAFunction\n");

    run("function fails() error('button broke') end; zelvo.gui.button('fails')");
    int top = lua_gettop(state());
    clearConsole();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) click(pageX(2.3f), pageY(4.2f + 0.5f));
    EXPECT_EQ(lua_gettop(state()), top) << "repeated failing presses leave the stack as it was";
    run("print('next')");
    const std::string printed = testing::internal::GetCapturedStdout();
    // Each failure is the message with its traceback, and nothing more.
    std::string out = consoleText();
    EXPECT_EQ(printed, out) << "standard output shows what the scroll-back does";
    EXPECT_EQ(countOf(out, ": button broke\nstack traceback:\n"), 3) << out;
    // Each report ends its line: the next report, and after the last one the next output,
    // start a line of their own.
    const std::string messageLine = out.substr(0, out.find('\n') + 1);
    EXPECT_EQ(countOf(out, "\n" + messageLine), 2) << out;
    ASSERT_GT(out.size(), 7u);
    EXPECT_EQ(out.substr(out.size() - 6), "\nnext\n") << out;
    EXPECT_NE(out[out.size() - 7], '\n') << "one line end, no empty line: " << out;
    EXPECT_EQ(out.find("MyMenuButton"), std::string::npos) << out;
    EXPECT_EQ(out.find("lua_pcall"), std::string::npos) << out;
    // The panel goes on: the first button still works.
    click(pageX(2.3f), pageY(1.5f));
    EXPECT_EQ(number("presses"), 22);
}

TEST_F(PanelTest, PointerOverBoundWidgetsTakesTheInput) {
    run("zelvo.gui.color('c')");
    // Over the wheel with no button down: taken, so the camera stays.
    pointAt(pageX(3.5f), pageY(3.6f));
    frame();
    EXPECT_TRUE(menuInputResponse);
    pointAt(30.0f, 30.0f);
    frame();
    EXPECT_FALSE(menuInputResponse);
}

TEST_F(PanelTest, SliderKeepsBarFieldAndGlobalInStep) {
    run("zelvo.gui.slider('s', 0, 5, 10)");
    auto [bar, field] = onlySlider();
    ASSERT_TRUE(bar && field);
    EXPECT_EQ(number("s"), 5);
    EXPECT_EQ(field->getText(), "5");
    EXPECT_FLOAT_EQ(bar->getSliderPos(), 5.0f);
    EXPECT_FLOAT_EQ(bar->getScrollTab()->getPos()[0], 4.5f);

    // Holding the left button on the high arrow: one step (1% of the range) a frame.
    hold(pageX(2.0f + 9.5f), pageY(2.1f + 0.5f), 3);
    EXPECT_NEAR(number("s"), 5.2, 1e-5);
    EXPECT_FLOAT_EQ(static_cast<float>(number("s")), bar->getSliderPos());
    EXPECT_EQ(field->getText(), menuFormatNumber(bar->getSliderPos()));

    // Typing 20 and leaving the field: the global and the field take 20, the bar clamps.
    click(pageX(2.0f + 5.0f), pageY(3.2f + 0.5f));
    ASSERT_EQ(qiv::g_menuSys.focus.get(), field);
    type({Key::BACKSPACE, Key::BACKSPACE, Key::BACKSPACE, Key::BACKSPACE, Key::BACKSPACE});
    frame();
    type({'2', '0', Key::RETURN});
    frame();
    EXPECT_EQ(number("s"), 20);
    EXPECT_EQ(field->getText(), "20");
    EXPECT_FLOAT_EQ(bar->getSliderPos(), 10.0f);

    // A value outside the range is written and shown; the bar shows it clamped.
    run("zelvo.gui.slider('big', 0, 1e6, 10)");
    EXPECT_EQ(number("big"), 1e6);
    std::vector<qiv::Object*> r = rows();
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[5]->getText(), "1e+06");
    EXPECT_FLOAT_EQ(dynamic_cast<qiv::Scrollbar*>(r[4])->getSliderPos(), 10.0f);
    // Non-numbers read as 0.
    run("zelvo.gui.slider('z', 'x', {}, 'y')");
    EXPECT_EQ(number("z"), 0);
}

TEST_F(PanelTest, SliderFieldTextThatReadsAsNaNIsNotANumber) {
    run("zelvo.gui.slider('s', -10, 5, 10)");
    auto [bar, field] = onlySlider();
    ASSERT_TRUE(bar && field);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* typed;
        double global;
        const char* shown;
        float bar;
    } cases[] = {{"nan", 0, "0", 0},      {"-nan", 0, "0", 0},         {"NaN(1)", 0, "0", 0},
                 {"inf", inf, "inf", 10}, {"-inf", -inf, "-inf", -10}, {"x", 0, "0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Start from 5 each time, so that every case changes the value.
        bar->setSliderPos(5, false);
        click(pageX(2.0f + 5.0f), pageY(3.2f + 0.5f));
        ASSERT_EQ(qiv::g_menuSys.focus.get(), field);
        type(std::vector<int>(8, Key::BACKSPACE));
        frame();
        std::vector<int> keys(c.typed, c.typed + std::strlen(c.typed));
        keys.push_back(Key::RETURN);
        for (int k : keys) {
            type({k});
            frame();
        }
        EXPECT_EQ(number("s"), c.global);
        EXPECT_EQ(field->getText(), c.shown);
        EXPECT_EQ(bar->getSliderPos(), c.bar);
    }
}

TEST_F(PanelTest, ColorWheelPicksHueAndSaturation) {
    run("c = nil; zelvo.gui.color('c', {1, 0, 0})");
    EXPECT_EQ(eval("c[1] .. ',' .. c[2] .. ',' .. c[3]"), "1,0,0");
    // The wheel is at page (2, 2.1), 3 x 3 cells: its centre is at page (3.5, 3.6).
    struct Case {
        float dx, dy, r, g, b;
    } cases[] = {
        {0.0f, 0.0f, 1, 1, 1},      // centre: no saturation
        {1.4f, 0.0f, 1, 0, 0},      // right: red
        {0.0f, -1.4f, 0.5f, 0, 1},  // above: hue 0.75, between blue and magenta
        {0.0f, 1.4f, 0.5f, 1, 0},   // below: hue 0.25, between yellow and green
    };
    for (const Case& c : cases) {
        click(pageX(3.5f + c.dx), pageY(3.6f + c.dy));
        // Pixels quantise the point by at most half a pixel (1/24 of a cell).
        EXPECT_NEAR(number("c[1]"), c.r, 0.06) << c.dx << "," << c.dy;
        EXPECT_NEAR(number("c[2]"), c.g, 0.06) << c.dx << "," << c.dy;
        EXPECT_NEAR(number("c[3]"), c.b, 0.06) << c.dx << "," << c.dy;
    }
    run("zelvo.gui.color('white')");
    EXPECT_EQ(eval("white[1] .. ',' .. white[2] .. ',' .. white[3]"), "1,1,1");
    clearConsole();
    run("zelvo.gui.color('black', 7)");
    EXPECT_EQ(eval("black[1] .. ',' .. black[2] .. ',' .. black[3]"), "0,0,0");
    EXPECT_NE(consoleText(), "") << "a non-table colour is reported";
}

TEST_F(PanelTest, ColorWheelDrawsItsHuesUntexturedAmongTexturedRows) {
    // A row of text before the wheel and one after it, so that texturing is on around it.
    run("zelvo.gui.checkbox('before') c = nil zelvo.gui.color('c', {1, 0, 0}) "
        "zelvo.gui.checkbox('after')");
    frame();
    // The checkbox, the wheel's label, the wheel.
    MenuColor* wheel = dynamic_cast<MenuColor*>(rows()[2]);
    ASSERT_NE(wheel, nullptr);
    const V2 at = wheel->getAbsPos();
    const V2 size = wheel->getSize();
    // The window pixel at a fraction of the wheel's box.
    auto pixel = [&](float fx, float fy) {
        const int x = int((at[0] + fx * size[0]) * 12), y = int((at[1] + fy * size[1]) * 12);
        return zt::readBackRGBA(x, 600 - 1 - y, 1, 1);
    };
    struct Case {
        const char* where;
        float fx, fy;
        int strong, weak;  // the channel that must lead, and the one it leads
    } cases[] = {
        {"right: red", 0.9f, 0.5f, 0, 1},
        {"below: between yellow and green", 0.5f, 0.9f, 1, 2},
        {"above: between blue and magenta", 0.5f, 0.1f, 2, 1},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> px = pixel(c.fx, c.fy);
        EXPECT_GT(px[c.strong], px[c.weak] + 80)
            << c.where << ": " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
    }
    std::vector<unsigned char> centre = pixel(0.5f, 0.5f);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 3 * 200) << "white at the centre";
    // Its white border, drawn after it, over the corner the wheel leaves black.
    std::vector<unsigned char> corner = pixel(0.0f, 0.0f);
    EXPECT_GT(corner[0] + corner[1] + corner[2], 3 * 200)
        << "the border: " << int(corner[0]) << "," << int(corner[1]) << "," << int(corner[2]);
}

TEST_F(PanelTest, BasisEditorDragsTheNearerTip) {
    run("zelvo.gui.basis('b')");
    EXPECT_EQ(eval("b[1] .. ',' .. b[2] .. ',' .. b[3] .. ',' .. b[4]"), "1,0,0,1");
    // Drawn from the centre, window pixel (54, 55): the first vector (red) to the right,
    // the second (blue) upward on screen.
    frame();
    std::vector<unsigned char> right = zt::readBackRGBA(60, 600 - 1 - 55, 1, 1);
    std::vector<unsigned char> up = zt::readBackRGBA(54, 600 - 1 - 49, 1, 1);
    EXPECT_GT(right[0], right[2] + 80)
        << "red at the right: " << int(right[0]) << "," << int(right[2]);
    EXPECT_GT(up[2], up[0] + 80) << "blue above: " << int(up[0]) << "," << int(up[2]);
    // The editor is at page (2, 2.1); its centre at page (3.5, 3.6). The first vector's
    // tip is one cell to the right, the second's one cell up on screen.
    pointAt(pageX(3.5f + 1.0f), pageY(3.6f));
    button(true);
    frame();
    // 3 pixels: a quarter cell exactly.
    pointAt(pageX(3.5f + 1.25f), pageY(3.6f));
    frame();
    button(false);
    frame();
    EXPECT_NEAR(number("b[1]"), 1.25, 1e-5);
    EXPECT_NEAR(number("b[2]"), 0.0, 1e-5);
    EXPECT_EQ(number("b[3]"), 0);
    EXPECT_EQ(number("b[4]"), 1);

    // The second tip: dragging it down on screen lowers its y in the global.
    pointAt(pageX(3.5f), pageY(3.6f - 1.0f));
    button(true);
    frame();
    pointAt(pageX(3.5f), pageY(3.6f - 0.5f));
    frame();
    button(false);
    frame();
    EXPECT_NEAR(number("b[4]"), 0.5, 1e-5);
    EXPECT_NEAR(number("b[1]"), 1.25, 1e-5);

    run("zelvo.gui.basis('given', {2, 3, 4, 5})");
    EXPECT_EQ(eval("given[1] .. ',' .. given[2] .. ',' .. given[3] .. ',' .. given[4]"), "2,3,4,5");
    MenuBasis* editor = dynamic_cast<MenuBasis*>(rows().back());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->basis[0], V2(2.0f, -3.0f));
    run("zelvo.gui.basis('zero', 'x')");
    EXPECT_EQ(eval("zero[1] .. ',' .. zero[2] .. ',' .. zero[3] .. ',' .. zero[4]"), "0,0,0,0");
}

TEST_F(PanelTest, BasisEditorTiesAndDragsWithoutAPress) {
    // Tips at the centre plus and minus one cell: every point straight above or below the
    // centre is as near to both, and the tie goes to the first vector.
    run("zelvo.gui.basis('t', {1, 0, -1, 0})");
    pointAt(pageX(3.5f), pageY(3.6f + 0.3f));
    button(true);
    frame();
    pointAt(pageX(3.5f + 0.25f), pageY(3.6f + 0.3f));
    frame();
    button(false);
    frame();
    EXPECT_NEAR(number("t[1]"), 1.25, 1e-5);
    EXPECT_EQ(number("t[3]"), -1);

    // A press outside, then a held drag into a fresh editor: the first vector moves by the
    // whole way from the editor's first remembered point (its origin).
    zelvoMenu->shutdown();
    zelvoMenu->init();
    run("zelvo.gui.basis('u')");
    pointAt(30.0f, 30.0f);
    button(true);
    frame();
    pointAt(pageX(2.0f + 0.5f), pageY(2.1f + 1.0f));
    frame();
    button(false);
    frame();
    MenuBasis* editor = dynamic_cast<MenuBasis*>(rows().back());
    ASSERT_NE(editor, nullptr);
    EXPECT_NEAR(number("u[1]"), 1.0 + 0.5, 0.05);
    EXPECT_NEAR(number("u[2]"), -editor->lastMouse[1], 1e-5);
    EXPECT_EQ(number("u[3]"), 0);
    EXPECT_EQ(number("u[4]"), 1);
}

TEST_F(PanelTest, TextureViewReadsItsGlobalOnce) {
    run("tex = 7; zelvo.gui.tex2D('tex')");
    std::vector<qiv::Object*> r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1]->getTextureID(), 7);
    EXPECT_EQ(r[1]->getBackgroundColor(), 0xbfffffffu);
    ASSERT_EQ(g_zelvoMenu.texWidgets.size(), 1u);
    EXPECT_EQ(static_cast<qiv::Object*>(g_zelvoMenu.texWidgets[0]), r[1]);
    run("tex = 9");
    frame();
    EXPECT_EQ(r[1]->getTextureID(), 7);
    run("zelvo.gui.tex2D('noTex')");
    EXPECT_EQ(rows().back()->getTextureID(), 0);
    zelvoMenu->shutdown();
    EXPECT_TRUE(g_zelvoMenu.texWidgets.empty());
    zelvoMenu->init();
}

TEST_F(PanelTest, TextureViewDeletedByTheScriptStaysListedAlive) {
    run("zelvo.gui.tex2D('tex')");
    ASSERT_EQ(g_zelvoMenu.texWidgets.size(), 1u);
    MenuTex2D* view = g_zelvoMenu.texWidgets[0];
    ASSERT_EQ(rows().size(), 2u);
    ASSERT_EQ(rows()[1], static_cast<qiv::Object*>(view));
    // The page is the area's first child and the view its second row.
    run("local page = zelvo.menu.root():child(1):child(1)\n"
        "zelvo.menu.delete(page:child(2))");
    ASSERT_EQ(rows().size(), 1u);
    frame();
    frame();
    bool alive = false;
    for (gc::Link* l = gc::sys->objects.next; l != &gc::sys->objects; l = l->next)
        if (l == static_cast<gc::Object*>(view)) alive = true;
    EXPECT_TRUE(alive) << "the collector freed a view the panel still lists";
    EXPECT_EQ(static_cast<MenuTex2D*>(g_zelvoMenu.texWidgets[0]), view);
}

TEST_F(PanelTest, TextureViewDropLoadsAnImageIntoTheGlobalsTexture) {
    run("dropTex = nil; zelvo.gui.tex2D('dropTex')");
    ASSERT_EQ(g_zelvoMenu.texWidgets.size(), 1u);
    MenuTex2D* view = g_zelvoMenu.texWidgets[0];
    EXPECT_EQ(view->getTextureID(), 0);
    struct Case {
        const char* file;
        int width;
    } cases[] = {{"images/bmp_w5.bmp", 4}, {"images/jpeg_grey.jpeg", -1}};  // GLU scales 5 to 4
    int first = 0;
    for (const Case& c : cases) {
        view->getDropFile(zt::dataPath(c.file).c_str());
        int id = static_cast<int>(number("dropTex"));
        EXPECT_TRUE(glIsTexture(static_cast<GLuint>(id))) << c.file;
        if (!first) first = id;
        EXPECT_EQ(id, first) << "a texture the global names is loaded again, not replaced";
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
        GLint w = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        if (c.width > 0) {
            EXPECT_EQ(w, c.width) << c.file;
        }
        EXPECT_GT(w, 0) << c.file;
    }
    EXPECT_EQ(view->getTextureID(), 0) << "the view keeps the id it read when it was built";
    try {
        view->getDropFile("no-such-image.png");
        ADD_FAILURE() << "no exception for a missing file";
    } catch (const Exception& e) {
        EXPECT_EQ(e.text(), "couldnt load the image file no-such-image.png");
    }
}

TEST_F(PanelTest, RowFunctionsReportMissingArguments) {
    EXPECT_NE(runError("zelvo.gui.color()").find("PF_zelvogui_color expected a variable name"),
              std::string::npos);
    EXPECT_NE(runError("zelvo.gui.tex2D({})").find("PF_zelvogui_tex2D expected a variable name"),
              std::string::npos);
    struct Case {
        const char* call;
        const char* line;
    } cases[] = {
        {"zelvo.gui.basis()", "PF_zelvogui_basis: expected variable name, [{basis xx, xy, yx, yy}]\n"},
        {"zelvo.gui.basis(true, {1, 2, 3, 4})",
         "PF_zelvogui_basis: expected variable name, [{basis xx, xy, yx, yy}]\n"},
        {"zelvo.gui.slider('s', 1, 2)",
         "PF_zelvogui_slider: params: variable name, minimum, value, maximum scroll ranges\n"},
        {"zelvo.gui.slider({}, 1, 2, 3)",
         "PF_zelvogui_slider: params: variable name, minimum, value, maximum scroll ranges\n"},
        {"zelvo.gui.checkbox()", "PF_zelvogui_checkbox: params: variable name, [variable state]\n"},
        {"zelvo.gui.button()", "PF_zelvogui_button: params: function name\n"},
        {"zelvo.gui.button(nil)", "PF_zelvogui_button: params: function name\n"},
    };
    for (const Case& c : cases) {
        clearConsole();
        EXPECT_EQ(number(std::string("select('#', ") + c.call + ")"), 0) << c.call;
        EXPECT_EQ(consoleText(), c.line) << c.call;
    }
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(g_zelvoMenu.cursor, V2(2.0f, 1.0f));
    // A number is a name in its string form.
    run("zelvo.gui.checkbox(12, true)");
    EXPECT_EQ(eval("_G['12']"), "true");
}

TEST_F(PanelTest, RowFromAScriptThreadBindsTheMainState) {
    run("tcb = nil; release = false\n"
        "zelvo.thread.fork(function()\n"
        "  zelvo.gui.checkbox('tcb')\n"
        "  while not release do zelvo.thread.sleep(0.01) end\n"
        "  threadEnded = true\n"
        "end)");
    for (int i = 0; i < 3 && rows().empty(); ++i) frame();
    ASSERT_EQ(rows().size(), 1u);
    MyMenuCheckBox* box = dynamic_cast<MyMenuCheckBox*>(rows()[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->L, state()) << "bound to the main state, never to the suspended thread";
    EXPECT_EQ(eval("tcb"), "false");
    // The main state shares the thread's global table: the widget's writes reach it.
    click(pageX(2.3f), pageY(1.5f));
    EXPECT_EQ(eval("tcb"), "true");
    run("release = true");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (eval("threadEnded") != "true" && std::chrono::steady_clock::now() < deadline) frame();
    EXPECT_EQ(eval("threadEnded"), "true");
}

TEST_F(PanelTest, RowFromACoroutineBindsTheMainStateAndLetsTheCoroutineGo) {
    // Nothing keeps the coroutine once the script lets go of it; the widget never needs it.
    run("ccb = nil; seen = setmetatable({}, {__mode = 'k'})\n"
        "local co = coroutine.create(function() zelvo.gui.checkbox('ccb') zelvo.gui.button('pressMe') end)\n"
        "seen[co] = true; assert(coroutine.resume(co))");
    run("collectgarbage('collect'); collectgarbage('collect')");
    EXPECT_EQ(number("(function() local n = 0 for _ in pairs(seen) do n = n + 1 end return n end)()"),
              0);
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(dynamic_cast<MyMenuCheckBox*>(rows()[0])->L, state());
    EXPECT_EQ(dynamic_cast<MyMenuButton*>(rows()[1])->L, state());
    EXPECT_EQ(eval("ccb"), "false");
    click(pageX(2.3f), pageY(1.5f));
    EXPECT_EQ(eval("ccb"), "true");
    run("pressed = 0 function pressMe() pressed = pressed + 1 end");
    click(pageX(2.3f), pageY(2.6f + 0.5f));
    EXPECT_EQ(number("pressed"), 1);
}

TEST_F(PanelTest, EscapeShowsAndHidesTheWholeGuiWhileSpecialKeysAreAllowed) {
    run("cb = nil; zelvo.gui.checkbox('cb')");
    type({Key::ESC});
    frame();
    // Hidden: no input reaches the panel.
    click(pageX(2.3f), pageY(1.5f));
    EXPECT_EQ(eval("cb"), "false");
    type({Key::ESC});
    frame();
    click(pageX(2.3f), pageY(1.5f));
    EXPECT_EQ(eval("cb"), "true");

    run("zelvo.allowSpecialKeys(false)");
    type({Key::ESC});
    frame();
    click(pageX(2.3f), pageY(1.5f));
    EXPECT_EQ(eval("cb"), "false") << "ESC is ignored while special keys are not allowed";
    run("zelvo.allowSpecialKeys(true)");
}

}  // namespace
