// The widget functions: properties, tree, creation, removal and their error forms.
#include <string>

#include "lua_rig.h"
#include "menu/sys.h"

namespace ml {
namespace {

// The number of arguments decides what the call does. None reads the position, two numbers or one
// table set it, and a setting call returns the old pair. After pos(5, 6), the call w:pos(3, 4)
// returns 5, 6 and w:pos({7, 8}) then returns 3, 4. Three numbers leave 7, 8 in place, while a
// lone number that is no table resets both coordinates to 0.
TEST_F(LuaMenuTest, PosReadsAndSetsByArgumentCount) {
    ASSERT_EQ(run("w = menu.new{class = 'Object'} w:pos(5, 6)"), "");
    EXPECT_EQ(run("local x, y = w:pos() assert(x == 5 and y == 6)\n"
                  "x, y = w:pos() assert(x == 5 and y == 6)\n"
                  "x, y = w:pos(3, 4) assert(x == 5 and y == 6)\n"
                  "x, y = w:pos({7, 8}) assert(x == 3 and y == 4)\n"
                  "x, y = w:pos() assert(x == 7 and y == 8)\n"
                  "w:pos(1, 2, 3) x, y = w:pos() assert(x == 7 and y == 8)\n"
                  "w:pos(3) x, y = w:pos() assert(x == 0 and y == 0)\n"),
              "");
    // The whole text is compared, so one message for w:pos(3) is expected and the ignored
    // three-number call must stay silent.
    EXPECT_EQ(consoleSince(), "luaReadVec didnt get a table\n");
}

// Setters return the previous value, so one assert often checks both the old and the new one.
// Integer properties cut the fraction off towards zero (-3.9 gives -3), and 4294967295 reads back
// as -2147483648. Text keeps an embedded zero byte, a number becomes its string form, and a table
// becomes an empty string.
TEST_F(LuaMenuTest, VectorAndScalarPropertiesRoundTrip) {
    // The fractions used here, 0.5, 0.25 and 0.125, are exact in binary floating point, so plain
    // == works without a tolerance.
    EXPECT_EQ(run("local w = menu.new{class = 'Object'}\n"
                  "w:size(4, 3) local x, y = w:size() assert(x == 4 and y == 3)\n"
                  "w:scale{2, 0.5} x, y = w:scale() assert(x == 2 and y == 0.5)\n"
                  "w:fontSize(3, 5) x, y = w:fontSize() assert(x == 3 and y == 5)\n"
                  "assert(w:allowFocus(true) == false and w:allowFocus() == true)\n"
                  "assert(w:texture(7) == 0 and w:texture() == 7)\n"
                  "w:texture(4294967295) assert(w:texture() == -2147483648)\n"
                  "assert(w:topmostPriority(-3.9) == 0 and w:topmostPriority() == -3)\n"
                  "assert(w:useNinePatch(1) == false and w:useNinePatch() == true)\n"
                  "assert(w:ninePatchUVBorder(0.125) == 0.25 and w:ninePatchUVBorder() == 0.125)\n"
                  "assert(w:ninePatchBorder('2') == 1 and w:ninePatchBorder() == 2)\n"
                  "assert(w:occludesInput(true) == false and w:occludesInput() == true)\n"
                  "assert(w:text('a\\0b') == '' and w:text() == 'a\\0b')\n"
                  "w:text(12) assert(w:text() == '12')\n"
                  "w:text({}) assert(w:text() == '')\n"),
              "");
}

// An explicit nil counts as an argument, so visible(nil) is a set to false that returns the old
// true. Treating nil like a missing argument would turn this call into a read and leave the widget
// shown.
TEST_F(LuaMenuTest, VisibleWithExplicitNilHides) {
    // The first assert is repeated to show that reading does not change the state.
    EXPECT_EQ(run("local w = menu.new{class = 'Object'}\n"
                  "assert(w:visible() == true) assert(w:visible() == true)\n"
                  "assert(w:visible(nil) == true) assert(w:visible() == false)\n"),
              "");
}

TEST_F(LuaMenuTest, ColoursReadAsBytesAndSetAsFractions) {
    EXPECT_EQ(
        run("local w = menu.new{class = 'Object'}\n"
            "local r, g, b, a = w:backgroundColor() assert(r == 0 and g == 0 and b == 0 and a == 255)\n"
            "w:backgroundColor{1, 0.5, 0, 1}\n"
            "r, g, b, a = w:backgroundColor() assert(r == 255 and g == 127 and b == 0 and a == 255)\n"
            "w:backgroundColor(w:backgroundColor())\n"
            "r, g, b, a = w:backgroundColor() assert(r == 1 and g == 129 and b == 0 and a == 1, r..' '..g..' '..a)\n"
            "w:fontColor{1, 0.5}\n"
            "r, g, b, a = w:fontColor() assert(r == 255 and g == 127 and b == 0 and a == 0)\n"
            "w:borderColor(0, 0, 1, -1)\n"
            "r, g, b, a = w:borderColor() assert(r == 0 and g == 0 and b == 255 and a == 1)\n"
            "w:borderColor(1, 1, 1) r = w:borderColor() assert(r == 0)\n"
            "w:borderColor('x')\n"
            "r, g, b, a = w:borderColor() assert(r == 0 and g == 0 and b == 0 and a == 255)\n"
            "w:fontColor(0/0, 1e300, 1, 1) r, g = w:fontColor() assert(r == 0 and g == 0)\n"),
        "");
    EXPECT_EQ(consoleSince(), "luaReadVec didnt get a table\n");
}

// A new widget goes to the end of the root's children, at the one-based index n + 1, with position
// and size 1, 1. An unknown class name raises no error and is kept as a field of the wrapper. The
// pos entry is consumed by the pos method, so rawget finds no such field, while the entries 1 and
// 2 are stored.
TEST_F(LuaMenuTest, NewWithoutClassMakesALuaDrivenWidgetOnTheRoot) {
    EXPECT_EQ(run("local r = menu.root() local n = r:numChilds()\n"
                  "local w = menu.new()\n"
                  "assert(r:numChilds() == n + 1 and r:child(n + 1) == w)\n"
                  "local x, y = w:pos() assert(x == 1 and y == 1)\n"
                  "x, y = w:size() assert(x == 1 and y == 1)\n"
                  "local u = menu.new{class = 'NoSuchThing', [1] = 'one', [2] = 'two', pos = {4, 5}}\n"
                  "assert(u.class == 'NoSuchThing' and u[1] == 'one' and u[2] == 'two')\n"
                  "x, y = u:pos() assert(x == 4 and y == 5 and rawget(u, 'pos') == nil)\n"
                  "assert(getmetatable(u) == menu)\n"),
              "");
}

// An entry whose key names a method is passed to that method, and other entries become fields of
// the wrapper. A table value is unpacked first, so pos = {2, 3} acts like w:pos(2, 3). mouseEvent
// is stored because menu has no method of that name here, which is how a hook can be given in the
// constructor.
TEST_F(LuaMenuTest, ConstructorEntriesCallMethodsOrAreStored) {
    EXPECT_EQ(run("local w = menu.new{class = 'Text', text = 'hello', pos = {2, 3},\n"
                  "  backgroundColor = {1, 0, 0, 1}, fontSize = {2}, extra = 9,\n"
                  "  mouseEvent = print}\n"
                  "assert(w:text() == 'hello' and w.class == 'Text' and w.extra == 9)\n"
                  "local x, y = w:pos() assert(x == 2 and y == 3)\n"
                  "local r, g, b, a = w:backgroundColor() assert(r == 255 and g == 0 and a == 255)\n"
                  "x, y = w:fontSize() assert(x == 0 and y == 0)\n"
                  "assert(rawget(w, 'mouseEvent') == print)\n"),
              "");
    // This message shows the unpacking: fontSize = {2} arrives as fontSize(2), a lone number
    // instead of a table, and so both components become 0.
    EXPECT_EQ(consoleSince(), "luaReadVec didnt get a table\n");
}

// An error in one entry's method must not stop menu.new. The widget is still returned, the text
// entry is applied and run reports no error. Lua does not fix the order in which table entries are
// visited, so the checks hold whether boom runs before or after text.
TEST_F(LuaMenuTest, AFailingConstructorMethodIsReportedAndTheOthersStillRun) {
    EXPECT_EQ(run("function menu.boom(self, v) error('boom ' .. v) end\n"
                  "local w = menu.new{class = 'Object', boom = 'x', text = 'after'}\n"
                  "assert(w:text() == 'after')\n"),
              "");
    // The error goes to the console with a traceback. A search is used because the chunk name
    // stands before the matched part and the stack listing follows it.
    std::string out = consoleSince();
    EXPECT_NE(out.find(":1: boom x\nstack traceback:"), std::string::npos) << out;
}

TEST_F(LuaMenuTest, NewRefusesCoroutines) {
    EXPECT_EQ(
        run("local ok, err = coroutine.resume(coroutine.create(function() return menu.new() end))\n"
            "assert(not ok) assert(err:match(':1: you cannot create menus from within coroutine threads$'), err)\n"),
        "");
    // A script's own coroutine.running does not change what the interpreter knows.
    EXPECT_EQ(
        run("local running = coroutine.running\n"
            "coroutine.running = function() return nil end\n"
            "local ok, err = coroutine.resume(coroutine.create(function() return menu.new() end))\n"
            "coroutine.running = running\n"
            "assert(not ok) assert(err:match(':3: you cannot create menus from within coroutine threads$'), err)\n"),
        "");
}

// New widgets are attached to the root, so without one the call is an error, whether or not a
// class is named.
TEST_F(LuaMenuTest, NewWithoutRootIsAnError) {
    // Shutting the menu system down removes the root while the Lua state stays usable.
    qiv::menuSys->shutdown();
    EXPECT_EQ(runError("menu.new()"), "PF_menu_new: root is nil");
    EXPECT_EQ(runError("menu.new{class = 'Object'}"), "PF_menu_new: root is nil");
}

// Some widgets refuse a size: the root refuses 3 by 3 and a horizontal scrollbar refuses 1 by 1.
// The call raises no Lua error. It returns the old size as a successful set would, so a script can
// notice the refusal by reading the size again.
TEST_F(LuaMenuTest, RefusedSizesAreReportedAndTheOldSizeReturned) {
    EXPECT_EQ(run("local r = menu.root() local x0, y0 = r:size()\n"
                  "local x, y = r:size(3, 3) assert(x == x0 and y == y0)\n"
                  "x, y = r:size() assert(x == x0 and y == y0 and x0 == 256 and y0 == 256)\n"
                  "local s = menu.new{class = 'HorzScrollbar'} local sx, sy = s:size()\n"
                  "x, y = s:size{1, 1} assert(x == sx and y == sy)\n"
                  "x, y = s:size() assert(x == sx and y == sy)\n"),
              "");
    std::string out = consoleSince();
    // The first line is cut out up to and including its newline and compared in full.
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "PF_menu_size: MenuRoot::setSize not allowed\n");
    // The search starts at the first newline and must hit one character later, which means a
    // second report follows directly. Its wording after the prefix is left open.
    EXPECT_EQ(out.find("PF_menu_size: ", out.find('\n')), out.find('\n') + 1) << out;
}

// The slider position is kept within the range. Setting the range to 10..20 brings the slider to
// 10, and sliderPos(50) returns that 10 and stores 20. The length is not held to the range: 30 is
// kept as given.
TEST_F(LuaMenuTest, ScrollbarFunctions) {
    // The functions are taken from the scrollbar's metatable so that they can be called on a plain
    // Object, where they return no values.
    EXPECT_EQ(run("local s = menu.new{class = 'VertScrollbar'}\n"
                  "local lo, hi = s:range() assert(lo == 0 and hi == 1000)\n"
                  "s:range(10, 20) lo, hi = s:range() assert(lo == 10 and hi == 20)\n"
                  "assert(s:sliderPos() == 10)\n"
                  "assert(s:sliderPos(50) == 10 and s:sliderPos() == 20)\n"
                  "assert(s:length(30) == 10 and s:length() == 30)\n"
                  "local w = menu.new{class = 'Object'}\n"
                  "local mt = getmetatable(s)\n"
                  "assert(select('#', mt.sliderPos(w, 3)) == 0)\n"
                  "assert(select('#', mt.range(w)) == 0)\n"),
              "");
    // The widget passed in is alive, yet the report speaks of a null menu, because the same
    // message covers a widget that is no scrollbar.
    EXPECT_EQ(consoleSince(),
              "PF_scrollbar_sliderPos acted on a null menu\nPF_scrollbar_range acted on a null menu\n");
}

TEST_F(LuaMenuTest, ChildNumChildsAndParent) {
    EXPECT_EQ(
        run("local p = menu.new{class = 'Object'}\n"
            "local a, b, c = menu.new{class = 'Object'}, menu.new{class = 'Object'}, menu.new{class = 'Object'}\n"
            "assert(p:numChilds() == 0)\n"
            "assert(select('#', p:addChild(a)) == 0) p:addChild(b)\n"
            "assert(select('#', c:parent(p)) == 1)\n"
            "assert(p:numChilds() == 3 and p:child(1) == a and p:child(2) == b and p:child(3) == c)\n"
            "assert(p:child('2') == b and p:child('x') == a and p:child({}) == a)\n"
            "for _, i in ipairs{0, -1, 4} do assert(select('#', p:child(i)) == 0, i) end\n"
            "assert(a:parent() == p and select('#', menu.root():parent()) == 0)\n"
            "local q = menu.new{class = 'Object'}\n"
            "assert(a:parent(q) == p and q:child(1) == a and p:numChilds() == 2)\n"
            "assert(p:child(1) == b)\n"
            "local dead = menu.new{class = 'Object'} dead:delete()\n"
            "local r1, r2 = p:addChild(dead) assert(r1 == nil and r2 == 'menu.addChild got a nil child')\n"
            "r1, r2 = p:parent(dead) assert(r1 == nil and r2 == 'menu.parent got a nil parent')\n"
            "r1, r2 = p:addChild({}) assert(r2 == 'menu.addChild got a nil child')\n"
            "assert(p:parent() == menu.root())\n"),
        "");
}

// A loop over all the children from Lua steps once a child, in either direction: the list
// takes about a step a child however many children there are, where a walk from the front
// for every call takes about n*n/2.
TEST_F(LuaMenuTest, ALoopOverTheChildrenStepsOnceAChild) {
    typedef _vec<2, float> V;
    qiv::Object* root = qiv::menuSys->getRoot();
    for (int n : {100, 1000}) {
        qiv::Object* p = new qiv::Object(V(0, 0), V(10, 10));
        root->addChild(p);
        for (int i = 0; i < n; ++i) p->addChild(new qiv::Object(V(0, 0), V(1, 1)));
        ASSERT_EQ(run("p = menu.root():child(menu.root():numChilds())"), "");
        struct Loop {
            const char* name;
            const char* code;
        } loops[] = {
            {"forwards",
             "local last for i = 1, p:numChilds() do local c = p:child(i) "
             "assert(c and c ~= last) last = c end"},
            {"backwards",
             "local last for i = p:numChilds(), 1, -1 do local c = p:child(i) "
             "assert(c and c ~= last) last = c end"},
        };
        for (const Loop& l : loops) {
            const unsigned long before = p->children.steps();
            ASSERT_EQ(run(l.code), "") << l.name;
            const unsigned long steps = p->children.steps() - before;
            // Every child but the front and the back one is reached by a step from its
            // neighbour.
            EXPECT_GE(steps, static_cast<unsigned long>(n - 2)) << n << " children, " << l.name;
            EXPECT_LE(steps, static_cast<unsigned long>(2 * n)) << n << " children, " << l.name;
        }
        EXPECT_EQ(run("assert(p:child(1) == menu.root():child(menu.root():numChilds()):child(1))"),
                  "");
        ASSERT_EQ(run("p = nil"), "");
        p->unlinkFromParent();
    }
}

TEST_F(LuaMenuTest, AMoveThatWouldMakeACycleIsRefusedAndTold) {
    ASSERT_EQ(run("a = menu.new{class = 'Object'} b = menu.new{class = 'Object'} a:addChild(b)"), "");
    struct Case {
        const char* call;
        const char* message;
    } cases[] = {{"a:addChild(a)", "menu.addChild would create a cycle"},
                 {"b:addChild(a)", "menu.addChild would create a cycle"},
                 {"b:addChild(menu.root())", "menu.addChild would create a cycle"},
                 {"a:parent(a)", "menu.parent would create a cycle"},
                 {"a:parent(b)", "menu.parent would create a cycle"},
                 {"menu.root():parent(b)", "menu.parent would create a cycle"}};
    const std::string line = "tried to make an object a child of itself or of its own descendant\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(std::string("local n = select('#', ") + c.call +
                      ")\n"
                      "local r1, r2 = " +
                      c.call +
                      "\n"
                      "assert(n == 2 and r1 == nil, tostring(n))\n"
                      "assert(r2 == '" +
                      c.message + "', r2)"),
                  "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), line + line);
        // Nothing changed.
        EXPECT_EQ(run("assert(a:parent() == menu.root() and b:parent() == a)\n"
                      "assert(a:numChilds() == 1 and b:numChilds() == 0)"),
                  "");
    }
    EXPECT_EQ(consoleSince(), "");
}

