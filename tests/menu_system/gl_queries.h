// Counts the state queries the code under test makes: this program's own definitions of
// the glGet entry points stand in front of the OpenGL library's (the shared library that
// holds the system calls them through the dynamic linker) and forward to it.
#pragma once
#include <functional>

namespace mt {
// The glGetBooleanv, glGetIntegerv, glGetFloatv, glGetDoublev and glGetError calls made
// while f runs.
long glQueriesDuring(const std::function<void()>& f);
}  // namespace mt
