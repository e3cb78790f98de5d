// The desktop system's window, frame step and handlers, under a real X display.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "frames.h"
#include "osxsystem/system.h"
#include "osxsystem/windowlayer.h"
#include "system/display.h"
#include "system/key.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "system/timer.h"
#include "x11util.h"

using desktoptest::queuedKeys;
using desktoptest::runFrames;

namespace {

// Opens a real window through osxSys and checks what the display, mouse and keyboard objects
// report after events and frames. Tests call init themselves, because some change the initial
// settings first. Made-up events go in through send, and their effect is read inside a runFrames
// callback, whose false return ends the run. These objects are shared by the whole process, so
// SetUp prepares them and TearDown shuts the window down. Many tests run a frame before sending
// anything, to keep start-up events apart from their own.
class DesktopSystem : public ::testing::Test {
protected:
    // Later checks rely on this size: the mouse test on the 240 rows, the bounds test on 320x240.
    // init is left to the test, so that settings such as double buffering can still be changed.
    void SetUp() override {
        desktoptest::freshDesktop(_vec<2, int>(960, 20), _vec<2, int>(320, 240));
    }
    // Also runs after tests that shut down themselves or stopped at a failed ASSERT, so shutdown
    // has to accept a system with no window open.
    void TearDown() override { osxSys.shutdown(); }

    // Dispatches a made-up event to the window's handlers, as the loop does.
    static int send(WinEvent e) {
        // The event is a copy, so the caller's own stays unaddressed. The window is read at the
        // time of the call, since it exists only between init and shutdown.
        e.window = osxSys.window;
        // The result is the handlers' status: 0 for a consumed event, kWinEventNotHandled for one
        // that was passed on.
        return winSendEvent(&e);
    }
    // code is a virtual key code, not a character; keyForVirtKey turns it into a key. For a
    // modifier change the code is 0 and the modifiers mask carries the news.
    static WinEvent keyboardEvent(uint32_t kind, uint32_t code, uint32_t modifiers) {
        WinEvent e = {};
        e.eventClass = kWinEventClassKeyboard;
        e.kind = kind;
        e.keyCode = code;
        e.modifiers = modifiers;
        return e;
    }
    // buttons is the mask of the buttons down at that moment, not the one that changed: 1 primary,
    // 2 secondary, 4 middle. The position counts from the top, while mouse.getPos counts y from
    // the bottom.
    static WinEvent mouseEvent(uint32_t kind, uint32_t buttons, float x, float y) {
        WinEvent e = {};
        e.eventClass = kWinEventClassMouse;
        e.kind = kind;
        e.buttons = buttons;
        e.mouseX = x;
        e.mouseY = y;
        return e;
    }
    // delta is a full 32-bit value here, so that a test can send more than the 16 bits the handler
    // keeps.
    static WinEvent wheelEvent(int axis, int32_t delta) {
        WinEvent e = {};
        e.eventClass = kWinEventClassMouse;
        e.kind = kWinEventMouseWheelMoved;
        e.wheelAxis = axis;
        e.wheelDelta = delta;
        return e;
    }
};

TEST_F(DesktopSystem, ResetStateOpens720x480At152x144AndSetInitSizeChangesTheSize) {
    osxSys.shutdown();  // the reset state: nothing set
    ASSERT_EQ(osxSys.initSize, (_vec<2, int>(720, 480)));
    ASSERT_EQ(osxSys.initPos, (_vec<2, int>(152, 144)));
    EXPECT_TRUE(osxSys.initDoubleBuffered);
    EXPECT_EQ(osxSys.getArgCount(), 0);

    // Neither size nor position has been set since the shutdown, so the window must open with the
    // defaults checked above.
    osxSys.init();
    unsigned long w = zt::findOwnWindow();
    ASSERT_NE(w, 0u);
    zt::XGeometry g;
    ASSERT_TRUE(zt::windowGeometry(w, &g));
    EXPECT_EQ(g.x, 152);
    EXPECT_EQ(g.y, 144);
    EXPECT_EQ(g.width, 720);
    EXPECT_EQ(g.height, 480);
    // The display takes the size over at the first frame.
    EXPECT_EQ(disp.getSize(), (_vec<2, int>(0, 0)));
    runFrames([](int) {
        EXPECT_EQ(disp.getSize(), (_vec<2, int>(720, 480)));
        EXPECT_TRUE(disp.sizeHasChanged());
        return false;
    });
    osxSys.shutdown();

    // This has to follow the shutdown, which would put the size back to 720x480, and come before
    // init, which opens the window with it.
    osxSys.setInitSize(_vec<2, int>(800, 600));
    osxSys.init();
    // The second init opened another window, so the handle from the first one is no longer usable.
    w = zt::findOwnWindow();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(zt::windowGeometry(w, &g));
    // Changing the size must leave the default position alone.
    EXPECT_EQ(g.x, 152);
    EXPECT_EQ(g.y, 144);
    EXPECT_EQ(g.width, 800);
    EXPECT_EQ(g.height, 600);
}

TEST_F(DesktopSystem, InitStartsTheClockAndGivesACurrentContext) {
    osxSys.init();
    EXPECT_LT(timer.getTime(), 5.0);  // seconds since init, not since the epoch
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    // The query needs a current context; without one, bits would keep its 0 and the check for 8
    // would fail.
    GLint bits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &bits);
    EXPECT_EQ(bits, 8);
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    // A driver may give a deeper buffer than 24 bits, so this is a lower bound, unlike the exact
    // alpha check.
    EXPECT_GE(bits, 24);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_TRUE(doubleBuffered);
}

