// Windows, menu bars and sub-menus in a live GUI tree: close buttons, closing by right
// press and button, dragging with capture, coming to the front, and menus opening,
// closing and calling back.
#include <vector>

#include "gui_frames.h"
#include "menu/menu.h"
#include "menu/sys.h"
#include "menu/window.h"

using namespace mw;
using V = _vec<2, float>;

namespace {

// A window that hides rather than closes: a derived class sets the flag.
struct HidingWindow : qiv::Window {
    // Built without a close button, so the flag alone decides what a right press does: the window
    // turns invisible and stays in the tree.
    HidingWindow(const V& pos, const V& size) : qiv::Window(pos, size, false) {
        hideOnClose = true;
    }
};

// Looks at direct children only and gives null when there is no close button.
qiv::CloseButton* closeButtonOf(qiv::Object* w) {
    for (gc::Pointer<qiv::Object>& c : w->children)
        if (qiv::CloseButton* b = dynamic_cast<qiv::CloseButton*>(c.get())) return b;
    return nullptr;
}

class Windows : public GuiTest {};

// The button keeps two cells from the right edge and one from the top: width 10 puts it at x 8,
// width 20 at x 18. Resizing the window has to move it along.
TEST_F(Windows, CloseButtonStaysInTheCorner) {
    qiv::Window* w = new qiv::Window(V(2, 3), V(10, 5), true);
    qiv::CloseButton* b = closeButtonOf(w);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(w->children.size(), 1u);
    EXPECT_EQ(b->getPos(), V(8, 1));
    w->setSize(V(20, 5));
    EXPECT_EQ(b->getPos(), V(18, 1));
    EXPECT_EQ(w->getSize(), V(20, 5));
    // Black with alpha 0xbf, which is 191 of 255 or about three quarters opaque, so what lies
    // behind shows through darkened.
    EXPECT_EQ(w->getBackgroundColor(), 0xbf000000u);
    EXPECT_TRUE(w->getOccludesInput());

    qiv::Window* plain = new qiv::Window(V(0, 0), V(10, 5), false);
    EXPECT_TRUE(plain->children.empty());
    plain->setSize(V(4, 4));  // no button to move
    EXPECT_EQ(plain->getSize(), V(4, 4));
}

TEST_F(Windows, DrawsDarkTranslucentBackground) {
    root()->addChild(new qiv::Window(V(2, 2), V(10, 5), true));
    frame();
    EXPECT_EQ(pixelAt(3.5f, 3.5f), shaded);
    // The window's corner (2, 2) plus the button's (8, 1) gives root cell (10, 3). The window
    // spans x from 2 to 12, so 12.5 in the next check lies just outside it.
    EXPECT_EQ(pixelAt(10.5f, 3.5f), white);  // the "X" at (8, 1) inside
    EXPECT_EQ(pixelAt(12.5f, 3.5f), backdrop);
}

// One right press has three outcomes: a closeable window leaves the tree but stays visible, a
// hiding one turns invisible but stays in the tree, and a plain one ignores it. In none of them is
// the press consumed.
TEST_F(Windows, RightPressClosesHidesOrNothing) {
    struct Case {
        const char* name;
        int kind;  // 0 closeable, 1 hiding, 2 plain
        bool visible, inTree;
    } cases[] = {{"closeable", 0, true, false}, {"hiding", 1, false, true}, {"plain", 2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qiv::Window* w = c.kind == 1 ? new HidingWindow(V(2, 2), V(10, 5))
                                     : new qiv::Window(V(2, 2), V(10, 5), c.kind == 0);
        // A closed window loses the tree's hold on it. This pointer keeps it alive for the checks
        // after the press.
        gc::GlobalPointer<qiv::Window> keep = gc::sys->createPtr<qiv::Window>(w);
        root()->addChild(w);
        pointAt(4.5f, 4.5f);
        button(1, true);
        frame();
        EXPECT_FALSE(consumed);
        button(1, false);
        frame();
        EXPECT_EQ(w->getVisible(), c.visible);
        EXPECT_EQ(root()->indexOfChild(w) >= 0, c.inTree);
        EXPECT_EQ(pixelAt(3.5f, 3.5f), c.visible && c.inTree ? shaded : backdrop);
        // Takes the window out before the next case puts another at the same place. It also runs
        // for the closeable window, which has already left the tree.
        w->unlinkFromParent();
    }
}

TEST_F(Windows, CloseButtonRemovesTheWindow) {
    qiv::Window* w = new qiv::Window(V(2, 2), V(10, 5), true);
    gc::GlobalPointer<qiv::Window> keep = gc::sys->createPtr<qiv::Window>(w);
    root()->addChild(w);
    click(10.5f, 3.5f);
    EXPECT_EQ(w->parent.get(), nullptr);
    // Closing only unlinks the window. Its visible flag stays set, so it would show again if it
    // were added back.
    EXPECT_TRUE(w->getVisible());
    EXPECT_EQ(pixelAt(3.5f, 3.5f), backdrop);
}

// Counts destructor runs, the one sign a test can read once the object itself is gone. It is a
// global, so the test sets it to 0 first.
int windowsGone = 0;
struct MortalWindow : qiv::Window {
    MortalWindow() : qiv::Window(V(2, 2), V(10, 5), true) {}
    ~MortalWindow() override { ++windowsGone; }
};

TEST_F(Windows, ClosedWindowIsCollectedOnceNothingHoldsIt) {
    windowsGone = 0;
    // No pointer to the window is kept here, so its life depends on the tree and the focus alone.
    root()->addChild(new MortalWindow);
    click(10.5f, 3.5f);  // its X
    frame();
    // The pressed X still has the focus, and through its parent pointer holds the window.
    EXPECT_EQ(windowsGone, 0);
    click(30.5f, 20.5f);  // the focus goes to the root
    frame();
    EXPECT_EQ(windowsGone, 1);
}

// A left press captures the pointer, and from then on the window moves by the same distance as the
// pointer: from (2, 2) by one right and one up to (3, 1), then by (20, 10) to (23, 11).
TEST_F(Windows, DragsWithTheLeftButton) {
    qiv::Window* w = new qiv::Window(V(2, 2), V(10, 5), false);
    root()->addChild(w);
    pointAt(4.5f, 4.5f);
    button(0, true);
    frame();
    EXPECT_FALSE(consumed);
    EXPECT_EQ(qiv::menuSys->getCapture(), w);
    // One cell right and one cell up on the screen.
    pointAt(5.5f, 3.5f);
    frame();
    // The position is built from pointer motion in floats, so it is compared with a small
    // tolerance.
    EXPECT_NEAR(w->getPos()[0], 3.0f, 1e-4);
    EXPECT_NEAR(w->getPos()[1], 1.0f, 1e-4);
    // Held through the capture while the pointer runs off the window.
    pointAt(25.5f, 13.5f);
    frame();
    EXPECT_NEAR(w->getPos()[0], 23.0f, 1e-4);
    EXPECT_NEAR(w->getPos()[1], 11.0f, 1e-4);
    frame();  // no motion, no move
    EXPECT_NEAR(w->getPos()[0], 23.0f, 1e-4);
    button(0, false);
    frame();
    // Letting the button go ends the capture, which is why the later motion leaves the window
    // where it is.
    EXPECT_EQ(qiv::menuSys->getCapture(), nullptr);
    EXPECT_EQ(pixelAt(24.5f, 12.5f), shaded);
    EXPECT_EQ(pixelAt(3.5f, 3.5f), backdrop);
    // Motion with the button up moves nothing.
    pointAt(28.5f, 15.5f);
    frame();
    EXPECT_NEAR(w->getPos()[0], 23.0f, 1e-4);
}

// Window a covers x 2 to 12 and y 2 to 10, window b x 8 to 18 and y 4 to 12. The sample at (9.5,
// 5.5) lies in both, so its colour tells which one is in front.
TEST_F(Windows, PressBringsToTheFrontAndOccludes) {
    Panel* behind = new Panel(V(0, 0), V(30, 20));
    behind->setBackgroundColor(0);
    qiv::Window* a = new qiv::Window(V(2, 2), V(10, 8), false);
    qiv::Window* b = new qiv::Window(V(8, 4), V(10, 8), false);
    a->setBackgroundColor(0xff0000ffu);
    b->setBackgroundColor(0xffff0000u);
    // Children added earlier stand in front, so b covers a until a is pressed, and the panel lies
    // behind both.
    root()->addChild(b);
    root()->addChild(a);
    root()->addChild(behind);
    frame();
    EXPECT_EQ(pixelAt(9.5f, 5.5f), (Rgb{0, 0, 255}));
    int seen = behind->events;
    pointAt(3.5f, 3.5f);  // a, behind b
    button(0, true);
    frame();
    EXPECT_EQ(root()->indexOfChild(a), 0);
    EXPECT_EQ(pixelAt(9.5f, 5.5f), (Rgb{255, 0, 0}));
    // Hiding the press from what lies behind is separate from consuming it: the panel gets
    // nothing, yet the press still counts as not consumed.
    EXPECT_FALSE(consumed);
    EXPECT_EQ(behind->events, seen);  // the window hides the press from what lies behind
    button(0, false);
    frame();
    // Away from the windows the panel hears every frame again.
    pointAt(25.5f, 15.5f);
    seen = behind->events;
    frame();
    // Exactly one more event for one frame, though no button was pressed: being under the pointer
    // is enough for the panel to be called.
    EXPECT_EQ(behind->events, seen + 1);
}

// Sub-menu callbacks, recorded.
std::vector<int> calls;
void record(int data) { calls.push_back(data); }
// The added 1000 shows which of the two callbacks ran: user data 4 is logged as 1004 here and as 4
// by record.
void recordOther(int data) { calls.push_back(1000 + data); }

class Menus : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        calls.clear();
    }
};

