// The system's one lock (held by the console while it adds text) and its scoped holder.
#pragma once
#include <pthread.h>

class IMutex {
public:
    virtual ~IMutex() {}
    virtual bool init() = 0;
    virtual void shutdown() = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

// A POSIX mutex with default attributes: not recursive.
class LinuxMutex : public IMutex {
public:
    explicit LinuxMutex(bool initNow);
    ~LinuxMutex() override;
    bool init() override;
    void shutdown() override;
    void lock() override;
    void unlock() override;

    pthread_mutex_t mutex;
    bool initialised;
};

class MutexFactory {
public:
    static IMutex* create(bool initNow);
};

class Mutex : public IMutex {
public:
    explicit Mutex(bool initNow);
    ~Mutex() override;
    bool init() override;
    void shutdown() override;
    void lock() override;
    void unlock() override;

    // True while the platform mutex exists and is initialised, so that a caller that may
    // run before init (text written during static construction) can decide not to lock.
    bool isReady() const { return imp != nullptr && ready; }

    IMutex* imp;
    bool ready;
};

class MutexLock {
public:
    explicit MutexLock(Mutex* cs);
    ~MutexLock();
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    Mutex* cs;
};
