// The GUI's input pass on the platform's real keyboard and mouse objects, frame by frame:
// collection first, hit order front child first, the handler-result rule with its console
// line, occlusion, click focus, capture, keys to the focus and bringing to the front.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "base/console.h"
#include "gc/gc.h"
#include "gui_rig.h"
#include "alloc_count.h"
#include "system/key.h"

using mt::Probe;
using V = _vec<2, float>;
using mt::takeEvents;

namespace {
class MenuInput : public mt::RootTest {
protected:
    void SetUp() override {
        mt::RootTest::SetUp();
        if (HasFatalFailure()) return;
        for (int b = 0; b < 3; ++b) mt::setButton(b, false);
        mt::keyUp(Key::LSHIFT);
        mt::keyUp(Key::RSHIFT);
        mt::pointAt(250, 250);
        mt::inputFrame();
        mt::inputFrame();
        mt::events.clear();
        memset(con.text, 0, sizeof con.text);
    }
    Probe* add(qiv::Object* parent, const char* name, float x, float y, float w, float h) {
        Probe* p = new Probe(name, x, y, w, h);
        parent->addChild(p);
        return p;
    }
    // A left click at (x, y): the press frame, then the release frame.
    void click(int x, int y) {
        mt::pointAt(x, y);
        mt::setButton(0, true);
        mt::inputFrame();
        mt::setButton(0, false);
        mt::inputFrame();
    }
    static std::string unknownLine(int value, qiv::Object* obj) {
        std::ostringstream os;
        os << "menu got an unknown response " << value << " from menu " << obj << " preMouseEvent\n";
        return os.str();
    }
};
}  // namespace

TEST_F(MenuInput, WithoutRootThePassOnlyCollects) {
    Probe* kept = add(root, "kept", 10, 10, 50, 50);
    qiv::menuSys->setFocus(kept);
    qiv::menuSys->shutdown();
    new Probe("loose", 0, 0, 10, 10);
    int before = mt::probesDestroyed;
    mt::keyDown('a');
    mt::pointAt(20, 20);
    mt::setButton(0, true);
    EXPECT_FALSE(mt::inputFrame());
    mt::keyUp('a');
    EXPECT_EQ(mt::probesDestroyed, before + 2);  // the old tree and the loose object
    EXPECT_EQ(qiv::menuSys->getRoot(), nullptr);
    EXPECT_EQ(qiv::menuSys->getSize(), V(0, 0));
    EXPECT_EQ(takeEvents(), "kept.focus");  // from setFocus only: no dispatch, no keys
    qiv::menuSys->init();
}

TEST_F(MenuInput, CaptureRequestIsNotPromotedWithoutRoot) {
    qiv::menuSys->shutdown();
    Probe* a = new Probe("a", 10, 10, 50, 50);
    qiv::menuSys->setCapture(a);  // keeps it alive
    int before = mt::probesDestroyed;
    mt::inputFrame();
    EXPECT_EQ(mt::probesDestroyed, before);
    EXPECT_EQ(qiv::g_menuSys.activeCapture.get(), nullptr);
    EXPECT_EQ(qiv::menuSys->getCapture(), a);
    qiv::menuSys->clearCapture();
    EXPECT_EQ(qiv::menuSys->getCapture(), nullptr);
    qiv::menuSys->init();
}

TEST_F(MenuInput, CollectionRunsBeforeDispatch) {
    Probe* a = add(root, "a", 10, 10, 50, 50);
    Probe* gone = add(root, "gone", 10, 10, 50, 50);
    new Probe("never linked", 0, 0, 5, 5);
    int before = mt::probesDestroyed;
    // A handler unlinks its sibling: it stays alive for the rest of this pass.
    a->onMouse = [gone](Probe*) { gone->unlinkFromParent(); };
    mt::pointAt(20, 20);
    mt::inputFrame();
    EXPECT_EQ(mt::probesDestroyed, before + 1);  // only the object nothing ever reached
    EXPECT_EQ(takeEvents(), "a.pre a.mouse");    // gone's entry went before the scan got there
    a->onMouse = nullptr;
    mt::inputFrame();
    EXPECT_EQ(mt::probesDestroyed, before + 2);
    EXPECT_EQ(takeEvents(), "a.pre a.mouse");
}

