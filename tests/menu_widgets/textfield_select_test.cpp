// Text fields and drop-down selects in a live GUI tree: focus by click, keys through the
// keyboard state's queue, listeners after an edit, and the list window choosing a row.
#include <string>
#include <vector>

#include "gui_frames.h"
#include "menu/select.h"
#include "menu/sys.h"
#include "menu/textfield.h"
#include "system/key.h"

using namespace mw;
using V = _vec<2, float>;

namespace {

// Shared log that the recorders below append to. It outlives a single test, so each fixture here
// clears it in SetUp. The order of its entries is the order of the calls, which the tests compare
// as a whole.
std::vector<std::string> events;

// Records its onTextChange hook beside the listeners.
struct Field : qiv::TextField {
    Field(const V& pos, float w) : qiv::TextField(pos, w) {}
    // Tagged "hook:" so that a test can tell it from the listeners and see that it runs before
    // them, as in "hook:x15", "a:x15", "b:x15".
    void onTextChange() override { events.push_back("hook:" + getText()); }
};

struct TextRecorder : qiv::TextListener {
    explicit TextRecorder(const char* n) : name(n) {}
    void callback_onTextChange(qiv::TextField* f) override {
        events.push_back(name + ":" + f->getText());
    }
    std::string name;
};

struct SelectRecorder : qiv::SelectListener {
    explicit SelectRecorder(const char* n) : name(n) {}
    void callback_onSelectionChange(qiv::Select* s, int now, int old) override {
        // One entry reads name:new,old:text. Choosing row 0 after row 2 gives "1:0,2:a", so the
        // text must already be the new one when the listener is called.
        events.push_back(name + ":" + std::to_string(now) + "," + std::to_string(old) + ":" +
                         s->getText());
    }
    std::string name;
};

// A select whose text the user may edit: nothing in the toolkit sets the flag, a derived
// class does.
struct EditableSelect : qiv::Select {
    EditableSelect(const V& pos, float w) : qiv::Select(pos, w) { editable = true; }
};

const Rgb black{0, 0, 0};
// The colour a field shows while it has the focus. Widget colours are packed with alpha in the top
// byte, then blue, green and red, so 0xff2f2f00 reads back as red 0, green 47, blue 47.
const Rgb editing{0, 47, 47};

class TextFields : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        events.clear();
        // The field covers x from 2 to 12 in row 2. Clicks at (8.5, 2.5) therefore hit it well to
        // the right of its short text, where the pixel shows the background colour.
        field = new Field(V(2, 2), 10);
        field->setText("x");
        field->addTextListener(&a);
        field->addTextListener(&b);
        root()->addChild(field);
        // Stands four rows below the first, so a click at (8.5, 6.5) moves the focus off the first
        // field. It gets no listeners, yet its own hook still writes to the log.
        other = new Field(V(2, 6), 10);
        root()->addChild(other);
        frame();
    }
    Field* field = nullptr;
    Field* other = nullptr;
    TextRecorder a{"a"}, b{"b"};
};

// The new field is not put into the tree, so its getters show what the constructor sets. The two
// pixel checks read the fixture's field, whose single "x" fills the cell at (2, 2).
TEST_F(TextFields, Construction) {
    qiv::TextField* t = new qiv::TextField(V(1, 2), 10);
    EXPECT_EQ(t->getSize(), V(10, 1));
    EXPECT_TRUE(t->getAllowFocus());
    EXPECT_EQ(t->getBackgroundColor(), 0xff000000u);
    EXPECT_EQ(t->getText(), "");
    EXPECT_EQ(pixelAt(9.5f, 2.5f), black);  // the field's own background
    EXPECT_EQ(pixelAt(2.5f, 2.5f), white);  // its text
}

// An edit that ends before a key has touched the text reports nothing: neither the hook nor the
// listeners run, although the focus came and went.
TEST_F(TextFields, FocusAndReturnAtOnceReportNothing) {
    click(8.5f, 2.5f);
    EXPECT_EQ(field->getBackgroundColor(), 0xff2f2f00u);
    EXPECT_EQ(pixelAt(8.5f, 2.5f), editing);
    type({Key::RETURN});
    frame();
    EXPECT_TRUE(consumed);
    EXPECT_TRUE(qiv::menuSys->keyWasTrapped());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(field->getBackgroundColor(), 0xff000000u);
    EXPECT_EQ(pixelAt(8.5f, 2.5f), black);
    EXPECT_EQ(field->getText(), "x");
    // A frame without keys clears the trapped state, so the flag tells about the latest frame and
    // does not stay set.
    frame();
    EXPECT_FALSE(qiv::menuSys->keyWasTrapped());
}

