// The window layer over SDL2: the desktop system's window, OpenGL context and events.
#include "osxsystem/windowlayer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns SDL2's single event queue into events for per-window handler chains, and makes the windows
// and OpenGL contexts behind them. Creating a window starts SDL video; after that
// winReceiveNextEvent takes an SDL event, translate fills a WinEvent from it, and winSendEvent
// walks the target window's handlers from newest to oldest. The window list ties these steps
// together: translation looks a window up in it by SDL id, and sending refuses a window that is no
// longer in it. The button mask, the video flag and the error text are shared by the whole layer
// without locking.
struct Handler {
    WinEventHandler function;
    std::vector<WinEventType> types;
    void* userData;
};

// The layer's state lives on the heap and is never destroyed: the desktop system's own
// destructor releases its window at process exit, perhaps after this unit's statics are gone.
std::string& lastError() {
    static std::string* s = new std::string;
    return *s;
}

// Call it straight after the SDL call that failed: SDL_GetError gives SDL's latest message, which
// a further SDL call may replace.
void setError(const char* what) {
    lastError() = what;
    lastError() += ": ";
    lastError() += SDL_GetError();
}

// Set once startVideo has passed all its checks; until then winReceiveNextEvent reports an empty
// queue without calling SDL.
bool videoStarted = false;
int contextsAlive = 0;
// Buttons down as of the last event taken off the queue (SDL's own state runs ahead of the
// queue, since it already counts every event the last pump read).
uint32_t buttonsDown = 0;

}  // namespace

// Allocated by winCreateWindow and deleted by winReleaseWindow; in between, windowList holds it.
struct WinWindow {
    SDL_Window* sdl;
    // winCreateWindow hands out a pointer to this member, so that pointer is good only until the
    // window is released.
    WinPixelFormat format;
    // False for a window made without OpenGL; format is then all zero and winCreateContext refuses
    // the window.
    bool hasFormat;
    std::vector<Handler> handlers;  // in order of installation
};

// The window is borrowed, not owned: binding and swapping read its SDL handle, so it must still
// exist then or be replaced through winSetDrawable.
struct WinContext {
    SDL_GLContext sdl;
    WinWindow* window;
};

// A position in one window's handler chain. It lives on the stack of the function that calls the
// handler, so a handler may use it only until it returns.
struct WinHandlerCall {
    WinWindow* window;
    int below;  // handlers with an index below this one are still to be asked
};

namespace {

std::vector<WinWindow*>& windowList() {
    static std::vector<WinWindow*>* w = new std::vector<WinWindow*>;
    return *w;
}

// Gives null for an id that no listed window has, such as that of a window released while its
// events were still queued.
WinWindow* windowFromId(Uint32 id) {
    for (WinWindow* w : windowList())
        if (SDL_GetWindowID(w->sdl) == id) return w;
    return nullptr;
}

// Started once and kept for the process: SDL's X11 video cannot be stopped and started again
// more than a few times in one process (it then reports "x11 not available").
bool startVideo() {
    // SDL counts subsystem starts, so a second window must not start video again.
    if (videoStarted) return true;
    // Ctrl-C in the terminal must stop the program as usual, not become a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setError("SDL_InitSubSystem(SDL_INIT_VIDEO)");
        return false;
    }
    // Without a display SDL falls back to a driver that shows nothing and takes no input: a
    // window nobody can see or close. Drawing without a display is had by asking for it.
    const char* driver = SDL_GetCurrentVideoDriver();
    // A variable that is set but empty counts as not asked for.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) &&
        (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
        // Undoes the start, so that a later call begins afresh; videoStarted is still false here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Written directly rather than through setError, because the SDL start itself succeeded
        // and SDL has no message for this case.
        lastError() = std::string("SDL_InitSubSystem(SDL_INIT_VIDEO): no display; only the ") +
                      driver + " video driver started (SDL_VIDEODRIVER=" + driver + " asks for it)";
        return false;
    }
    // Keys are read as keys; text events would only take loop turns.
    SDL_StopTextInput();
    videoStarted = true;
    buttonsDown = 0;
    return true;
}