// The menu places its entries itself, one to a row in the order they were added, and overrides the
// (7, 7) they were built with. The width is the longest text plus one cell, so "abcd" gives 5, and
// earlier entries are widened when a longer one joins.
TEST_F(Menus, SubMenuStacksEntriesAsWideAsTheWidest) {
    qiv::SubMenuEntry* e[3] = {new qiv::SubMenuEntry("ab", 1, record, V(7, 7)),
                               new qiv::SubMenuEntry("abcd", 2, record, V(7, 7)),
                               new qiv::SubMenuEntry("abc", 3, record, V(7, 7))};
    qiv::SubMenu* m = new qiv::SubMenu;
    EXPECT_EQ(m->getPos(), V(0, 0));
    EXPECT_EQ(m->getSize(), V(1, 1));
    EXPECT_TRUE(m->children.empty());  // no close button
    for (qiv::SubMenuEntry* x : e) m->addChild(x);
    // A null child is ignored: the size and the count of three stay as they were.
    m->addChild(nullptr);
    EXPECT_EQ(m->getSize(), V(5, 3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e[i]->getPos(), V(0, i));
        EXPECT_EQ(e[i]->getSize(), V(5, 1));
        EXPECT_EQ(e[i]->parent.get(), m);
    }
    EXPECT_EQ(m->children.size(), 3u);
}

