// The mouse service: interface, facade (`mouse`) and the per-frame mouse state.
#pragma once
#include "math/vec.h"
#include "system/key.h"

class PMouseHandler {
public:
    enum Button_t { BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };

    virtual void update() = 0;
    virtual void setButtonPress(Button_t b, bool down) = 0;
    virtual void setCursorPos(int x, int y) = 0;
    virtual void accumDZ(short d) = 0;
    virtual int getDZ() const = 0;
    virtual const _vec<2, int>& getPos() const = 0;
    virtual const _vec<2, int>& getMove() const = 0;
    virtual const _vec<2, float>& getFPos() const = 0;
    virtual const _vec<2, float>& getFMove() const = 0;
    virtual signed char getButtonState(int button) const = 0;

protected:
    virtual ~PMouseHandler() = default;
};

class IMouseHandler : public PMouseHandler {
public:
    constexpr IMouseHandler() : imp(nullptr) {}

    void setImp(PMouseHandler* p) { imp = p; }

    void update() override;
    void setButtonPress(Button_t b, bool down) override;
    void setCursorPos(int x, int y) override;
    void accumDZ(short d) override;
    int getDZ() const override;
    const _vec<2, int>& getPos() const override;
    const _vec<2, int>& getMove() const override;
    const _vec<2, float>& getFPos() const override;
    const _vec<2, float>& getFMove() const override;
    signed char getButtonState(int button) const override;

    PMouseHandler* imp;
};

extern IMouseHandler mouse;

// Raw button flags, cursor positions and wheel deltas become per-frame button states, a
// position counted from the bottom-left corner of the window, its motion and a wheel
// total. The frame step reads the display's size, so the display updates first.
class MouseHandler : public PMouseHandler {
public:
    enum { numButtons = 3 };

    MouseHandler();
    ~MouseHandler() = default;

    void update() override;
    void setButtonPress(Button_t b, bool down) override;
    void setCursorPos(int x, int y) override;
    void accumDZ(short d) override;
    int getDZ() const override { return dz; }
    const _vec<2, int>& getPos() const override { return pos; }
    const _vec<2, int>& getMove() const override { return move; }
    const _vec<2, float>& getFPos() const override { return fpos; }
    const _vec<2, float>& getFMove() const override { return fmove; }
    signed char getButtonState(int button) const override;
    void reset();

    signed char state[numButtons];
    _vec<2, int> pos;
    _vec<2, int> move;
    _vec<2, float> fpos;
    _vec<2, float> fmove;
    int dz;
    int dzAccum;
    int rawX, rawY;
    bool cur[numButtons];
    bool prev[numButtons];
};

extern MouseHandler osxMouse;
