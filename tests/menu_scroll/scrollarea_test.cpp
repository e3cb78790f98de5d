// The scroll area: its two bars laid out from the content pane's size, the pane following
// the bars' values, the panes' resizing rules, input through the bars and what is drawn.
#include <string>
#include <vector>

#include "menu/scrollarea.h"
#include "menu/scrollcontainer.h"
#include "menu/sys.h"
#include "scroll_rig.h"

using ms::Heard;
using ms::Recorder;
using qiv::ScrollArea;
using qiv::Scrollbar;
using qiv::ScrollContainer;
typedef _vec<2, float> v2;

namespace {

class ScrollAreaTest : public ms::ScrollTest {
protected:
    ScrollArea* area(v2 pos, v2 size, ScrollContainer* c) {
        ScrollArea* a = new ScrollArea(pos, size, c);
        root()->addChild(a);
        return a;
    }
    // Range, shown or not, position and length of a bar in one line for failure messages.
    static std::string state(Scrollbar* b) {
        std::string s = "range " + std::to_string(b->getMin()) + ".." + std::to_string(b->getMax());
        s += b->getVisible() ? " shown" : " hidden";
        s += " at " + std::to_string(b->getPos()[0]) + "," + std::to_string(b->getPos()[1]);
        s += " length " + std::to_string(b->getLength());
        return s;
    }
    static void expectBar(Scrollbar* b, float max, bool shown, v2 pos, float length) {
        SCOPED_TRACE(state(b));
        EXPECT_EQ(b->getRange(), v2(0, max));
        EXPECT_EQ(b->getVisible(), shown);
        EXPECT_EQ(b->getPos(), pos);
        EXPECT_EQ(b->getLength(), length);
    }

    std::vector<Heard> log;
};

TEST_F(ScrollAreaTest, WithoutContainerBuildsItsOwn) {
    ScrollArea* a = area(v2(1, 1), v2(10, 5), nullptr);
    ScrollContainer* c = a->container;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getPos(), v2(0, 0));
    EXPECT_EQ(c->getSize(), v2(10, 5));
    EXPECT_EQ(c->getBackgroundColor(), 0x7f000000u);
    EXPECT_EQ(c->area.get(), a);

    Scrollbar* h = a->horzBar;
    Scrollbar* v = a->vertBar;
    ASSERT_TRUE(h && v);
    EXPECT_EQ(a->indexOfChild(c), 0);
    EXPECT_EQ(a->indexOfChild(h), 1);
    EXPECT_EQ(a->indexOfChild(v), 2);
    EXPECT_TRUE(h->isHorz());
    EXPECT_FALSE(v->isHorz());
    for (Scrollbar* b : {h, v}) {
        auto* ab = dynamic_cast<qiv::ScrollAreaBar*>(b);
        ASSERT_NE(ab, nullptr);
        EXPECT_EQ(ab->area.get(), a);
        EXPECT_EQ(b->getSliderPos(), 0.0f);
    }
    // Both start shown, whatever their ranges: the pane exceeds the visible 9 x 4 by one.
    expectBar(h, 1, true, v2(0, 4), 9);
    expectBar(v, 1, true, v2(9, 0), 4);
}

TEST_F(ScrollAreaTest, AdoptsTheGivenContainer) {
    qiv::Object* elsewhere = new qiv::Object(v2(0, 0), v2(3, 3));
    root()->addChild(elsewhere);
    ScrollContainer* c = new ScrollContainer(v2(4, 4), v2(20, 4));
    elsewhere->addChild(c);
    ScrollArea* a = area(v2(0, 0), v2(10, 5), c);
    EXPECT_EQ(a->container.get(), c);
    EXPECT_EQ(c->area.get(), a);
    EXPECT_EQ(c->parent.get(), a);
    EXPECT_EQ(elsewhere->indexOfChild(c), -1);
    EXPECT_EQ(c->getPos(), v2(0, 0));
    EXPECT_EQ(a->indexOfChild(c), 0);
    expectBar(a->horzBar, 11, true, v2(0, 4), 9);
    expectBar(a->vertBar, 0, true, v2(9, 0), 4);
    // No bar moved the pane while being built.
    EXPECT_EQ(c->getPos(), v2(0, 0));
}

TEST_F(ScrollAreaTest, BarsFollowThePaneAndTheArea) {
    ScrollContainer* c = new ScrollContainer(v2(0, 0), v2(20, 4));
    ScrollArea* a = area(v2(2, 2), v2(10, 5), c);
    a->updateChildSize();
    expectBar(a->horzBar, 11, true, v2(0, 4), 9);
    expectBar(a->vertBar, 0, false, v2(9, 0), 4);

    a->horzBar->setSliderPos(3, false);
    EXPECT_EQ(c->getPos(), v2(-3, 0));

    c->setSize(v2(20, 10));
    expectBar(a->horzBar, 11, true, v2(0, 4), 9);
    expectBar(a->vertBar, 6, true, v2(9, 0), 4);
    EXPECT_EQ(c->getPos(), v2(-3, 0));
    a->vertBar->setSliderPos(5, false);
    EXPECT_EQ(c->getPos(), v2(-3, -5));

    a->setSize(v2(21, 11));
    expectBar(a->horzBar, 0, false, v2(0, 10), 20);
    expectBar(a->vertBar, 0, false, v2(20, 0), 10);
    EXPECT_EQ(c->getPos(), v2(0, 0));

    // The values stay where the last recomputation clamped them.
    a->setSize(v2(6, 6));
    expectBar(a->horzBar, 15, true, v2(0, 5), 5);
    expectBar(a->vertBar, 5, true, v2(5, 0), 5);
    EXPECT_EQ(c->getPos(), v2(0, 0));
}

