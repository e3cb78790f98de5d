// The timer facade and the time-of-day clock behind it.
#include "system/timer.h"

#include <cassert>

// The facade forwards to the bound clock, which stores the time of day at init and then answers
// with the seconds since, microseconds as the fraction.
IHiResTimer timer;

void IHiResTimer::init() {
    assert(imp);
    imp->init();
}

double IHiResTimer::getTime() {
    assert(imp);
    return imp->getTime();
}

void LinuxHiResTimer::init() { gettimeofday(&start, nullptr); }

double LinuxHiResTimer::getTime() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    return (static_cast<double>(now.tv_sec) + now.tv_usec / 1000000.0) -
           (static_cast<double>(start.tv_sec) + start.tv_usec / 1000000.0);
}
