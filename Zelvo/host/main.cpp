// zelvo-host: runs the engine on the start script "init.lua" of the working directory.
#include "base/hostentry.h"
#include "system/system.h"

int main() {
    sysBindSingletons();
    InitBase();
    return 0;
}
