// Labels, checkboxes, radio groups and close buttons in a live GUI tree: sizes, clicks fed
// through the mouse state, listener calls in order, and the colours drawn.
#include <GL/gl.h>

#include <string>
#include <vector>

#include "base/console.h"
#include "gui_frames.h"
#include "menu/checkbox.h"
#include "menu/closebutton.h"
#include "menu/radio.h"
#include "menu/sys.h"
#include "menu/text.h"

using namespace mw;
using V = _vec<2, float>;

namespace {

// Records every checkbox call as "name:text=state".
struct Recorder : qiv::CheckboxListener {
    Recorder(std::vector<std::string>* log_, const char* name_) : log(log_), name(name_) {}
    void callback_onCheckedChange(qiv::Checkbox* box, bool checked) override {
        log->push_back(name + ":" + box->getText() + "=" + (checked ? "1" : "0"));
        EXPECT_EQ(box->isChecked(), checked);
    }
    std::vector<std::string>* log;
    std::string name;
};

class TextWidgets : public GuiTest {};

TEST_F(TextWidgets, LabelIsSizedToItsTextOnce) {
    // Without a font texture every glyph is one cell wide, and a measured text is one blank
    // wider than its characters.
    struct Case {
        const char* text;
        V size;
        const char* stored;
    } cases[] = {
        {"abc", V(4, 1), "abc"},       {"", V(1, 1), ""},       {nullptr, V(1, 1), ""},
        {"ab\ncd", V(3, 2), "ab\ncd"}, {"a b", V(4, 1), "a b"},
    };
    for (const Case& c : cases) {
        qiv::Text* t = new qiv::Text(V(1, 2), c.text);
        EXPECT_EQ(t->getSize(), V(c.size)) << (c.text ? c.text : "(null)");
        EXPECT_EQ(t->getText(), c.stored);
        EXPECT_EQ(t->getPos(), V(1, 2));
        EXPECT_EQ(t->getBackgroundColor(), 0u);
    }
    qiv::Text* t = new qiv::Text(V(1, 2), "ab");
    t->setText("a much longer text");
    t->setFontSize(V(2, 2));
    EXPECT_EQ(t->getSize(), V(3, 1));
}

TEST_F(TextWidgets, LabelSizeFollowsTheMeasuredFont) {
    // A font whose every glyph lights the pixel columns 2 to 7 of its 16-pixel cell: the
    // glyphs measure from 1/16 to 9/16 of a cell, the blank 9/16.
    std::vector<unsigned char> img(256 * 256 * 4, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (x % 16 >= 2 && x % 16 <= 7) {
                unsigned char* p = &img[(y * 256 + x) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    con.font.id = tex;
    qiv::menuSys->init();
    qiv::Text* t = new qiv::Text(V(0, 0), "abc");
    qiv::Checkbox* box = new qiv::Checkbox(V(0, 0), "", false);
    con.font.id = 0;
    qiv::menuSys->init();  // back to full-cell glyphs for the other tests
    root()->setScale(V(float(cell), float(cell)));
    glDeleteTextures(1, &tex);
    EXPECT_FLOAT_EQ(t->getSize()[0], 3 * 0.5f + 9.0f / 16);
    EXPECT_FLOAT_EQ(t->getSize()[1], 1.0f);
    EXPECT_FLOAT_EQ(box->getSize()[0], 9.0f / 16);
}

TEST_F(TextWidgets, LabelDrawsItsTextOnATransparentBackground) {
    qiv::Text* t = new qiv::Text(V(2, 2), "ab");
    root()->addChild(t);
    frame();
    EXPECT_EQ(pixelAt(2.5f, 2.5f), white);
    EXPECT_EQ(pixelAt(3.5f, 2.5f), white);
    EXPECT_EQ(pixelAt(4.5f, 2.5f), backdrop);  // the measured blank
    EXPECT_EQ(pixelAt(1.5f, 2.5f), backdrop);
}

TEST_F(TextWidgets, CheckboxTogglesOnTheRelease) {
    std::vector<std::string> log;
    Recorder rec(&log, "r");
    qiv::Checkbox* box = new qiv::Checkbox(V(2, 2), "ab", false);
    box->addCheckboxListener(&rec);
    root()->addChild(box);
    EXPECT_TRUE(log.empty());  // building calls no listener

    pointAt(2.5f, 2.5f);
    button(0, true);
    frame();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(consumed);  // the press is not the box's
    EXPECT_TRUE(log.empty());
    frame();  // held
    EXPECT_FALSE(box->isChecked());
    button(0, false);
    frame();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(consumed);
    EXPECT_EQ(log, (std::vector<std::string>{"r:ab=1"}));
    frame();  // nothing new happens while the button stays up
    EXPECT_EQ(log.size(), 1u);

    click(2.5f, 2.5f);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(log, (std::vector<std::string>{"r:ab=1", "r:ab=0"}));

    // A release beside the box is not the box's.
    click(5.5f, 2.5f);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(consumed);
}

TEST_F(TextWidgets, CheckboxListenersInOrderOnEverySet) {
    std::vector<std::string> log;
    Recorder a(&log, "a"), b(&log, "b");
    qiv::Checkbox* box = new qiv::Checkbox(V(0, 0), "x", true);
    EXPECT_TRUE(box->isChecked());
    box->addCheckboxListener(&a);
    box->addCheckboxListener(&b);
    box->addCheckboxListener(&a);
    box->setChecked(true);  // no change, still reported
    box->setChecked(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a:x=1", "b:x=1", "a:x=1", "a:x=0", "b:x=0", "a:x=0"}));
}

TEST_F(TextWidgets, CheckboxDrawsYellowWhenCheckedWhiteWhenNot) {
    qiv::Checkbox* on = new qiv::Checkbox(V(2, 2), "ab", true);
    qiv::Checkbox* off = new qiv::Checkbox(V(2, 4), "ab", false);
    root()->addChild(on);
    root()->addChild(off);
    on->setFontColor(0xff0000ffu);  // red, overwritten at the next drawing
    off->setFontColor(0xff0000ffu);
    frame();
    EXPECT_EQ(pixelAt(2.5f, 2.5f), yellow);
    EXPECT_EQ(pixelAt(2.5f, 4.5f), white);
    EXPECT_EQ(on->getFontColor(), 0xff00ffffu);
    EXPECT_EQ(off->getFontColor(), 0xffffffffu);
    click(2.5f, 4.5f);  // the click toggles and the drawing of the same frame follows
    EXPECT_EQ(pixelAt(2.5f, 4.5f), yellow);
    EXPECT_EQ(pixelAt(2.5f, 2.5f), yellow);
}

TEST_F(TextWidgets, RadioGroupChecksOne) {
    std::vector<std::string> log;
    Recorder rec(&log, "r");
    qiv::RadioGroup* group = new qiv::RadioGroup;
    qiv::Radio* r[3];
    const char* names[3] = {"p", "q", "s"};
    for (int i = 0; i < 3; ++i) {
        r[i] = new qiv::Radio(V(2, 2 + 2 * i), names[i], group, i == 0);
        r[i]->addCheckboxListener(&rec);
        root()->addChild(r[i]);
    }
    EXPECT_EQ(group->radios.size(), 3u);
    ASSERT_TRUE(r[0]->isChecked());

    const std::vector<std::string> second = {"r:p=0", "r:s=0", "r:q=1"};
    click(2.5f, 4.5f);
    EXPECT_TRUE(consumed);
    EXPECT_EQ(log, second);
    EXPECT_FALSE(r[0]->isChecked());
    EXPECT_TRUE(r[1]->isChecked());
    EXPECT_FALSE(r[2]->isChecked());
    log.clear();
    click(2.5f, 4.5f);  // a click only ever checks, and repeats the calls
    EXPECT_EQ(log, second);
    EXPECT_TRUE(r[1]->isChecked());

    log.clear();
    r[1]->setChecked(false);  // unchecking touches no other radio
    EXPECT_EQ(log, (std::vector<std::string>{"r:q=0"}));
    EXPECT_FALSE(r[0]->isChecked());
    EXPECT_FALSE(r[2]->isChecked());
}

TEST_F(TextWidgets, RadioBuiltCheckedUnchecksTheGroup) {
    qiv::RadioGroup* group = new qiv::RadioGroup;
    qiv::Radio* first = new qiv::Radio(V(0, 0), "a", group, true);
    qiv::Radio* second = new qiv::Radio(V(0, 1), "b", group, false);
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
    qiv::Radio* third = new qiv::Radio(V(0, 2), "c", group, true);
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(third->isChecked());

    // Without a group a radio is a checkbox that a click only checks.
    qiv::Radio* alone = new qiv::Radio(V(2, 6), "ab", nullptr, false);
    root()->addChild(alone);
    click(2.5f, 6.5f);
    EXPECT_TRUE(alone->isChecked());
    click(2.5f, 6.5f);
    EXPECT_TRUE(alone->isChecked());
    alone->setChecked(false);
    EXPECT_FALSE(alone->isChecked());
}

// Counts the calls that reach it through the virtual setChecked.
struct CountingRadio : qiv::Radio {
    explicit CountingRadio(qiv::RadioGroup* g) : qiv::Radio(V(0, 9), "n", g, false) {}
    void setChecked(bool b) override {
        ++calls;
        qiv::Radio::setChecked(b);
    }
    int calls = 0;
};

// Builds more radios into the group the first time its box is unchecked.
struct Grower : qiv::CheckboxListener {
    void callback_onCheckedChange(qiv::Checkbox*, bool checked) override {
        if (!checked && !made) {
            // Enough radios that the group's storage has to move while it is walked.
            for (int i = 0; i < 20; ++i) made = new CountingRadio(group);
        }
    }
    qiv::RadioGroup* group = nullptr;
    CountingRadio* made = nullptr;
};

TEST_F(TextWidgets, RadiosJoiningDuringTheWalkAreVisited) {
    qiv::RadioGroup* group = new qiv::RadioGroup;
    qiv::Radio* a = new qiv::Radio(V(0, 0), "a", group, true);
    qiv::Radio* b = new qiv::Radio(V(0, 1), "b", group, false);
    Grower grow;
    grow.group = group;
    a->addCheckboxListener(&grow);
    b->setChecked(true);
    ASSERT_NE(grow.made, nullptr);
    EXPECT_EQ(group->radios.size(), 22u);
    EXPECT_EQ(grow.made->calls, 1);  // the last one built, reached by the same walk
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(a->isChecked());
}

int gone = 0;
struct MortalRadio : qiv::Radio {
    explicit MortalRadio(qiv::RadioGroup* g) : qiv::Radio(V(0, 0), "m", g, false) {}
    ~MortalRadio() override { ++gone; }
};

TEST_F(TextWidgets, GroupKeepsItsRadiosAlive) {
    gone = 0;
    qiv::RadioGroup* group = new qiv::RadioGroup;
    gc::GlobalPointer<qiv::RadioGroup> keep = gc::sys->createPtr<qiv::RadioGroup>(group);
    new MortalRadio(group);
    new MortalRadio(nullptr);
    frame();  // the input pass collects
    EXPECT_EQ(gone, 1);
    keep = nullptr;
    frame();
    EXPECT_EQ(gone, 2);
}

TEST_F(TextWidgets, CloseButtonHidesOrRemovesItsParent) {
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hiding" : "removing");
        Panel* panel = new Panel(V(4, 4), V(6, 4));
        gc::GlobalPointer<Panel> keep = gc::sys->createPtr<Panel>(panel);
        panel->setBackgroundColor(0xff0000ffu);
        qiv::CloseButton* x = new qiv::CloseButton(V(4, 1), hide);
        EXPECT_EQ(x->getText(), "X");
        EXPECT_EQ(x->getSize(), V(2, 1));
        panel->addChild(x);
        root()->addChild(panel);
        frame();
        EXPECT_EQ(pixelAt(5.5f, 5.5f), (Rgb{255, 0, 0}));
        pointAt(8.5f, 5.5f);
        button(0, true);
        frame();  // closed on the press
        EXPECT_TRUE(consumed);
        EXPECT_EQ(pixelAt(5.5f, 5.5f), backdrop);
        EXPECT_EQ(pixelAt(8.5f, 5.5f), backdrop);
        EXPECT_EQ(panel->getVisible(), !hide);
        EXPECT_EQ(panel->parent.get() == root(), hide);
        EXPECT_EQ(root()->indexOfChild(panel) >= 0, hide);
        button(0, false);
        frame();
        // Hit no more: a press where the panel stood reaches only the root.
        int before = panel->events;
        click(5.5f, 5.5f);
        EXPECT_EQ(panel->events, before);
        EXPECT_FALSE(consumed);
        panel->unlinkFromParent();
    }
    // A button without a parent does nothing.
    qiv::CloseButton* lone = new qiv::CloseButton(V(0, 0), false);
    lone->closeParent();
    EXPECT_EQ(lone->parent.get(), nullptr);
}

}  // namespace