TEST_F(DesktopSystem, ShutdownTwiceReleasesNothingTheSecondTime) {
    osxSys.init();
    EXPECT_EQ(winWindowCount(), 1);
    EXPECT_EQ(winContextCount(), 1);
    // Asks the X server as well as the layer's own counters, so a window that was forgotten but
    // not destroyed would show.
    EXPECT_EQ(zt::windowsOfPid(getpid()).size(), 1u);
    // A size other than the default makes the reset visible: if shutdown left the fields alone,
    // initSize would still be 640x400 below.
    osxSys.setInitSize(_vec<2, int>(640, 400));
    osxSys.shutdown();
    EXPECT_EQ(winWindowCount(), 0);
    EXPECT_EQ(winContextCount(), 0);
    EXPECT_EQ(osxSys.window, nullptr);
    EXPECT_EQ(osxSys.aglContext, nullptr);
    EXPECT_EQ(osxSys.initSize, (_vec<2, int>(720, 480)));  // fields back to their defaults
    EXPECT_TRUE(zt::windowsOfPid(getpid()).empty());
    // With both pointers null there is nothing left to release. A second release would upset the
    // counters or crash.
    osxSys.shutdown();
    EXPECT_EQ(winWindowCount(), 0);
    EXPECT_EQ(winContextCount(), 0);
    EXPECT_TRUE(zt::windowsOfPid(getpid()).empty());
}

TEST_F(DesktopSystem, ATurnWithoutEventsStillRunsAFrame) {
    osxSys.init();
    // Let the window's own start-up events pass, then the loop must not wait for more.
    runFrames([](int n) { return n < 50; });
    // The callback gets n from 0 and the frame that returns false counts too: n = 0 to 200 makes
    // 201 frames. A loop that waited for events would hang here.
    int frames = runFrames([](int n) { return n < 200; });
    EXPECT_EQ(frames, 201);
}

TEST_F(DesktopSystem, RequestExitFromTheCallbackEndsTheLoopAfterThatFramesPresentation) {
    osxSys.init();
    unsigned long w = zt::findOwnWindow();
    ASSERT_NE(w, 0u);
    int frames = runFrames([](int n) {
        // Frames 0 to 9 are green and frame 10 is red, so the colour left in the window tells
        // whether the last frame was shown.
        if (n < 10) {
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            return true;
        }
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        osxSys.requestExit();
        // Returns true, so the end of the loop can only come from requestExit and not from the
        // callback's result.
        return true;
    });
    // n = 0 to 10: the frame that asks for the exit is the eleventh, and no twelfth begins.
    EXPECT_EQ(frames, 11);
    EXPECT_TRUE(osxSys.exitRequested);
    // The red frame was presented before loop returned.
    EXPECT_EQ(zt::windowPixel(w, 5, 5), 0xff0000);
    // exitRequested stays set, so a second loop returns at once.
    int calls = 0;
    // A lambda without captures cannot reach the local calls, but it can use a static pointer to
    // it.
    static int* callsPtr;
    callsPtr = &calls;
    osxSys.loop([] { ++*callsPtr; });
    EXPECT_EQ(calls, 0);
}

