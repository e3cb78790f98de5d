// Host entry points: start the registered application module.
#include "base/hostentry.h"

#include "base/basemodule.h"

// The reference is weak so that the library links (and the Lua plug-in loads) whichever
// unit ends up defining the application; without one the entry points do nothing. A host
// that defines RegisterApplication itself takes precedence over the library's, as an
// executable's definitions always do on ELF platforms.
extern BaseModule* RegisterApplication() __attribute__((weak));

BaseModule* baseModule = nullptr;

namespace {
BaseModule* registeredModule() { return RegisterApplication ? RegisterApplication() : nullptr; }
}

void InitBase() {
    BaseModule* m = registeredModule();
    if (!m) return;
    m->init();
    m->loop();
    m->shutdown();
}

void InitBasePiecewise() {
    baseModule = registeredModule();
    if (baseModule) baseModule->init();
}

void LoopBasePiecewise() {
    if (baseModule) baseModule->loop();
}

void ShutdownBasePiecewise() {
    if (baseModule) baseModule->shutdown();
}