// Starting from "x", the keys give x1, x12, back to x1, then x15. RETURN ends the edit and sends
// one report with the final text, not one for each key.
TEST_F(TextFields, TypedKeysEditTheEndAndReportOnce) {
    click(8.5f, 2.5f);
    // Keys after RETURN in the same frame reach no widget.
    type({'1', '2', Key::BACKSPACE, '5', Key::RETURN, 'z'});
    frame();
    EXPECT_TRUE(consumed);
    EXPECT_EQ(field->getText(), "x15");
    EXPECT_EQ(events, (std::vector<std::string>{"hook:x15", "a:x15", "b:x15"}));
    EXPECT_EQ(other->getText(), "");
    // The field draws its new text in its first three cells.
    EXPECT_EQ(pixelAt(2.5f, 2.5f), white);
    // Cell 4 holds the "5", the third character, and cell 5 is the first one past the text. This
    // also shows that the erased "2" left no fourth character behind.
    EXPECT_EQ(pixelAt(4.5f, 2.5f), white);
    EXPECT_EQ(pixelAt(5.5f, 2.5f), black);
}

// Shows that the report depends on a key having reached the field, not on the text having changed:
// an arrow key leaves "x" as it was and is still reported, and so is a backspace on an empty
// field.
TEST_F(TextFields, KeyTable) {
    struct Case {
        const char* name;
        const char* start;
        std::vector<int> keys;
        std::string text;
        bool reported;
    } cases[] = {
        {"backspace on empty", "", {Key::BACKSPACE, Key::BACKSPACE}, "", true},
        {"backspace", "abc", {Key::BACKSPACE, Key::BACKSPACE}, "a", true},
        {"arrow", "x", {Key::UP}, "x", true},
        {"function key", "x", {Key::F5}, "x", true},
        {"DEL is a character", "x", {Key::DEL}, std::string("x\x7f"), true},
        {"blank and backquote", "x", {' ', '`'}, "x `", true},
        {"line feed leaves like return", "x", {10}, "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // The text is set before the click that starts the edit. Setting it by code logs nothing,
        // which the empty log checked after the typing relies on. The previous case left the focus
        // on the other field, so this click begins a fresh edit.
        field->setText(c.start);
        click(8.5f, 2.5f);
        type(c.keys);
        frame();
        EXPECT_TRUE(qiv::menuSys->keyWasTrapped());
        EXPECT_EQ(field->getText(), c.text);
        EXPECT_TRUE(events.empty());  // only losing the focus reports
        click(8.5f, 6.5f);            // the focus goes to the other field
        EXPECT_EQ(other->getBackgroundColor(), 0xff2f2f00u);
        EXPECT_EQ(field->getBackgroundColor(), 0xff000000u);
        std::vector<std::string> want;
        // A case that is not reported leaves this list empty. The line feed has already ended the
        // edit by then, so the later click on the other field finds nothing left to report.
        if (c.reported) want = {"hook:" + c.text, "a:" + c.text, "b:" + c.text};
        EXPECT_EQ(events, want);
    }
}

// The field receives characters with shift already applied, 'a' as "A" and '1' as "!". The same
// 'b' gives "B" in the first frame after shift is let go and "b" in the next, so the frame matters
// as well as the key.
TEST_F(TextFields, ShiftedKeysArriveShifted) {
    click(8.5f, 2.5f);
    type({Key::LSHIFT, 'a', '1'});
    frame();
    EXPECT_EQ(field->getText(), "xA!");
    type({'b'});  // shift was let go after the last frame: released still shifts
    frame();
    EXPECT_EQ(field->getText(), "xA!B");
    type({'b'});
    frame();
    EXPECT_EQ(field->getText(), "xA!Bb");
}

TEST_F(TextFields, UnfocusedFieldTakesNoKeys) {
    type({'q'});
    frame();
    EXPECT_EQ(field->getText(), "x");
    EXPECT_FALSE(consumed);
    // Focused by code, it edits; another focus ends the edit like Return.
    field->setFocus();
    type({'q'});
    frame();
    EXPECT_EQ(field->getText(), "xq");
    // The log is checked right after this call with no frame between, so the report is made inside
    // setFocus itself and does not wait for the next round of input.
    other->setFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"hook:xq", "a:xq", "b:xq"}));
    type({'r'});
    frame();
    EXPECT_EQ(other->getText(), "r");
}