TEST_F(DesktopSystem, TheFrameStepUpdatesDisplayMouseAndKeyboardThenEmptiesTheQueue) {
    osxSys.init();
    // Takes the start-up events and the first size change out of the way, so the next two frames
    // see just the two events sent below.
    runFrames([](int) { return false; });
    // One frame: the event's key shows as pressed and queued within that frame, and the
    // queue is empty in the next.
    send(keyboardEvent(kWinEventRawKeyDown, 0, 0));  // virtual code 0 is 'a'
    // The fractions show the truncation: 10.7 gives 10 and 20.2 gives 20, which counted from the
    // bottom row is 240 - 1 - 20 = 219.
    send(mouseEvent(kWinEventMouseMoved, 0, 10.7f, 20.2f));
    std::vector<int> q0, q1;
    signed char s0 = 0, s1 = 0;
    _vec<2, int> pos;
    runFrames([&](int n) {
        if (n == 0) {
            q0 = queuedKeys();
            s0 = kbd.getKeyState('a');
            pos = mouse.getPos();
            return true;
        }
        q1 = queuedKeys();
        // No key-up was sent, so the key goes from pressed to held although the queue has been
        // emptied.
        s1 = kbd.getKeyState('a');
        return false;
    });
    EXPECT_EQ(q0, std::vector<int>{'a'});
    EXPECT_EQ(s0, INPUT_PRESSED);
    EXPECT_TRUE(q1.empty());
    EXPECT_EQ(s1, INPUT_HELD);
    // Truncated toward zero; y counted from the bottom row of the 240 rows.
    EXPECT_EQ(pos, (_vec<2, int>(10, 240 - 1 - 20)));
}

TEST_F(DesktopSystem, KeyForVirtKeyHoldsExactlyTheSixtySixEntries) {
    // Fills the table with non-zero bytes before init, so an entry that init fails to write is
    // found, even one that should be 0.
    memset(keyForVirtKey, 0x7f, sizeof keyForVirtKey);
    osxSys.init();
    struct Entry {
        int virt, key;
    };
    const Entry entries[] = {
        {0, 97},    {1, 115},   {2, 100},   {3, 102},  {4, 104},   {5, 103},   {6, 122},
        {7, 120},   {8, 99},    {9, 118},   {11, 98},  {12, 113},  {13, 119},  {14, 101},
        {15, 114},  {16, 121},  {17, 116},  {18, 49},  {19, 50},   {20, 51},   {21, 52},
        {22, 54},   {23, 53},   {24, 61},   {25, 57},  {26, 55},   {27, 45},   {28, 56},
        {29, 48},   {30, 93},   {31, 111},  {32, 117}, {33, 91},   {34, 105},  {35, 112},
        {36, 13},   {37, 108},  {38, 106},  {39, 39},  {40, 107},  {41, 59},   {42, 92},
        {43, 44},   {44, 47},   {45, 110},  {46, 109}, {47, 46},   {48, 9},    {49, 32},
        {50, 96},   {51, 8},    {53, 27},   {76, 13},  {122, 136}, {120, 137}, {99, 138},
        {118, 139}, {96, 140},  {97, 141},  {98, 142}, {100, 143}, {111, 147}, {126, 152},
        {125, 153}, {123, 154}, {124, 155},
    };
    // Guards the list itself: a line lost or added by mistake would otherwise just change what is
    // expected.
    ASSERT_EQ(sizeof entries / sizeof entries[0], 66u);
    int expected[256] = {};
    // Codes not listed, such as 10, stay 0. Two codes may share a key: 36 and 76 both give 13.
    for (const Entry& e : entries) expected[e.virt] = e.key;
    for (int v = 0; v < 256; ++v) EXPECT_EQ(keyForVirtKey[v], expected[v]) << "virtual key " << v;
}

TEST_F(DesktopSystem, KeyHandlersMapVirtualCodesAndSendUnmappedOnesAsZero) {
    osxSys.init();
    runFrames([](int) { return false; });
    send(keyboardEvent(kWinEventRawKeyDown, 122, 0));                  // F1
    send(keyboardEvent(kWinEventRawKeyDown, 101, 0));                  // F9: no entry
    send(keyboardEvent(kWinEventRawKeyDown, 300, 0));                  // beyond the table
    send(keyboardEvent(kWinEventRawKeyDown, kWinUnmappedKeyCode, 0));  // no code at all
    send(keyboardEvent(kWinEventRawKeyRepeat, 122, 0));                // repeats are not handled
    std::vector<int> q;
    runFrames([&](int) {
        q = queuedKeys();
        return false;
    });
    // Five events leave four entries: F1, then a 0 for each of the three codes without a key. The
    // repeat adds nothing.
    EXPECT_EQ(q, (std::vector<int>{Key::F1, 0, 0, 0}));
    // F1 is still down from the earlier frame, so its key-up shows as released and not as up.
    send(keyboardEvent(kWinEventRawKeyUp, 122, 0));
    signed char f1 = -1;
    runFrames([&](int) {
        f1 = kbd.getKeyState(Key::F1);
        return false;
    });
    EXPECT_EQ(f1, INPUT_RELEASED);
}

