// The window layer's translation of SDL events into the desktop system's events.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "osxsystem/windowlayer.h"

namespace {

// Pushes hand-made SDL events into SDL's queue and checks the WinEvents that winReceiveNextEvent
// makes of them: class, kind, window and parameters. The fixture needs a real window, because the
// SDL id stored in sdlId is what ties a pushed event to it, and start-up events are drained so
// that the first one read is the test's own. Tests push everything first and then read in the same
// order. The handler test builds its event directly and sends it without the queue, and the last
// test opens its own window to see what an unavailable pixel format leaves behind.
class WindowLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // A rectangle holds edges, not a size: left 960, top 300, right 1120 and bottom 420 make a
        // content area of 160 by 120.
        const WinRect content = {960, 300, 960 + 160, 300 + 120};
        const WinPixelFormatAttributes a = {8, 8, 8, 8, 32, true, true};
        window = winCreateWindow(content, a, &pf);
        ASSERT_NE(window, nullptr) << winGetError();
        ASSERT_NE(pf, nullptr) << winGetError();
        context = winCreateContext(window);
        ASSERT_NE(context, nullptr) << winGetError();
        ASSERT_TRUE(winSetCurrentContext(context));
        // The SDL window is reached through the current GL context, so this must come after
        // winSetCurrentContext.
        sdlId = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        // Gives the window system time to deliver the start-up events, which the drain then
        // removes. Any that came later would mix with the events a test pushes.
        SDL_Delay(100);
        drain();
    }
    void TearDown() override {
        winDestroyContext(context);
        winReleaseWindow(window);
    }

    static void drain() {
        WinEvent e;
        while (winReceiveNextEvent(&e)) {
        }
    }
    // The next event that is not of the "other" class.
    static bool next(WinEvent* e) {
        // Does not wait: false means that the queue is empty now, so events have to be pushed
        // beforehand. Skipped events are consumed.
        while (winReceiveNextEvent(e))
            if (e->eventClass != kWinEventClassOther) return true;
        return false;
    }
    void pushMotion(int x, int y, Uint32 state) {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = sdlId;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = state;
        SDL_PushEvent(&e);
    }
    // The key is given by its scancode alone, keysym.sym stays zero, so the expected key codes
    // have to come from the scancode. The modifier state is whatever mod says, independent of the
    // key.
    void pushKey(Uint32 type, SDL_Scancode s, Uint16 mod, Uint8 repeat) {
        SDL_Event e = {};
        e.type = type;
        e.key.windowID = sdlId;
        e.key.keysym.scancode = s;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }

    // These start as null because gtest calls TearDown even when an ASSERT in SetUp has failed
    // before they were assigned.
    WinWindow* window = nullptr;
    WinContext* context = nullptr;
    const WinPixelFormat* pf = nullptr;
    Uint32 sdlId = 0;
};

// Five events go in and three come out. The first three motions merge and take both position and
// buttons from the last one. The key press ends the run, so the motion to (7, 8) is not merged
// across it and the key keeps its place between the two positions.
TEST_F(WindowLayer, ConsecutiveMotionsComeAsOneWithTheLastPosition) {
    pushMotion(1, 2, 0);
    pushMotion(3, 4, 0);
    pushMotion(5, 6, SDL_BUTTON_LMASK);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_B, 0, 0);
    pushMotion(7, 8, 0);

    WinEvent e;
    ASSERT_TRUE(next(&e));
    EXPECT_EQ(e.eventClass, kWinEventClassMouse);
    EXPECT_EQ(e.kind, kWinEventMouseDragged);  // the last of the three had a button down
    EXPECT_EQ(e.window, window);
    EXPECT_FLOAT_EQ(e.mouseX, 5);
    EXPECT_FLOAT_EQ(e.mouseY, 6);
    EXPECT_EQ(e.buttons, 1u);
    ASSERT_TRUE(next(&e));
    EXPECT_EQ(e.eventClass, kWinEventClassKeyboard);
    EXPECT_EQ(e.kind, kWinEventRawKeyDown);
    EXPECT_EQ(e.keyCode, 11u);  // b
    ASSERT_TRUE(next(&e));
    EXPECT_EQ(e.kind, kWinEventMouseMoved);
    EXPECT_FLOAT_EQ(e.mouseX, 7);
    EXPECT_EQ(e.buttons, 0u);
}

