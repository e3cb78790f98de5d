// The scroll bar: construction and layout, range and value rules, listeners, the arrows
// and the dragged tab under real input through the mouse state, and what it draws.
#include <cmath>
#include <string>
#include <vector>

#include "math/throwable.h"
#include "menu/scrollarea.h"
#include "menu/scrollbar.h"
#include "menu/sys.h"
#include "menu/text.h"
#include "scroll_rig.h"

using ms::Heard;
using ms::Recorder;
using qiv::Scrollbar;
typedef _vec<2, float> v2;

namespace {

// Bars are placed in root cells, their children in cells of the bar. The low arrow starts at cell
// 0, the high arrow at length - 1, and the one-cell tab moves between them, so it has length - 3
// cells of travel. The pointer positions and drag values in these tests follow from that: a bar at
// x 2 has its tab at root x 3 when the value is lowest.
class ScrollbarTest : public ms::ScrollTest {
protected:
    // A bar in the root, kept alive by the tree.
    Scrollbar* bar(v2 pos, float length, bool horz, float min, float max, float value) {
        Scrollbar* b = new Scrollbar(pos, length, horz, min, max, value);
        root()->addChild(b);
        return b;
    }
    static v2 tabPos(Scrollbar* b) { return b->getScrollTab()->getPos(); }

    std::vector<Heard> log;
};

TEST_F(ScrollbarTest, HorizontalBarLaysOutArrowsAndTab) {
    Scrollbar* b = bar(v2(2, 3), 10, true, 0, 1000, 0);
    EXPECT_EQ(b->getPos(), v2(2, 3));
    EXPECT_EQ(b->getSize(), v2(10, 1));
    EXPECT_TRUE(b->isHorz());
    EXPECT_EQ(b->getLength(), 10.0f);
    EXPECT_EQ(b->getRange(), v2(0, 1000));
    EXPECT_EQ(b->getSliderPos(), 0.0f);
    EXPECT_EQ(b->getBackgroundColor(), 0x7f000000u);

    // Children in the order added: low arrow, high arrow, tab (the front is the first).
    ASSERT_EQ(b->children.size(), 3u);
    qiv::Text* dec = b->decArrow;
    qiv::Text* inc = b->incArrow;
    qiv::Object* tab = b->getScrollTab();
    ASSERT_TRUE(dec && inc && tab);
    EXPECT_EQ(b->indexOfChild(dec), 0);
    EXPECT_EQ(b->indexOfChild(inc), 1);
    EXPECT_EQ(b->indexOfChild(tab), 2);
    EXPECT_EQ(dec->getText(), "<");
    EXPECT_EQ(inc->getText(), ">");
    EXPECT_EQ(dec->getPos(), v2(0, 0));
    EXPECT_EQ(inc->getPos(), v2(9, 0));
    // Labels sized to their text (one blank wider than the arrow).
    EXPECT_EQ(dec->getSize(), qiv::menuTextSize("<", v2(fInf, fInf), v2(1, 1)));
    EXPECT_EQ(tab->getPos(), v2(1, 0));
    EXPECT_EQ(tab->getSize(), v2(1, 1));
    EXPECT_EQ(tab->getBackgroundColor(), 0x7f7f7f7fu);
    // The tab is handed out as a plain Object, so its real type has to be checked before its link
    // back to the bar can be read. Dragging depends on that link.
    auto* st = dynamic_cast<qiv::ScrollTab*>(tab);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->bar.get(), b);
}

TEST_F(ScrollbarTest, VerticalBarRunsDown) {
    Scrollbar* b = bar(v2(15, 1), 10, false, 0, 1000, 500);
    EXPECT_FALSE(b->isHorz());
    EXPECT_EQ(b->getSize(), v2(1, 10));
    EXPECT_EQ(b->decArrow->getText(), "^");
    EXPECT_EQ(b->incArrow->getText(), "v");
    EXPECT_EQ(b->incArrow->getPos(), v2(0, 9));
    // Half of the seven cells of travel, counted from the cell after the low arrow: 1 + 0.5 * 7 =
    // 4.5.
    EXPECT_EQ(tabPos(b), v2(0, 4.5f));
}

