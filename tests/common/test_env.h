// Where a test finds its fixtures and scratch space.
#pragma once
#include <string>

namespace zt {
// Path of a file under tests/data.
std::string dataPath(const std::string& name);
// The test's own scratch folder (also its working directory).
std::string workDir();
// The build tree (the Lua plug-in is in buildDir() + "/lua").
std::string buildDir();
}
