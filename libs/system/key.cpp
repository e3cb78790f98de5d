// Key names and the US-layout shift tables.
#include "system/key.h"

namespace Key {

// Builds the key names and the two shift maps at compile time and copies them into the arrays
// other code reads. The constexpr makers fill whole tables by loop and assignment, and the macros
// under them list each index as an array initialiser. Those lists are written out by hand as 21
// groups of eight plus four, or 172 codes. If NUM_KEYS grew without them, the new codes would
// start with null names and zero shift entries. The shift arrays are writable, and fillShiftTables
// resets them from the constant copies.
constexpr const char* nameEnd = "";

namespace {
struct NameTable {
    const char* v[NUM_KEYS + 1];
};

// The single-character names (39, 44-57, 59, 61, 91-93, 96, 97-122) point into this
// text, one NUL-terminated character per code.
struct CharNames {
    char c[128][2];
};
constexpr CharNames makeCharNames() {
    CharNames t{};
    for (int i = 0; i < 128; ++i) {
        t.c[i][0] = static_cast<char>(i);
        t.c[i][1] = 0;
    }
    return t;
}
// This has to be a namespace-scope constant: makeNames stores pointers into it, and a constant
// expression may only hold addresses of objects with static storage.
constexpr CharNames charNames = makeCharNames();

// Accepts only the unshifted character of a key: 'a' (97) passes, while 'A' (65) and '!' (33) do
// not.
constexpr bool isNamedChar(int c) {
    return c == 39 || (c >= 44 && c <= 57) || c == 59 || c == 61 || (c >= 91 && c <= 93) ||
           c == 96 || (c >= 97 && c <= 122);
}

constexpr NameTable makeNames() {
    NameTable t{};
    // Every slot gets a string first, so a code that nothing below names still yields a pointer to
    // text and not the null left by value initialisation.
    for (int i = 0; i <= NUM_KEYS; ++i) t.v[i] = "";
    for (int c = 0; c < 128; ++c)
        if (isNamedChar(c)) t.v[c] = charNames.c[c];
    t.v[BACKSPACE] = "BACKSPACE";
    t.v[TAB] = "TAB";
    t.v[RETURN] = "RETURN";
    t.v[ESC] = "ESC";
    t.v[SPACE] = "SPACE";
    t.v[DEL] = "DEL";
    t.v[LSHIFT] = "LSHIFT";
    t.v[RSHIFT] = "RSHIFT";
    t.v[LCTRL] = "LCTRL";
    t.v[RCTRL] = "RCTRL";
    t.v[LALT] = "LALT";
    t.v[RALT] = "RALT";
    t.v[LMETA] = "LMETA";
    t.v[RMETA] = "RMETA";
    const char* const fkeys[16] = {"F1", "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                   "F9", "F10", "F11", "F12", "F13", "F14", "F15", "F16"};
    // Relies on F1 to F16 being consecutive codes; the keypad loop below relies on the same for
    // KP0 to KP9.
    for (int i = 0; i < 16; ++i) t.v[F1 + i] = fkeys[i];
    t.v[UP] = "UP";
    t.v[DOWN] = "DOWN";
    t.v[LEFT] = "LEFT";
    t.v[RIGHT] = "RIGHT";
    t.v[PAGE_UP] = "PAGE_UP";
    t.v[PAGE_DOWN] = "PAGE_DOWN";
    t.v[HOME] = "HOME";
    t.v[END] = "END";
    t.v[INSERT] = "INSERT";
    const char* const kp[10] = {"KP0", "KP1", "KP2", "KP3", "KP4",
                                "KP5", "KP6", "KP7", "KP8", "KP9"};
    for (int i = 0; i < 10; ++i) t.v[KP0 + i] = kp[i];
    t.v[CAPSLOCK] = "CAPSLOCK";
    t.v[NUM_KEYS] = "";
    return t;
}
constexpr NameTable names = makeNames();

// (unshifted, shifted) pairs of a US keyboard, letters added by the fill.
constexpr int shiftPairs[][2] = {
    {49, 33}, {39, 34}, {51, 35}, {52, 36},  {53, 37},  {55, 38},  {57, 40},
    {48, 41}, {56, 42}, {61, 43}, {59, 58},  {44, 60},  {46, 62},  {47, 63},
    {50, 64}, {54, 94}, {45, 95}, {91, 123}, {92, 124}, {93, 125}, {96, 126},
};

struct ShiftTables {
    int add[NUM_KEYS];
    int remove[NUM_KEYS];
};
constexpr ShiftTables makeShiftTables() {
    ShiftTables t{};
    // Starting from the identity makes a key without a shifted form map to itself, and a character
    // that is already shifted stays as it is: add[33] remains 33.
    for (int i = 0; i < NUM_KEYS; ++i) t.add[i] = t.remove[i] = i;
    // The pair {49, 33} sets add[49] to 33 and remove[33] to 49. No code occurs twice on the same
    // side of the list, so each pair can be undone.
    for (const auto& p : shiftPairs) {
        t.add[p[0]] = p[1];
        t.remove[p[1]] = p[0];
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        // The cases lie 32 apart in ASCII: 'a' (97) gives 'A' (65), and the next line maps 65 back
        // to 97.
        t.add[c] = c - 32;
        t.remove[c - 32] = c;
    }
    return t;
}
constexpr ShiftTables shiftTables = makeShiftTables();

}  // namespace

// Constant-initialised, so the names and tables are valid before any static
// initialiser of another unit runs.
const char* const name[NUM_KEYS + 1] = {
#define K(i) names.v[i]
#define K8(i) K(i), K(i + 1), K(i + 2), K(i + 3), K(i + 4), K(i + 5), K(i + 6), K(i + 7)
    K8(0),   K8(8),   K8(16),  K8(24), K8(32),  K8(40),  K8(48),  K8(56),  K8(64),
    K8(72),  K8(80),  K8(88),  K8(96), K8(104), K8(112), K8(120), K8(128), K8(136),
    K8(144), K8(152), K8(160), K(168), K(169),  K(170),  K(171),  nameEnd,
#undef K8
#undef K
};

int addShift[NUM_KEYS] = {
#define A(i) shiftTables.add[i]
#define A8(i) A(i), A(i + 1), A(i + 2), A(i + 3), A(i + 4), A(i + 5), A(i + 6), A(i + 7)
    A8(0),   A8(8),   A8(16),  A8(24), A8(32),  A8(40),  A8(48),  A8(56),  A8(64),
    A8(72),  A8(80),  A8(88),  A8(96), A8(104), A8(112), A8(120), A8(128), A8(136),
    A8(144), A8(152), A8(160), A(168), A(169),  A(170),  A(171),
#undef A8
#undef A
};

int removeShift[NUM_KEYS] = {
#define R(i) shiftTables.remove[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
    R8(0),   R8(8),   R8(16),  R8(24), R8(32),  R8(40),  R8(48),  R8(56),  R8(64),
    R8(72),  R8(80),  R8(88),  R8(96), R8(104), R8(112), R8(120), R8(128), R8(136),
    R8(144), R8(152), R8(160), R(168), R(169),  R(170),  R(171),
#undef R8
#undef R
};

// Overwrites every entry of both arrays, so changes made to them at run time are lost.
void fillShiftTables() {
    for (int i = 0; i < NUM_KEYS; ++i) {
        addShift[i] = shiftTables.add[i];
        removeShift[i] = shiftTables.remove[i];
    }
}

}  // namespace Key
