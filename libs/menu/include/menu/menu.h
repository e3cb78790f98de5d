// Menu bars and their pull-down sub-menus.
#pragma once
#include <list>

#include "menu/text.h"
#include "menu/window.h"

namespace qiv {

class BaseMenuEntry;
class SubMenu;

// An item of a sub-menu: letting the left button go on it calls its callback with its
// user data and closes the sub-menu. It never reports the event as consumed, so the
// sub-menu's own window handling runs after it.
class SubMenuEntry : public Text {
public:
    // `callback` may be null: the entry then only closes its sub-menu.
    SubMenuEntry(const char* text, int userData, void (*callback)(int), const _vec<2, float>& pos);

    int mouseEvent(MouseEvent event, const _vec<2, float>& p) override;

protected:
    friend class SubMenu;
    int userData;
    void (*callback)(int);
};

// A pull-down window of entries stacked top to bottom, all as wide as the widest.
class SubMenu : public Window {
public:
    SubMenu();
    // The further arguments are SubMenuEntry pointers ending with a null pointer; a
    // non-null callback replaces each entry's own.
    SubMenu(void (*callback)(int), ...);

    // Stacks the entry under the last one and widens the rows; null is ignored.
    virtual void addChild(SubMenuEntry* entry);
    // Moves the sub-menu just below the entry that opens it.
    void setBaseMenu(BaseMenuEntry* e);

protected:
    std::list<gc::Pointer<SubMenuEntry>> entries;
    // Not owned and only stored; nothing reads it back.
    BaseMenuEntry* baseMenuEntry;
};

// An item of a menu bar that owns a sub-menu (or none).
class BaseMenuEntry : public Text {
public:
    // `menuParent` receives the sub-menu, hidden, as a child; `subMenu` may be null.
    BaseMenuEntry(const char* text, SubMenu* subMenu, Object* menuParent);

protected:
    friend class BaseMenu;
    gc::Pointer<SubMenu> subMenu;
};

// A menu bar: entries in one row, left to right. A left press on an entry opens or closes
// its sub-menu and closes the one opened before. It consumes every event that reaches it.
class BaseMenu : public Window {
public:
    explicit BaseMenu(const _vec<2, float>& pos);

    int mouseEvent(MouseEvent event, const _vec<2, float>& p) override;
    virtual void hideLast();
    // Puts the entry to the right of the last one and widens the bar; null is ignored.
    virtual void addChild(BaseMenuEntry* entry);

protected:
    std::list<gc::Pointer<BaseMenuEntry>> entries;
    gc::Pointer<SubMenu> lastOpened;
};

}  // namespace qiv
