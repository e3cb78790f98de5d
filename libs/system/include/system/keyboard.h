// The keyboard service: interface, facade (`kbd`) and the per-frame key state.
#pragma once
#include "system/key.h"

class PKeyboardHandler {
public:
    virtual signed char getKeyState(int key) = 0;
    virtual void reset() = 0;
    virtual void keyUp(Key::Key_t k) = 0;
    virtual void keyDown(Key::Key_t k) = 0;
    virtual void preUpdate() = 0;
    virtual void postUpdate() = 0;
    virtual int getKeyDownQueueSize() = 0;
    virtual int getKeyDownQueue(int i) = 0;
    virtual PKeyboardHandler* clone() = 0;
    virtual void copy(PKeyboardHandler* from) = 0;

protected:
    // Not deletable through the interface: delete a clone through its own class.
    virtual ~PKeyboardHandler() = default;
};

// Forwards every call to the bound implementation.
class IKeyboardHandler : public PKeyboardHandler {
public:
    constexpr IKeyboardHandler() : imp(nullptr), self(this) {}

    void setImp(PKeyboardHandler* p) { imp = p; }
    PKeyboardHandler* getImp() const { return imp; }

    signed char getKeyState(int key) override;
    void reset() override;
    void keyUp(Key::Key_t k) override;
    void keyDown(Key::Key_t k) override;
    void preUpdate() override;
    void postUpdate() override;
    int getKeyDownQueueSize() override;
    int getKeyDownQueue(int i) override;
    PKeyboardHandler* clone() override;
    void copy(PKeyboardHandler* from) override;

    PKeyboardHandler* imp;
    IKeyboardHandler* self;
};

extern IKeyboardHandler kbd;

// Raw key events become per-frame states and a queue of the keys pressed since the
// last frame (at most 31; one ring slot stays free so that head == tail means empty).
class KeyboardHandler final : public PKeyboardHandler {
public:
    enum { queueSize = 32 };

    KeyboardHandler();
    ~KeyboardHandler() = default;

    signed char getKeyState(int key) override;
    void reset() override;
    void keyUp(Key::Key_t k) override;
    void keyDown(Key::Key_t k) override;
    void keySet(Key::Key_t k, bool down);
    void preUpdate() override;
    void postUpdate() override;
    int getKeyDownQueueSize() override;
    int getKeyDownQueue(int i) override;
    PKeyboardHandler* clone() override;
    void copy(PKeyboardHandler* from) override;

    signed char state[Key::NUM_KEYS];
    int queue[queueSize];
    int head;
    int tail;
    bool cur[Key::NUM_KEYS];
    bool prev[Key::NUM_KEYS];
};

// The desktop platform's keyboard object (bound by sysBindSingletons).
extern KeyboardHandler osxKbd;
