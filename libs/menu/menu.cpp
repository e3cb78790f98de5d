// Menu bars and their pull-down sub-menus.
#include "menu/menu.h"

#include <algorithm>
#include <cstdarg>

#include "menu/sys.h"

namespace qiv {

SubMenuEntry::SubMenuEntry(const char* text, int data, void (*cb)(int), const _vec<2, float>& pos)
    : Text(pos, text), userData(data), callback(cb) {}

int SubMenuEntry::mouseEvent(MouseEvent event, const _vec<2, float>& p) {
    (void)p;
    if (event & MOUSE_LEFT_RELEASED) {
        if (callback) callback(userData);
        // Read after the callback, which may have moved this entry.
        Object* up = parent;
        // The cast gives null for an entry whose parent is not a SubMenu, and then nothing is
        // hidden.
        if (SubMenu* menu = dynamic_cast<SubMenu*>(up)) menu->setVisible(false);
    }
    return 0;
}

SubMenu::SubMenu()
    : Window(_vec<2, float>(0.0f, 0.0f), _vec<2, float>(1.0f, 1.0f), false), baseMenuEntry(nullptr) {
    hideOnClose = true;
    draggable = true;
}

// The variable arguments are SubMenuEntry pointers and must end with a null pointer of that type;
// without it va_arg would read past the list. A non-null cb replaces the callback of every listed
// entry.
SubMenu::SubMenu(void (*cb)(int), ...) : SubMenu() {
    va_list ap;
    va_start(ap, cb);
    while (SubMenuEntry* e = va_arg(ap, SubMenuEntry*)) {
        if (cb) e->callback = cb;
        addChild(e);
    }
    va_end(ap);
}

// Stacks entries downwards: after one at y = 2 with height 1, the next goes to y = 3.
void SubMenu::addChild(SubMenuEntry* entry) {
    if (!entry) return;
    SubMenuEntry* last = entries.empty() ? nullptr : entries.back().get();
    if (last)
        entry->setPos(_vec<2, float>(0.0f, last->getPos()[1] + last->getSize()[1]));
    else
        entry->setPos(_vec<2, float>(0.0f, 0.0f));
    _vec<2, float> es = entry->getSize();
    // The width grows to the widest entry, and the height ends at the new entry's bottom edge.
    setSize(_vec<2, float>(std::max(size[0], es[0]), entry->getPos()[1] + es[1]));
    entries.push_back(createPtr<SubMenuEntry>(entry));
    Object::addChild(entry);
    // Runs after setSize, so that the earlier entries are widened too when the new one is wider.
    for (gc::Pointer<SubMenuEntry>& ep : entries)
        if (SubMenuEntry* e = ep) e->setSize(_vec<2, float>(size[0], e->getSize()[1]));
}

void SubMenu::setBaseMenu(BaseMenuEntry* e) {
    baseMenuEntry = e;
    if (e) setPos(_vec<2, float>(e->getPos()[0], e->getPos()[1] + e->getSize()[1]));
}

BaseMenuEntry::BaseMenuEntry(const char* text, SubMenu* s, Object* menuParent)
    : Text(_vec<2, float>(0.0f, 0.0f), text), subMenu(createPtr<SubMenu>(nullptr)) {
    subMenu = s;
    if (s) {
        if (menuParent) menuParent->addChild(s);
        s->setVisible(false);
        s->setBaseMenu(this);
    }
}

BaseMenu::BaseMenu(const _vec<2, float>& pos)
    : Window(pos, _vec<2, float>(1.0f, 1.0f), false), lastOpened(createPtr<SubMenu>(nullptr)) {
    hideOnClose = false;
    closeable = false;
    draggable = false;
}

void BaseMenu::addChild(BaseMenuEntry* entry) {
    if (!entry) return;
    BaseMenuEntry* last = entries.empty() ? nullptr : entries.back().get();
    if (last)
        entry->setPos(_vec<2, float>(last->getPos()[0] + last->getSize()[0], 0.0f));
    else
        entry->setPos(_vec<2, float>(0.0f, 0.0f));
    entries.push_back(createPtr<BaseMenuEntry>(entry));
    Object::addChild(entry);
    // The width ends at the new entry's right edge; the height is kept.
    setSize(_vec<2, float>(entry->getPos()[0] + entry->getSize()[0], size[1]));
}

void BaseMenu::hideLast() {
    if (SubMenu* s = lastOpened) s->setVisible(false);
}

int BaseMenu::mouseEvent(MouseEvent event, const _vec<2, float>& p) {
    if (event & MOUSE_LEFT_PRESSED) {
        Object* under = childUnderMouse;
        if (BaseMenuEntry* e = dynamic_cast<BaseMenuEntry*>(under)) {
            SubMenu* s = e->subMenu;
            if (s) {
                // Pressing the entry of an open sub-menu closes it again.
                s->setVisible(!s->getVisible());
                if (s->getVisible())
                    s->setPos(_vec<2, float>(e->getPos()[0], e->getPos()[1] + 1.0f));
            }
            // An entry without a sub-menu has a null s, so pressing it hides the last one and
            // clears lastOpened. hideLast must come before the assignment, or it would hide the
            // sub-menu just shown.
            if (s != lastOpened.get()) {
                hideLast();
                lastOpened = s;
            }
        }
    }
    // The window's own handling runs after the menu logic; its result is dropped, and the bar
    // returns 1 for every event.
    Window::mouseEvent(event, p);
    return 1;
}

}  // namespace qiv
