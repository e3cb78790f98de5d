// The timer service: interface, facade (`timer`) and the time-of-day clock.
#pragma once
#include <sys/time.h>

class PHiResTimer {
public:
    virtual void init() = 0;
    virtual double getTime() = 0;

protected:
    virtual ~PHiResTimer() = default;
};

class IHiResTimer : public PHiResTimer {
public:
    constexpr IHiResTimer() : imp(nullptr) {}

    void setImp(PHiResTimer* p) { imp = p; }

    void init() override;
    double getTime() override;

    PHiResTimer* imp;
};

extern IHiResTimer timer;

// Seconds since init from the time of day; before init, seconds since the epoch.
class LinuxHiResTimer : public PHiResTimer {
public:
    constexpr LinuxHiResTimer() : start{0, 0} {}

    void init() override;
    double getTime() override;

    struct timeval start;
};

extern LinuxHiResTimer osxTimer;
