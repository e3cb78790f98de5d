// The drop-down choice widget and its list window.
#include "menu/select.h"

#include "menu/sys.h"

namespace qiv {

// Ties a text field to a separate list window whose children are the entries of rows. A press on
// the box toggles the window; a release inside it looks up the child under the mouse in rows and
// calls back into userSetSelected, which stores the index, shows the text and informs the
// listeners. The two objects point at each other, and addString and resetContent use contents
// without a check, so the list is made here.
Select::Select(const _vec<2, float>& pos, float width)
    : TextField(pos, width),
      selected(0),
      editable(false),
      contents(createPtr<SelectContents>(nullptr)) {
    allowFocus = true;
    SelectContents* list = new SelectContents(_vec<2, float>(0.0f, 0.0f), size, this);
    contents = list;
    if (Object* root = getRoot()) root->addChild(list);
    list->setVisible(false);
}

void Select::addSelectListener(SelectListener* l) { selectListeners.push_back(l); }

void Select::addString(const char* t) {
    SelectContents* list = contents;
    // Row n lies at y = n and is one unit high, so index and position agree: the third string gets
    // y = 2 and makes the list 3 high.
    int n = static_cast<int>(rows.size());
    Text* row = new Text(_vec<2, float>(0.0f, static_cast<float>(n)), t);
    row->setSize(_vec<2, float>(size[0], 1.0f));
    rows.push_back(createPtr<Text>(row));
    list->Object::addChild(row);
    list->setSize(_vec<2, float>(size[0], static_cast<float>(n + 1)));
}

void Select::resetContent() {
    // Clearing rows alone would leave the texts behind as children of the list window.
    for (gc::Pointer<Text>& r : rows)
        if (Text* row = r) row->unlinkFromParent();
    rows.clear();
    SelectContents* list = contents;
    list->setSize(_vec<2, float>(size[0], 0.0f));
}

const char* Select::getString(int index) {
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) return "";
    Text* row = rows[static_cast<size_t>(index)];
    return row ? row->getText().c_str() : "";
}

// With no rows the index is stored but the text stays, so a select filled later shows its row only
// after another call.
void Select::setSelected(int index) {
    selected = index;
    // The string is copied before setText replaces this select's own text.
    if (!rows.empty()) setText(std::string(getString(index)));
}

void Select::userSetSelected(int index) {
    int old = selected;
    setSelected(index);
    // Counting by index keeps the loop valid when a listener adds another one during its callback.
    for (size_t i = 0; i < selectListeners.size(); ++i)
        if (selectListeners[i]) selectListeners[i]->callback_onSelectionChange(this, index, old);
}

int Select::mouseEvent(MouseEvent event, const _vec<2, float>& p) {
    if (event & MOUSE_LEFT_PRESSED) {
        SelectContents* list = contents;
        Object* root = getRoot();
        if (root && !list->parent.get()) root->addChild(list);
        list->setVisible(!list->getVisible());
        if (list->getVisible()) {
            // The selected row comes to lie over the box.
            list->setTopmostPriority(1);
            _vec<2, float> a = getAbsPos();
            // With the box at y = 20 and row 3 selected, the list goes to y = 17 and its row 3
            // lands at 20.
            list->setPos(_vec<2, float>(a[0], a[1] - static_cast<float>(selected)));
        }
    }
    return Object::mouseEvent(event, p);
}

void Select::onFocus() {
    fontColor = focusFontColor;
    if (editable) TextField::onFocus();
}

void Select::onBlur() {
    fontColor = fontColorIdle;
    if (editable) TextField::onBlur();
}

bool Select::doKeyPress(int key) { return editable ? TextField::doKeyPress(key) : false; }

void Select::onTextChange() {}

SelectContents::SelectContents(const _vec<2, float>& pos, const _vec<2, float>& s, Select* sel)
    : Window(pos, s, false), select(createPtr<Select>(nullptr)) {
    hideOnClose = true;
    draggable = false;
    select = sel;
}

int SelectContents::mouseEvent(MouseEvent event, const _vec<2, float>& p) {
    if (event & MOUSE_LEFT_RELEASED) {
        Select* s = select;
        // MenuSystem::processMouseEvent sets this on the way through the children, before the
        // handler runs; null means no child was hit.
        Object* under = childUnderMouse;
        if (s && under) {
            for (size_t i = 0; i < s->rows.size(); ++i) {
                if (s->rows[i].get() != under) continue;
                s->userSetSelected(static_cast<int>(i));
                setVisible(false);
                break;
            }
        }
    }
    return Window::mouseEvent(event, p);
}

}  // namespace qiv
