// The desktop platform's implementation objects and the binding of the facades to them.
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "system/system.h"
#include "system/timer.h"

KeyboardHandler osxKbd;
MouseHandler osxMouse;
Display osxDisp;
LinuxHiResTimer osxTimer;

void sysBindSingletons() {
    kbd.setImp(&osxKbd);
    mouse.setImp(&osxMouse);
    disp.setImp(&osxDisp);
    timer.setImp(&osxTimer);
}
