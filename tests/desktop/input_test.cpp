// Real X input (xdotool, and WM_DELETE_WINDOW through Xlib) reaching kbd, mouse and disp
// through the desktop system's loop.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <time.h>

#include <climits>

#include <functional>
#include <string>
#include <vector>

#include "frames.h"
#include "osxsystem/system.h"
#include "system/display.h"
#include "system/key.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "x11util.h"

using desktoptest::queuedKeys;
using desktoptest::runFrames;

namespace {

// Each test opens a small window, sends it real input from outside the process, then runs the loop
// and samples the input objects from inside the frames until an expected state shows up or time
// runs out. The sampling step is called once a frame, so the vectors it fills are frame-by-frame
// histories, and most expectations compare such a history. The input objects outlive a test, and
// so does what the X server holds down, so every body is bracketed: reset, open, focus and settle
// before it, release, settle and shut down after it.
const int winW = 320, winH = 240;

// Seconds as a double, for example 3 s and 500000000 ns give 3.5. The monotonic clock is used
// because deadlines and quiet periods are differences, which a change of the wall clock would
// distort.
double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class DesktopInput : public ::testing::Test {
protected:
    // The order matters: position and size are set before init opens the window, and the window
    // must exist before it can be found. Focus directs key events to it, and the pointer at (5, 5)
    // lies inside it, so that clicks and wheel steps sent without a window reach it too. When an
    // ASSERT fails here, gtest skips the test body but still runs TearDown.
    void SetUp() override {
        desktoptest::freshDesktop(_vec<2, int>(900, 700), _vec<2, int>(winW, winH));
        osxSys.init();
        win = zt::findOwnWindow();
        ASSERT_NE(win, 0u) << "no X window for this process";
        ASSERT_EQ(zt::xdotoolOn(win, {"windowraise", "%w"}), 0);
        ASSERT_EQ(zt::xdotoolOn(win, {"windowfocus", "--sync", "%w"}), 0);
        // Not --sync: that waits for the pointer to move, and it may be there already.
        ASSERT_EQ(zt::xdotoolOn(win, {"mousemove", "--window", "%w", "5", "5"}), 0);
        // Let the start-up events (exposure, focus, pointer entry) pass.
        settle();
    }
    void TearDown() override {
        // SDL keeps its own idea of what is held: let it see the releases before the window
        // goes, or the next window's first press of that button is dropped as a repeat.
        zt::xdotool({"keyup", "shift", "alt", "super", "a"});
        // Other buttons are not released here, so a test that presses one has to release it
        // itself.
        zt::xdotool({"mouseup", "1"});
        settle();
        osxSys.shutdown();
    }

    // Runs frames until no event arrives for a while.
    static void settle() {
        // Activity means a queued key or a pointer move; each restarts the 0.2 second wait. Button
        // and wheel changes do not extend it. There is no overall limit, so input that keeps
        // coming keeps this running.
        double quietSince = now();
        runFrames(
            [&](int) {
                if (kbd.getKeyDownQueueSize() || mouse.getMove() != _vec<2, int>(0, 0))
                    quietSince = now();
                return now() - quietSince < 0.2;
            },
            INT_MAX);
    }

    // Runs frames until step returns true (then one frame more is not run) or the time is up;
    // false when the time ran out.
    static bool runUntil(const std::function<bool()>& step, double seconds = 5.0) {
        const double end = now() + seconds;
        bool done = false;
        runFrames(
            [&](int) {
                // The step runs before the clock is looked at, so a success in the very last frame
                // still counts. The step is not called again after it has returned true, so
                // whatever it captured stays as it was in that frame. The frame limit is INT_MAX,
                // which leaves the deadline in charge.
                done = step();
                return !done && now() < end;
            },
            INT_MAX);
        return done;
    }

    // ASSERT_EQ needs a function returning void, and its failure leaves only this helper: the
    // calling test is marked as failed but goes on with its next line.
    static void key(const std::vector<std::string>& args) { ASSERT_EQ(zt::xdotool(args), 0); }

    unsigned long win = 0;
};

TEST_F(DesktopInput, AKeyIsPressedThenHeldThenReleasedThenUp) {
    key({"keydown", "a"});
    std::vector<signed char> states;
    std::vector<std::vector<int>> queues;
    ASSERT_TRUE(runUntil([&] {
        // Frames before the press arrives are skipped. Once the first sample is taken, states is
        // no longer empty and every frame is recorded, so a key that fell back to INPUT_UP would
        // show up in the history instead of being waited out.
        if (kbd.getKeyState('a') == INPUT_UP && states.empty()) return false;
        states.push_back(kbd.getKeyState('a'));
        queues.push_back(queuedKeys());
        return states.size() == 3;
    }));
    EXPECT_EQ(states, (std::vector<signed char>{INPUT_PRESSED, INPUT_HELD, INPUT_HELD}));
    // The key-down queue belongs to one frame: the code is there in the frame of the press and
    // gone in the next, while the state goes on as held.
    EXPECT_EQ(queues[0], std::vector<int>{'a'});
    EXPECT_TRUE(queues[1].empty());

    key({"keyup", "a"});
    states.clear();
    ASSERT_TRUE(runUntil([&] {
        // The same scheme for the release: held frames are skipped until the first other state,
        // then two frames in a row are taken.
        if (kbd.getKeyState('a') == INPUT_HELD && states.empty()) return false;
        states.push_back(kbd.getKeyState('a'));
        return states.size() == 2;
    }));
    EXPECT_EQ(states, (std::vector<signed char>{INPUT_RELEASED, INPUT_UP}));
}

TEST_F(DesktopInput, AtMostOneEventIsHandledPerFrame) {
    // One xdotool call sends all three keys, so several events can be waiting when a frame starts.
    // The largest queue seen in any frame shows whether they were spread out, and the joined
    // queues show that none was lost or reordered.
    key({"key", "a", "s", "d"});
    std::vector<int> codes;
    size_t largest = 0;
    ASSERT_TRUE(runUntil([&] {
        std::vector<int> q = queuedKeys();
        largest = std::max(largest, q.size());
        codes.insert(codes.end(), q.begin(), q.end());
        return codes.size() >= 3;
    }));
    EXPECT_EQ(codes, (std::vector<int>{'a', 's', 'd'}));
    EXPECT_EQ(largest, 1u);
}

TEST_F(DesktopInput, EveryMappedKeyArrivesWithItsCodeAndOthersAsZero) {
    struct Case {
        const char* keysym;
        int code;
    };
    // The keys are sent in table order and compared by position, not looked up by code. That keeps
    // apart entries that share a code, such as Return and KP_Enter, or the several zeros at the
    // end.
    const Case cases[] = {
        {"a", 'a'},
        {"b", 'b'},
        {"c", 'c'},
        {"d", 'd'},
        {"e", 'e'},
        {"f", 'f'},
        {"g", 'g'},
        {"h", 'h'},
        {"i", 'i'},
        {"j", 'j'},
        {"k", 'k'},
        {"l", 'l'},
        {"m", 'm'},
        {"n", 'n'},
        {"o", 'o'},
        {"p", 'p'},
        {"q", 'q'},
        {"r", 'r'},
        {"s", 's'},
        {"t", 't'},
        {"u", 'u'},
        {"v", 'v'},
        {"w", 'w'},
        {"x", 'x'},
        {"y", 'y'},
        {"z", 'z'},
        {"1", '1'},
        {"2", '2'},
        {"3", '3'},
        {"4", '4'},
        {"5", '5'},
        {"6", '6'},
        {"7", '7'},
        {"8", '8'},
        {"9", '9'},
        {"0", '0'},
        {"equal", '='},
        {"minus", '-'},
        {"bracketright", ']'},
        {"bracketleft", '['},
        {"apostrophe", '\''},
        {"semicolon", ';'},
        {"backslash", '\\'},
        {"comma", ','},
        {"slash", '/'},
        {"period", '.'},
        {"grave", '`'},
        {"Return", Key::RETURN},
        {"KP_Enter", Key::RETURN},
        {"Tab", Key::TAB},
        {"space", Key::SPACE},
        {"BackSpace", Key::BACKSPACE},
        {"Escape", Key::ESC},
        {"F1", Key::F1},
        {"F2", Key::F2},
        {"F3", Key::F3},
        {"F4", Key::F4},
        {"F5", Key::F5},
        {"F6", Key::F6},
        {"F7", Key::F7},
        {"F8", Key::F8},
        {"F12", Key::F12},
        {"Up", Key::UP},
        {"Down", Key::DOWN},
        {"Left", Key::LEFT},
        {"Right", Key::RIGHT},
        // Keys without an entry arrive as code 0.
        {"F9", 0},
        {"F10", 0},
        {"Delete", 0},
        {"Home", 0},
        {"Page_Up", 0},
        {"Insert", 0},
        {"KP_1", 0},
    };
    std::vector<std::string> args = {"key", "--delay", "5"};
    std::vector<int> expected;
    for (const Case& c : cases) {
        args.push_back(c.keysym);
        expected.push_back(c.code);
    }
    key(args);
    std::vector<int> codes;
    ASSERT_TRUE(runUntil(
        [&] {
            std::vector<int> q = queuedKeys();
            codes.insert(codes.end(), q.begin(), q.end());
            return codes.size() >= expected.size();
        },
        15.0))
        << "only " << codes.size() << " keys arrived";
    // The wait ends at the expected count or above it. Requiring the exact count catches surplus
    // codes and keeps both indexes below within range.
    ASSERT_EQ(codes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(codes[i], expected[i]) << "key " << cases[i].keysym;
}

TEST_F(DesktopInput, ModifiersReportEveryModifierKeyAgain) {
    // Alt goes down first and stays down, so that the later shift press finds a modifier already
    // held.
    key({"keydown", "alt"});
    std::vector<int> q;
    ASSERT_TRUE(runUntil([&] {
        q = queuedKeys();
        return !q.empty();
    }));
    EXPECT_EQ(q, std::vector<int>{Key::LALT});

    key({"keydown", "shift"});
    std::vector<signed char> states;
    ASSERT_TRUE(runUntil([&] {
        q = queuedKeys();
        if (q.empty()) return false;
        // Walks the codes from LSHIFT to RMETA as one contiguous range of eight. In the result,
        // index 0 is LSHIFT and index 4 is LALT.
        for (int k = Key::LSHIFT; k <= Key::RMETA; ++k) states.push_back(kbd.getKeyState(k));
        return true;
    }));
    // Only shift was newly pressed, yet LALT is queued again beside it. Its state is still
    // INPUT_HELD, so code that reads the queue sees a repeated key-down that the state does not
    // show as a press.
    EXPECT_EQ(q, (std::vector<int>{Key::LSHIFT, Key::LALT}));
    EXPECT_EQ(states, (std::vector<signed char>{INPUT_PRESSED, INPUT_UP, INPUT_UP, INPUT_UP,
                                                INPUT_HELD, INPUT_UP, INPUT_UP, INPUT_UP}));

    key({"keyup", "shift"});
    key({"keyup", "alt"});
    // Both releases have to be consumed before the next key press, since a modifier still down
    // would be queued again next to the command codes.
    ASSERT_TRUE(runUntil([&] {
        return kbd.getKeyState(Key::LALT) == INPUT_RELEASED ||
               (kbd.getKeyState(Key::LALT) == INPUT_UP && kbd.getKeyState(Key::LSHIFT) == INPUT_UP);
    }));

    // The GUI (Super) key is the command key: both command codes change together.
    key({"keydown", "super"});
    ASSERT_TRUE(runUntil([&] {
        q = queuedKeys();
        return !q.empty();
    }));
    // One physical key puts two codes into the queue of a single frame, so one event per frame
    // does not mean one code per frame.
    EXPECT_EQ(q, (std::vector<int>{Key::LMETA, Key::RMETA}));
}

TEST_F(DesktopInput, CommandClickReadsAsTheRightButton) {
    key({"keydown", "super"});
    // The command key must already be known as held when the click arrives, because the click is
    // translated by the modifier state.
    ASSERT_TRUE(runUntil([] { return kbd.getKeyState(Key::LMETA) == INPUT_HELD; }));
    ASSERT_EQ(zt::xdotool({"mousedown", "1"}), 0);
    signed char left = -1;
    ASSERT_TRUE(runUntil([&] {
        // Captured in the same frame as the check on button 1, so the expectation below says that
        // the left button stays up in the very frame in which the right one is pressed.
        left = mouse.getButtonState(0);
        return mouse.getButtonState(1) == INPUT_PRESSED;
    }));
    EXPECT_EQ(left, INPUT_UP);
}

TEST_F(DesktopInput, PointerPositionCountsFromTheBottomLeft) {
    ASSERT_EQ(zt::xdotoolOn(win, {"mousemove", "--window", "%w", "10", "20"}), 0);
    // X counts y from the top and mouse counts from the bottom: with a height of 240, y 20 becomes
    // 240 - 1 - 20 = 219. Waiting for this position also fixes the starting point of the move
    // measured next.
    ASSERT_TRUE(runUntil([] { return mouse.getPos() == _vec<2, int>(10, winH - 1 - 20); }));
    ASSERT_EQ(zt::xdotoolOn(win, {"mousemove", "--window", "%w", "0", "0"}), 0);
    _vec<2, int> move;
    _vec<2, float> fpos;
    ASSERT_TRUE(runUntil([&] {
        move = mouse.getMove();
        fpos = mouse.getFPos();
        return mouse.getPos() == _vec<2, int>(0, winH - 1);
    }));
    // From (10, 219) to (0, 239) is -10 and +20: moving up on the screen is positive.
    EXPECT_EQ(move, (_vec<2, int>(-10, 20)));
    EXPECT_FLOAT_EQ(fpos[0], 0.0f);
    // The position is divided by the full height, so the top row gives 239 / 240 and not 1.
    EXPECT_FLOAT_EQ(fpos[1], float(winH - 1) / float(winH));
}

TEST_F(DesktopInput, ButtonsArriveLeftRightMiddle) {
    struct Case {
        const char* xbutton;
        int button;
    };
    // X numbers the buttons left 1, middle 2, right 3, while mouse has left 0, right 1, middle 2,
    // so the last two swap places.
    const Case cases[] = {{"1", 0}, {"3", 1}, {"2", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("X button ") + c.xbutton);
        ASSERT_EQ(zt::xdotool({"mousedown", c.xbutton}), 0);
        std::vector<signed char> seen;
        ASSERT_TRUE(runUntil([&] {
            if (mouse.getButtonState(c.button) == INPUT_UP && seen.empty()) return false;
            seen.push_back(mouse.getButtonState(c.button));
            // Reached from the press frame on, so the other two buttons are checked in both
            // recorded frames.
            for (int other = 0; other < 3; ++other) {
                if (other != c.button) {
                    EXPECT_EQ(mouse.getButtonState(other), INPUT_UP);
                }
            }
            return seen.size() == 2;
        })) << "X button "
            << c.xbutton;
        EXPECT_EQ(seen, (std::vector<signed char>{INPUT_PRESSED, INPUT_HELD}));
        ASSERT_EQ(zt::xdotool({"mouseup", c.xbutton}), 0);
        // Without waiting for the release, this button could still be down when the next case
        // requires the others to be up.
        ASSERT_TRUE(runUntil([&] { return mouse.getButtonState(c.button) == INPUT_RELEASED; }));
    }
}

TEST_F(DesktopInput, TheWheelCountsVerticalStepsOnly) {
    // The horizontal step is sent first: no frame may show it before the vertical one.
    ASSERT_EQ(zt::xdotool({"click", "6"}), 0);
    // Button 4 is a wheel step up and 5 a step down, expected as 1 and -1. Each loop stops at its
    // first nonzero frame, so seen.back() is that frame's value.
    ASSERT_EQ(zt::xdotool({"click", "4"}), 0);
    std::vector<int> seen;
    ASSERT_TRUE(runUntil([&] {
        seen.push_back(mouse.getDZ());
        return seen.back() != 0;
    }));
    EXPECT_EQ(seen.back(), 1);
    seen.clear();
    ASSERT_EQ(zt::xdotool({"click", "5"}), 0);
    ASSERT_TRUE(runUntil([&] {
        seen.push_back(mouse.getDZ());
        return seen.back() != 0;
    }));
    EXPECT_EQ(seen.back(), -1);
    // Starts at a value other than 0, so the check below proves that the frame ran. The wheel
    // value covers one frame: with no new step it is back to 0.
    int after = -1;
    runFrames([&](int) {
        after = mouse.getDZ();
        return false;
    });
    EXPECT_EQ(after, 0);
}

TEST_F(DesktopInput, AResizeReachesTheDisplayAtTheNextFrame) {
    ASSERT_EQ(zt::xdotoolOn(win, {"windowsize", "--sync", "%w", "1024", "768"}), 0);
    std::vector<bool> changed;
    ASSERT_TRUE(runUntil([&] {
        // Sampling starts in the first frame that has the new size, so the change flag must be set
        // in that same frame and cleared in the one after.
        if (disp.getSize() != _vec<2, int>(1024, 768)) return false;
        changed.push_back(disp.sizeHasChanged());
        return changed.size() == 2;
    }));
    EXPECT_EQ(changed, (std::vector<bool>{true, false}));
    // The context draws into the whole resized window.
    unsigned char px[4] = {};
    runFrames([&](int) {
        glViewport(0, 0, 1024, 768);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The pixel (1000, 700) lies outside the original 320 by 240 area. The read is done in the
        // same frame as the clear, while the drawn buffer is still there to be read.
        glReadPixels(1000, 700, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return false;
    });
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
}

TEST_F(DesktopInput, ClosingTheWindowEndsTheLoopAfterThatFrame) {
    ASSERT_TRUE(zt::sendDeleteWindow(win));
    int frames = 0, sawExit = -1;
    const double end = now() + 5.0;
    runFrames(
        [&](int n) {
            // The step does not ask for an exit itself before the 5 second fallback. If the
            // request is first seen in frame 3, sawExit is 3 and frames must end at 4. The -1
            // stands for never seen.
            frames = n + 1;
            if (osxSys.exitRequested && sawExit < 0) sawExit = n;
            return now() < end;
        },
        INT_MAX);
    ASSERT_GE(sawExit, 0) << "the close never arrived";
    EXPECT_EQ(frames, sawExit + 1);  // that turn's frame was the last one
    EXPECT_NE(osxSys.window, nullptr);
    EXPECT_NE(zt::findOwnWindow(0.0), 0u);  // the window stays until shutdown
}

}  // namespace
