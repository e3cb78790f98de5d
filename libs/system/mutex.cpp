// POSIX mutex behind the system's lock interface.
#include "system/mutex.h"

#include <cassert>

// Puts a pthread mutex behind two layers: the facade forwards to an implementation that it creates
// and owns, and a scoped holder keeps the facade locked for its own lifetime. The platform layer
// remembers whether its mutex is initialised; while it is not, lock and unlock return without
// doing anything.
LinuxMutex::LinuxMutex(bool initNow) : initialised(false) {
    if (initNow) {
        bool ok = init();
        assert(ok && "init()");
        (void)ok;
    }
}

LinuxMutex::~LinuxMutex() { shutdown(); }

bool LinuxMutex::init() {
    // Initialising a mutex that is already initialised is undefined for POSIX.
    if (initialised) return true;
    if (pthread_mutex_init(&mutex, nullptr) != 0) return false;
    initialised = true;
    return true;
}

void LinuxMutex::shutdown() {
    // The flag keeps the destructor from destroying the mutex again after an explicit shutdown.
    if (initialised) pthread_mutex_destroy(&mutex);
    initialised = false;
}

void LinuxMutex::lock() {
    if (initialised) pthread_mutex_lock(&mutex);
}

void LinuxMutex::unlock() {
    if (initialised) pthread_mutex_unlock(&mutex);
}

IMutex* MutexFactory::create(bool initNow) { return new LinuxMutex(initNow); }

Mutex::Mutex(bool initNow) : imp(MutexFactory::create(initNow)), ready(initNow) { assert(imp); }

Mutex::~Mutex() { delete imp; }

bool Mutex::init() {
    assert(imp);
    ready = imp->init();
    return ready;
}

void Mutex::shutdown() {
    assert(imp);
    imp->shutdown();
    ready = false;
}

void Mutex::lock() {
    assert(imp);
    imp->lock();
}

void Mutex::unlock() {
    assert(imp);
    imp->unlock();
}

// The Mutex must outlive this holder, whose destructor unlocks it.
MutexLock::MutexLock(Mutex* cs_) : cs(cs_) {
    assert(cs);
    cs->lock();
}

MutexLock::~MutexLock() { cs->unlock(); }