TEST_F(LuaMenuTest, DeletingAWrapperOfNoWidgetForgetsIt) {
    qiv::menuSys->shutdown();
    // Without a root, root() gives a wrapper of no widget; once deleted, the next root()
    // makes a new one instead of giving the deleted one back.
    EXPECT_EQ(run("r = menu.root() assert(r == menu.root())\n"
                  "menu.delete(r)\n"
                  "local again = menu.root()\n"
                  "assert(again ~= r, 'the deleted wrapper came back')\n"
                  "assert(again:open() == false and again == menu.root())"),
              "");
    qiv::menuSys->init();
}

// Without a root the size is 0, 0 and no error is raised, unlike menu.new, which fails in that
// state.
TEST_F(LuaMenuTest, SysSizeIsTheRootsSize) {
    EXPECT_EQ(run("local w, h = menu.sysSize() assert(w == 256 and h == 256)"), "");
    qiv::menuSys->shutdown();
    EXPECT_EQ(run("local w, h = menu.sysSize() assert(w == 0 and h == 0)"), "");
}

TEST_F(LuaMenuTest, AfterDeleteEveryFunctionReturnsNothing) {
    const char* calls[] = {"pos()",
                           "pos(1, 2)",
                           "size()",
                           "scale()",
                           "text('x')",
                           "fontSize()",
                           "backgroundColor()",
                           "fontColor(1, 1, 1, 1)",
                           "borderColor()",
                           "allowFocus()",
                           "open()",
                           "addChild(menu.root())",
                           "child(1)",
                           "numChilds()",
                           "parent()",
                           "texture()",
                           "visible()",
                           "topmostPriority()",
                           "useNinePatch()",
                           "ninePatchUVBorder()",
                           "ninePatchBorder()",
                           "occludesInput()",
                           "delete()"};
    ASSERT_EQ(
        run("w = menu.new{class = 'Object'} r = menu.root() n = r:numChilds()\n"
            "w:delete() assert(r:numChilds() == n - 1) assert(w._ptr ~= nil and type(w._ptr) == 'userdata')"),
        "");
    for (const char* c : calls) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run(std::string("assert(select('#', w:") + c + ") == 0)"), "");
    }
    EXPECT_EQ(consoleSince(), "");
}