// SDL keeps these attributes globally and reads the pixel format ones when an OpenGL window is
// created, so this must run before each attempt. The version and profile are read later, by
// SDL_GL_CreateContext. The reset clears attributes that are not set here.
void setGLAttributes(const WinPixelFormatAttributes& a, int depth, bool accelerated) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, a.doubleBuffer ? 1 : 0);
    // -1 is "either": SDL then takes whatever the driver offers.
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, accelerated ? 1 : -1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// Mac-style virtual key codes by SDL scancode (the numbering keyForVirtKey is indexed by).
struct ScancodeKey {
    SDL_Scancode scancode;
    uint32_t virtualKey;
};
// clang-format off
const ScancodeKey scancodeKeys[] = {
    {SDL_SCANCODE_A, 0}, {SDL_SCANCODE_S, 1}, {SDL_SCANCODE_D, 2}, {SDL_SCANCODE_F, 3},
    {SDL_SCANCODE_H, 4}, {SDL_SCANCODE_G, 5}, {SDL_SCANCODE_Z, 6}, {SDL_SCANCODE_X, 7},
    {SDL_SCANCODE_C, 8}, {SDL_SCANCODE_V, 9}, {SDL_SCANCODE_NONUSBACKSLASH, 10},
    {SDL_SCANCODE_B, 11}, {SDL_SCANCODE_Q, 12}, {SDL_SCANCODE_W, 13}, {SDL_SCANCODE_E, 14},
    {SDL_SCANCODE_R, 15}, {SDL_SCANCODE_Y, 16}, {SDL_SCANCODE_T, 17}, {SDL_SCANCODE_1, 18},
    {SDL_SCANCODE_2, 19}, {SDL_SCANCODE_3, 20}, {SDL_SCANCODE_4, 21}, {SDL_SCANCODE_6, 22},
    {SDL_SCANCODE_5, 23}, {SDL_SCANCODE_EQUALS, 24}, {SDL_SCANCODE_9, 25},
    {SDL_SCANCODE_7, 26}, {SDL_SCANCODE_MINUS, 27}, {SDL_SCANCODE_8, 28},
    {SDL_SCANCODE_0, 29}, {SDL_SCANCODE_RIGHTBRACKET, 30}, {SDL_SCANCODE_O, 31},
    {SDL_SCANCODE_U, 32}, {SDL_SCANCODE_LEFTBRACKET, 33}, {SDL_SCANCODE_I, 34},
    {SDL_SCANCODE_P, 35}, {SDL_SCANCODE_RETURN, 36}, {SDL_SCANCODE_L, 37},
    {SDL_SCANCODE_J, 38}, {SDL_SCANCODE_APOSTROPHE, 39}, {SDL_SCANCODE_K, 40},
    {SDL_SCANCODE_SEMICOLON, 41}, {SDL_SCANCODE_BACKSLASH, 42}, {SDL_SCANCODE_NONUSHASH, 42},
    {SDL_SCANCODE_COMMA, 43}, {SDL_SCANCODE_SLASH, 44}, {SDL_SCANCODE_N, 45},
    {SDL_SCANCODE_M, 46}, {SDL_SCANCODE_PERIOD, 47}, {SDL_SCANCODE_TAB, 48},
    {SDL_SCANCODE_SPACE, 49}, {SDL_SCANCODE_GRAVE, 50}, {SDL_SCANCODE_BACKSPACE, 51},
    {SDL_SCANCODE_ESCAPE, 53}, {SDL_SCANCODE_RGUI, 54}, {SDL_SCANCODE_LGUI, 55},
    {SDL_SCANCODE_LSHIFT, 56}, {SDL_SCANCODE_CAPSLOCK, 57}, {SDL_SCANCODE_LALT, 58},
    {SDL_SCANCODE_LCTRL, 59}, {SDL_SCANCODE_RSHIFT, 60}, {SDL_SCANCODE_RALT, 61},
    {SDL_SCANCODE_RCTRL, 62}, {SDL_SCANCODE_F17, 64}, {SDL_SCANCODE_KP_PERIOD, 65},
    {SDL_SCANCODE_KP_MULTIPLY, 67}, {SDL_SCANCODE_KP_PLUS, 69},
    {SDL_SCANCODE_NUMLOCKCLEAR, 71}, {SDL_SCANCODE_VOLUMEUP, 72},
    {SDL_SCANCODE_VOLUMEDOWN, 73}, {SDL_SCANCODE_MUTE, 74}, {SDL_SCANCODE_KP_DIVIDE, 75},
    {SDL_SCANCODE_KP_ENTER, 76}, {SDL_SCANCODE_KP_MINUS, 78}, {SDL_SCANCODE_F18, 79},
    {SDL_SCANCODE_F19, 80}, {SDL_SCANCODE_KP_EQUALS, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_1, 83}, {SDL_SCANCODE_KP_2, 84}, {SDL_SCANCODE_KP_3, 85},
    {SDL_SCANCODE_KP_4, 86}, {SDL_SCANCODE_KP_5, 87}, {SDL_SCANCODE_KP_6, 88},
    {SDL_SCANCODE_KP_7, 89}, {SDL_SCANCODE_F20, 90}, {SDL_SCANCODE_KP_8, 91},
    {SDL_SCANCODE_KP_9, 92}, {SDL_SCANCODE_F5, 96}, {SDL_SCANCODE_F6, 97},
    {SDL_SCANCODE_F7, 98}, {SDL_SCANCODE_F3, 99}, {SDL_SCANCODE_F8, 100},
    {SDL_SCANCODE_F9, 101}, {SDL_SCANCODE_F11, 103}, {SDL_SCANCODE_F13, 105},
    {SDL_SCANCODE_F16, 106}, {SDL_SCANCODE_F14, 107}, {SDL_SCANCODE_F10, 109},
    {SDL_SCANCODE_F12, 111}, {SDL_SCANCODE_F15, 113}, {SDL_SCANCODE_INSERT, 114},
    {SDL_SCANCODE_HOME, 115}, {SDL_SCANCODE_PAGEUP, 116}, {SDL_SCANCODE_DELETE, 117},
    {SDL_SCANCODE_F4, 118}, {SDL_SCANCODE_END, 119}, {SDL_SCANCODE_F2, 120},
    {SDL_SCANCODE_PAGEDOWN, 121}, {SDL_SCANCODE_F1, 122}, {SDL_SCANCODE_LEFT, 123},
    {SDL_SCANCODE_RIGHT, 124}, {SDL_SCANCODE_DOWN, 125}, {SDL_SCANCODE_UP, 126},
};
// clang-format on