// The select sits in a panel to show that its list, which hangs under the root, is placed in root
// cells: (3, 4) plus (2, 6) gives (5, 10).
class Selects : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        events.clear();
        // The box stands at (5, 10) in root cells, inside a panel.
        panel = new qiv::Object(V(3, 4), V(20, 10));
        // Alpha 0 keeps the panel from painting, so the pixels around the box show the backdrop
        // once the list is hidden.
        panel->setBackgroundColor(0);
        root()->addChild(panel);
        select = new qiv::Select(V(2, 6), 6);
        panel->addChild(select);
        for (const char* s : {"a", "b", "c"}) select->addString(s);
        select->addSelectListener(&first);
        select->addSelectListener(&second);
        frame();
    }
    // The list window is a child of the root, not of the select, so it is looked for there. The
    // first one found is returned, or null when no select has put its list into the root yet.
    qiv::SelectContents* list() {
        for (gc::Pointer<qiv::Object>& c : root()->children)
            if (qiv::SelectContents* l = dynamic_cast<qiv::SelectContents*>(c.get())) return l;
        return nullptr;
    }
    qiv::Object* panel = nullptr;
    qiv::Select* select = nullptr;
    SelectRecorder first{"1"}, second{"2"};
};

TEST_F(Selects, ListWindowHoldsTheRows) {
    qiv::SelectContents* l = list();
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->getVisible());
    // As wide as the select and one cell high for each string, so three strings give (6, 3).
    EXPECT_EQ(l->getSize(), V(6, 3));
    EXPECT_TRUE(l->getOccludesInput());
    ASSERT_EQ(l->children.size(), 3u);  // no close button
    int i = 0;                          // rows join at the back, so the first row stands in front
    for (auto it = l->children.begin(); it != l->children.end(); ++it, ++i) {
        EXPECT_EQ((*it)->getPos(), V(0, i));
        EXPECT_EQ((*it)->getSize(), V(6, 1));
        EXPECT_STREQ(select->getString(i), (*it)->getText().c_str());
    }
    EXPECT_STREQ(select->getString(0), "a");
    EXPECT_STREQ(select->getString(2), "c");
    // An index outside the rows, below or above, gives an empty string and not null, so a caller
    // can use the result without a check.
    EXPECT_STREQ(select->getString(3), "");
    EXPECT_STREQ(select->getString(-1), "");
    EXPECT_EQ(select->getText(), "");  // adding rows selects nothing
    // A null string becomes an empty row. Row 3 read as "" before this call too, so it is the
    // height going from 3 to 4 that proves the row was added.
    select->addString(nullptr);
    EXPECT_STREQ(select->getString(3), "");
    EXPECT_EQ(l->getSize(), V(6, 4));
}

TEST_F(Selects, OpensOverTheBoxAndChoosesOnRelease) {
    // Choosing by code sets the text but tells no listener, unlike userSetSelected or a choice
    // made with the mouse.
    select->setSelected(2);
    EXPECT_EQ(select->getText(), "c");
    EXPECT_TRUE(events.empty());
    pointAt(6.5f, 10.5f);
    button(0, true);
    frame();
    EXPECT_FALSE(consumed);
    qiv::SelectContents* l = list();
    ASSERT_TRUE(l->getVisible());
    // The list is moved up by the selected index: the box is at y 10 and row 2 is chosen, so the
    // window starts at 10 - 2 = 8.
    EXPECT_EQ(l->getPos(), V(5, 8));  // row c lies over the box
    // Index 0 is the front of the root's children. The opened list has to stand there to cover the
    // box and to get the pointer before it.
    EXPECT_EQ(root()->indexOfChild(l), 0);
    EXPECT_EQ(pixelAt(5.5f, 8.5f), white);  // a
    EXPECT_EQ(pixelAt(6.5f, 8.5f), shaded);
    EXPECT_EQ(pixelAt(5.5f, 10.5f), white);  // c, over the box
    pointAt(5.5f, 8.5f);                     // row a
    // The pointer moves in a frame of its own while the button is held, so the release in a later
    // frame finds row a under the pointer and not row c, where the press was made.
    frame();
    button(0, false);
    frame();
    EXPECT_EQ(select->getText(), "a");
    EXPECT_EQ(events, (std::vector<std::string>{"1:0,2:a", "2:0,2:a"}));
    EXPECT_FALSE(l->getVisible());
    EXPECT_EQ(pixelAt(5.5f, 8.5f), backdrop);

    // A click on the box opens the list with row a over the box, and the release on it
    // chooses row a again.
    events.clear();
    click(6.5f, 10.5f);
    EXPECT_EQ(l->getPos(), V(5, 10));
    EXPECT_FALSE(l->getVisible());
    // Choosing the row that is already chosen is still reported, with the same index as new and
    // old.
    EXPECT_EQ(events, (std::vector<std::string>{"1:0,0:a", "2:0,0:a"}));
}

