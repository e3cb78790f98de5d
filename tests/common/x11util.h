// X11 helpers for tests that drive a real window: find it, look at it, send it input (through
// xdotool) and close it the way a window manager does.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace zt {

// The mapped top-level X window whose _NET_WM_PID is pid (SDL sets it), waiting up to
// timeoutSeconds for it to appear; 0 when there is none.
unsigned long findWindowOfPid(pid_t pid, double timeoutSeconds = 5.0);
// The same for this process.
unsigned long findOwnWindow(double timeoutSeconds = 5.0);

// Every top-level window with that _NET_WM_PID, mapped or not (empty when none is left).
std::vector<unsigned long> windowsOfPid(pid_t pid);

struct XGeometry {
    int x, y;           // the content's top-left corner on the screen
    int width, height;  // the content's size
};
// False when the window does not exist.
bool windowGeometry(unsigned long window, XGeometry* geometry);

// The pixel at (x, y) of the window's content (y downward from the top) as 0xRRGGBB, read
// from the X server (what was last presented); -1 when it cannot be read.
long windowPixel(unsigned long window, int x, int y);

// Runs xdotool with the arguments, no shell, and waits; its exit status, or -1 when it could
// not be started or did not exit normally.
int xdotool(const std::vector<std::string>& args);
// xdotool with the window id appended where an argument is "%w".
int xdotoolOn(unsigned long window, const std::vector<std::string>& args);

// Sends WM_DELETE_WINDOW as a window manager does when the user closes the window (xdotool
// cannot: its windowclose destroys the window). False when the message could not be sent.
bool sendDeleteWindow(unsigned long window);

}  // namespace zt