uint32_t virtualKeyOf(SDL_Scancode s) {
    // Different scancodes may share a code: the backslash and the non-US hash key both give 42.
    for (const ScancodeKey& k : scancodeKeys)
        if (k.scancode == s) return k.virtualKey;
    // A key such as Print Screen has no entry and ends here; the value must be checked for before
    // it is used as a table index.
    return kWinUnmappedKeyCode;
}

// translate reports both the press and the release of these keys as one kind of event, a change of
// modifiers.
bool isModifierKey(SDL_Scancode s) {
    switch (s) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK: return true;
    default: return false;
    }
}

// SDL's modifier state in the desktop system's mask; the GUI (Super) key is the command key,
// as SDL itself maps the Mac's command key to it.
uint32_t modifierMask(Uint16 mod) {
    // Left and right keys have bits of their own, except the command key, where either side sets
    // the same bit. Left Shift with right GUI gives 0x0200 | 0x0100 = 0x0300. Modifiers not
    // listed, such as Num Lock, are dropped.
    uint32_t m = 0;
    if (mod & KMOD_LSHIFT) m |= kWinShiftKey;
    if (mod & KMOD_RSHIFT) m |= kWinRightShiftKey;
    if (mod & KMOD_LCTRL) m |= kWinControlKey;
    if (mod & KMOD_RCTRL) m |= kWinRightControlKey;
    if (mod & KMOD_LALT) m |= kWinOptionKey;
    if (mod & KMOD_RALT) m |= kWinRightOptionKey;
    if (mod & KMOD_GUI) m |= kWinCmdKey;
    if (mod & KMOD_CAPS) m |= kWinAlphaLock;
    return m;
}