TEST_F(Selects, PressOnTheBoxTogglesTheList) {
    pointAt(6.5f, 10.5f);
    button(0, true);
    frame();
    qiv::SelectContents* l = list();
    ASSERT_TRUE(l->getVisible());
    // A release over a row would choose it and hide the list, so the pointer is taken away first
    // to test the box's own toggle.
    pointAt(30.5f, 20.5f);  // let go away from the list: it stays open
    frame();
    button(0, false);
    frame();
    EXPECT_TRUE(l->getVisible());
    click(30.5f, 20.5f);  // so does a press elsewhere
    EXPECT_TRUE(l->getVisible());
    l->setPos(V(20, 20));  // off the box, so that the next press reaches the box
    click(6.5f, 10.5f);
    EXPECT_FALSE(l->getVisible());
    // Opening and closing the list by the box is not a choice, so the log stays empty.
    EXPECT_TRUE(events.empty());
}

TEST_F(Selects, RightPressHidesTheListAndKeepsTheChoice) {
    select->setSelected(1);
    pointAt(6.5f, 10.5f);
    button(0, true);
    frame();
    qiv::SelectContents* l = list();
    ASSERT_TRUE(l->getVisible());
    // Row 1 is chosen, so the list starts at 10 - 1 = 9 and row a lies at y 9, just above the box.
    EXPECT_EQ(l->getPos(), V(5, 9));
    pointAt(30.5f, 20.5f);
    frame();
    button(0, false);
    frame();
    pointAt(6.5f, 9.5f);  // row a
    button(1, true);
    frame();
    button(1, false);
    frame();
    EXPECT_FALSE(l->getVisible());
    // The list is hidden but stays a child of the root, so the select can show the same window
    // again.
    EXPECT_EQ(l->parent.get(), root());
    EXPECT_EQ(select->getText(), "b");
    EXPECT_TRUE(events.empty());
}

TEST_F(Selects, FocusColoursTheText) {
    select->setFocus();
    EXPECT_EQ(select->getFontColor(), 0xffffff00u);
    EXPECT_EQ(select->getBackgroundColor(), 0xff000000u);  // not editable: no edit colour
    frame();
    // The select starts with no text. Setting some puts a glyph into cell 5, where the font colour
    // can be sampled: 0xffffff00 has no red, so it reads back as (0, 255, 255).
    select->setText("ab");
    frame();
    EXPECT_EQ(pixelAt(5.5f, 10.5f), (Rgb{0, 255, 255}));
    select->loseFocus();
    EXPECT_EQ(select->getFontColor(), 0xffffffffu);
    frame();
    EXPECT_EQ(pixelAt(5.5f, 10.5f), white);
}

TEST_F(Selects, SettingTheSelection) {
    // With three rows, index 7 empties the text but is still stored as the selection: the next
    // report names 7 as the old index.
    select->setSelected(7);
    EXPECT_EQ(select->getText(), "");
    select->userSetSelected(1);
    EXPECT_EQ(select->getText(), "b");
    EXPECT_EQ(events, (std::vector<std::string>{"1:1,7:b", "2:1,7:b"}));
    events.clear();
    select->userSetSelected(1);  // also when nothing changes
    EXPECT_EQ(events, (std::vector<std::string>{"1:1,1:b", "2:1,1:b"}));

    qiv::Select* empty = new qiv::Select(V(0, 0), 4);
    empty->setText("keep");
    // With no rows at all the text is left alone, unlike an index past the end of a filled list,
    // which empties it.
    empty->setSelected(1);
    EXPECT_EQ(empty->getText(), "keep");
    EXPECT_STREQ(empty->getString(0), "");
}