TEST_F(MenuInput, FrontChildIsOfferedTheEventFirstInItsOwnCoordinates) {
    Probe* back = add(root, "back", 20, 20, 100, 100);
    Probe* front = add(root, "front", 40, 40, 100, 100);
    Probe* inner = add(front, "inner", 5, 5, 20, 20);
    front->setScale(V(2, 2));
    root->children.reverse();  // front is now the topmost
    ASSERT_EQ(root->indexOfChild(front), 0);
    ASSERT_EQ(root->indexOfChild(back), 1);
    mt::pointAt(60, 70);
    EXPECT_FALSE(mt::inputFrame());
    EXPECT_EQ(takeEvents(), "front.pre inner.pre inner.mouse front.mouse back.pre back.mouse");
    EXPECT_EQ(front->lastPre, V(10, 15));  // (60 - 40) / 2, (70 - 40) / 2
    EXPECT_EQ(inner->lastPre, V(5, 10));
    EXPECT_EQ(back->lastMouse, V(40, 50));
}

TEST_F(MenuInput, HandlerResults) {
    struct Case {
        int pre, mouse;
        const char* seen;
        bool consumed;
        bool line;
    } cases[] = {
        {0, 0, "a.pre a.mouse b.pre b.mouse", false, false},
        {0, 1, "a.pre a.mouse", true, false},
        {0, 2, "a.pre a.mouse", true, false},
        {1, 0, "a.pre b.pre b.mouse", false, false},
        {2, 0, "a.pre", true, false},
        {3, 0, "a.pre a.mouse b.pre b.mouse", false, true},
        {-1, 0, "a.pre a.mouse b.pre b.mouse", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pre) + "/" + std::to_string(c.mouse));
        qiv::menuSys->init();
        root = qiv::menuSys->getRoot();
        Probe* a = add(root, "a", 10, 10, 50, 50);
        add(root, "b", 0, 0, 100, 100);
        a->usePre = true;
        a->preResult = c.pre;
        a->mouseResult = c.mouse;
        memset(con.text, 0, sizeof con.text);
        mt::pointAt(20, 20);
        EXPECT_EQ(mt::inputFrame(), c.consumed);
        EXPECT_EQ(takeEvents(), c.seen);
        EXPECT_EQ(std::string(con.text), c.line ? unknownLine(c.pre, a) : "");
    }
}

TEST_F(MenuInput, UnknownChildResultIsReportedForTheParentWhichGoesOn) {
    Probe* parent = add(root, "parent", 0, 0, 200, 200);
    Probe* a = add(parent, "a", 10, 10, 50, 50);
    add(parent, "b", 0, 0, 100, 100);
    a->mouseResult = 3;
    mt::pointAt(20, 20);
    EXPECT_FALSE(mt::inputFrame());
    EXPECT_EQ(takeEvents(), "parent.pre a.pre a.mouse b.pre b.mouse parent.mouse");
    EXPECT_EQ(std::string(con.text), unknownLine(3, parent));
    // The root reports a child's unknown result in its own name, and goes on as for 0.
    memset(con.text, 0, sizeof con.text);
    parent->mouseResult = 7;
    EXPECT_FALSE(mt::inputFrame());
    EXPECT_EQ(std::string(con.text), unknownLine(3, parent) + unknownLine(7, root));
}

TEST_F(MenuInput, PointOnAnEdgeDoesNotHit) {
    add(root, "a", 10, 10, 20, 20);
    const int points[][3] = {{10, 20, 0}, {11, 20, 1}, {29, 20, 1}, {30, 20, 0},
                             {20, 10, 0}, {20, 11, 1}, {20, 29, 1}, {20, 30, 0}};
    for (const auto& pt : points) {
        mt::pointAt(pt[0], pt[1]);
        mt::inputFrame();
        EXPECT_EQ(takeEvents(), pt[2] ? "a.pre a.mouse" : "") << pt[0] << "," << pt[1];
    }
}

