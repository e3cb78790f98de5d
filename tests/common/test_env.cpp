// Where a test finds its fixtures and scratch space.
#include "test_env.h"

#include <cstdlib>
#include <unistd.h>

namespace {
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, so the fallback is used.
    return v && *v ? std::string(v) : fallback;
}
}

namespace zt {
std::string dataPath(const std::string& name) {
    return envOr("ZELVO_TEST_DATA", "tests/data") + "/" + name;
}
std::string workDir() {
    char buf[4096];
    // getcwd returns null when it fails, for instance on a path longer than buf, and "." stands
    // in.
    return envOr("ZELVO_TEST_WORKDIR", getcwd(buf, sizeof buf) ? buf : ".");
}
std::string buildDir() { return envOr("ZELVO_BUILD_DIR", "."); }
}
