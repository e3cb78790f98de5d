// The input vocabulary: key codes with their names and shift tables, and the per-frame
// state of a key or mouse button.
#pragma once

namespace Key {
// A printable key carries the code of the character it types without shift (letters
// lower case); the others are numbered from 128 on.
enum Key_t {
    BACKSPACE = 8,
    TAB = 9,
    RETURN = 13,
    ESC = 27,
    SPACE = 32,
    DEL = 127,
    LSHIFT = 128,
    RSHIFT,
    LCTRL,
    RCTRL,
    LALT,
    RALT,
    LMETA,
    RMETA,
    F1 = 136,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    F16,
    UP = 152,
    DOWN,
    LEFT,
    RIGHT,
    PAGE_UP,
    PAGE_DOWN,
    HOME,
    END,
    INSERT,
    KP0 = 161,
    KP1,
    KP2,
    KP3,
    KP4,
    KP5,
    KP6,
    KP7,
    KP8,
    KP9,
    CAPSLOCK = 171,
    NUM_KEYS = 172
};

// Names of the codes 0 to 171 ("" for unnamed codes); entry 172 is nameEnd.
extern const char* const name[NUM_KEYS + 1];
extern const char* const nameEnd;

// addShift maps a key to the character typed with shift held (US layout); removeShift
// maps a shifted character back to its key. Identity elsewhere.
extern int addShift[NUM_KEYS];
extern int removeShift[NUM_KEYS];

// Refills both shift tables (the keyboard's reset does this).
void fillShiftTables();
}  // namespace Key

// The state of a key or button for one frame.
enum InputState : signed char {
    INPUT_UP = 0,        // up now and at the previous frame
    INPUT_HELD = 1,      // down now and at the previous frame
    INPUT_PRESSED = 2,   // down now, up at the previous frame
    INPUT_RELEASED = 3,  // up now, down at the previous frame
};

// The frame rule shared by keys and buttons.
inline signed char inputStateFrom(bool down, bool wasDown) {
    if (down) return wasDown ? INPUT_HELD : INPUT_PRESSED;
    return wasDown ? INPUT_RELEASED : INPUT_UP;
}