TEST_F(MenuInput, OcclusionByVisibleChildOnly) {
    Probe* a = add(root, "a", 10, 10, 50, 50);
    add(root, "b", 0, 0, 100, 100);
    a->setOccludesInput(true);
    mt::pointAt(20, 20);
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "a.pre a.mouse");
    a->setVisible(false);
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "a.pre b.pre b.mouse");
}

TEST_F(MenuInput, EmptyEventStillReachesThePathAndChildUnderMouseFollows) {
    Probe* a = add(root, "a", 10, 10, 50, 50);
    Probe* b = add(root, "b", 100, 10, 50, 50);
    mt::pointAt(20, 20);
    mt::inputFrame();
    EXPECT_EQ(a->lastEvent, 0u);
    EXPECT_EQ(root->childUnderMouse.get(), a);
    mt::pointAt(120, 20);
    mt::inputFrame();
    EXPECT_EQ(root->childUnderMouse.get(), b);
    EXPECT_EQ(takeEvents(), "a.pre a.mouse b.pre b.mouse");
    mt::pointAt(200, 200);
    mt::inputFrame();
    EXPECT_EQ(root->childUnderMouse.get(), nullptr);
}

// A pass over a tree that did not change, the pointer resting on a nested widget, makes no
// assignment that could leave garbage, so the next pass's collection is skipped: it would
// have marked every live object again, and a mark taken away by hand stays away. The
// children under the mouse are still the ones the pass went through.
TEST_F(MenuInput, APassOverAnUnchangedTreeGivesTheCollectorNothingToDo) {
    Probe* outer = add(root, "outer", 10, 10, 200, 200);
    Probe* mid = add(outer, "mid", 10, 10, 100, 100);
    Probe* inner = add(mid, "inner", 10, 10, 50, 50);
    mt::pointAt(40, 40);
    mt::inputFrame();
    mt::inputFrame();
    inner->mark = false;
    mt::inputFrame();
    EXPECT_FALSE(inner->mark);
    EXPECT_EQ(root->childUnderMouse.get(), outer);
    EXPECT_EQ(outer->childUnderMouse.get(), mid);
    EXPECT_EQ(mid->childUnderMouse.get(), inner);
    EXPECT_EQ(inner->childUnderMouse.get(), nullptr);
    // Off the inner widget, mid's child under the mouse is cleared: that could leave
    // garbage, and the next pass collects.
    mt::pointAt(100, 100);
    mt::inputFrame();
    EXPECT_EQ(mid->childUnderMouse.get(), nullptr);
    EXPECT_EQ(outer->childUnderMouse.get(), mid);
    inner->mark = false;
    mt::inputFrame();
    EXPECT_TRUE(inner->mark);
    const std::string over = "outer.pre mid.pre inner.pre inner.mouse mid.mouse outer.mouse";
    const std::string off = "outer.pre mid.pre mid.mouse outer.mouse";
    EXPECT_EQ(takeEvents(), over + " " + over + " " + over + " " + off + " " + off);
}

TEST_F(MenuInput, ButtonStatesBecomeEventBits) {
    Probe* a = add(root, "a", 0, 0, 100, 100);
    mt::pointAt(20, 20);
    struct Step {
        bool left, right, middle;
        unsigned int bits;
    } steps[] = {
        {true, false, false, qiv::MOUSE_LEFT_PRESSED},
        {true, true, false, qiv::MOUSE_LEFT_HELD | qiv::MOUSE_RIGHT_PRESSED},
        {false, true, true,
         qiv::MOUSE_LEFT_RELEASED | qiv::MOUSE_RIGHT_HELD | qiv::MOUSE_MIDDLE_PRESSED},
        {false, false, true, qiv::MOUSE_RIGHT_RELEASED | qiv::MOUSE_MIDDLE_HELD},
        {false, false, false, qiv::MOUSE_MIDDLE_RELEASED},
        {false, false, false, 0},
    };
    for (const Step& s : steps) {
        mt::setButton(0, s.left);
        mt::setButton(1, s.right);
        mt::setButton(2, s.middle);
        mt::inputFrame();
        EXPECT_EQ(a->lastEvent, s.bits);
    }
}