// SDL numbers buttons left 1, middle 2, right 3; the mask has primary, secondary, middle.
uint32_t buttonBit(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1u << 0;
    case SDL_BUTTON_RIGHT: return 1u << 1;
    case SDL_BUTTON_MIDDLE: return 1u << 2;
    // Further buttons keep SDL's position: button 4 becomes bit 3. A button out of range gives 0,
    // which changes nothing when it is set in or cleared from the mask.
    default: return sdlButton >= 4 && sdlButton <= 31 ? 1u << (sdlButton - 1) : 0;
    }
}

// Reorders SDL's state bit by bit, since right and middle trade places: left and right down is 1 |
// 4 = 5 in SDL and 1 | 2 = 3 here.
uint32_t buttonMask(Uint32 sdlState) {
    uint32_t m = 0;
    for (Uint8 b = 1; b <= 31; ++b)
        if (sdlState & SDL_BUTTON(b)) m |= buttonBit(b);
    return m;
}

// Besides filling the event it updates buttonsDown, so it must run once for each event taken, in
// queue order.
void translate(const SDL_Event& e, WinEvent* out) {
    *out = WinEvent();
    // These two hold unless a case below replaces them. An event of class Other carries SDL's own
    // type number as its kind, which must not be read as one of the header's kinds.
    out->eventClass = kWinEventClassOther;
    out->kind = e.type;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out->eventClass = kWinEventClassKeyboard;
        out->window = windowFromId(e.key.windowID);
        out->keyCode = virtualKeyOf(e.key.keysym.scancode);
        out->modifiers = modifierMask(e.key.keysym.mod);
        // The modifier test comes first, so these keys never give a down, repeat or up event.
        // Pressing left Shift alone gives kind 4 with mask 0x0200, and releasing it gives kind 4
        // with mask 0.
        if (isModifierKey(e.key.keysym.scancode))
            out->kind = kWinEventRawKeyModifiersChanged;
        else if (e.type == SDL_KEYUP)
            out->kind = kWinEventRawKeyUp;
        else
            out->kind = e.key.repeat ? kWinEventRawKeyRepeat : kWinEventRawKeyDown;
        break;
    case SDL_MOUSEMOTION:
        // A motion event carries the full button state, so it replaces the mask that presses and
        // releases have built up.
        buttonsDown = buttonMask(e.motion.state);
        out->eventClass = kWinEventClassMouse;
        out->kind = buttonsDown ? kWinEventMouseDragged : kWinEventMouseMoved;
        out->window = windowFromId(e.motion.windowID);
        out->buttons = buttonsDown;
        // SDL's mouse events hold no modifiers, unlike its key events, so they are asked for
        // separately.
        out->modifiers = modifierMask(SDL_GetModState());
        out->mouseX = float(e.motion.x);
        out->mouseY = float(e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // The mask changes before it is copied into the event, so a press includes its own button
        // and the release of the last button reports 0.
        if (e.type == SDL_MOUSEBUTTONDOWN)
            buttonsDown |= buttonBit(e.button.button);
        else
            buttonsDown &= ~buttonBit(e.button.button);
        out->eventClass = kWinEventClassMouse;
        out->kind = e.type == SDL_MOUSEBUTTONDOWN ? kWinEventMouseDown : kWinEventMouseUp;
        out->window = windowFromId(e.button.windowID);
        out->buttons = buttonsDown;
        out->modifiers = modifierMask(SDL_GetModState());
        out->mouseX = float(e.button.x);
        out->mouseY = float(e.button.y);
        break;
    case SDL_MOUSEWHEEL: {
        out->eventClass = kWinEventClassMouse;
        out->kind = kWinEventMouseWheelMoved;
        out->window = windowFromId(e.wheel.windowID);
        out->buttons = buttonsDown;
        out->modifiers = modifierMask(SDL_GetModState());
        out->mouseX = float(e.wheel.mouseX);
        out->mouseY = float(e.wheel.mouseY);
        // A flipped event has its signs reversed by the system's scroll setting; multiplying by -1
        // brings back the usual direction.
        int32_t sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        // An event has room for one axis, and the vertical one wins: x = 3, y = 1 gives axis Y
        // with delta 1, while x = 3, y = 0 gives axis X with delta 3.
        if (e.wheel.y != 0 || e.wheel.x == 0) {
            out->wheelAxis = kWinWheelAxisY;
            out->wheelDelta = sign * e.wheel.y;
        } else {
            out->wheelAxis = kWinWheelAxisX;
            out->wheelDelta = sign * e.wheel.x;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        // Moves and size changes share one kind and carry no numbers; winGetWindowBounds gives the
        // new bounds.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MOVED:
            out->eventClass = kWinEventClassWindow;
            out->kind = kWinEventWindowBoundsChanged;
            out->window = windowFromId(e.window.windowID);
            break;
        // This is only a request from the window manager. The window stays until winReleaseWindow
        // is called.
        case SDL_WINDOWEVENT_CLOSE:
            out->eventClass = kWinEventClassWindow;
            out->kind = kWinEventWindowClose;
            out->window = windowFromId(e.window.windowID);
            break;
        // The class stays Other, but the window is still filled in.
        default: out->window = windowFromId(e.window.windowID); break;
        }
        break;
    default: break;
    }
}

// Class and kind must both match, since kinds repeat between classes: 1 is a key down as well as a
// mouse down. A handler with an empty type list takes nothing.
bool handlerTakes(const Handler& h, const WinEvent* e) {
    for (const WinEventType& t : h.types)
        if (t.eventClass == e->eventClass && t.kind == e->kind) return true;
    return false;
}

}  // namespace

