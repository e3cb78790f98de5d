// The desktop system over the window layer: window, context, handlers and main loop.
#include "osxsystem/system.h"

#include <GL/gl.h>
#include <dlfcn.h>

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "system/display.h"
#include "system/key.h"
#include "system/keyboard.h"
#include "system/memory.h"
#include "system/mouse.h"
#include "system/timer.h"

// Runs the desktop window and passes its input to the keyboard, mouse and display services. init
// creates the window and its OpenGL context, installs the event handlers and fills the key table.
// loop then dispatches at most one event and runs one frame per turn until an exit is requested.
// The handlers reach the services through the global facades, so these must be bound first. The
// setInit values are read by init alone, and shutdown returns them to their defaults, so they have
// to be set before each init that needs others.
int keyForVirtKey[256];

namespace {

struct VirtKey {
    int virtualKey;
    int key;
};

// clang-format off
const VirtKey virtKeys[] = {
    {0, 'a'}, {1, 's'}, {2, 'd'}, {3, 'f'}, {4, 'h'}, {5, 'g'}, {6, 'z'}, {7, 'x'},
    {8, 'c'}, {9, 'v'}, {11, 'b'},
    {12, 'q'}, {13, 'w'}, {14, 'e'}, {15, 'r'}, {16, 'y'}, {17, 't'},
    {18, '1'}, {19, '2'}, {20, '3'}, {21, '4'}, {22, '6'}, {23, '5'}, {24, '='}, {25, '9'},
    {26, '7'}, {27, '-'}, {28, '8'}, {29, '0'},
    {30, ']'}, {31, 'o'}, {32, 'u'}, {33, '['}, {34, 'i'}, {35, 'p'},
    {36, Key::RETURN}, {37, 'l'}, {38, 'j'}, {39, '\''}, {40, 'k'}, {41, ';'}, {42, '\\'},
    {43, ','}, {44, '/'}, {45, 'n'}, {46, 'm'}, {47, '.'},
    {48, Key::TAB}, {49, Key::SPACE}, {50, '`'}, {51, Key::BACKSPACE}, {53, Key::ESC},
    {76, Key::RETURN},
    {122, Key::F1}, {120, Key::F2}, {99, Key::F3}, {118, Key::F4}, {96, Key::F5},
    {97, Key::F6}, {98, Key::F7}, {100, Key::F8}, {111, Key::F12},
    {126, Key::UP}, {125, Key::DOWN}, {123, Key::LEFT}, {124, Key::RIGHT},
};
// clang-format on
static_assert(sizeof virtKeys / sizeof virtKeys[0] == 66, "66 mapped virtual keys");

// Clearing first leaves 0 for codes the list omits, such as 10. Two codes may share a key: 36 and
// 76 both give RETURN.
void fillKeyForVirtKey() {
    memset(keyForVirtKey, 0, sizeof keyForVirtKey);
    for (const VirtKey& v : virtKeys) keyForVirtKey[v.virtualKey] = v.key;
}

// Codes of 256 and above would index past the table, so they give 0, as unmapped ones do. The
// handlers still report such a key, as key 0.
Key::Key_t keyOf(uint32_t virtualKey) {
    return Key::Key_t(virtualKey < 256 ? keyForVirtKey[virtualKey] : 0);
}

// Modifier mask bits and the keys they stand for; the command bit stands for both command keys.
struct ModifierKey {
    uint32_t bit;
    Key::Key_t key;
};
// The command bit has two rows, so pressing or releasing either command key reports both LMETA and
// RMETA.
const ModifierKey modifierKeys[] = {
    {kWinShiftKey, Key::LSHIFT},  {kWinRightShiftKey, Key::RSHIFT},
    {kWinControlKey, Key::LCTRL}, {kWinRightControlKey, Key::RCTRL},
    {kWinOptionKey, Key::LALT},   {kWinRightOptionKey, Key::RALT},
    {kWinCmdKey, Key::LMETA},     {kWinCmdKey, Key::RMETA},
};

const WinEventType keyUpEvents[] = {{kWinEventClassKeyboard, kWinEventRawKeyUp}};
const WinEventType keyDownEvents[] = {{kWinEventClassKeyboard, kWinEventRawKeyDown}};
const WinEventType modifierEvents[] = {{kWinEventClassKeyboard, kWinEventRawKeyModifiersChanged}};
const WinEventType mouseEvents[] = {
    {kWinEventClassMouse, kWinEventMouseUp},
    {kWinEventClassMouse, kWinEventMouseDown},
    {kWinEventClassMouse, kWinEventMouseMoved},
    {kWinEventClassMouse, kWinEventMouseDragged},
};
const WinEventType wheelEvents[] = {{kWinEventClassMouse, kWinEventMouseWheelMoved}};
const WinEventType windowEvents[] = {
    {kWinEventClassWindow, kWinEventWindowClose},
    {kWinEventClassWindow, kWinEventWindowBoundsChanged},
};

// N is deduced from the array, so the count passed on follows the event list when it changes. The
// window also goes along as user data, which the handlers ignore.
template <size_t N>
void install(WinWindow* w, WinEventHandler h, const WinEventType (&types)[N]) {
    winInstallEventHandler(w, h, int(N), types, w);
}

}  // namespace

