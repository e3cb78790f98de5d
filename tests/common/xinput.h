// Real X input for tests: xdotool run without a shell, and the X window of the context.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace zt {
// The X window id of the window whose OpenGL context is current (0 when there is none).
unsigned long contextWindow();

// Runs xdotool with the arguments and waits; returns its exit status (-1 when it could not
// be started or did not exit normally).
int xdoRun(const std::vector<std::string>& args);

// Starts xdotool without waiting, so the test can keep running frames while the events
// arrive; returns the child's pid or -1.
pid_t xdoAsync(const std::vector<std::string>& args);
// True once the child has exited; its exit status goes to *status when given.
bool xdoDone(pid_t pid, int* status = nullptr);

// True while the X server still knows the window.
bool xWindowExists(unsigned long window);

// Gives the window the keyboard focus and puts the pointer inside it.
bool focusForInput(unsigned long window);
}