// The text is not cleared by success, so it means something only after a failure. The pointer
// should be used or copied before the next failure rewrites the string.
const char* winGetError() { return lastError().c_str(); }

WinWindow* winCreateWindow(const WinRect& content, const WinPixelFormatAttributes& attributes,
                           const WinPixelFormat** pf) {
    *pf = nullptr;
    if (!startVideo()) return nullptr;
    const int width = content.right - content.left;
    const int height = content.bottom - content.top;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;

    struct Try {
        int depth;
        bool accelerated;
    };
    // The wanted depth is given up before acceleration is: asking for 32 bits accelerated tries 32
    // and 24 accelerated, then 32 and 24 with any renderer.
    const Try tries[] = {
        {attributes.depth, attributes.accelerated},
        {24, attributes.accelerated},
        {attributes.depth, false},
        {24, false},
    };
    SDL_Window* sdl = nullptr;
    WinPixelFormat format{};
    for (const Try& t : tries) {
        setGLAttributes(attributes, t.depth, t.accelerated);
        sdl = SDL_CreateWindow("", content.left, content.top, width, height,
                               flags | SDL_WINDOW_OPENGL);
        if (sdl) {
            // The format records what this attempt asked for; nothing is read back from the
            // driver.
            format.depth = t.depth;
            format.doubleBuffer = attributes.doubleBuffer;
            format.accelerated = t.accelerated;
            break;
        }
        // Each failure overwrites the one before, so the text of the last attempt is what remains.
        setError("SDL_CreateWindow");
    }
    bool hasFormat = sdl != nullptr;
    if (!sdl) {
        // No OpenGL format: tell that apart from having no window at all.
        std::string formatError = lastError();
        // The same window without the OpenGL flag, which needs no matching pixel format.
        sdl = SDL_CreateWindow("", content.left, content.top, width, height, flags);
        if (!sdl) {
            setError("SDL_CreateWindow");
            return nullptr;
        }
        lastError() = formatError;
    }
    WinWindow* w = new WinWindow;
    w->sdl = sdl;
    w->format = format;
    w->hasFormat = hasFormat;
    // From here on translate can match SDL's events to this window and winSendEvent accepts it.
    windowList().push_back(w);
    if (hasFormat) *pf = &w->format;
    return w;
}

void winReleaseWindow(WinWindow* window) {
    if (!window) return;
    std::vector<WinWindow*>& windows = windowList();
    // Unlisted before it is destroyed, because windowFromId passes the SDL handle of each listed
    // window it meets to SDL.
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    SDL_DestroyWindow(window->sdl);
    delete window;
}

// Right and bottom lie just past the content: x = 100 with a width of 640 gives right = 740.
// winCreateWindow subtracts the same way to get its size.
void winGetWindowBounds(WinWindow* window, WinRect* bounds) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &w, &h);
    bounds->left = x;
    bounds->top = y;
    bounds->right = x + w;
    bounds->bottom = y + h;
}

