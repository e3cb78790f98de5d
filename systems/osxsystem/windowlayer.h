// The window system under the desktop system: a document window with an OpenGL context, and
// its events in the form the desktop system's handlers read them. Only windowlayer.cpp talks
// to SDL; nothing above this header includes it.
#pragma once
#include <cstdint>

struct WinWindow;
struct WinContext;
struct WinHandlerCall;

// Event classes and kinds, numbered as the desktop system's handlers know them.
enum : uint32_t {
    kWinEventClassKeyboard = 1,
    kWinEventClassMouse = 2,
    kWinEventClassWindow = 3,
    kWinEventClassOther = 4,  // anything the handlers never see (focus, exposure, quit, ...)
};
enum : uint32_t {
    kWinEventRawKeyDown = 1,
    kWinEventRawKeyRepeat = 2,
    kWinEventRawKeyUp = 3,
    kWinEventRawKeyModifiersChanged = 4,
};
enum : uint32_t {
    kWinEventMouseDown = 1,
    kWinEventMouseUp = 2,
    kWinEventMouseMoved = 5,
    kWinEventMouseDragged = 6,
    kWinEventMouseWheelMoved = 10,
};
enum : uint32_t {
    kWinEventWindowBoundsChanged = 27,
    kWinEventWindowClose = 72,
};

// Modifier mask bits.
enum : uint32_t {
    kWinCmdKey = 0x0100,
    kWinShiftKey = 0x0200,
    kWinAlphaLock = 0x0400,
    kWinOptionKey = 0x0800,
    kWinControlKey = 0x1000,
    kWinRightShiftKey = 0x2000,
    kWinRightOptionKey = 0x4000,
    kWinRightControlKey = 0x8000,
};

enum : int { kWinWheelAxisX = 0, kWinWheelAxisY = 1 };

// Virtual key code of a key the layer has no code for; above every table of 256 codes.
const uint32_t kWinUnmappedKeyCode = 0xFFFF;

// What a handler returns when it leaves the event to the next one.
const int kWinEventNotHandled = -9874;

struct WinRect {
    int left, top, right, bottom;
};

// One event with every parameter any handler reads; a field outside the event's class is 0.
struct WinEvent {
    uint32_t eventClass;
    uint32_t kind;
    WinWindow* window;     // the window the event is for, or null
    uint32_t keyCode;      // keyboard: virtual key code (kWinUnmappedKeyCode for others)
    uint32_t modifiers;    // keyboard and mouse: modifier mask after the event
    uint32_t buttons;      // mouse: buttons down, bit 0 primary, bit 1 secondary, bit 2 middle
    float mouseX, mouseY;  // mouse: location relative to the content's top-left, y downward
    int wheelAxis;         // wheel: kWinWheelAxisX or kWinWheelAxisY
    int32_t wheelDelta;    // wheel: positive away from the user
};

struct WinEventType {
    uint32_t eventClass;
    uint32_t kind;
};

// A handler gets the rest of the chain, the event and its user data; it passes the event on
// with winCallNextEventHandler.
typedef int (*WinEventHandler)(WinHandlerCall* next, WinEvent* event, void* userData);

struct WinPixelFormatAttributes {
    int red, green, blue, alpha;
    int depth;
    bool doubleBuffer;
    bool accelerated;  // preferred; a software renderer is taken when nothing else is offered
};

// The pixel format a window was made with.
struct WinPixelFormat {
    int depth;
    bool doubleBuffer;
    bool accelerated;
};

// The layer's description of its last failure.
const char* winGetError();

// Creates and shows a window whose content has the given bounds (screen pixels, y downward).
// X11 fixes a window's visual when the window is made, so its OpenGL pixel format is chosen
// here: the attributes first, then a 24-bit depth buffer, then without acceleration. `pf`
// receives the format, or null when no format matched (the window then has none). Null when
// no window could be made at all.
WinWindow* winCreateWindow(const WinRect& content, const WinPixelFormatAttributes& attributes,
                           const WinPixelFormat** pf);
// Destroys the window and removes its handlers.
void winReleaseWindow(WinWindow* window);
// The content's left, top, right and bottom in screen pixels.
void winGetWindowBounds(WinWindow* window, WinRect* bounds);

// An OpenGL 2.1 compatibility context for the window's pixel format, or null.
WinContext* winCreateContext(WinWindow* window);
bool winSetCurrentContext(WinContext* context);
// Binds the context to the window's drawable (again, after a size change).
bool winSetDrawable(WinContext* context, WinWindow* window);
void winSwapBuffers(WinContext* context);
void winDestroyContext(WinContext* context);

// Installs a handler for the listed event types on the window; handlers installed later are
// called first.
void winInstallEventHandler(WinWindow* window, WinEventHandler handler, int typeCount,
                            const WinEventType* types, void* userData);
// Passes the event to the next handler of the chain; kWinEventNotHandled when none is left.
int winCallNextEventHandler(WinHandlerCall* next, WinEvent* event);

// Takes the next pending event of any kind off the queue without waiting; false when there is
// none. Consecutive pointer motions come as one event.
bool winReceiveNextEvent(WinEvent* event);
// Runs the handlers of the event's window for it, newest first; kWinEventNotHandled when none
// takes it.
int winSendEvent(WinEvent* event);

// How many windows and contexts exist (for checks that nothing is released twice).
int winWindowCount();
int winContextCount();
