// The menu system's input pass: mouse dispatch through the tree (the capture first), the
// click that moves the focus, bringing widgets to the front, and keys to the focus.
#include <algorithm>
#include <cstdio>
#include <list>
#include <sstream>
#include <vector>

#include "base/console.h"
#include "menu/reuse.h"
#include "menu/sys.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"

namespace qiv {

namespace {
MouseEvent frameMouseEvent() {
    MouseEvent e = 0;
    for (int b = 0; b < 3; ++b) {
        switch (mouse.getButtonState(b)) {
        case INPUT_PRESSED: e |= mousePressedBit(b); break;
        case INPUT_HELD: e |= mouseHeldBit(b); break;
        case INPUT_RELEASED: e |= mouseReleasedBit(b); break;
        default: break;
        }
    }
    return e;
}

// Handler results other than 0, 1 and 2 are a widget's mistake: say so and go on as for 0.
void reportUnknownResponse(int result, Object* obj) {
    std::ostringstream os;
    os << "menu got an unknown response " << result << " from menu " << obj << " preMouseEvent\n";
    con.addString(os.str().c_str());
}

_vec<2, float> intoChild(const Object* obj, const _vec<2, float>& p) {
    return _vec<2, float>((p[0] - obj->pos[0]) / obj->scale[0], (p[1] - obj->pos[1]) / obj->scale[1]);
}

// Where the parent chain from obj (obj included) runs into a loop (an Object made a child
// of its own descendant by a hand that bypassed addChild): the first Object on it that the
// chain comes back to, or null when the chain ends. Two walkers up the chain, one twice as
// fast, meet inside a loop exactly when there is one; from there and from obj, two walkers
// at one pace meet where it starts.
Object* parentLoopStart(Object* obj) {
    Object* slow = obj;
    Object* fast = obj;
    do {
        if (!fast || !fast->parent.get()) return nullptr;
        slow = slow->parent.get();
        fast = fast->parent.get()->parent.get();
    } while (slow != fast);
    for (slow = obj; slow != fast; fast = fast->parent.get()) slow = slow->parent.get();
    return slow;
}

// The ancestors of the captured Object, from its parent up, into `chain`; a chain that runs
// into a loop is cut where it repeats. The start of the loop is the one Object the walk
// would reach twice (the captured Object, when it is in the loop, ends the walk first).
void captureAncestors(Object* cap, std::vector<Object*>* chain) {
    Object* const loopStart = parentLoopStart(cap);
    bool passedLoopStart = false;
    for (Object* a = cap->parent.get(); a && a != cap; a = a->parent.get()) {
        if (a == loopStart) {
            if (passedLoopStart) break;
            passedLoopStart = true;
        }
        chain->push_back(a);
    }
}

KeptBuffer<Object*> captureChain;
}  // namespace

bool MenuSystem::getInput() {
    gc::sys->collect();
    MenuRoot* top = root.get();
    if (!top) return false;

    const MouseEvent event = frameMouseEvent();
    pressed = nullptr;

    const _vec<2, int>& win = disp.getSize();
    const _vec<2, float>& f = mouse.getFPos();
    const _vec<2, float> pixel(static_cast<float>(win[0]) * f[0],
                               static_cast<float>(win[1]) * (1.0f - f[1]));

    bool result = false;
    bool dispatchTree = true;
    if (Object* cap = activeCapture.get()) {
        skipCaptured = false;
        // The pixel taken through the ancestors from the top down.
        _vec<2, float> p = pixel;
        {
            BufferLoan<Object*> loan(captureChain);
            std::vector<Object*>& chain = *loan;
            captureAncestors(cap, &chain);
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = intoChild(*it, p);
        }
        int r = processMouseEvent(cap, event, p);
        skipCaptured = true;
        if (r != 0) {
            result = true;
            dispatchTree = false;
        }
    } else {
        skipCaptured = true;
    }
    if (dispatchTree) result = processMouseEvent(top, event, pixel) != 0;

    if ((event & MOUSE_LEFT_PRESSED) != 0) {
        Object* hit = pressed.get();
        if (hit && hit != focus.get()) hit->setFocus();
    }

    updateTopmostPriority(top);

    keyTrapped = false;
    if (focus.get()) {
        const bool shifted =
            kbd.getKeyState(Key::LSHIFT) != INPUT_UP || kbd.getKeyState(Key::RSHIFT) != INPUT_UP;
        for (int i = 0; i < kbd.getKeyDownQueueSize(); ++i) {
            int code = kbd.getKeyDownQueue(i);
            if (shifted && code >= 0 && code < Key::NUM_KEYS) code = Key::addShift[code];
            Object* target = focus.get();
            if (!target) break;
            if (target->doKeyPress(code)) {
                keyTrapped = true;
                result = true;
            }
            if (!focus.get()) break;
        }
    }

    activeCapture = capture;
    return result;
}

namespace {

bool hits(const Object* c, const _vec<2, float>& p) {
    return c->pos[0] < p[0] && p[0] < c->pos[0] + c->size[0] && c->pos[1] < p[1] &&
           p[1] < c->pos[1] + c->size[1];
}

// One Object of the mouse dispatch that let the event in: the point in its own
// coordinates, where its scan of the children stands, and the child being dispatched to.
struct MouseFrame {
    Object* obj;
    _vec<2, float> p;
    ChildList::iterator it;
    // The entry of the child being dispatched to and its target, to find it again, and
    // the list's count of changes when the child was entered.
    const gc::Pointer<Object>* entry;
    Object* child;
    unsigned long changes;
    // Whether a child entered from here has become obj's child under the mouse.
    bool claimed;
};

KeptBuffer<MouseFrame> mouseStack;

struct TopmostFrame {
    Object* obj;
    ChildList::iterator it;
};

KeptBuffer<TopmostFrame> topmostStack;

}  // namespace

// The dispatch descends with an explicit stack rather than recursion, so that however
// deep a script nests its widgets the pass never runs out of call stack.
int MenuSystem::processMouseEvent(Object* start, MouseEvent event, _vec<2, float> startP) {
    BufferLoan<MouseFrame> loan(mouseStack);
    std::vector<MouseFrame>& stack = *loan;
    Object* const top = root.get();

    // Offers the event to o (p in o's parent's coordinates): true when o let it in and
    // its frame is open, else false with o's result in *result.
    auto enter = [&](Object* o, _vec<2, float> p, int* result) {
        if (skipCaptured && o == activeCapture.get()) {
            *result = 0;
            return false;
        }
        p = intoChild(o, p);
        // o's own child under the mouse is cleared only where this pass settles it (when
        // o lets nothing in, or when its scan ends without a child taking the place), not
        // here: a pass over a pointer that has not moved then leaves it untouched, and
        // gives the collector no assignment to wake up for. Only the handlers of o's
        // mouseEvent read it, and they see what an early clear would have left.
        if (Object* up = o->parent.get()) {
            up->childUnderMouse = o;
            for (auto f = stack.rbegin(); f != stack.rend(); ++f) {
                if (f->obj == up) {
                    f->claimed = true;
                    break;
                }
            }
        }

        int pre = o->preMouseEvent(event, p);
        if (pre == 1 || pre == 2) {
            o->childUnderMouse = nullptr;
            *result = pre == 1 ? 0 : 2;
            return false;
        }
        if (pre != 0) reportUnknownResponse(pre, o);
        if ((event & MOUSE_LEFT_PRESSED) != 0) pressed = o;
        stack.push_back(MouseFrame{o, p, o->children.begin(), nullptr, nullptr, 0, false});
        return true;
    };

    int result = 0;
    if (!enter(start, startP, &result)) return result;
    // Whether `result` is the answer of the child that the top frame dispatched to.
    bool answered = false;
    while (!stack.empty()) {
        MouseFrame& f = stack.back();
        bool scanEnds = false;
        if (answered) {
            answered = false;
            const int rc = result;
            if (rc == 1 || rc == 2) {
                if (!f.claimed) f.obj->childUnderMouse = nullptr;
                stack.pop_back();
                result = 1;
                answered = true;
                continue;
            }
            if (rc != 0) reportUnknownResponse(rc, f.obj);
            Object* c = f.child;
            if (c->occludesInput && c->getVisible()) {
                scanEnds = true;
            } else if (f.obj->children.changes() == f.changes) {
                // Nothing left the list and nothing moved: the entry is where it was.
                if (f.it->target == c)
                    ++f.it;
                else
                    scanEnds = true;
            } else {
                // The handlers removed or moved entries of this list, perhaps c's own, so
                // the entry is found again by its address instead of trusting the
                // iterator; the scan ends when it is gone.
                f.it = f.obj->children.findAgain(f.entry, c);
                if (f.it == f.obj->children.end())
                    scanEnds = true;
                else
                    ++f.it;
            }
        }
        if (!scanEnds) {
            // The root under its own descendant would make the walk endless: pass it by.
            while (f.it != f.obj->children.end()) {
                Object* c = f.it->get();
                if (c && c != top && !(skipCaptured && c == activeCapture.get()) && hits(c, f.p))
                    break;
                ++f.it;
            }
            scanEnds = f.it == f.obj->children.end();
        }
        if (scanEnds) {
            Object* obj = f.obj;
            const _vec<2, float> p = f.p;
            const bool claimed = f.claimed;
            stack.pop_back();
            if (!claimed) obj->childUnderMouse = nullptr;
            result = obj->mouseEvent(event, p);
            answered = true;
            continue;
        }
        f.entry = &*f.it;
        f.child = f.it->get();
        f.changes = f.obj->children.changes();
        // f is not used past this point: entering may grow the stack.
        const _vec<2, float> p = f.p;
        Object* c = f.child;
        if (!enter(c, p, &result)) answered = true;
    }
    return result;
}

// Walks with an explicit stack rather than recursion, for the same reason as the dispatch.
void MenuSystem::updateTopmostPriority(Object* start) {
    typedef TopmostFrame Frame;
    BufferLoan<Frame> loan(topmostStack);
    std::vector<Frame>& stack = *loan;
    Object* const top = root.get();
    stack.push_back(Frame{start, start->children.begin()});
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.it == f.obj->children.end()) {
            stack.pop_back();
            // The parent's entry is untouched: only the children of the frame just left,
            // and below, were brought to the front.
            if (!stack.empty()) ++stack.back().it;
            continue;
        }
        Object* c = f.it->get();
        if (c && c->topmostPriority != 0) {
            c->topmostPriority = 0;
            setTopmost(c);
            f.it = f.obj->children.begin();
            continue;
        }
        if (c && c != top) {
            stack.push_back(Frame{c, c->children.begin()});
            continue;
        }
        ++f.it;
    }
}

void MenuSystem::setTopmost(Object* child) {
    Object* up = child->parent.get();
    const ChildList::iterator it = up ? up->children.placeOf(child) : ChildList::iterator();
    if (!up || it == up->children.end()) {
        fprintf(stderr, "tried to reposition a child in a parent list when the child wasn't there\n");
        return;
    }
    // A new entry rather than the old one moved: a dispatch that finds its entry gone ends
    // its scan of these siblings.
    up->children.erase(it);
    up->children.emplace_front(up, child);
}

void MenuSystem::setFocus(Object* obj) {
    if (Object* old = focus.get()) old->onBlur();
    focus = obj;
    if (obj) obj->onFocus();
}

bool MenuSystem::keyWasTrapped() { return keyTrapped; }

void MenuSystem::setCapture(Object* obj) { capture = obj; }

Object* MenuSystem::getCapture() { return capture.get(); }

void MenuSystem::clearCapture() { capture = nullptr; }
}  // namespace qiv