// A script can overwrite _ptr with anything, so the value has to be recognised as a menu handle
// before use. The proxies and io.stdout are userdata too, so checking for the userdata type would
// not be enough.
TEST_F(LuaMenuTest, AForeignPtrIsNoHandle) {
    const char* values[] = {"{}", "1", "'s'", "newproxy(false)", "newproxy(true)", "io.stdout"};
    // keep holds the real handle so that it can be put back after the loop.
    ASSERT_EQ(run("w = menu.new{class = 'Object'} keep = w._ptr"), "");
    // w:delete() must do nothing while _ptr is foreign. The chunk after the loop depends on this,
    // since it restores the handle and still finds the widget open.
    for (const char* v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(run(std::string("w._ptr = ") + v +
                      " assert(select('#', w:pos()) == 0 and select('#', w:open()) == 0)"
                      " assert(select('#', w:delete()) == 0)"),
                  "");
    }
    // A handle copied into another table works there too, and deleting through one
    // wrapper leaves the copy unresolvable.
    EXPECT_EQ(run("w._ptr = keep local c = setmetatable({_ptr = keep}, menu)\n"
                  "assert(c:open()) c:pos(9, 9) local x = w:pos() assert(x == 9)\n"
                  "w:delete() assert(select('#', c:open()) == 0)\n"),
              "");
}