// Emptying the rows keeps the list window, so the pointer taken here stays good for the row added
// later. The select's text survives as "b" although that row is gone, and new rows count from 0
// again.
TEST_F(Selects, ResetContentEmptiesTheList) {
    select->setSelected(1);
    select->resetContent();
    qiv::SelectContents* l = list();
    EXPECT_EQ(l->getSize(), V(6, 0));
    EXPECT_TRUE(l->children.empty());
    EXPECT_EQ(select->getText(), "b");
    EXPECT_STREQ(select->getString(0), "");
    select->addString("d");
    EXPECT_EQ(l->getSize(), V(6, 1));
    EXPECT_STREQ(select->getString(0), "d");
}

// Focus alone does not make a select take keys. Without the editable flag they pass by unconsumed
// and leave the text alone; with it the select edits and reports the way a text field does.
TEST_F(Selects, OnlyAnEditableSelectTrapsKeys) {
    select->setFocus();
    type({'q', Key::BACKSPACE});
    frame();
    EXPECT_FALSE(qiv::menuSys->keyWasTrapped());
    EXPECT_FALSE(consumed);
    EXPECT_EQ(select->getText(), "");

    EditableSelect* ed = new EditableSelect(V(2, 2), 6);
    ed->addString("r");
    TextRecorder t("t");
    ed->addTextListener(&t);
    panel->addChild(ed);
    ed->setFocus();
    EXPECT_EQ(ed->getBackgroundColor(), 0xff2f2f00u);
    EXPECT_EQ(ed->getFontColor(), 0xffffff00u);
    type({'q', 'w'});
    frame();
    EXPECT_TRUE(qiv::menuSys->keyWasTrapped());
    EXPECT_EQ(ed->getText(), "qw");
    // Return ends the edit: both colours go back to the unfocused ones, and the text typed in the
    // frame before is reported once.
    type({Key::RETURN});
    frame();
    EXPECT_EQ(ed->getBackgroundColor(), 0xff000000u);
    EXPECT_EQ(ed->getFontColor(), 0xffffffffu);
    EXPECT_EQ(events, (std::vector<std::string>{"t:qw"}));
}

int gone = 0;
struct MortalSelect : qiv::Select {
    MortalSelect() : qiv::Select(V(0, 0), 3) {}
    ~MortalSelect() override { ++gone; }
};

TEST_F(Selects, ListKeepsTheSelectAlive) {
    gone = 0;
    MortalSelect* m = new MortalSelect;
    panel->addChild(m);
    // The select has now left the tree, and the test holds no counted pointer to it.
    m->unlinkFromParent();
    frame();
    frame();
    EXPECT_EQ(gone, 0);  // the root holds its list, the list the select
    qiv::menuSys->shutdown();
    EXPECT_EQ(gone, 1);
    // Starts the menu system again so that the test leaves it running, as the fixture had it.
    qiv::menuSys->init();
}

TEST_F(Selects, BuiltWithoutARootItsListJoinsAtTheFirstPress) {
    // The root goes, and objects that only the tree held may go with it, so the fixture's panel
    // and select must not be used after this line.
    qiv::menuSys->shutdown();
    qiv::Select* s = new qiv::Select(V(2, 2), 5);
    // With no tree to hold the select, this pointer keeps it from being collected until it is
    // added to the new root.
    gc::GlobalPointer<qiv::Select> keep = gc::sys->createPtr<qiv::Select>(s);
    s->addString("a");
    s->addString("b");
    qiv::menuSys->init();
    // The new root needs the cell scale again, or the cell coordinates used for pointing would not
    // match the widgets.
    root()->setScale(V(float(cell), float(cell)));
    root()->addChild(s);
    // Adding the select to a root does not add its list. That happens when the press opens it.
    EXPECT_EQ(list(), nullptr);
    pointAt(3.5f, 2.5f);
    button(0, true);
    frame();
    qiv::SelectContents* l = list();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->getVisible());
    // Nothing is chosen yet, so the list opens with its first row over the box. Row b is then one
    // cell lower, at y 3.
    EXPECT_EQ(l->getPos(), V(2, 2));
    pointAt(2.5f, 3.5f);  // row b
    frame();
    button(0, false);
    frame();
    EXPECT_EQ(s->getText(), "b");
    EXPECT_FALSE(l->getVisible());
}

}  // namespace