int KeyUpEventHandler(WinHandlerCall* next, WinEvent* event, void*) {
    kbd.keyUp(keyOf(event->keyCode));
    return winCallNextEventHandler(next, event);
}

int KeyDownEventHandler(WinHandlerCall* next, WinEvent* event, void*) {
    kbd.keyDown(keyOf(event->keyCode));
    return winCallNextEventHandler(next, event);
}

int KeyboardModifierEventHandler(WinHandlerCall* next, WinEvent* event, void*) {
    // The mask is taken as the full modifier state, not as a change: each event reports every
    // listed key as down or up, including those that did not move.
    for (const ModifierKey& m : modifierKeys) {
        if (event->modifiers & m.bit)
            kbd.keyDown(m.key);
        else
            kbd.keyUp(m.key);
    }
    return winCallNextEventHandler(next, event);
}

int MouseEventHandler(WinHandlerCall* next, WinEvent* event, void*) {
    const uint32_t buttons = event->buttons;
    // Bit i is button i: a mask of 5 (binary 101) presses buttons 0 and 2 and releases button 1.
    for (int i = 0; i < 3; ++i)
        mouse.setButtonPress(PMouseHandler::Button_t(i), (buttons >> i) & 1u);
    // A command-click is a right click (the states of the last frame decide).
    if (kbd.self->getKeyState(Key::LMETA) != INPUT_UP ||
        kbd.self->getKeyState(Key::RMETA) != INPUT_UP) {
        // This must follow the loop, whose result it overrides: with a mask of 1 the loop pressed
        // the left button, and these calls release it and press the right one.
        mouse.setButtonPress(PMouseHandler::BUTTON_LEFT, false);
        mouse.setButtonPress(PMouseHandler::BUTTON_RIGHT, buttons & 1u);
    }
    // The layer reports the location relative to the content already: no title-bar offset.
    mouse.setCursorPos(int(event->mouseX), int(event->mouseY));
    return winCallNextEventHandler(next, event);
}

int MouseWheelEventHandler(WinHandlerCall*, WinEvent* event, void*) {
    if (event->wheelAxis == kWinWheelAxisY) {
        // The delta is taken as a 16-bit signed value: 70000 adds 4464.
        const uint16_t low = uint16_t(uint32_t(event->wheelDelta));
        // Low bits of 65535 become 65535 - 65536 = -1, so scrolling backwards keeps its sign.
        mouse.accumDZ(short(low >= 0x8000 ? int(low) - 0x10000 : int(low)));
    }
    // Unlike the other handlers, this one ends the event here for either axis and does not call
    // the next handler.
    return 0;
}

// New bounds give the display its size and attach the context to the window again. Closing only
// requests an exit, which loop tests at the start of its next turn, so the frame after this event
// still runs.
int WindowEventHandler(WinHandlerCall* next, WinEvent* event, void*) {
    if (event->kind == kWinEventWindowBoundsChanged) {
        WinRect r;
        winGetWindowBounds(event->window, &r);
        disp.resize(r.right - r.left, r.bottom - r.top);
        if (osxSys.aglContext) winSetDrawable(osxSys.aglContext, event->window);
    } else if (event->kind == kWinEventWindowClose) {
        sys.requestExit();
    }
    return winCallNextEventHandler(next, event);
}

void* sysGLGetProcAddress(const char* name) {
    // dlsym, not glXGetProcAddress, which answers for names that do not exist.
    if (!name) return nullptr;
    // Searches the libraries already loaded with global visibility, so the OpenGL library must be
    // among them.
    return dlsym(RTLD_DEFAULT, name);
}

OSXSystem::OSXSystem() : aglContext(nullptr), window(nullptr) { reset(); }

OSXSystem::~OSXSystem() { shutdown(); }