TEST_F(WindowLayer, KeysBecomeRawKeysRepeatsOrModifierChanges) {
    struct Case {
        Uint32 type;
        SDL_Scancode scancode;
        Uint16 mod;
        Uint8 repeat;
        uint32_t kind;
        uint32_t keyCode;
        uint32_t modifiers;
    };
    // The repeat flag separates a first press from a repeat, and modifier keys give the same kind
    // of event for press and release. The key code names the key that changed, while the modifiers
    // describe what is held: releasing the right GUI key with the left one still down gives code
    // 54 and kWinCmdKey. A has key code 0, so zero is a valid key here.
    const Case cases[] = {
        {SDL_KEYDOWN, SDL_SCANCODE_A, 0, 0, kWinEventRawKeyDown, 0, 0},
        {SDL_KEYDOWN, SDL_SCANCODE_A, 0, 1, kWinEventRawKeyRepeat, 0, 0},
        {SDL_KEYUP, SDL_SCANCODE_KP_ENTER, 0, 0, kWinEventRawKeyUp, 76, 0},
        {SDL_KEYDOWN, SDL_SCANCODE_F9, 0, 0, kWinEventRawKeyDown, 101, 0},
        {SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, 0, 0, kWinEventRawKeyDown, kWinUnmappedKeyCode, 0},
        {SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 0, kWinEventRawKeyModifiersChanged, 56,
         kWinShiftKey},
        {SDL_KEYDOWN, SDL_SCANCODE_RALT, KMOD_RALT | KMOD_LSHIFT, 0,
         kWinEventRawKeyModifiersChanged, 61, kWinRightOptionKey | kWinShiftKey},
        {SDL_KEYUP, SDL_SCANCODE_RGUI, KMOD_LGUI, 0, kWinEventRawKeyModifiersChanged, 54, kWinCmdKey},
        {SDL_KEYDOWN, SDL_SCANCODE_RCTRL, KMOD_RCTRL | KMOD_RSHIFT | KMOD_LCTRL, 0,
         kWinEventRawKeyModifiersChanged, 62,
         kWinRightControlKey | kWinRightShiftKey | kWinControlKey},
    };
    for (const Case& c : cases) pushKey(c.type, c.scancode, c.mod, c.repeat);
    for (const Case& c : cases) {
        WinEvent e;
        ASSERT_TRUE(next(&e));
        EXPECT_EQ(e.eventClass, kWinEventClassKeyboard);
        EXPECT_EQ(e.kind, c.kind) << "scancode " << c.scancode;
        EXPECT_EQ(e.keyCode, c.keyCode) << "scancode " << c.scancode;
        EXPECT_EQ(e.modifiers, c.modifiers) << "scancode " << c.scancode;
    }
}

TEST_F(WindowLayer, ButtonsWheelAndWindowEventsCarryTheirParameters) {
    // Carries one button and no mask of the others, so the combined button state has to be built
    // up from the sequence of events.
    auto pushButton = [this](Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e = {};
        e.type = type;
        e.button.windowID = sdlId;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    auto pushWheel = [this](Sint32 x, Sint32 y, Uint32 direction) {
        SDL_Event e = {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = sdlId;
        e.wheel.x = x;
        e.wheel.y = y;
        e.wheel.direction = direction;
        SDL_PushEvent(&e);
    };
    auto pushWindow = [this](Uint8 event) {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = sdlId;
        e.window.event = event;
        SDL_PushEvent(&e);
    };
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 4, 9);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 9);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 6, 9);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 7, 9);
    pushWheel(0, 2, SDL_MOUSEWHEEL_NORMAL);
    pushWheel(0, 1, SDL_MOUSEWHEEL_FLIPPED);
    pushWheel(3, 0, SDL_MOUSEWHEEL_NORMAL);
    // Announces a size change without resizing anything, which is why the bounds checked at the
    // end are still the original ones.
    pushWindow(SDL_WINDOWEVENT_SIZE_CHANGED);
    pushWindow(SDL_WINDOWEVENT_CLOSE);

    // The pushed y is 9 for every button event, so x alone identifies the event. The wheel rows
    // use axis and delta instead of x, and the window rows use just class and kind.
    struct Expect {
        uint32_t cls, kind, buttons;
        float x;
        int axis;
        int32_t delta;
    };
    // The buttons value is the mask after the event: right down gives 2, middle added gives 6,
    // right up leaves 4, middle up leaves 0. Right is bit 1 and middle bit 2, the reverse of SDL's
    // own masks. A flipped wheel direction changes the sign, so 1 becomes -1.
    const Expect expected[] = {
        {kWinEventClassMouse, kWinEventMouseDown, 2, 4, 0, 0},
        {kWinEventClassMouse, kWinEventMouseDown, 6, 5, 0, 0},
        {kWinEventClassMouse, kWinEventMouseUp, 4, 6, 0, 0},
        {kWinEventClassMouse, kWinEventMouseUp, 0, 7, 0, 0},
        {kWinEventClassMouse, kWinEventMouseWheelMoved, 0, 0, kWinWheelAxisY, 2},
        {kWinEventClassMouse, kWinEventMouseWheelMoved, 0, 0, kWinWheelAxisY, -1},
        {kWinEventClassMouse, kWinEventMouseWheelMoved, 0, 0, kWinWheelAxisX, 3},
        {kWinEventClassWindow, kWinEventWindowBoundsChanged, 0, 0, 0, 0},
        {kWinEventClassWindow, kWinEventWindowClose, 0, 0, 0, 0},
    };
    int i = 0;
    for (const Expect& x : expected) {
        SCOPED_TRACE("event " + std::to_string(i++));
        WinEvent e;
        ASSERT_TRUE(next(&e));
        EXPECT_EQ(e.eventClass, x.cls);
        EXPECT_EQ(e.kind, x.kind);
        EXPECT_EQ(e.window, window);
        if (x.cls == kWinEventClassMouse) {
            EXPECT_EQ(e.buttons, x.buttons);
            if (x.kind != kWinEventMouseWheelMoved) {
                EXPECT_FLOAT_EQ(e.mouseX, x.x);
                EXPECT_FLOAT_EQ(e.mouseY, 9);
            } else {
                EXPECT_EQ(e.wheelAxis, x.axis);
                EXPECT_EQ(e.wheelDelta, x.delta);
            }
        }
    }
    // The bounds are asked of the window itself, since the event carries no size that is checked
    // here.
    WinRect r;
    winGetWindowBounds(window, &r);
    EXPECT_EQ(r.right - r.left, 160);
    EXPECT_EQ(r.bottom - r.top, 120);
}