// The tab sits at 1 + (value - min) / (max - min) * (length - 3). For 250 in 0..1000 that is 1 +
// 0.25 * 7 = 2.75. The last two cases lie outside the range and must land on its ends.
TEST_F(ScrollbarTest, TabTravelsBetweenTheArrows) {
    struct Case {
        float value, tab;
    } cases[] = {{0, 1}, {1000, 8}, {500, 4.5f}, {250, 2.75f}, {-40, 1}, {4000, 8}};
    Scrollbar* h = bar(v2(0, 0), 10, true, 0, 1000, 0);
    Scrollbar* v = bar(v2(0, 2), 10, false, 0, 1000, 0);
    for (const Case& c : cases) {
        h->setSliderPos(c.value, false);
        v->setSliderPos(c.value, false);
        EXPECT_FLOAT_EQ(tabPos(h)[0], c.tab) << c.value;
        EXPECT_EQ(tabPos(h)[1], 0.0f) << c.value;
        EXPECT_FLOAT_EQ(tabPos(v)[1], c.tab) << c.value;
        EXPECT_EQ(tabPos(v)[0], 0.0f) << c.value;
    }
}

TEST_F(ScrollbarTest, ConstructorOrdersTheRangeButSetRangeDoesNot) {
    Scrollbar* b = bar(v2(0, 0), 10, true, 5, 0, 3);
    EXPECT_EQ(b->getRange(), v2(0, 5));
    EXPECT_EQ(b->getSliderPos(), 3.0f);
    // One arrow step is a hundredth of the range: 5 / 100 here, and 40 / 100 for -20..20 further
    // down.
    EXPECT_FLOAT_EQ(b->step, 0.05f);

    // A maximum below the minimum is raised to it instead of being swapped, which leaves the empty
    // range 5..5. The old value 3 is pulled up to 5, and the tab's position must not come from a
    // division by the zero span.
    b->setRange(5, 0);
    EXPECT_EQ(b->getRange(), v2(5, 5));
    EXPECT_EQ(b->getSliderPos(), 5.0f);
    EXPECT_EQ(b->step, 0.0f);
    // An empty range leaves the tab at the low end, a finite place.
    EXPECT_EQ(tabPos(b), v2(1, 0));

    // Widening the range does not bring back the earlier value 3; the bar keeps the 5 it was
    // clamped to.
    b->setRange(v2(-20, 20));
    EXPECT_EQ(b->getRange(), v2(-20, 20));
    EXPECT_EQ(b->getSliderPos(), 5.0f);
    EXPECT_FLOAT_EQ(b->step, 0.4f);
    // A value built outside the range is clamped into it.
    Scrollbar* c = bar(v2(0, 2), 10, true, 0, 10, 25);
    EXPECT_EQ(c->getSliderPos(), 10.0f);
}

// Registering does not call a listener. One registered twice is called twice, at its places in the
// list, and what it reads from the bar is already the clamped value.
TEST_F(ScrollbarTest, ListenersHearTheClampedValueInOrder) {
    Scrollbar* b = bar(v2(0, 0), 10, true, 0, 1000, 0);
    Recorder a("a", &log), c("c", &log);
    b->addScrollbarListener(&a);
    b->addScrollbarListener(&c);
    b->addScrollbarListener(&a);
    EXPECT_TRUE(log.empty());

    b->setSliderPos(2000, false);
    ASSERT_EQ(log.size(), 3u);
    const char* order[] = {"a", "c", "a"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i].who, order[i]);
        EXPECT_EQ(log[i].bar, b);
        EXPECT_EQ(log[i].value, 1000.0f);
    }
    EXPECT_EQ(tabPos(b), v2(8, 0));

    log.clear();
    // This request equals the held value, so it is dropped unless forced. The request for 1500
    // below differs from the held 1000 and is announced, although clamping gives 1000 again.
    b->setSliderPos(1000, false);
    EXPECT_TRUE(log.empty()) << "an unchanged value without force";
    b->setSliderPos(1000, true);
    EXPECT_EQ(log.size(), 3u);

    // A request that clamping turns back into the same value is still a set.
    log.clear();
    b->setSliderPos(1500, false);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(b->getSliderPos(), 1000.0f);

    log.clear();
    b->setSliderPos(-7, false);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].value, 0.0f);
}