// Only forgets the context and window pointers. They must be released beforehand, as shutdown
// does. Clearing exitRequested lets loop run again after a later init.
void OSXSystem::reset() {
    args.clear();
    loopCallback = nullptr;
    initDoubleBuffered = true;
    initPos = _vec<2, int>(152, 144);
    initSize = _vec<2, int>(720, 480);
    doubleBuffered = true;
    exitRequested = false;
    aglContext = nullptr;
    window = nullptr;
}

void OSXSystem::init() {
    // A second init without shutdown replaces the window rather than losing it.
    if (aglContext) winDestroyContext(aglContext);
    if (window) winReleaseWindow(window);
    aglContext = nullptr;
    window = nullptr;

    // Copied so that a later setInitDoubleBuffered cannot change how frames are presented in a
    // window whose pixel format is already chosen.
    doubleBuffered = initDoubleBuffered;
    timer.init();
    // Empties the tracker's list without freeing anything, so blocks allocated before this point
    // are not freed by shutdown.
    memSystemInit();

    // The rectangle holds edges, not a size: the defaults give left 152, top 144, right 152 + 720
    // = 872 and bottom 144 + 480 = 624.
    const WinRect content = {initPos[0], initPos[1], initPos[0] + initSize[0],
                             initPos[1] + initSize[1]};
    const WinPixelFormatAttributes attributes = {8, 8, 8, 8, 32, doubleBuffered, true};
    const WinPixelFormat* pf = nullptr;
    window = winCreateWindow(content, attributes, &pf);
    // The window layer's message is printed before the assert, which would otherwise stop the
    // program without giving the reason.
    if (!window) fprintf(stderr, "%s\n", winGetError());
    assert(window);
    if (!pf) fprintf(stderr, "%s\n", winGetError());
    assert(pf);

    WinContext* aglCtx = winCreateContext(window);
    if (!aglCtx) fprintf(stderr, "%s\n", winGetError());
    assert(aglCtx);
    aglContext = aglCtx;
    // OpenGL calls act on the current context, so this must precede any drawing by the callback.
    winSetCurrentContext(aglContext);
    winSetDrawable(aglContext, window);

    disp.resize(initSize[0], initSize[1]);

    install(window, KeyUpEventHandler, keyUpEvents);
    install(window, KeyDownEventHandler, keyDownEvents);
    install(window, KeyboardModifierEventHandler, modifierEvents);
    install(window, MouseEventHandler, mouseEvents);
    install(window, MouseWheelEventHandler, wheelEvents);
    install(window, WindowEventHandler, windowEvents);

    fillKeyForVirtKey();
}

void OSXSystem::shutdown() {
    if (aglContext) {
        // The context is detached before it is destroyed, so that it is not current at that
        // moment.
        winSetCurrentContext(nullptr);
        winDestroyContext(aglContext);
    }
    if (window) winReleaseWindow(window);
    // Frees every block still on the tracker's list; pointers to them must not be used afterwards.
    memSystemShutdown();
    reset();
}

void OSXSystem::loop(void (*callback)()) {
    loopCallback = callback;
    // An exit requested before loop starts means that no frame runs. A frame runs whether or not
    // an event was waiting, and a backlog of five events is spread over five frames.
    while (!exitRequested) {
        WinEvent event;
        if (winReceiveNextEvent(&event)) winSendEvent(&event);
        doLoop();
    }
}

void OSXSystem::requestExit() { exitRequested = true; }

void OSXSystem::setInitDoubleBuffered(bool on) { initDoubleBuffered = on; }

void OSXSystem::setInitPos(const _vec<2, int>& pos) { initPos = pos; }

void OSXSystem::setInitSize(const _vec<2, int>& size) { initSize = size; }

// The index must lie in 0 to getArgCount() - 1. The reference points into args and ends with the
// next reset.
const std::string& OSXSystem::getArg(int i) const {
    assert(i >= 0 && size_t(i) < args.size());
    return args[size_t(i)];
}

int OSXSystem::getArgCount() const { return int(args.size()); }

void OSXSystem::preUpdate() {
    disp.update();
    mouse.update();
    kbd.preUpdate();
}

void OSXSystem::postUpdate() {
    kbd.postUpdate();
    updateDisplayBuffers();
}

void OSXSystem::updateDisplayBuffers() {
    if (doubleBuffered) {
        if (aglContext) winSwapBuffers(aglContext);
    } else {
        // With a single buffer there is nothing to swap; flushing makes the queued drawing
        // commands start executing.
        glFlush();
    }
}

void OSXSystem::doLoop() {
    preUpdate();
    // Without a callback the frame still updates the input states and is presented.
    if (loopCallback) loopCallback();
    postUpdate();
}