// menu.root() gives a wrapper even when there is no root, and the same one on a second call. That
// wrapper stays without a widget after a new root appears.
TEST_F(LuaMenuTest, AWrapperOfNoWidgetActsOnANullMenu) {
    // The shutdown must come before menu.root(), or r would wrap a real widget.
    qiv::menuSys->shutdown();
    ASSERT_EQ(run("r = menu.root() assert(menu.root() == r)"), "");
    // From here a root exists again, and menu.root() returns a different wrapper from r.
    qiv::menuSys->init();
    inputFrame();
    // open() tells the two states apart: it returns false for a wrapper with no widget and nothing
    // at all once the wrapper has been deleted.
    EXPECT_EQ(run("assert(r:open() == false)\n"
                  "assert(select('#', r:pos()) == 0) assert(select('#', r:visible(false)) == 0)\n"
                  "assert(select('#', r:fontColor()) == 0) assert(select('#', r:text()) == 0)\n"
                  "assert(select('#', r:numChilds()) == 0 and select('#', r:child(1)) == 0)\n"
                  "assert(select('#', r:parent()) == 0 and select('#', r:addChild(menu.new())) == 0)\n"
                  "assert(menu.root() ~= r)\n"
                  "r:delete() assert(select('#', r:open()) == 0)\n"),
              "");
    // pos, visible, fontColor and text each log a line, in call order. The tree functions and open
    // return without a message.
    EXPECT_EQ(consoleSince(),
              "PF_menu_pos acted on a null menu\nPF_menu_visible acted on a null menu\n"
              "PF_menu_fontColor acted on a null menu\nPF_menu_text acted on a null menu\n");
}

