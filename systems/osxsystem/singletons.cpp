// The desktop platform's implementation objects and the binding of the facades to them.
#include "osxsystem/dialog.h"
#include "osxsystem/system.h"
#include "system/dialog.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "system/system.h"
#include "system/timer.h"

KeyboardHandler osxKbd;
MouseHandler osxMouse;
Display osxDisp;
LinuxHiResTimer osxTimer;
OSXSystem osxSys;
OSXDialog osxDialog;

void sysBindSingletons() {
    sys.setImp(&osxSys);
    kbd.setImp(&osxKbd);
    mouse.setImp(&osxMouse);
    disp.setImp(&osxDisp);
    timer.setImp(&osxTimer);
    dialog.setImp(&osxDialog);
}