TEST_F(MenuInput, LeftPressMovesTheFocus) {
    Probe* a = add(root, "a", 10, 10, 50, 50);
    Probe* b = add(root, "b", 100, 10, 50, 50);
    click(20, 20);
    EXPECT_EQ(takeEvents(), "a.pre a.mouse a.focus a.pre a.mouse");
    click(120, 20);
    EXPECT_EQ(takeEvents(), "b.pre b.mouse a.blur b.focus b.pre b.mouse");
    // A press on the focus itself: neither blur nor focus.
    click(120, 20);
    EXPECT_EQ(takeEvents(), "b.pre b.mouse b.pre b.mouse");
    // Directly with the current focus: both.
    qiv::menuSys->setFocus(b);
    EXPECT_EQ(takeEvents(), "b.blur b.focus");
    // Right presses do not move the focus.
    mt::pointAt(20, 20);
    mt::setButton(1, true);
    mt::inputFrame();
    mt::setButton(1, false);
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "a.pre a.mouse a.pre a.mouse");
    EXPECT_EQ(qiv::g_menuSys.focus.get(), b);
    // Empty GUI space: the root takes the focus.
    click(220, 220);
    EXPECT_EQ(takeEvents(), "b.blur");
    EXPECT_EQ(qiv::g_menuSys.focus.get(), root);
    EXPECT_NE(qiv::g_menuSys.focus.get(), a);
}

TEST_F(MenuInput, TakingPreHandlerIsNotPressedItsParentGetsTheFocus) {
    Probe* parent = add(root, "parent", 0, 0, 200, 200);
    Probe* a = add(parent, "a", 10, 10, 50, 50);
    a->usePre = true;
    a->preResult = 2;
    mt::pointAt(20, 20);
    mt::setButton(0, true);
    EXPECT_TRUE(mt::inputFrame());
    EXPECT_EQ(takeEvents(), "parent.pre a.pre parent.focus");
}

TEST_F(MenuInput, OfTwoOverlappingSiblingsTheOneBehindGetsTheFocus) {
    add(root, "front", 10, 10, 50, 50);
    Probe* behind = add(root, "behind", 0, 0, 100, 100);
    mt::pointAt(20, 20);
    mt::setButton(0, true);
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "front.pre front.mouse behind.pre behind.mouse behind.focus");
    EXPECT_EQ(qiv::g_menuSys.focus.get(), behind);
}

TEST_F(MenuInput, CaptureWhileTheButtonIsHeld) {
    Probe* panel = add(root, "panel", 40, 40, 100, 100);
    panel->setScale(V(2, 2));
    Probe* tab = add(panel, "tab", 5, 5, 10, 10);
    add(root, "other", 150, 0, 100, 250);
    // The tab captures on a left press and lets go on the release.
    tab->onMouse = [](Probe* self) {
        if (self->lastEvent & qiv::MOUSE_LEFT_PRESSED) qiv::menuSys->setCapture(self);
        if (self->lastEvent & qiv::MOUSE_LEFT_RELEASED) qiv::menuSys->clearCapture();
    };
    mt::pointAt(60, 60);  // (10, 10) in the panel, (5, 5) in the tab
    mt::setButton(0, true);
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "panel.pre tab.pre tab.mouse panel.mouse tab.focus");
    EXPECT_EQ(qiv::menuSys->getCapture(), tab);
    EXPECT_EQ(qiv::g_menuSys.activeCapture.get(), tab);  // promoted at the end of the pass

    // Dragged over the other widget: the tab hears first, at the pixel mapped through its
    // ancestors; it does not take the event, so the tree follows without it.
    mt::pointAt(200, 100);
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "tab.pre tab.mouse other.pre other.mouse");
    EXPECT_EQ(tab->lastPre, V(75, 25));  // ((200 - 40) / 2 - 5, (100 - 40) / 2 - 5)
    EXPECT_EQ(tab->lastEvent, static_cast<unsigned int>(qiv::MOUSE_LEFT_HELD));

    // Over its own area the tab is passed by in the tree.
    mt::pointAt(60, 60);
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "tab.pre tab.mouse panel.pre panel.mouse");

    // Taking the event skips the tree.
    tab->mouseResult = 1;
    mt::pointAt(200, 100);
    EXPECT_TRUE(mt::inputFrame());
    EXPECT_EQ(takeEvents(), "tab.pre tab.mouse");
    tab->mouseResult = 0;

    // The release clears the request; the capture ends after that pass.
    mt::setButton(0, false);
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "tab.pre tab.mouse other.pre other.mouse");
    EXPECT_EQ(qiv::g_menuSys.activeCapture.get(), nullptr);
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "other.pre other.mouse");
}

