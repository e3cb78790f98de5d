// Entry points for a host program that links the shared library: after sysBindSingletons,
// either InitBase, or InitBasePiecewise, LoopBasePiecewise and ShutdownBasePiecewise in turn.
#pragma once

class BaseModule;

// What this header declares is exported from libzelvo, which hides everything else.
#pragma GCC visibility push(default)

// Supplied by the application (the script runtime's module); returns the module to run.
BaseModule* RegisterApplication();

// init, loop and shutdown of the registered module.
void InitBase();
// Registers the module and runs its init.
void InitBasePiecewise();
// Runs the module's loop; does nothing before InitBasePiecewise.
void LoopBasePiecewise();
// Runs the module's shutdown; does nothing before InitBasePiecewise.
void ShutdownBasePiecewise();

// The module registered by InitBasePiecewise, null before.
extern BaseModule* baseModule;
#pragma GCC visibility pop