TEST_F(LuaMenuTest, ArgumentErrors) {
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"menu.visible()", "usage: [current_value = ] PF_menu_visible(who [, new_value])\n"},
        {"menu.visible(1)", "PF_menu_visible expected a menu object"},
        {"menu.text()", "usage: [current_value = ] PF_menu_text(who [, new_value])\n"},
        {"menu.backgroundColor('x')", "PF_menu_backgroundColor expected a menu object"},
        {"menu.ninePatchBorder()",
         "usage: [current_value = ] PF_menu_ninePatchBorder(who [, new_value])\n"},
        {"menu.pos()", "PF_menu_pos expected a menu object"},
        {"menu.size(3, 4)", "PF_menu_size expected a menu object"},
        {"menu.fontSize(nil)", "PF_menu_fontSize expected a menu object"},
        {"menu.open()", "usage PF_menu_open(menu)"},
        {"menu.open(true)", "PF_menu_open expected a menu object"},
        {"menu.delete()", "PF_menu_delete expected a menu"},
        {"menu.delete(5)", "PF_menu_delete got a non-menu object"},
        {"menu.numChilds()", "usage PF_menu_numChilds(menu)"},
        {"menu.numChilds(menu.root(), 1)", "usage PF_menu_numChilds(menu)"},
        {"menu.numChilds(1)", "PF_menu_numChilds expected a menu object"},
        {"menu.child(menu.root())", "usage PF_menu_child(menu, index)"},
        {"menu.child(1, 1)", "PF_menu_child expected a menu object"},
        {"menu.addChild(menu.root())", "usage PF_menu_addChild(menu, child)"},
        {"menu.addChild(1, menu.root())", "PF_menu_addChild expected a menu object"},
        {"menu.addChild(menu.root(), 1)", "PF_menu_addChild expected a menu object"},
        {"menu.parent()", "usage PF_menu_parent(menu, [parent])"},
        {"menu.parent('x')", "PF_menu_parent expected a menu object"},
        {"menu.new():parent(nil)", "PF_menu_parent expected a menu object"},
        {"local s = menu.new{class = 'HorzScrollbar'} s.sliderPos()",
         "usage: [current_value = ] PF_scrollbar_sliderPos(who [, new_value])\n"},
        {"local s = menu.new{class = 'HorzScrollbar'} s.range(1)",
         "PF_scrollbar_range expected a menu object"},
        {"local s = menu.new{class = 'HorzScrollbar'} s.length(1)",
         "PF_scrollbar_length expected a menu object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(runError(c.code), c.error);
    }
}

}  // namespace
}  // namespace ml

namespace ml {
namespace {

TEST_F(LuaMenuTest, AConstructorValueTooLongToUnpackIsReported) {
    for (int n : {7990, 100000}) {
        SCOPED_TRACE(n);
        con.text[0] = '\0';
        EXPECT_EQ(run("local big = {} for i = 1, " + std::to_string(n) +
                      " do big[i] = 1 end\n"
                      "local w = menu.new{class = 'Object', pos = big}\n"
                      "local x, y = w:pos() assert(x == 0 and y == 0)\n"),
                  "");
    }
    EXPECT_NE(consoleSince().find("too many results to unpack"), std::string::npos) << consoleSince();
}

}  // namespace
}  // namespace ml