TEST_F(ScrollbarTest, RangeAndLengthChangesReapplyTheValue) {
    Scrollbar* b = bar(v2(0, 0), 10, true, 0, 1000, 500);
    Recorder a("a", &log);
    b->addScrollbarListener(&a);

    // The held 500 no longer fits and becomes 100, the new maximum, so the tab goes to 1 + 7 = 8.
    b->setRange(0, 100);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].value, 100.0f);
    EXPECT_EQ(tabPos(b), v2(8, 0));

    log.clear();
    // The value stays 100, yet the listener hears it again: a new length moves the tab even when
    // the value is unchanged. With 17 cells of travel the tab ends at 18.
    b->setLength(20);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].value, 100.0f);
    EXPECT_EQ(b->getSize(), v2(20, 1));
    EXPECT_EQ(b->incArrow->getPos(), v2(19, 0));
    EXPECT_EQ(tabPos(b), v2(18, 0));

    // Lengths below one cell, and NaN, become 1. There the formula length - 3 is negative, so the
    // tab is only required to have a finite position. A fractional length above 1 is kept, with
    // the high arrow at 1.5 for 2.5.
    struct Case {
        float asked, length;
    } cases[] = {{0.5f, 1}, {-3, 1}, {NAN, 1}, {1, 1}, {2.5f, 2.5f}};
    for (const Case& c : cases) {
        b->setLength(c.asked);
        EXPECT_EQ(b->getLength(), c.length) << c.asked;
        EXPECT_EQ(b->getSize(), v2(c.length, 1)) << c.asked;
        EXPECT_EQ(b->incArrow->getPos(), v2(c.length - 1, 0)) << c.asked;
        EXPECT_TRUE(std::isfinite(tabPos(b)[0])) << c.asked;
    }
    Scrollbar* v = bar(v2(3, 3), 6, false, 0, 1, 0);
    v->setLength(0.5f);
    EXPECT_EQ(v->getSize(), v2(1, 1));
    EXPECT_EQ(v->incArrow->getPos(), v2(0, 0));
}

// NaN compares false with both limits, so an ordinary clamp could let it through and spoil the
// tab's position. Both the setter and the constructor must turn it into the minimum, 10.
TEST_F(ScrollbarTest, NotANumberBecomesTheLowEnd) {
    Scrollbar* b = bar(v2(0, 0), 10, true, 10, 20, 15);
    b->setSliderPos(NAN, false);
    EXPECT_EQ(b->getSliderPos(), 10.0f);
    EXPECT_EQ(tabPos(b), v2(1, 0));
    Scrollbar* c = bar(v2(0, 2), 10, true, 10, 20, NAN);
    EXPECT_EQ(c->getSliderPos(), 10.0f);
}

// A listener that registers another while it is being called.
class Recruiter final : public qiv::ScrollbarListener {
public:
    explicit Recruiter(std::vector<Heard>* log) : recruit("recruit", log), log(log) {}
    void callback_onSliderChange(Scrollbar* b) override {
        log->push_back(Heard{"recruiter", b, b->getSliderPos()});
        // Growing the list this far while it is being walked can move its storage, so the walk
        // must not depend on iterators or on a size taken before the calls.
        for (int i = 0; i < 40; ++i) b->addScrollbarListener(&recruit);
        // Its own entry is at the front because the test registers it first. Without the erase it
        // would stay registered and recruit another 40 on the next change.
        b->listeners.erase(b->listeners.begin());  // no longer called itself
    }
    Recorder recruit;
    std::vector<Heard>* log;
};

TEST_F(ScrollbarTest, ListenerAddedDuringNotificationIsCalledInTheSameRound) {
    Scrollbar* b = bar(v2(0, 0), 10, true, 0, 10, 0);
    Recruiter r(&log);
    b->addScrollbarListener(&r);
    b->setSliderPos(4, false);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].who, "recruiter");
    // Erasing the first entry shifts the walk by one: 39 of the 40 newcomers are reached.
    EXPECT_EQ(log.size(), 40u);
    for (size_t i = 1; i < log.size(); ++i) EXPECT_EQ(log[i].who, "recruit");
}