WinContext* winCreateContext(WinWindow* window) {
    if (!window || !window->hasFormat) {
        lastError() = "winCreateContext: the window has no OpenGL pixel format";
        return nullptr;
    }
    SDL_GLContext c = SDL_GL_CreateContext(window->sdl);
    if (!c) {
        setError("SDL_GL_CreateContext");
        return nullptr;
    }
    // Frames are presented as fast as they are made, as the desktop system always did; under
    // Xvfb setting the interval fails, which changes nothing.
    SDL_GL_SetSwapInterval(0);
    ++contextsAlive;
    return new WinContext{c, window};
}

bool winSetCurrentContext(WinContext* context) {
    // Null leaves no context current.
    if (!context) return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    if (SDL_GL_MakeCurrent(context->window->sdl, context->sdl) != 0) {
        setError("SDL_GL_MakeCurrent");
        return false;
    }
    return true;
}

bool winSetDrawable(WinContext* context, WinWindow* window) {
    // Stored first, because winSetCurrentContext binds whichever window the context names.
    context->window = window;
    return winSetCurrentContext(context);
}

void winSwapBuffers(WinContext* context) { SDL_GL_SwapWindow(context->window->sdl); }

void winDestroyContext(WinContext* context) {
    if (!context) return;
    // A context that is current is unbound before it is deleted; if another one is current, it
    // stays so.
    if (SDL_GL_GetCurrentContext() == context->sdl) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context->sdl);
    delete context;
    --contextsAlive;
}

void winInstallEventHandler(WinWindow* window, WinEventHandler handler, int typeCount,
                            const WinEventType* types, void* userData) {
    Handler h;
    h.function = handler;
    // The types are copied, so the caller's array may be temporary. userData is kept as a bare
    // pointer and must stay valid as long as the handler may be called.
    h.types.assign(types, types + typeCount);
    h.userData = userData;
    window->handlers.push_back(h);
}

// With three handlers of which 2 and 0 take the event, the walk starts at below = 3 and calls
// handler 2 with a rest of 2. If that one calls here again, handler 1 is skipped and handler 0
// gets a rest of 0. A handler passes the event on only by making this call itself.
int winCallNextEventHandler(WinHandlerCall* next, WinEvent* event) {
    WinWindow* w = next->window;
    while (next->below > 0) {
        // Lowered before the handler is asked, so a second call with the same position goes on
        // below it. A handler installed during the event lands above the position and is not asked
        // for that event.
        --next->below;
        const Handler& h = w->handlers[next->below];
        if (handlerTakes(h, event)) {
            // The handler gets its own position, so its walk does not move the caller's.
            WinHandlerCall rest{w, next->below};
            return h.function(&rest, event, h.userData);
        }
    }
    return kWinEventNotHandled;
}

bool winReceiveNextEvent(WinEvent* event) {
    if (!videoStarted) return false;
    SDL_PumpEvents();
    SDL_Event e;
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return false;
    if (e.type == SDL_MOUSEMOTION) {
        // The pointer's path between two frames is of no use: only where it is now.
        SDL_Event n;
        // Merging stops at any other event or at a motion in another window, so the order is kept:
        // motions to 10, 12 and 15 followed by a press give one motion at 15, then the press on
        // the next call.
        while (SDL_PeepEvents(&n, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
               n.type == SDL_MOUSEMOTION && n.motion.windowID == e.motion.windowID) {
            SDL_PeepEvents(&n, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
            e = n;
        }
    }
    translate(e, event);
    return true;
}

int winSendEvent(WinEvent* event) {
    WinWindow* w = event->window;
    const std::vector<WinWindow*>& windows = windowList();
    // The pointer is looked up before it is followed, because the window may have been released
    // since the event was received.
    if (!w || std::find(windows.begin(), windows.end(), w) == windows.end())
        return kWinEventNotHandled;
    WinHandlerCall all{w, int(w->handlers.size())};
    return winCallNextEventHandler(&all, event);
}

int winWindowCount() { return int(windowList().size()); }

int winContextCount() { return contextsAlive; }