TEST_F(MenuInput, RemovedCapturedObjectStillHearsThroughTheCapture) {
    Probe* panel = add(root, "panel", 40, 40, 100, 100);
    Probe* tab = add(panel, "tab", 5, 5, 10, 10);
    qiv::menuSys->setCapture(tab);
    mt::inputFrame();
    tab->unlinkFromParent();
    mt::events.clear();
    int before = mt::probesDestroyed;
    mt::pointAt(30, 30);
    mt::inputFrame();
    EXPECT_EQ(mt::probesDestroyed, before);  // the capture keeps it alive
    EXPECT_EQ(takeEvents(), "tab.pre tab.mouse");
    EXPECT_EQ(tab->lastPre, V(25, 25));  // no ancestors left: pixels minus pos
    qiv::menuSys->clearCapture();
    mt::inputFrame();
    mt::inputFrame();
    EXPECT_EQ(mt::probesDestroyed, before + 1);
}

TEST_F(MenuInput, KeysGoToTheFocusShiftedWhileShiftIsDown) {
    Probe* a = add(root, "a", 10, 10, 50, 50);
    qiv::menuSys->setFocus(a);
    mt::events.clear();
    mt::keyDown('a');
    mt::keyDown('1');
    EXPECT_FALSE(mt::inputFrame());
    EXPECT_FALSE(qiv::menuSys->keyWasTrapped());
    EXPECT_EQ(takeEvents(), "a.key:97 a.key:49");
    mt::keyUp('a');
    mt::keyUp('1');
    mt::keyDown(Key::RSHIFT);
    mt::inputFrame();
    mt::events.clear();
    mt::keyDown('a');
    mt::keyDown('1');
    a->trapKeys = true;
    EXPECT_TRUE(mt::inputFrame());
    EXPECT_TRUE(qiv::menuSys->keyWasTrapped());
    EXPECT_EQ(takeEvents(), "a.key:65 a.key:33");
    mt::keyUp('a');
    mt::keyUp('1');
    mt::keyUp(Key::RSHIFT);
    EXPECT_FALSE(mt::inputFrame());  // no keys this frame: nothing trapped
    EXPECT_FALSE(qiv::menuSys->keyWasTrapped());
}

TEST_F(MenuInput, KeyHandlersThatMoveOrClearTheFocus) {
    Probe* a = add(root, "a", 10, 10, 50, 50);
    Probe* b = add(root, "b", 100, 10, 50, 50);
    a->onKey = [b](Probe*, int key) {
        if (key == 'x') b->setFocus();
    };
    b->onKey = [](Probe* self, int key) {
        if (key == Key::RETURN) self->loseFocus();
    };
    qiv::menuSys->setFocus(a);
    mt::events.clear();
    const int keys[] = {'w', 'x', 'y', Key::RETURN, 'z'};
    for (int k : keys) mt::keyDown(k);
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "a.key:119 a.key:120 a.blur b.focus b.key:121 b.key:13 b.blur");
    EXPECT_EQ(qiv::g_menuSys.focus.get(), nullptr);
    for (int k : keys) mt::keyUp(k);
}

TEST_F(MenuInput, BringToFront) {
    Probe* a = add(root, "a", 0, 0, 10, 10);
    Probe* b = add(root, "b", 0, 0, 10, 10);
    Probe* c = add(root, "c", 0, 0, 10, 10);
    Probe* cx = add(c, "cx", 0, 0, 5, 5);
    Probe* cy = add(c, "cy", 0, 0, 5, 5);
    a->setTopmostPriority(1);
    c->setTopmostPriority(5);
    cy->setTopmostPriority(1);
    mt::inputFrame();
    // Of the two that asked, c stood further back and ends in front.
    EXPECT_EQ(root->indexOfChild(c), 0);
    EXPECT_EQ(root->indexOfChild(a), 1);
    EXPECT_EQ(root->indexOfChild(b), 2);
    EXPECT_EQ(c->indexOfChild(cy), 0);
    EXPECT_EQ(c->indexOfChild(cx), 1);
    EXPECT_EQ(a->getTopmostPriority() + c->getTopmostPriority() + cy->getTopmostPriority(), 0);
    EXPECT_EQ(cy->parent.get(), c);
    mt::inputFrame();
    EXPECT_EQ(root->indexOfChild(c), 0);
}