// A bar's thickness is fixed at one cell, and its length is changed through setLength. The calls
// go through Object pointers, so this also covers code that resizes a bar without knowing its
// type, including the two bars a ScrollArea builds.
TEST_F(ScrollbarTest, SetSizeThrowsAndLeavesTheBar) {
    Scrollbar* h = bar(v2(0, 0), 10, true, 0, 1, 0);
    Scrollbar* v = bar(v2(0, 2), 7, false, 0, 1, 0);
    qiv::ScrollArea* area = new qiv::ScrollArea(v2(5, 5), v2(8, 6), nullptr);
    root()->addChild(area);
    qiv::Object* bars[] = {h, v, area->horzBar, area->vertBar};
    for (qiv::Object* o : bars) {
        const v2 before = o->getSize();
        try {
            o->setSize(v2(3, 3));
            ADD_FAILURE() << "setSize of a bar returned";
        } catch (const Exception& e) {
            EXPECT_EQ(e.text(), "Scrollbar::setSize not implemented");
        }
        EXPECT_EQ(o->getSize(), before);
    }
    // The refusal does not depend on the size asked for, so there is no shortcut for an unchanged
    // one.
    EXPECT_THROW(h->setSize(h->getSize()), Exception) << "also the same size";
}

// With a range of 1000 one step is 10. The frame that sees the press does nothing, and each held
// frame after it moves the value one step.
TEST_F(ScrollbarTest, HoldingOverAnArrowStepsOncePerFrame) {
    Scrollbar* b = bar(v2(2, 3), 10, true, 0, 1000, 40);
    Recorder a("a", &log);
    b->addScrollbarListener(&a);

    ms::ScrollTest::pointAt(2.5f, 3.5f);  // the low arrow's cell
    frame();
    leftButton(true);
    frame();  // pressed: the bar handles only a held button
    EXPECT_EQ(b->getSliderPos(), 40.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(consumed);

    // From 40 the fourth held frame reaches 0. The last two stay there but are still consumed and
    // still announced.
    const float expect[] = {30, 20, 10, 0, 0, 0};
    for (float e : expect) {
        frame();
        EXPECT_TRUE(consumed);
        EXPECT_FLOAT_EQ(b->getSliderPos(), e);
        ASSERT_FALSE(log.empty());
        EXPECT_FLOAT_EQ(log.back().value, e);
    }
    // Every frame of holding called the listener, the clamped ones too.
    EXPECT_EQ(log.size(), 6u);

    // The release needs a frame of its own before the pointer goes to the other arrow, so that the
    // next press is seen as a new one.
    leftButton(false);
    frame();
    log.clear();
    ms::ScrollTest::pointAt(11.5f, 3.5f);  // the high arrow's cell
    leftButton(true);
    frame();
    for (int i = 1; i <= 3; ++i) {
        frame();
        EXPECT_FLOAT_EQ(b->getSliderPos(), 10.0f * i);
    }
    leftButton(false);
    frame();
    // The frame that sees the release adds no step: three held frames gave 30 and it stays 30.
    EXPECT_FLOAT_EQ(b->getSliderPos(), 30.0f);
}

TEST_F(ScrollbarTest, HoldingOverTabOrBackgroundIsConsumedWithoutChange) {
    Scrollbar* b = bar(v2(2, 3), 10, true, 0, 1000, 0);
    Recorder a("a", &log);
    b->addScrollbarListener(&a);
    const float spots[] = {3.5f /* tab */, 7.5f /* background */};
    for (float x : spots) {
        pointAt(x, 3.5f);
        frame();
        leftButton(true);
        frame();
        for (int i = 0; i < 3; ++i) {
            frame();
            EXPECT_TRUE(consumed) << x;
        }
        // Releasing before the next spot matters, because a press on the tab captures the mouse.
        // Moving to 7.5 while still captured would be a drag.
        leftButton(false);
        frame();
        EXPECT_EQ(b->getSliderPos(), 0.0f) << x;
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(qiv::menuSys->getCapture(), nullptr);

    // Only the left button steps the value.
    pointAt(11.5f, 3.5f);
    // The pointer is on the high arrow, where three held frames of the left button would have
    // given 30.
    rightButton(true);
    frame();
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_FALSE(consumed);
    }
    rightButton(false);
    frame();
    EXPECT_EQ(b->getSliderPos(), 0.0f);
}

// Seven cells of travel over a range of 1000 make one cell worth 1000 / 7, about 142.86. Pointer
// distances are counted from the press at x 3.5, so x 9.5 is six cells and gives about 857.
TEST_F(ScrollbarTest, DraggingTheTabFollowsThePointerUnderCapture) {
    Scrollbar* b = bar(v2(2, 3), 10, true, 0, 1000, 0);
    qiv::Object* tab = b->getScrollTab();
    pointAt(3.5f, 3.5f);
    frame();
    leftButton(true);
    frame();
    EXPECT_TRUE(consumed);
    EXPECT_EQ(qiv::menuSys->getCapture(), tab);

    pointAt(4.5f, 3.5f);  // one cell along the bar
    frame();
    EXPECT_NEAR(b->getSliderPos(), 1000.0f / 7, 1e-3);
    // The capture keeps the drag going off the bar, and the cross motion is ignored.
    pointAt(9.5f, 11.5f);
    frame();
    EXPECT_NEAR(b->getSliderPos(), 6000.0f / 7, 1e-2);
    // Sixteen cells from the press is far beyond the travel, so the value stops exactly at the
    // maximum. Returning to x 3.5 then brings it back to 0.
    pointAt(19.5f, 11.5f);
    frame();
    EXPECT_EQ(b->getSliderPos(), 1000.0f);
    pointAt(3.5f, 1.5f);
    frame();
    EXPECT_NEAR(b->getSliderPos(), 0.0f, 1e-3);
    pointAt(6.5f, 1.5f);
    frame();
    EXPECT_NEAR(b->getSliderPos(), 3000.0f / 7, 1e-2);

    // The release is consumed by the captured tab, which then gives up the capture. Later pointer
    // motion must leave the value exactly as it was.
    leftButton(false);
    frame();
    EXPECT_TRUE(consumed);
    EXPECT_EQ(qiv::menuSys->getCapture(), nullptr);
    const float kept = b->getSliderPos();
    pointAt(12.5f, 1.5f);
    frame();
    frame();
    EXPECT_EQ(b->getSliderPos(), kept);
}

// The range of 700 over seven cells makes one cell worth 100. Two cells down give 200 and put the
// tab at 1 + 2 = 3.
TEST_F(ScrollbarTest, DraggingAVerticalTabDownRaisesTheValue) {
    Scrollbar* b = bar(v2(15, 1), 10, false, 0, 700, 0);
    pointAt(15.5f, 2.5f);
    frame();
    leftButton(true);
    frame();
    pointAt(15.5f, 4.5f);  // two cells down
    frame();
    EXPECT_NEAR(b->getSliderPos(), 200.0f, 1e-2);
    EXPECT_NEAR(b->getScrollTab()->getPos()[1], 3.0f, 1e-4);
    pointAt(15.5f, 3.5f);
    frame();
    EXPECT_NEAR(b->getSliderPos(), 100.0f, 1e-2);
    leftButton(false);
    frame();
    EXPECT_EQ(qiv::menuSys->getCapture(), nullptr);
}

TEST_F(ScrollbarTest, CapturedTabKeepsItsBarAliveOutOfTheTree) {
    Scrollbar* b = bar(v2(2, 3), 10, true, 0, 700, 0);
    qiv::Object* tab = b->getScrollTab();
    Recorder a("a", &log);
    b->addScrollbarListener(&a);
    pointAt(3.5f, 3.5f);
    frame();
    leftButton(true);
    frame();
    ASSERT_EQ(qiv::menuSys->getCapture(), tab);
    // Tab and bar leave the tree. While the tab is hidden the capture passes it by and the
    // root's own dispatch forgets the bar it last went through, so only the capture still
    // reaches the tab, and the tab its bar. Each pass first collects what nothing reaches.
    tab->unlinkFromParent();
    // The tab was detached first, so it no longer has the bar as its parent. Its own bar link is
    // then what keeps the bar alive; the raw pointers held by this test do not.
    b->unlinkFromParent();
    tab->setVisible(false);
    frame();
    // If the root still remembered the bar here, that would keep it alive and the test would prove
    // nothing about the capture.
    ASSERT_EQ(root()->childUnderMouse.get(), nullptr);
    tab->setVisible(true);
    // Two cells from the press at 100 a cell give 200. The listener hearing it shows that the bar
    // still works outside the tree.
    pointAt(5.5f, 3.5f);
    frame();
    frame();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().bar, b);
    EXPECT_NEAR(log.back().value, 200.0f, 1e-2);
    leftButton(false);
    frame();
    EXPECT_EQ(qiv::menuSys->getCapture(), nullptr);
}

