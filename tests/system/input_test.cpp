// Key codes and names, shift tables, and the per-frame keyboard, mouse and display state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "system/display.h"
#include "system/key.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "system/system.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Checks the per-frame input model: raw events arrive between frames, and an update turns them
// into one state per key or button. The keyboard splits this in two, preUpdate for the states and
// postUpdate to empty the queue of pressed keys, while the mouse has a single update that needs
// the display updated first. A new display size is likewise held back until the display's own
// update. Unknown keys and buttons are reported on stderr and ignored.
TEST(SystemKeys, Names) {
    struct Case {
        int code;
        const char* name;
    } cases[] = {
        {8, "BACKSPACE"},
        {9, "TAB"},
        {13, "RETURN"},
        {27, "ESC"},
        {32, "SPACE"},
        {127, "DEL"},
        {39, "'"},
        {44, ","},
        {48, "0"},
        {57, "9"},
        {59, ";"},
        {61, "="},
        {91, "["},
        {92, "\\"},
        {93, "]"},
        {96, "`"},
        {97, "a"},
        {122, "z"},
        {128, "LSHIFT"},
        {129, "RSHIFT"},
        {130, "LCTRL"},
        {131, "RCTRL"},
        {132, "LALT"},
        {133, "RALT"},
        {134, "LMETA"},
        {135, "RMETA"},
        {136, "F1"},
        {145, "F10"},
        {151, "F16"},
        {152, "UP"},
        {153, "DOWN"},
        {154, "LEFT"},
        {155, "RIGHT"},
        {156, "PAGE_UP"},
        {157, "PAGE_DOWN"},
        {158, "HOME"},
        {159, "END"},
        {160, "INSERT"},
        {161, "KP0"},
        {170, "KP9"},
        {171, "CAPSLOCK"},
        // unnamed codes
        {0, ""},
        {33, ""},
        {43, ""},
        {58, ""},
        {60, ""},
        {65, ""},
        {90, ""},
        {94, ""},
        {123, ""},
        {126, ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(Key::name[c.code], c.name) << c.code;
    // The table above lists only samples, so the total guards the rest: 53 codes up to 127 and the
    // 44 from 128 to 171 make 97.
    int named = 0;
    for (int i = 0; i < Key::NUM_KEYS; ++i) named += Key::name[i][0] != '\0';
    EXPECT_EQ(named, 97);
    // Compares pointers, not text: the entry after the last key is nameEnd itself, whereas an
    // unnamed code merely has an empty string.
    EXPECT_EQ(Key::name[172], Key::nameEnd);
    EXPECT_STREQ(Key::nameEnd, "");
}

TEST(SystemKeys, ShiftTables) {
    // Each pair is checked both ways, so the tables must undo each other: 97 ('a') goes to 65
    // ('A') and 65 back to 97.
    struct Case {
        int plain, shifted;
    } pairs[] = {{49, 33},  {39, 34},  {51, 35},  {52, 36}, {53, 37},  {55, 38},
                 {57, 40},  {48, 41},  {56, 42},  {61, 43}, {59, 58},  {44, 60},
                 {46, 62},  {47, 63},  {50, 64},  {54, 94}, {45, 95},  {91, 123},
                 {92, 124}, {93, 125}, {96, 126}, {97, 65}, {122, 90}, {109, 77}};
    for (const Case& c : pairs) {
        EXPECT_EQ(Key::addShift[c.plain], c.shifted) << c.plain;
        EXPECT_EQ(Key::removeShift[c.shifted], c.plain) << c.shifted;
    }
    for (int identity : {0, 8, 13, 32, 127, 128, 152, 171}) {
        EXPECT_EQ(Key::addShift[identity], identity);
        EXPECT_EQ(Key::removeShift[identity], identity);
    }
    // A reset refills the tables with the same values.
    Key::addShift[97] = 0;
    // Constructing a handler is what resets the tables. They are static, so the entry spoiled
    // above is mended for other users as well.
    KeyboardHandler k;
    EXPECT_EQ(Key::addShift[97], 65);
}

namespace {
struct Frame {
    bool down;
    signed char want;
};
}  // namespace

TEST(SystemKeyboard, StatesOverFrames) {
    KeyboardHandler k;
    Frame frames[] = {{true, INPUT_PRESSED},   {true, INPUT_HELD}, {true, INPUT_HELD},
                      {false, INPUT_RELEASED}, {false, INPUT_UP},  {true, INPUT_PRESSED}};
    for (const Frame& f : frames) {
        if (f.down)
            k.keyDown(Key::Key_t('a'));
        else
            k.keyUp(Key::Key_t('a'));
        // preUpdate derives the state from the raw flag and the frame before: down after up reads
        // PRESSED, down after down HELD, up after down RELEASED. postUpdate comes after the reads,
        // since it closes the frame.
        k.preUpdate();
        EXPECT_EQ(k.getKeyState('a'), f.want);
        EXPECT_EQ(k.getKeyState('b'), INPUT_UP);
        k.postUpdate();
    }
    // Down and up between two frames: queued but never seen down.
    KeyboardHandler q;
    q.keyDown(Key::Key_t('x'));
    q.keyUp(Key::Key_t('x'));
    q.preUpdate();
    EXPECT_EQ(q.getKeyState('x'), INPUT_UP);
    // The raw flag is already up when preUpdate looks, but the queue recorded the key at keyDown,
    // so a quick tap isn't lost.
    ASSERT_EQ(q.getKeyDownQueueSize(), 1);
    EXPECT_EQ(q.getKeyDownQueue(0), 'x');
}

TEST(SystemKeyboard, QueueHoldsAtMost31) {
    // 32 codes without a postUpdate: the 32nd is not among the queued ones.
    KeyboardHandler d;
    for (int i = 0; i < 31; ++i) d.keyDown(Key::Key_t(128 + (i % 8)));
    d.keyDown(Key::Key_t('z'));
    ASSERT_EQ(d.getKeyDownQueueSize(), 31);
    for (int i = 0; i < 31; ++i) EXPECT_NE(d.getKeyDownQueue(i), 'z') << i;
    EXPECT_EQ(d.getKeyDownQueue(0), 128);
    d.postUpdate();
    EXPECT_EQ(d.getKeyDownQueueSize(), 0);
    // The ring keeps working across its end.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20; ++i) d.keyDown(Key::Key_t(48 + (i % 10)));
        ASSERT_EQ(d.getKeyDownQueueSize(), 20);
        EXPECT_EQ(d.getKeyDownQueue(0), 48);
        EXPECT_EQ(d.getKeyDownQueue(19), 57);
        d.postUpdate();
    }
}

TEST(SystemKeyboard, UnknownKeysAreReportedAndIgnored) {
    struct Case {
        int code;
        int op;  // 0 keyDown, 1 keyUp, 2 keySet
        const char* line;
    } cases[] = {
        {200, 0, "KeyboardHandler::keyDown got an unknown key 200\n"},
        {172, 0, "KeyboardHandler::keyDown got an unknown key 172\n"},
        {-1, 0, "KeyboardHandler::keyDown got an unknown key -1\n"},
        {200, 1, "KeyboardHandler::keyUp got an unknown key 200\n"},
        {-5, 1, "KeyboardHandler::keyUp got an unknown key -5\n"},
        {300, 2, "KeyboardHandler::keySet got an unknown key 300\n"},
    };
    for (const Case& c : cases) {
        KeyboardHandler k;
        k.keyDown(Key::Key_t('q'));
        CaptureStderr();
        Key::Key_t code = static_cast<Key::Key_t>(c.code);
        if (c.op == 0) k.keyDown(code);
        if (c.op == 1) k.keyUp(code);
        if (c.op == 2) k.keySet(code, true);
        EXPECT_EQ(GetCapturedStderr(), c.line);
        EXPECT_EQ(k.getKeyDownQueueSize(), 1);
        k.preUpdate();
        // Reads the whole table, so a rejected press that landed on some other key would show up
        // as a second pressed one.
        for (int i = 0; i < Key::NUM_KEYS; ++i)
            EXPECT_EQ(k.getKeyState(i), i == 'q' ? INPUT_PRESSED : INPUT_UP) << i;
    }
    // Codes 0 and 171 are known.
    KeyboardHandler k;
    CaptureStderr();
    k.keyDown(Key::Key_t(0));
    k.keyDown(Key::CAPSLOCK);
    k.keySet(Key::CAPSLOCK, false);
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(SystemKeyboard, StateOutsideTheTableReadsUp) {
    KeyboardHandler k;
    // With each key down, UP for a bad index can't be the state of a key it was clamped or wrapped
    // to. The queue overflows here, yet 171 still reads PRESSED: a full queue drops the entry, not
    // the key's raw flag.
    for (int i = 0; i < Key::NUM_KEYS; ++i) k.keyDown(Key::Key_t(i));
    k.preUpdate();
    for (int bad : {-1, 172, 1000, -100000}) EXPECT_EQ(k.getKeyState(bad), INPUT_UP) << bad;
    EXPECT_EQ(k.getKeyState(171), INPUT_PRESSED);
}

TEST(SystemKeyboard, CloneIsIndependent) {
    KeyboardHandler k;
    k.keyDown(Key::Key_t('a'));
    k.preUpdate();
    // Sent after preUpdate, so 'b' is in the queue and the raw flags but has no state yet; the
    // clone must carry all three kinds of data.
    k.keyDown(Key::Key_t('b'));
    PKeyboardHandler* c = k.clone();
    EXPECT_EQ(c->getKeyState('a'), INPUT_PRESSED);
    ASSERT_EQ(c->getKeyDownQueueSize(), 2);
    EXPECT_EQ(c->getKeyDownQueue(0), 'a');
    EXPECT_EQ(c->getKeyDownQueue(1), 'b');
    k.postUpdate();
    k.keyUp(Key::Key_t('a'));
    k.preUpdate();
    EXPECT_EQ(k.getKeyState('a'), INPUT_RELEASED);
    EXPECT_EQ(c->getKeyState('a'), INPUT_PRESSED);
    EXPECT_EQ(c->getKeyDownQueueSize(), 2);
    // The clone goes on from the copied raw flags: 'b' is down in its next frame.
    c->preUpdate();
    EXPECT_EQ(c->getKeyState('b'), INPUT_PRESSED);
    EXPECT_EQ(c->getKeyState('a'), INPUT_HELD);
    // Copying back restores the whole state.
    k.copy(c);
    EXPECT_EQ(k.getKeyState('b'), INPUT_PRESSED);
    EXPECT_EQ(k.getKeyDownQueueSize(), 2);
    // clone hands over a heap object that the caller must delete, here through its concrete type.
    delete static_cast<KeyboardHandler*>(c);
}

namespace {
class OtherKeyboard : public PKeyboardHandler {
public:
    signed char getKeyState(int) override { return 0; }
    void reset() override {}
    void keyUp(Key::Key_t) override {}
    void keyDown(Key::Key_t) override {}
    void preUpdate() override {}
    void postUpdate() override {}
    int getKeyDownQueueSize() override { return 0; }
    int getKeyDownQueue(int) override { return 0; }
    PKeyboardHandler* clone() override { return nullptr; }
    void copy(PKeyboardHandler*) override {}
};
}  // namespace

TEST(SystemKeyboardDeath, CopyFromAnotherTypeStops) {
    KeyboardHandler k;
    OtherKeyboard o;
    // EXPECT_DEATH runs the call in a child process and looks for "from" in its stderr, so this
    // process goes on and k stays usable. A null source must stop too.
    EXPECT_DEATH(k.copy(&o), "from");
    EXPECT_DEATH(k.copy(nullptr), "from");
}

// Fixture for the mouse tests. MouseHandler takes the window size from the global display, so the
// singletons are bound and any size left by an earlier test is reset before each test.
class SystemMouse : public testing::Test {
protected:
    void SetUp() override {
        sysBindSingletons();
        osxDisp.reset();
    }
    // The display goes first: a new size counts only after its update, and the mouse needs the
    // height to flip y and both sides for its fractions.
    void frame(MouseHandler& m) {
        osxDisp.update();
        m.update();
    }
};

TEST_F(SystemMouse, PositionFromTheBottomLeft) {
    MouseHandler m;
    osxDisp.resize(720, 480);
    // y is height - 1 - rawY, and fractions divide by the full size: raw (0, 0) gives y = 479 and
    // 479 / 480 = 0.9979. Nothing is clamped, so raw y 500 gives -21 and -21 / 480 = -0.04375.
    struct Case {
        int rawX, rawY;
        int x, y;
        float fx, fy;
    } cases[] = {
        {0, 0, 0, 479, 0.0f, 0.99791664f},
        {719, 479, 719, 0, 0.9986111f, 0.0f},
        {360, 240, 360, 239, 0.5f, 0.49791667f},
        {-10, 500, -10, -21, -0.013888889f, -0.04375f},  // outside the window
    };
    _vec<2, int> last(0, 0);
    for (const Case& c : cases) {
        m.setCursorPos(c.rawX, c.rawY);
        frame(m);
        EXPECT_EQ(m.getPos(), (_vec<2, int>(c.x, c.y)));
        EXPECT_FLOAT_EQ(m.getFPos()[0], c.fx);
        EXPECT_FLOAT_EQ(m.getFPos()[1], c.fy);
        EXPECT_EQ(m.getMove(), (_vec<2, int>(c.x, c.y) - last));
        EXPECT_FLOAT_EQ(m.getFMove()[0], static_cast<float>(c.x - last[0]) / 720.0f);
        EXPECT_FLOAT_EQ(m.getFMove()[1], static_cast<float>(c.y - last[1]) / 480.0f);
        last = _vec<2, int>(c.x, c.y);
    }
}

TEST_F(SystemMouse, EmptyWindowGivesFiniteFractions) {
    struct Case {
        int w, h;
    } sizes[] = {{0, 0}, {0, 300}, {400, 0}, {1, 1}};
    for (const Case& s : sizes) {
        MouseHandler m;
        osxDisp.resize(s.w, s.h);
        m.setCursorPos(5, 7);
        frame(m);
        m.setCursorPos(9, 2);
        frame(m);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(std::isfinite(m.getFPos()[i])) << s.w << "x" << s.h;
            EXPECT_TRUE(std::isfinite(m.getFMove()[i])) << s.w << "x" << s.h;
        }
        // A side below one pixel divides as 1, so width 0 gives a position of 9 and a move of 9 -
        // 5 = 4, while width 400 gives 0.0225 and 0.01.
        float fw = static_cast<float>(s.w > 1 ? s.w : 1);
        EXPECT_FLOAT_EQ(m.getFPos()[0], 9.0f / fw);
        EXPECT_FLOAT_EQ(m.getFMove()[0], 4.0f / fw);
    }
}

TEST_F(SystemMouse, WheelTotalPerFrame) {
    MouseHandler m;
    // Steps between updates add up, 1 - 3 = -2, and the update takes the total and starts again
    // from 0.
    m.accumDZ(1);
    m.accumDZ(-3);
    frame(m);
    EXPECT_EQ(m.getDZ(), -2);
    frame(m);
    EXPECT_EQ(m.getDZ(), 0);
}

TEST_F(SystemMouse, ButtonStates) {
    MouseHandler m;
    Frame frames[] = {{true, INPUT_PRESSED},
                      {true, INPUT_HELD},
                      {false, INPUT_RELEASED},
                      {false, INPUT_UP}};
    for (const Frame& f : frames) {
        m.setButtonPress(PMouseHandler::BUTTON_MIDDLE, f.down);
        frame(m);
        EXPECT_EQ(m.getButtonState(2), f.want);
        EXPECT_EQ(m.getButtonState(0), INPUT_UP);
        EXPECT_EQ(m.getButtonState(1), INPUT_UP);
    }
    for (int bad : {-1, 3, 100}) EXPECT_EQ(m.getButtonState(bad), INPUT_UP);
}

TEST_F(SystemMouse, UnknownButtonsAreReportedAndIgnored) {
    struct Case {
        int button;
        const char* line;
    } cases[] = {
        {3, "MouseHandler::setButtonPress got an unknown button 3\n"},
        {7, "MouseHandler::setButtonPress got an unknown button 7\n"},
        {-1, "MouseHandler::setButtonPress got an unknown button -1\n"},
    };
    for (const Case& c : cases) {
        MouseHandler m;
        CaptureStderr();
        m.setButtonPress(static_cast<PMouseHandler::Button_t>(c.button), true);
        EXPECT_EQ(GetCapturedStderr(), c.line);
        frame(m);
        for (int b = 0; b < 3; ++b) EXPECT_EQ(m.getButtonState(b), INPUT_UP);
    }
    MouseHandler m;
    CaptureStderr();
    m.setButtonPress(PMouseHandler::BUTTON_LEFT, true);
    m.setButtonPress(PMouseHandler::BUTTON_MIDDLE, true);
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(SystemDisplay, ResizeTakesEffectAtTheNextUpdate) {
    Display d;
    EXPECT_EQ(d.getSize(), (_vec<2, int>(0, 0)));
    // resize only stores the size; the getters keep answering for the current frame until update
    // takes it over.
    d.resize(720, 480);
    EXPECT_EQ(d.getSize(), (_vec<2, int>(0, 0)));
    d.update();  // the first frame
    EXPECT_EQ(d.getSize(), (_vec<2, int>(720, 480)));
    // Going from 0 x 0 to 720 x 480 counts as a change, and the flag lasts one frame: the next
    // update without a resize clears it.
    EXPECT_TRUE(d.sizeHasChanged());
    d.update();
    EXPECT_FALSE(d.sizeHasChanged());
    d.resize(800, 600);
    EXPECT_EQ(d.getSize(), (_vec<2, int>(720, 480)));
    EXPECT_FALSE(d.sizeHasChanged());
    d.update();
    EXPECT_EQ(d.getSize(), (_vec<2, int>(800, 600)));
    EXPECT_TRUE(d.sizeHasChanged());
    d.update();
    EXPECT_FALSE(d.sizeHasChanged());
    d.resize(800, 601);  // one component is enough
    d.update();
    EXPECT_TRUE(d.sizeHasChanged());
}