TEST_F(MenuInput, RepositioningAChildItsParentDoesNotHoldChangesNothing) {
    Probe* a = add(root, "a", 0, 0, 10, 10);
    Probe* stray = add(a, "stray", 0, 0, 5, 5);
    stray->parent = root;  // a broken link: root's list does not hold it
    testing::internal::CaptureStderr();
    qiv::g_menuSys.setTopmost(stray);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tried to reposition a child in a parent list when the child wasn't there\n");
    EXPECT_EQ(root->children.size(), 1u);
    EXPECT_EQ(a->indexOfChild(stray), 0);
    stray->parent = a;
}

TEST_F(MenuInput, HandlersThatChangeTheirParentsChildren) {
    Probe* a = add(root, "a", 0, 0, 100, 100);
    Probe* b = add(root, "b", 0, 0, 100, 100);
    add(root, "c", 0, 0, 100, 100);
    mt::pointAt(20, 20);
    // a takes b out: the scan goes on with the entry now after a's.
    a->onMouse = [b](Probe*) { b->unlinkFromParent(); };
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "a.pre a.mouse c.pre c.mouse");
    // a takes itself out: the scan ends.
    root->addChild(b);
    a->onMouse = [](Probe* self) { self->unlinkFromParent(); };
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "a.pre a.mouse");
    EXPECT_EQ(root->indexOfChild(a), -1);
    // a moves itself to the back: its entry is gone, so the scan ends.
    root->addChild(a);
    root->children.reverse();
    ASSERT_EQ(root->indexOfChild(a), 0);
    a->onMouse = [](Probe* self) { self->getRoot()->addChild(self); };
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "a.pre a.mouse");
}

TEST_F(MenuInput, RootHungUnderItsOwnDescendantDoesNotLoopForever) {
    Probe* a = add(root, "a", 0, 0, 100, 100);
    a->addChild(root);
    mt::pointAt(20, 20);
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "a.pre a.mouse");
    a->setTopmostPriority(1);
    mt::inputFrame();
    EXPECT_EQ(a->getTopmostPriority(), 0);
    mt::drawFrame();
    EXPECT_EQ(static_cast<int>(qiv::menuCount), 2);
    root->unlinkFromParent();
}

TEST_F(MenuInput, AChainDeeperThanTheCallStackTakesInput) {
    // 100,000 levels, each the only child of the one above, over the window's top-left
    // corner: a dispatch or a bringing to the front that recursed once a level would
    // overflow the call stack.
    const int depth = 100000;
    qiv::Object* parent = root;
    for (int i = 0; i < depth; ++i) {
        qiv::Object* o = new qiv::Object(V(0, 0), V(100, 100));
        parent->addChild(o);
        parent = o;
    }
    Probe* a = add(parent, "a", 10, 10, 20, 20);
    Probe* b = add(parent, "b", 10, 10, 20, 20);
    a->mouseResult = 1;
    b->setTopmostPriority(1);
    // The press goes to a, the front one, which takes it and the focus; b then comes to
    // the front.
    mt::pointAt(15, 15);
    mt::setButton(0, true);
    EXPECT_TRUE(mt::inputFrame());
    EXPECT_EQ(takeEvents(), "a.pre a.mouse a.focus");
    EXPECT_EQ(parent->indexOfChild(b), 0);
    EXPECT_EQ(b->getTopmostPriority(), 0);
    // Now b is offered the release first; it lets it pass to a. Then a captures the
    // pointer, which reaches it through all its ancestors.
    mt::setButton(0, false);
    EXPECT_TRUE(mt::inputFrame());
    EXPECT_EQ(takeEvents(), "b.pre b.mouse a.pre a.mouse");
    qiv::menuSys->setCapture(a);
    mt::inputFrame();
    takeEvents();
    mt::pointAt(12, 13);
    EXPECT_TRUE(mt::inputFrame());
    EXPECT_EQ(takeEvents(), "a.pre a.mouse");
    EXPECT_EQ(a->lastMouse, V(2, 3));
    qiv::menuSys->clearCapture();
    mt::inputFrame();
}