TEST_F(ScrollbarTest, TabOfABarWithoutTravelIgnoresTheDrag) {
    // Length 3 leaves the tab no cell to move through; length 2 less than none, where the
    // drag would throw the value to the far end. Each bar's tab is pressed where it
    // stands, then dragged two cells one way and four the other.
    const struct { float length, tabCell; } cases[] = {{3, 1.0f}, {2, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        Scrollbar* b = bar(v2(2, 3), c.length, true, 0, 100, 50);
        ASSERT_EQ(tabPos(b)[0], c.tabCell);
        const float x = 2 + c.tabCell + 0.25f;
        pointAt(x, 3.5f);
        frame();
        leftButton(true);
        frame();
        ASSERT_EQ(qiv::menuSys->getCapture(), b->getScrollTab());
        pointAt(x - 2, 3.5f);
        frame();
        EXPECT_EQ(b->getSliderPos(), 50.0f);
        pointAt(x + 2, 3.5f);
        frame();
        EXPECT_EQ(b->getSliderPos(), 50.0f);
        leftButton(false);
        frame();
        EXPECT_EQ(qiv::menuSys->getCapture(), nullptr);
        b->unlinkFromParent();
    }
}

TEST_F(ScrollbarTest, DrawsTheBarAndTheTabWhereTheValueIs) {
    Scrollbar* b = bar(v2(2, 3), 10, true, 0, 1000, 0);
    // The expected colours are blended in drawing order, the bar over the backdrop and then the
    // tab over the bar. The sampled points on the bar avoid the two arrow cells, where glyphs are
    // drawn.
    const ms::Rgb barColour = ms::over(ms::backdrop, 0x7f000000u);
    const ms::Rgb tabColour = ms::over(barColour, 0x7f7f7f7fu);
    frame();
    EXPECT_TRUE(ms::near(pixelAt(3.5f, 3.5f), tabColour));
    EXPECT_TRUE(ms::near(pixelAt(6.5f, 3.5f), barColour));
    EXPECT_TRUE(ms::near(pixelAt(10.5f, 3.5f), barColour));
    EXPECT_TRUE(ms::near(pixelAt(6.5f, 4.5f), ms::backdrop)) << "one cell thick";
    EXPECT_TRUE(ms::near(pixelAt(12.5f, 3.5f), ms::backdrop)) << "ends after its length";

    // At the maximum the tab is at bar cell 8, root x 10 to 11, and its old place must show the
    // bar's background again.
    b->setSliderPos(1000, false);
    frame();
    EXPECT_TRUE(ms::near(pixelAt(10.5f, 3.5f), tabColour));
    EXPECT_TRUE(ms::near(pixelAt(3.5f, 3.5f), barColour));

    b->setSliderPos(500, false);  // tab from 6.5 to 7.5 in the root
    frame();
    // The three samples lie inside the tab and just beyond either edge, so a tab snapped to whole
    // cells would fail.
    EXPECT_TRUE(ms::near(pixelAt(7.2f, 3.5f), tabColour));
    EXPECT_TRUE(ms::near(pixelAt(6.2f, 3.5f), barColour));
    EXPECT_TRUE(ms::near(pixelAt(7.8f, 3.5f), barColour));

    // A length of 6 leaves three cells of travel, so the maximum puts the tab at 1 + 3 = 4.
    Scrollbar* v = bar(v2(15, 1), 6, false, 0, 1, 1);  // tab at y 4, root 5
    frame();
    EXPECT_TRUE(ms::near(pixelAt(15.5f, 5.5f), tabColour));
    EXPECT_TRUE(ms::near(pixelAt(15.5f, 3.5f), barColour));
    EXPECT_TRUE(ms::near(pixelAt(16.5f, 3.5f), ms::backdrop));
    v->setVisible(false);
    frame();
    EXPECT_TRUE(ms::near(pixelAt(15.5f, 5.5f), ms::backdrop));
}

// Only a ScrollArea makes ScrollAreaBars; one without its area is a broken invariant.
TEST(ScrollAreaBarDeathTest, WithoutAreaStopsOnAssertion) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            qiv::ScrollAreaBar* b = new qiv::ScrollAreaBar(v2(0, 0), 10, true, 0, 10, 0, nullptr);
            b->setSliderPos(3, false);
        },
        "parent");
}

}  // namespace