TEST_F(WindowLayer, HandlersRunNewestFirstAndPassEventsOn) {
    // The handlers are lambdas without captures, passed as plain callbacks, so what they share has
    // to be static. A static also survives a repeated run of the test in one process, hence the
    // clear.
    static std::vector<int> order;
    static int two = 2;
    order.clear();
    const WinEventType types[] = {{kWinEventClassWindow, kWinEventWindowClose}};
    // Installed first and therefore called last. Each handler passes the event on and returns the
    // result of the rest of the chain; one that returned without doing so would keep it from older
    // handlers.
    winInstallEventHandler(
        window,
        [](WinHandlerCall* next, WinEvent* e, void*) {
            order.push_back(1);
            return winCallNextEventHandler(next, e);
        },
        1, types, nullptr);
    // Takes its number from the data pointer given at installation, which checks that this pointer
    // reaches the handler as well as the calling order.
    winInstallEventHandler(
        window,
        [](WinHandlerCall* next, WinEvent* e, void* data) {
            order.push_back(*static_cast<int*>(data));
            return winCallNextEventHandler(next, e);
        },
        1, types, &two);
    WinEvent e = {};
    e.eventClass = kWinEventClassWindow;
    e.kind = kWinEventWindowClose;
    e.window = window;
    EXPECT_EQ(winSendEvent(&e), kWinEventNotHandled);
    // Both handlers ran although the result is kWinEventNotHandled, so the order vector, not the
    // result, tells this call from the one below, where the size stays at 2 because neither
    // handler was installed for that kind.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    // An event no handler takes.
    e.kind = kWinEventWindowBoundsChanged;
    EXPECT_EQ(winSendEvent(&e), kWinEventNotHandled);
    EXPECT_EQ(order.size(), 2u);
}

}  // namespace

namespace {

TEST(WindowLayerFormat, AFormatNoVisualOffersGivesAWindowWithoutAFormatOrContext) {
    // 16 bits a channel: the 24-bit screen has no such visual.
    const WinRect content = {960, 450, 960 + 64, 450 + 64};
    const WinPixelFormatAttributes a = {16, 16, 16, 16, 32, true, true};
    // Any non-null address will do, as it is never read through. It makes the null check below
    // prove that winCreateWindow cleared the pointer and did not merely leave it alone.
    const WinPixelFormat* pf = reinterpret_cast<const WinPixelFormat*>(&content);
    // The window is created even without a matching format, so a caller has to look at the format
    // pointer as well as the window. The error text is set although the returned window is not
    // null.
    WinWindow* w = winCreateWindow(content, a, &pf);
    ASSERT_NE(w, nullptr) << winGetError();
    EXPECT_EQ(pf, nullptr);
    EXPECT_NE(std::string(winGetError()), "");
    EXPECT_EQ(winCreateContext(w), nullptr);
    // The counts cover the whole process, so this and the window count below also depend on the
    // earlier tests having released theirs.
    EXPECT_EQ(winContextCount(), 0);
    winReleaseWindow(w);
    EXPECT_EQ(winWindowCount(), 0);
}

}  // namespace