TEST_F(DesktopSystem, ShiftWhileHoldingOptionReportsAllEightModifierKeys) {
    osxSys.init();
    runFrames([](int) { return false; });
    // Option goes down in a frame of its own, so that it is already held when shift joins it.
    send(keyboardEvent(kWinEventRawKeyModifiersChanged, 0, kWinOptionKey));
    runFrames([](int) { return false; });
    // The mask gives the whole modifier state and not the change, so option has to be repeated or
    // it would count as let go.
    send(keyboardEvent(kWinEventRawKeyModifiersChanged, 0, kWinOptionKey | kWinShiftKey));
    std::vector<int> q;
    std::vector<signed char> states;
    runFrames([&](int) {
        q = queuedKeys();
        // Reads the eight modifier keys in code order from 128, so index 0 is LSHIFT and index 4
        // is LALT.
        for (int k = Key::LSHIFT; k <= Key::RMETA; ++k) states.push_back(kbd.getKeyState(k));
        return false;
    });
    // Key-down for 128 and 132 (132 queued again), key-up for the other six.
    EXPECT_EQ(q, (std::vector<int>{Key::LSHIFT, Key::LALT}));
    EXPECT_EQ(states, (std::vector<signed char>{INPUT_PRESSED, INPUT_UP, INPUT_UP, INPUT_UP,
                                                INPUT_HELD, INPUT_UP, INPUT_UP, INPUT_UP}));

    // Each bit stands for its own key; the command bit for both command keys together.
    send(keyboardEvent(kWinEventRawKeyModifiersChanged, 0,
                       kWinRightShiftKey | kWinControlKey | kWinRightControlKey |
                           kWinRightOptionKey | kWinCmdKey));
    runFrames([&](int) {
        q = queuedKeys();
        return false;
    });
    // Five bits give six keys, in code order, because the command bit stands for two. LSHIFT and
    // LALT are let go by the same event, and releases are not queued.
    EXPECT_EQ(q, (std::vector<int>{Key::RSHIFT, Key::LCTRL, Key::RCTRL, Key::RALT, Key::LMETA,
                                   Key::RMETA}));
}

TEST_F(DesktopSystem, ButtonMaskMapsPrimarySecondaryMiddle) {
    osxSys.init();
    runFrames([](int) { return false; });
    struct Case {
        uint32_t mask;
        signed char left, right, middle;
    };
    // The order of the rows matters, as each state depends on the frame before. From mask 1 to
    // mask 2 the left button is released and the right one pressed; one row later left is up and
    // right released.
    const Case cases[] = {
        {1, INPUT_PRESSED, INPUT_UP, INPUT_UP},
        {2, INPUT_RELEASED, INPUT_PRESSED, INPUT_UP},
        {4, INPUT_UP, INPUT_RELEASED, INPUT_PRESSED},
        {7, INPUT_PRESSED, INPUT_PRESSED, INPUT_HELD},
        {0, INPUT_RELEASED, INPUT_RELEASED, INPUT_RELEASED},
    };
    for (const Case& c : cases) {
        // The states follow the mask and not the kind of event: mask 2 comes with a mouse-down,
        // yet it also releases the left button.
        send(mouseEvent(c.mask ? kWinEventMouseDown : kWinEventMouseUp, c.mask, 1, 1));
        signed char b[3] = {-1, -1, -1};
        runFrames([&](int) {
            for (int i = 0; i < 3; ++i) b[i] = mouse.getButtonState(i);
            return false;
        });
        EXPECT_EQ(b[0], c.left) << "mask " << c.mask;
        EXPECT_EQ(b[1], c.right) << "mask " << c.mask;
        EXPECT_EQ(b[2], c.middle) << "mask " << c.mask;
    }
}

TEST_F(DesktopSystem, CommandClickIsARightClick) {
    osxSys.init();
    runFrames([](int) { return false; });
    // One command bit puts both command keys down.
    send(keyboardEvent(kWinEventRawKeyModifiersChanged, 0, kWinCmdKey));
    runFrames([](int) { return false; });  // the command keys are down in the last frame
    // Mask 1 is the primary button; with command down it has to arrive as button 1, and button 0
    // must stay up.
    send(mouseEvent(kWinEventMouseDown, 1, 3, 3));
    signed char left = -1, right = -1;
    runFrames([&](int) {
        left = mouse.getButtonState(0);
        right = mouse.getButtonState(1);
        return false;
    });
    EXPECT_EQ(left, INPUT_UP);
    EXPECT_EQ(right, INPUT_PRESSED);
}