TEST_F(Menus, ArgumentListConstructorReplacesCallbacks) {
    qiv::SubMenuEntry* a = new qiv::SubMenuEntry("a", 4, record, V(0, 0));
    qiv::SubMenuEntry* b = new qiv::SubMenuEntry("b", 5, nullptr, V(0, 0));
    // The null entry ends the argument list, so it must not be left out. The callback given first
    // replaces the one in both entries, even the null one of b, while their user data stays.
    qiv::SubMenu* m = new qiv::SubMenu(recordOther, a, b, static_cast<qiv::SubMenuEntry*>(nullptr));
    EXPECT_EQ(m->getSize(), V(2, 2));
    EXPECT_EQ(b->getPos(), V(0, 1));
    root()->addChild(m);
    click(0.5f, 0.5f);
    EXPECT_FALSE(m->getVisible());
    // Choosing an entry hid the menu, so it has to be shown again before the second entry can be
    // clicked.
    m->setVisible(true);
    click(0.5f, 1.5f);
    EXPECT_EQ(calls, (std::vector<int>{1004, 1005}));

    qiv::SubMenuEntry* c = new qiv::SubMenuEntry("c", 6, record, V(0, 0));
    // A null callback as the first argument leaves each entry its own, so c still calls record
    // with 6.
    qiv::SubMenu* keepOwn = new qiv::SubMenu(nullptr, c, static_cast<qiv::SubMenuEntry*>(nullptr));
    root()->addChild(keepOwn);
    calls.clear();
    click(0.5f, 0.5f);
    EXPECT_EQ(calls, (std::vector<int>{6}));
}

// Each entry takes its text length plus one cell: "File" 5, "Ed" 3 and "View" 5. That puts them at
// x 0, 5 and 8 and makes the bar 13 wide. An entry without a sub-menu takes its room just the
// same, and a null child is skipped.
TEST_F(Menus, BarLaysOutEntriesInOneRow) {
    qiv::BaseMenu* bar = new qiv::BaseMenu(V(0, 3));
    EXPECT_EQ(bar->getSize(), V(1, 1));
    EXPECT_TRUE(bar->children.empty());
    qiv::BaseMenuEntry* a = new qiv::BaseMenuEntry("File", new qiv::SubMenu, root());
    qiv::BaseMenuEntry* b = new qiv::BaseMenuEntry("Ed", nullptr, root());
    qiv::BaseMenuEntry* c = new qiv::BaseMenuEntry("View", new qiv::SubMenu, root());
    bar->addChild(a);
    bar->addChild(b);
    bar->addChild(c);
    bar->addChild(nullptr);
    EXPECT_EQ(a->getPos(), V(0, 0));
    EXPECT_EQ(b->getPos(), V(5, 0));
    EXPECT_EQ(c->getPos(), V(8, 0));
    EXPECT_EQ(bar->getSize(), V(13, 1));
}

