// The system service (window, context, main loop): interface and facade (`sys`), and
// the binding of every facade to the desktop platform's objects.
#pragma once
#include <string>

#include "math/vec.h"

// What this header declares is exported from libzelvo, which hides everything else.
#pragma GCC visibility push(default)

class PSystem {
public:
    virtual void init() = 0;
    virtual void shutdown() = 0;
    virtual void loop(void (*callback)()) = 0;
    virtual void requestExit() = 0;
    virtual void setInitDoubleBuffered(bool on) = 0;
    virtual void setInitPos(const _vec<2, int>& pos) = 0;
    virtual void setInitSize(const _vec<2, int>& size) = 0;
    virtual const std::string& getArg(int i) const = 0;
    virtual int getArgCount() const = 0;

protected:
    virtual ~PSystem() = default;
};

class ISystem : public PSystem {
public:
    constexpr ISystem() : imp(nullptr) {}

    void setImp(PSystem* p) { imp = p; }

    void init() override;
    void shutdown() override;
    void loop(void (*callback)()) override;
    void requestExit() override;
    void setInitDoubleBuffered(bool on) override;
    void setInitPos(const _vec<2, int>& pos) override;
    void setInitSize(const _vec<2, int>& size) override;
    const std::string& getArg(int i) const override;
    int getArgCount() const override;

    PSystem* imp;
};

extern ISystem sys;

// Binds sys, kbd, mouse, disp, timer and dialog to the desktop platform's objects;
// called first by the module entry and by host programs. Calling it again changes
// nothing.
void sysBindSingletons();

// The address of an OpenGL entry point by name, or null when no library defines it;
// defined by the desktop system.
void* sysGLGetProcAddress(const char* name);

#pragma GCC visibility pop
