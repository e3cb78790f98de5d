// The drop-down choice widget: a box showing the selected row and a list window of rows
// that a left press on the box opens and closes.
#pragma once
#include <vector>

#include "menu/text.h"
#include "menu/textfield.h"
#include "menu/window.h"

namespace qiv {

class SelectContents;

// The list window is a child of the GUI root, placed in root coordinates, so the select's
// parents do not clip it; the root keeps it (and through it the select) alive. Releasing
// the left button on a row selects it. A select is not editable; a derived class may set
// `editable`, and then it edits its text as a text field does.
class Select : public TextField {
public:
    // With no GUI root yet, the list window waits and joins the root at the first press
    // on the box.
    Select(const _vec<2, float>& pos, float width);

    int mouseEvent(MouseEvent event, const _vec<2, float>& p) override;
    void onFocus() override;
    void onBlur() override;
    bool doKeyPress(int key) override;
    void onTextChange() override;

    // There is no removal.
    virtual void addSelectListener(SelectListener* l);
    // Selects without notifying; an index outside the rows shows an empty text.
    virtual void setSelected(int index);
    // Removes every row; the selection and the shown text stay.
    virtual void resetContent();
    // A null text makes an empty row.
    virtual void addString(const char* text);
    // Selects and notifies, as a user's choice does.
    virtual void userSetSelected(int index);

    // The row's text, or "" outside the rows.
    const char* getString(int index);

    enum : unsigned int { focusFontColor = 0xffffff00u, fontColorIdle = 0xffffffffu };

protected:
    friend class SelectContents;
    std::vector<SelectListener*> selectListeners;
    std::vector<gc::Pointer<Text>> rows;
    int selected;
    bool editable;
    gc::Pointer<SelectContents> contents;
};

// The drop-down list window of a Select: hides rather than closes, cannot be dragged.
class SelectContents : public Window {
public:
    SelectContents(const _vec<2, float>& pos, const _vec<2, float>& size, Select* select);

    int mouseEvent(MouseEvent event, const _vec<2, float>& p) override;

protected:
    gc::Pointer<Select> select;
};

}  // namespace qiv