TEST_F(ScrollAreaTest, ShrinkingThePaneClampsTheValuesAndTellsTheListeners) {
    ScrollContainer* c = new ScrollContainer(v2(0, 0), v2(30, 20));
    ScrollArea* a = area(v2(0, 0), v2(10, 5), c);
    a->updateChildSize();
    a->horzBar->setSliderPos(21, false);
    a->vertBar->setSliderPos(16, false);
    EXPECT_EQ(c->getPos(), v2(-21, -16));

    Recorder rh("h", &log), rv("v", &log);
    a->horzBar->addScrollbarListener(&rh);
    a->vertBar->addScrollbarListener(&rv);
    c->setSize(v2(15, 6));
    // Range first for both bars, then the lengths, each set telling its listener.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].who, "h");
    EXPECT_EQ(log[0].value, 6.0f);
    EXPECT_EQ(log[1].who, "v");
    EXPECT_EQ(log[1].value, 2.0f);
    EXPECT_EQ(log[2].who, "h");
    EXPECT_EQ(log[3].who, "v");
    EXPECT_EQ(c->getPos(), v2(-6, -2));
}

TEST_F(ScrollAreaTest, OnlyARealSizeChangeRecomputes) {
    ScrollContainer* c = new ScrollContainer(v2(0, 0), v2(20, 0));
    ScrollArea* a = area(v2(0, 0), v2(10, 5), c);
    a->updateChildSize();
    ASSERT_TRUE(a->horzBar->getVisible());
    // What the owner did to a bar stays until the next recomputation.
    a->horzBar->setVisible(false);
    a->horzBar->setPos(v2(0, 0));
    a->setSize(v2(10, 5));
    c->setSize(v2(20, 0));
    EXPECT_FALSE(a->horzBar->getVisible());
    EXPECT_EQ(a->horzBar->getPos(), v2(0, 0));

    // A request that clamps to the current size is still a change of request.
    c->setSize(v2(20, -1));
    EXPECT_EQ(c->getSize(), v2(20, 0));
    EXPECT_TRUE(a->horzBar->getVisible());
    EXPECT_EQ(a->horzBar->getPos(), v2(0, 4));

    a->horzBar->setVisible(false);
    a->setSize(v2(10, 6));
    EXPECT_TRUE(a->horzBar->getVisible());
    EXPECT_EQ(a->horzBar->getPos(), v2(0, 5));
}

TEST_F(ScrollAreaTest, PanesWithoutAreaOnlyResize) {
    ScrollContainer* c = new ScrollContainer(v2(1, 1), v2(4, 4));
    root()->addChild(c);
    c->setSize(v2(7, -2));
    EXPECT_EQ(c->getSize(), v2(7, 0));
    EXPECT_EQ(c->getPos(), v2(1, 1));

    qiv::TextScrollContainer* t = new qiv::TextScrollContainer(v2(0, 0), v2(5, 1));
    root()->addChild(t);
    EXPECT_EQ(t->getBackgroundColor(), 0x7f000000u);
    t->setText("aaa bbb ccc");
    EXPECT_EQ(t->getText(), "aaa bbb ccc");
    EXPECT_EQ(t->getSize(), v2(5, qiv::menuTextSize("aaa bbb ccc", v2(5, fInf), v2(1, 1))[1]));
    t->setText("");
    EXPECT_EQ(t->getSize(), v2(5, 1));
}

TEST_F(ScrollAreaTest, TextPaneTakesItsTextsHeightAndAtLeastTheVisibleOne) {
    qiv::TextScrollContainer* t = new qiv::TextScrollContainer(v2(0, 0), v2(9, 1));
    ScrollArea* a = area(v2(0, 0), v2(10, 8), t);
    const std::string three = "one\ntwo\nsix";
    ASSERT_EQ(qiv::menuTextSize(three, v2(9, fInf), v2(1, 1))[1], 3.0f);
    t->setText(three);
    EXPECT_EQ(t->getSize(), v2(9, 7));
    expectBar(a->vertBar, 0, false, v2(9, 0), 7);

    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += i ? "\nline" : "line";
    ASSERT_EQ(qiv::menuTextSize(twelve, v2(9, fInf), v2(1, 1))[1], 12.0f);
    t->setText(twelve);
    EXPECT_EQ(t->getSize(), v2(9, 12));
    expectBar(a->vertBar, 5, true, v2(9, 0), 7);

    // Words wrap at the pane's width truncated to whole cells.
    t->setSize(v2(5.9f, 12));
    const std::string words = "aaa bbb ccc ddd eee fff ggg hhh iii jjj";
    const float wrapped = qiv::menuTextSize(words, v2(5, fInf), v2(1, 1))[1];
    ASSERT_GT(wrapped, 7.0f);
    t->setText(words);
    EXPECT_EQ(t->getSize(), v2(5.9f, wrapped));
    EXPECT_EQ(a->vertBar->getMax(), wrapped - 7);
}