TEST_F(DesktopSystem, WheelAddsTheVerticalDeltaAsSixteenBitsAndIgnoresTheHorizontalAxis) {
    osxSys.init();
    runFrames([](int) { return false; });
    struct Case {
        int axis;
        int32_t delta;
        int dz;
    };
    // The delta is cut to its low 16 bits and read as signed: 70000 - 65536 = 4464, and 32768
    // becomes -32768.
    const Case cases[] = {
        {kWinWheelAxisY, 1, 1},          {kWinWheelAxisY, -3, -3}, {kWinWheelAxisY, 70000, 4464},
        {kWinWheelAxisY, 32768, -32768}, {kWinWheelAxisX, 5, 0},
    };
    for (const Case& c : cases) {
        WinEvent e = wheelEvent(c.axis, c.delta);
        e.window = osxSys.window;
        // The horizontal event returns 0 as well, although it moves nothing.
        EXPECT_EQ(winSendEvent(&e), 0) << "the wheel handler consumes the event";
        int dz = -1;
        runFrames([&](int) {
            // getDZ covers one frame: after 1 the next row reads -3, not the sum -2.
            dz = mouse.getDZ();
            return false;
        });
        EXPECT_EQ(dz, c.dz) << "delta " << c.delta;
    }
}

TEST_F(DesktopSystem, CloseRequestsExitAndBoundsChangedResizesTheDisplay) {
    osxSys.init();
    runFrames([](int) { return false; });
    WinEvent close = {};
    close.eventClass = kWinEventClassWindow;
    close.kind = kWinEventWindowClose;
    // Cleared first, so that a true value afterwards can only come from the close event.
    osxSys.exitRequested = false;
    EXPECT_EQ(send(close), kWinEventNotHandled);  // passed on
    EXPECT_TRUE(osxSys.exitRequested);
    EXPECT_EQ(osxSys.window != nullptr, true);  // closing leaves the window to shutdown

    WinEvent bounds = {};
    bounds.eventClass = kWinEventClassWindow;
    bounds.kind = kWinEventWindowBoundsChanged;
    // The event carries no size, so the handler has to ask the window for it.
    send(bounds);
    // The window's own size, read when the event is handled.
    _vec<2, int> size;
    // Starts as true, so the false expected below proves that a frame ran. The window kept its
    // 320x240, and an equal size is no change.
    bool changed = true;
    runFrames([&](int) {
        size = disp.getSize();
        changed = disp.sizeHasChanged();
        return false;
    });
    EXPECT_EQ(size, (_vec<2, int>(320, 240)));
    EXPECT_FALSE(changed);
}

TEST_F(DesktopSystem, SingleBufferedFramesAreFlushedToTheWindow) {
    // Must come before init, which chooses the context's format.
    osxSys.setInitDoubleBuffered(false);
    osxSys.init();
    EXPECT_FALSE(osxSys.doubleBuffered);
    GLboolean doubleBuffered = GL_TRUE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_FALSE(doubleBuffered);
    unsigned long w = zt::findOwnWindow();
    ASSERT_NE(w, 0u);
    runFrames([](int n) {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return n < 5;
    });
    // Waits until the drawing is complete, since the pixel is read back through X and not through
    // GL.
    glFinish();
    EXPECT_EQ(zt::windowPixel(w, 5, 5), 0x0000ff);
}

TEST(DesktopExit, TheDestructorReleasesAWindowLeftOpenAtExit) {
    // The threadsafe style runs the test program again for the child, so it does not inherit this
    // process's X connection or GL state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // exit runs the destructors of static objects, and shutdown is not called before it. A crash
    // while the window is released would end the child with something other than status 3.
    EXPECT_EXIT(
        {
            sysBindSingletons();
            osxSys.setInitPos(_vec<2, int>(960, 20));
            osxSys.init();
            exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(DesktopProcAddress, FindsExportedEntryPointsAndNothingElse) {
    // The lookup must give the same address the linker bound, not a wrapper around it.
    EXPECT_EQ(sysGLGetProcAddress("glBegin"), reinterpret_cast<void*>(&glBegin));
    EXPECT_NE(sysGLGetProcAddress("glCreateShaderObjectARB"), nullptr);
    // Callers can tell a missing function by the null result. A lookup that hands out a stub for
    // unknown names, as some GLX libraries do, would fail here.
    EXPECT_EQ(sysGLGetProcAddress("glNoSuchEntryPointZelvo"), nullptr);
    EXPECT_EQ(sysGLGetProcAddress(nullptr), nullptr);
}

}  // namespace
