// The keyboard facade and the per-frame key state.
#include "system/keyboard.h"

#include <cassert>
#include <cstdio>
#include <cstring>

// Turns raw key events into one state per key and frame and a queue of pressed keys, behind a
// facade that forwards to the bound implementation. keyDown and keyUp only record what happened;
// preUpdate derives the states by comparing cur with prev, and postUpdate empties the queue. A
// frame therefore calls preUpdate before reading states, and postUpdate once the queue has been
// read. The facade asserts that an implementation is bound.
IKeyboardHandler kbd;

signed char IKeyboardHandler::getKeyState(int key) {
    assert(imp);
    return imp->getKeyState(key);
}
void IKeyboardHandler::reset() {
    assert(imp);
    imp->reset();
}
void IKeyboardHandler::keyUp(Key::Key_t k) {
    assert(imp);
    imp->keyUp(k);
}
void IKeyboardHandler::keyDown(Key::Key_t k) {
    assert(imp);
    imp->keyDown(k);
}
void IKeyboardHandler::preUpdate() {
    assert(imp);
    imp->preUpdate();
}
void IKeyboardHandler::postUpdate() {
    assert(imp);
    imp->postUpdate();
}
int IKeyboardHandler::getKeyDownQueueSize() {
    assert(imp);
    return imp->getKeyDownQueueSize();
}
int IKeyboardHandler::getKeyDownQueue(int i) {
    assert(imp);
    return imp->getKeyDownQueue(i);
}
PKeyboardHandler* IKeyboardHandler::clone() {
    assert(imp);
    return imp->clone();
}
void IKeyboardHandler::copy(PKeyboardHandler* from) {
    assert(imp);
    imp->copy(from);
}

// Codes are compared unsigned, so a negative code is unknown as well.
static bool knownKey(Key::Key_t k) {
    return static_cast<unsigned>(k) < static_cast<unsigned>(Key::NUM_KEYS);
}

KeyboardHandler::KeyboardHandler() { reset(); }

void KeyboardHandler::reset() {
    memset(cur, 0, sizeof cur);
    memset(prev, 0, sizeof prev);
    memset(state, 0, sizeof state);
    memset(queue, 0, sizeof queue);
    head = 0;
    tail = 0;
    // The shift tables are global, so constructing or resetting one handler, also through clone,
    // refills them for all.
    Key::fillShiftTables();
    // The assertion keeps its character literals: its text names the rule it checks.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wchar-subscripts"
    assert(Key::removeShift['A'] == 'a');
#pragma GCC diagnostic pop
}

void KeyboardHandler::keyDown(Key::Key_t k) {
    if (!knownKey(k)) {
        fprintf(stderr, "KeyboardHandler::keyDown got an unknown key %d\n", static_cast<int>(k));
        return;
    }
    // With 31 codes queued the code goes into the free slot uncounted and is lost.
    queue[tail] = k;
    int next = (tail + 1) % queueSize;
    // Moving tail onto head would make a full ring look empty.
    if (next != head) tail = next;
    // Set even if the queue was full, so the key's state does not depend on free space there.
    cur[k] = true;
}

void KeyboardHandler::keyUp(Key::Key_t k) {
    if (!knownKey(k)) {
        fprintf(stderr, "KeyboardHandler::keyUp got an unknown key %d\n", static_cast<int>(k));
        return;
    }
    // A key pressed and released between two preUpdate calls does not show up as pressed in its
    // state; only the queue can tell of it.
    cur[k] = false;
}

// Changes the key's state without queueing a press.
void KeyboardHandler::keySet(Key::Key_t k, bool down) {
    if (!knownKey(k)) {
        fprintf(stderr, "KeyboardHandler::keySet got an unknown key %d\n", static_cast<int>(k));
        return;
    }
    cur[k] = down;
}

void KeyboardHandler::preUpdate() {
    for (int k = 0; k < Key::NUM_KEYS; ++k) state[k] = inputStateFrom(cur[k], prev[k]);
    // Has to follow the loop; copied earlier, prev would equal cur and no press or release would
    // be seen.
    memcpy(prev, cur, sizeof prev);
}

void KeyboardHandler::postUpdate() { head = tail; }

signed char KeyboardHandler::getKeyState(int key) {
    if (key < 0 || key >= Key::NUM_KEYS) return INPUT_UP;
    return state[key];
}

// Adding queueSize keeps the difference from going negative after tail has wrapped: head 30 and
// tail 2 give (2 - 30 + 32) % 32 = 4.
int KeyboardHandler::getKeyDownQueueSize() { return (tail - head + queueSize) % queueSize; }

// Index 0 is the oldest queued key. The double modulo keeps even a negative i inside the array,
// but an i beyond the queue's size reads a leftover entry.
int KeyboardHandler::getKeyDownQueue(int i) {
    return queue[((head + i) % queueSize + queueSize) % queueSize];
}

// The caller owns the returned handler.
PKeyboardHandler* KeyboardHandler::clone() {
    KeyboardHandler* c = new KeyboardHandler();
    c->copy(this);
    return c;
}

void KeyboardHandler::copy(PKeyboardHandler* from_) {
    // The source has to be a KeyboardHandler itself: passing the facade yields null here and fails
    // the assertion.
    KeyboardHandler* from = dynamic_cast<KeyboardHandler*>(from_);
    assert(from);
    memcpy(state, from->state, sizeof state);
    memcpy(queue, from->queue, sizeof queue);
    head = from->head;
    tail = from->tail;
    memcpy(cur, from->cur, sizeof cur);
    memcpy(prev, from->prev, sizeof prev);
}
