// Real X input for tests: xdotool run without a shell, and the X window of the context.
#include "xinput.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/wait.h>

// Runs xdotool as a child process found through PATH and reports its exit status, and asks SDL and
// the X server about windows. xdoRun blocks until the child ends; a caller of xdoAsync polls
// xdoDone with the pid until it returns true, which is also what reaps the child.
extern char** environ;

namespace zt {
unsigned long contextWindow() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    if (!w) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return (unsigned long)info.info.x11.window;
}

pid_t xdoAsync(const std::vector<std::string>& args) {
    std::vector<std::string> all;
    all.push_back("xdotool");
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The argv entries point into the strings of all, so all must be complete before this loop: a
    // later push_back could move them.
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

bool xdoDone(pid_t pid, int* status) {
    int st = 0;
    pid_t r = waitpid(pid, &st, WNOHANG);
    if (r == 0) return false;
    // A waitpid error also counts as done, with status -1, so a polling caller does not wait
    // forever.
    if (status) *status = (r == pid && WIFEXITED(st)) ? WEXITSTATUS(st) : -1;
    return true;
}

int xdoRun(const std::vector<std::string>& args) {
    pid_t pid = xdoAsync(args);
    if (pid < 0) return -1;
    int st = 0;
    if (waitpid(pid, &st, 0) != pid || !WIFEXITED(st)) return -1;
    return WEXITSTATUS(st);
}

namespace {
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }
}

bool xWindowExists(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    // Xlib's default handler ends the process on an error such as BadWindow. XSync below collects
    // pending errors before the old handler returns.
    XErrorHandler old = XSetErrorHandler(ignoreXErrors);
    XWindowAttributes a;
    bool ok = XGetWindowAttributes(d, (Window)window, &a) != 0;
    XSync(d, False);
    XSetErrorHandler(old);
    XCloseDisplay(d);
    return ok;
}

bool focusForInput(unsigned long window) {
    std::string id = std::to_string(window);
    return xdoRun({"mousemove", "--window", id, "20", "20"}) == 0 &&
           xdoRun({"windowfocus", "--sync", id}) == 0;
}
}
