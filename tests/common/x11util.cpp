// X11 helpers for tests: finding, reading and closing a window; xdotool without a shell.
#include "x11util.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

// Passed to posix_spawnp so that xdotool inherits this process's environment, including DISPLAY.
extern char** environ;

namespace zt {
namespace {

// Xlib reports errors (a window gone between two calls) through a handler that exits by
// default; a test wants a failed call instead.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// One connection per helper call, closed on scope exit. d is null when the display can't be
// opened, so callers check it first. Xlib's error handler is process-wide, which is why the
// previous one is kept and put back.
class XConnection {
public:
    XConnection() : d(XOpenDisplay(nullptr)) {
        if (d) previous = XSetErrorHandler(ignoreXError);
    }
    ~XConnection() {
        if (d) {
            // Errors arrive asynchronously; the sync brings in those still pending while they are
            // still ignored, before the old handler returns.
            XSync(d, False);
            XSetErrorHandler(previous);
            XCloseDisplay(d);
        }
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    Display* d;

private:
    XErrorHandler previous = nullptr;
};

// Reads one 32-bit item of the property. Xlib hands format 32 data back as an array of longs, even
// where long has 64 bits, hence the cast to unsigned long. pid is written only when true is
// returned.
bool windowPid(Display* d, Window w, Atom pidAtom, unsigned long* pid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1) {
        *pid = *reinterpret_cast<unsigned long*>(data);
        found = true;
    }
    // Data can be allocated even if the type or format check failed, so it is freed on both
    // outcomes.
    if (data) XFree(data);
    return found;
}

std::vector<unsigned long> topLevelsOfPid(Display* d, pid_t pid, bool mappedOnly) {
    std::vector<unsigned long> found;
    // True means the atom is looked up but not created: None says that no client has ever named
    // it, so no window can carry it.
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    if (pidAtom == None) return found;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int n = 0;
    // Lists the root's direct children only, from the bottom of the stacking order to the top.
    if (!XQueryTree(d, root, &root, &parent, &children, &n)) return found;
    for (unsigned int i = 0; i < n; ++i) {
        unsigned long p = 0;
        if (!windowPid(d, children[i], pidAtom, &p) || p != static_cast<unsigned long>(pid))
            continue;
        XWindowAttributes a;
        // IsViewable needs the window and its ancestors mapped. A window that vanished since the
        // query fails the attribute call and is skipped.
        if (mappedOnly && (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable))
            continue;
        found.push_back(children[i]);
    }
    if (children) XFree(children);
    return found;
}

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace

// Looks at least once, even with a timeout of 0, then about every 20 ms. The inner scope closes
// the connection before the sleep. Without a display it returns 0 at once instead of waiting.
unsigned long findWindowOfPid(pid_t pid, double timeoutSeconds) {
    const double end = now() + timeoutSeconds;
    for (;;) {
        {
            XConnection x;
            if (!x.d) return 0;
            std::vector<unsigned long> w = topLevelsOfPid(x.d, pid, true);
            if (!w.empty()) return w.front();
        }
        if (now() >= end) return 0;
        usleep(20000);
    }
}

unsigned long findOwnWindow(double timeoutSeconds) {
    return findWindowOfPid(getpid(), timeoutSeconds);
}

std::vector<unsigned long> windowsOfPid(pid_t pid) {
    XConnection x;
    if (!x.d) return {};
    return topLevelsOfPid(x.d, pid, false);
}

bool windowGeometry(unsigned long window, XGeometry* g) {
    XConnection x;
    if (!x.d) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(x.d, window, &a)) return false;
    Window child = 0;
    int rx = 0, ry = 0;
    // The x and y in the attributes are relative to the parent, so the window's own origin is
    // translated to root coordinates.
    if (!XTranslateCoordinates(x.d, window, DefaultRootWindow(x.d), 0, 0, &rx, &ry, &child))
        return false;
    g->x = rx;
    g->y = ry;
    g->width = a.width;
    g->height = a.height;
    return true;
}

// Returns the pixel as 0xRRGGBB, or -1 on failure. With 8-bit channels and a red mask of 0xff0000,
// pixel 0x336699 gives (p & mask) >> 16 = 0x33, which goes back to bits 16 to 23.
long windowPixel(unsigned long window, int px, int py) {
    XConnection x;
    if (!x.d) return -1;
    XImage* img = XGetImage(x.d, window, px, py, 1, 1, AllPlanes, ZPixmap);
    if (!img) return -1;
    unsigned long p = XGetPixel(img, 0, 0);
    const unsigned long rm = img->red_mask, gm = img->green_mask, bm = img->blue_mask;
    XDestroyImage(img);
    auto channel = [p](unsigned long mask) -> long {
        // A zero mask has no set bit, and the shift loop below would not find an end.
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        return long((p & mask) >> shift);
    };
    return (channel(rm) << 16) | (channel(gm) << 8) | channel(bm);
}

int xdotool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = "xdotool";
    argv.push_back(&program[0]);
    // argv holds pointers into these strings, so the copy must stay alive and unresized until the
    // spawn call has returned.
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait; only then is it repeated, so the child is still reaped.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A child ended by a signal has no exit code and gives -1, the same as a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int xdotoolOn(unsigned long window, const std::vector<std::string>& args) {
    std::vector<std::string> a = args;
    for (std::string& s : a)
        if (s == "%w") s = std::to_string(window);
    return xdotool(a);
}

bool sendDeleteWindow(unsigned long window) {
    XConnection x;
    if (!x.d) return false;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(x.d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    // The message only asks: the window stays until its client acts on it, so true means sent, not
    // closed.
    e.xclient.data.l[0] = long(XInternAtom(x.d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    if (!XSendEvent(x.d, window, False, NoEventMask, &e)) return false;
    XSync(x.d, False);
    return true;
}

}  // namespace zt