// The bar fills row 0 with File at x 0 to 5, Edit at 5 to 10 and Go at 10 to 13, which the click
// positions in the tests rely on. The sub-menus hang under the root, not under the bar.
class MenuBar : public Menus {
protected:
    void SetUp() override {
        Menus::SetUp();
        bar = new qiv::BaseMenu(V(0, 0));
        root()->addChild(bar);
        fileMenu = new qiv::SubMenu(record, new qiv::SubMenuEntry("open", 7, nullptr, V(0, 0)),
                                    new qiv::SubMenuEntry("save", 8, nullptr, V(0, 0)),
                                    static_cast<qiv::SubMenuEntry*>(nullptr));
        editMenu = new qiv::SubMenu(record, new qiv::SubMenuEntry("undo", 9, nullptr, V(0, 0)),
                                    static_cast<qiv::SubMenuEntry*>(nullptr));
        bar->addChild(new qiv::BaseMenuEntry("File", fileMenu, root()));
        bar->addChild(new qiv::BaseMenuEntry("Edit", editMenu, root()));
        bar->addChild(new qiv::BaseMenuEntry("Go", nullptr, root()));
        frame();
    }
    qiv::BaseMenu* bar = nullptr;
    qiv::SubMenu* fileMenu = nullptr;
    qiv::SubMenu* editMenu = nullptr;
};

TEST_F(MenuBar, EntriesOpenAndCloseTheirSubMenus) {
    EXPECT_FALSE(fileMenu->getVisible());
    EXPECT_EQ(fileMenu->parent.get(), root());
    EXPECT_EQ(fileMenu->getPos(), V(0, 1));  // just below its entry
    EXPECT_EQ(pixelAt(0.5f, 1.5f), backdrop);

    click(1.5f, 0.5f);  // File
    EXPECT_TRUE(consumed);
    EXPECT_TRUE(fileMenu->getVisible());
    EXPECT_EQ(fileMenu->getPos(), V(0, 1));
    EXPECT_EQ(pixelAt(0.5f, 1.5f), white);  // "open"
    EXPECT_EQ(pixelAt(0.5f, 2.5f), white);  // "save"

    // Opening one sub-menu closes the one that was open. The new one starts at its entry's x,
    // which is 5.
    click(6.5f, 0.5f);  // Edit
    EXPECT_TRUE(editMenu->getVisible());
    EXPECT_FALSE(fileMenu->getVisible());
    EXPECT_EQ(editMenu->getPos(), V(5, 1));
    EXPECT_EQ(pixelAt(0.5f, 1.5f), backdrop);
    EXPECT_EQ(pixelAt(5.5f, 1.5f), white);

    click(6.5f, 0.5f);  // Edit again
    EXPECT_FALSE(editMenu->getVisible());
    EXPECT_FALSE(fileMenu->getVisible());

    click(1.5f, 0.5f);
    click(10.5f, 0.5f);  // Go, which has no sub-menu, closes the open one
    EXPECT_TRUE(consumed);
    EXPECT_FALSE(fileMenu->getVisible());
    // Opening and closing sub-menus from the bar runs no entry callback.
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuBar, ChoosingAnEntryCallsBackAndCloses) {
    click(1.5f, 0.5f);
    ASSERT_TRUE(fileMenu->getVisible());
    pointAt(1.5f, 1.5f);  // "open", user data 7
    button(0, true);
    frame();
    // The press alone calls nothing. The choice is made on release, which also hides the sub-menu
    // and leaves no capture behind.
    EXPECT_TRUE(calls.empty());
    button(0, false);
    frame();
    EXPECT_EQ(calls, (std::vector<int>{7}));
    EXPECT_FALSE(consumed);
    EXPECT_FALSE(fileMenu->getVisible());
    EXPECT_EQ(pixelAt(0.5f, 1.5f), backdrop);
    EXPECT_EQ(qiv::menuSys->getCapture(), nullptr);

    click(1.5f, 0.5f);  // the bar still remembers it: the next press opens it again
    EXPECT_TRUE(fileMenu->getVisible());
    click(1.5f, 2.5f);  // "save"
    // "save" is the second row below the bar, so it is clicked at y 2.5. Its 8 follows the 7 of
    // the first choice, one call for each.
    EXPECT_EQ(calls, (std::vector<int>{7, 8}));
}

// Inside a plain object the entries keep the positions they were given and have no menu to hide,
// so the panel stays visible. An entry with a null callback can be clicked and simply does
// nothing.
TEST_F(Menus, EntryOutsideASubMenuOnlyCallsBack) {
    qiv::Object* panel = new qiv::Object(V(2, 2), V(6, 2));
    panel->addChild(new qiv::SubMenuEntry("abc", 3, record, V(0, 0)));
    panel->addChild(new qiv::SubMenuEntry("def", 4, nullptr, V(0, 1)));
    root()->addChild(panel);
    click(2.5f, 2.5f);
    click(2.5f, 3.5f);
    EXPECT_EQ(calls, (std::vector<int>{3}));
    EXPECT_TRUE(panel->getVisible());
}

}  // namespace
