// The display service: interface, facade (`disp`) and the window's content size.
#pragma once
#include "math/vec.h"

class PDisplay {
public:
    virtual void update() = 0;
    virtual void resize(int width, int height) = 0;
    virtual const _vec<2, int>& getSize() const = 0;
    virtual bool sizeHasChanged() = 0;

protected:
    virtual ~PDisplay() = default;
};

// Declares the interface's operations itself rather than deriving from it.
class IDisplay {
public:
    constexpr IDisplay() : imp(nullptr) {}

    virtual ~IDisplay() = default;

    void setImp(PDisplay* p) { imp = p; }

    virtual void update();
    virtual void resize(int width, int height);
    virtual const _vec<2, int>& getSize() const;
    virtual bool sizeHasChanged();

    PDisplay* imp;
};

extern IDisplay disp;

// A resize takes effect at the next update; sizeHasChanged tells whether the last
// update changed the size.
class Display : public PDisplay {
public:
    Display();
    ~Display() = default;

    void update() override;
    void resize(int width, int height) override;
    const _vec<2, int>& getSize() const override { return size; }
    bool sizeHasChanged() override;
    void reset();

    _vec<2, int> size;
    _vec<2, int> prevSize;
    _vec<2, int> pending;
};

extern Display osxDisp;