TEST_F(ScrollAreaTest, HoldingTheVerticalArrowScrollsThePane) {
    ScrollContainer* c = new ScrollContainer(v2(0, 0), v2(9, 104));
    ScrollArea* a = area(v2(2, 2), v2(10, 5), c);
    a->updateChildSize();
    ASSERT_EQ(a->vertBar->getRange(), v2(0, 100));
    // The high arrow of the vertical bar: bar cell 3, area (9, 3), root (11, 5). The pane
    // lies over the bars but takes no input, so the bar below gets it.
    pointAt(11.5f, 5.5f);
    frame();
    leftButton(true);
    frame();
    for (int i = 1; i <= 3; ++i) {
        frame();
        EXPECT_TRUE(consumed);
        EXPECT_FLOAT_EQ(c->getPos()[1], -1.0f * i);
    }
    leftButton(false);
    frame();
    EXPECT_FLOAT_EQ(a->vertBar->getSliderPos(), 3.0f);
    EXPECT_EQ(c->getPos()[0], 0.0f);
}

TEST_F(ScrollAreaTest, DraggingTheHorizontalTabScrollsThePane) {
    ScrollContainer* c = new ScrollContainer(v2(0, 0), v2(69, 4));
    ScrollArea* a = area(v2(2, 2), v2(10, 5), c);
    a->updateChildSize();
    // A 9-cell bar leaves its tab six cells of travel: 10 a cell.
    ASSERT_EQ(a->horzBar->getRange(), v2(0, 60));
    pointAt(3.5f, 6.5f);  // the tab: bar cell 1, area (1, 4)
    frame();
    leftButton(true);
    frame();
    ASSERT_EQ(qiv::menuSys->getCapture(), a->horzBar->getScrollTab());
    pointAt(5.5f, 6.5f);
    frame();
    EXPECT_NEAR(a->horzBar->getSliderPos(), 20.0f, 1e-3);
    EXPECT_NEAR(c->getPos()[0], -20.0f, 1e-3);
    leftButton(false);
    frame();
    EXPECT_EQ(qiv::menuSys->getCapture(), nullptr);
}

TEST_F(ScrollAreaTest, DrawsThePaneAtTheScrolledOffsetInsideTheArea) {
    ScrollContainer* c = new ScrollContainer(v2(0, 0), v2(20, 4));
    qiv::Object* red = new qiv::Object(v2(5, 1), v2(1, 1));
    red->setBackgroundColor(0xff0000ffu);
    qiv::Object* green = new qiv::Object(v2(12, 1), v2(1, 1));
    green->setBackgroundColor(0xff00ff00u);
    c->addChild(red);
    c->addChild(green);
    ScrollArea* a = area(v2(2, 2), v2(10, 5), c);
    a->updateChildSize();
    const ms::Rgb redC{255, 0, 0}, greenC{0, 255, 0}, black{0, 0, 0};
    frame();
    EXPECT_TRUE(ms::near(pixelAt(7.5f, 3.5f), redC));
    EXPECT_TRUE(ms::near(pixelAt(4.5f, 3.5f), black)) << "the area's own opaque background";
    EXPECT_TRUE(ms::near(pixelAt(14.5f, 3.5f), ms::backdrop)) << "the pane is cut at the area";
    EXPECT_TRUE(ms::near(pixelAt(12.5f, 3.5f), ms::backdrop));

    a->horzBar->setSliderPos(3, false);
    frame();
    EXPECT_TRUE(ms::near(pixelAt(4.5f, 3.5f), redC));
    EXPECT_TRUE(ms::near(pixelAt(7.5f, 3.5f), black));
    EXPECT_TRUE(ms::near(pixelAt(11.5f, 3.5f), greenC));

    // The shown horizontal bar along the bottom edge, below the 4-cell pane; its tab at
    // t = 1 + 3 * 6 / 11, from x 2.64 to 3.64 in the area.
    EXPECT_FALSE(a->vertBar->getVisible());
    EXPECT_TRUE(a->horzBar->getVisible());
    const ms::Rgb tab = ms::over(ms::over(black, 0x7f000000u), 0x7f7f7f7fu);
    EXPECT_TRUE(ms::near(pixelAt(2 + 3.1f, 6.5f), tab));
    EXPECT_TRUE(ms::near(pixelAt(2 + 6.5f, 6.5f), black));
}

}  // namespace