// After each child that did not take the event the scan goes on from where it stands: the
// pass searches the list again for no more than one child's worth of steps, however many
// hit children stand in it, where a search from the front after every child takes about
// n*n/2.
TEST_F(MenuInput, TheScanGoesOnWithoutSearchingTheChildrenAgain) {
    for (int n : {20, 200}) {
        qiv::Object* p = new qiv::Object(V(0, 0), V(100, 100));
        root->addChild(p);
        for (int i = 0; i < n; ++i) p->addChild(new qiv::Object(V(0, 0), V(100, 100)));
        mt::pointAt(20, 20);
        mt::inputFrame();
        p->childUnderMouse = nullptr;
        const unsigned long before = p->children.steps();
        mt::inputFrame();
        EXPECT_LE(p->children.steps() - before, static_cast<unsigned long>(n)) << n << " children";
        // The event went through every child, the back one last.
        EXPECT_EQ(p->childUnderMouse.get(), p->children.back().get());
        p->unlinkFromParent();
    }
}

// A pass over a tree that did not change, with the capture in force deep in it, allocates
// nothing: the collection's batches, the captured Object's ancestors and the stacks of the
// dispatch and of the bringing to the front are kept from the pass before.
TEST_F(MenuInput, APassOverAnUnchangedTreeAllocatesNothing) {
    qiv::Object* parent = root;
    for (int i = 0; i < 20; ++i) {
        qiv::Object* o = new qiv::Object(V(1, 1), V(200, 200));
        parent->addChild(o);
        parent = o;
    }
    for (int i = 0; i < 50; ++i) parent->addChild(new qiv::Object(V(0, 0), V(50, 50)));
    qiv::Object* captured = parent->children.front().get();
    qiv::menuSys->setCapture(captured);
    mt::pointAt(30, 30);
    mt::setButton(0, true);
    mt::inputFrame();
    mt::inputFrame();
    ASSERT_EQ(qiv::g_menuSys.activeCapture.get(), captured);
    EXPECT_EQ(zt::newCallsDuring([] { mt::inputFrame(); }), 0);
    mt::setButton(0, false);
    EXPECT_EQ(zt::newCallsDuring([] { mt::inputFrame(); }), 0);
    // The counter does count: a new widget is one allocation.
    EXPECT_EQ(zt::newCallsDuring([] { new qiv::Object(V(0, 0), V(1, 1)); }), 1);
    qiv::menuSys->clearCapture();
}

// A parent chain that a hand bypassing addChild made into a loop is cut where it repeats:
// the captured Object still hears the pointer, taken through each ancestor once.
TEST_F(MenuInput, ACaptureWhoseAncestorsLoopHearsThroughEachOnce) {
    Probe* tab = new Probe("tab", 5, 5, 10, 10);
    qiv::Object* a = new qiv::Object(V(10, 10), V(100, 100));
    qiv::Object* b = new qiv::Object(V(2, 2), V(100, 100));
    b->setScale(V(2, 2));
    tab->parent = a;
    a->parent = b;
    b->parent = a;
    qiv::menuSys->setCapture(tab);
    mt::inputFrame();
    mt::events.clear();
    mt::pointAt(30, 40);
    mt::inputFrame();
    EXPECT_EQ(takeEvents(), "tab.pre tab.mouse");
    // Through b, then a, then into the tab: ((30 - 2) / 2 - 10 - 5, (40 - 2) / 2 - 10 - 5).
    EXPECT_EQ(tab->lastPre, V(-1, 4));
    qiv::menuSys->clearCapture();
    b->parent = nullptr;
    a->parent = nullptr;
    tab->parent = nullptr;
}
