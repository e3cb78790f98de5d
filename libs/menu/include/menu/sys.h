// The GUI toolkit's service object (`qiv::menuSys`): the root of the widget tree, its drawing
// and input pass, focus and capture, and the text and rectangle helpers that draw with the
// GUI font (the console's font texture).
#pragma once
#include <string>

#include "base/cvar.h"
#include "gc/gc.h"
#include "math/vec.h"
#include "menu/object.h"

namespace qiv {
class Object;

enum MouseEventMask : unsigned int {
    MOUSE_LEFT_PRESSED = 1,
    MOUSE_RIGHT_PRESSED = 2,
    MOUSE_MIDDLE_PRESSED = 4,
    MOUSE_LEFT_HELD = 8,
    MOUSE_RIGHT_HELD = 16,
    MOUSE_MIDDLE_HELD = 32,
    MOUSE_LEFT_RELEASED = 64,
    MOUSE_RIGHT_RELEASED = 128,
    MOUSE_MIDDLE_RELEASED = 256,
    MOUSE_ALL = 511
};

// The bit of a button (0 left, 1 right, 2 middle) in each group; other buttons give 0.
constexpr MouseEvent mousePressedBit(int button) {
    return button >= 0 && button < 3 ? 1u << button : 0u;
}
constexpr MouseEvent mouseHeldBit(int button) { return mousePressedBit(button) << 3; }
constexpr MouseEvent mouseReleasedBit(int button) { return mousePressedBit(button) << 6; }

// The GUI font: the console's font texture, a 16 x 16 grid of glyph cells whose first row
// holds characters 32 to 47. edges[g] are the left and right edge of glyph g (character
// 32 + g) as fractions of the cell width.
struct FontTexture {
    enum { numGlyphs = 192 };

    constexpr FontTexture() : texture(0), edges() {
        for (int g = 0; g < numGlyphs; ++g) {
            edges[g][0] = 0.0f;
            edges[g][1] = 1.0f;
        }
    }

    int texture;
    float edges[numGlyphs][2];
};

extern FontTexture fontTex;

// The menu system's interface; other parts reach it only through `menuSys`.
class IMenuSystem {
public:
    virtual ~IMenuSystem() = default;

    // init takes the console's font (once) and makes a new root; shutdown drops the root,
    // collects and resets focus and capture.
    virtual void init() = 0;
    virtual void shutdown() = 0;
    // Draws the tree over the scene in window pixels, y down from the top-left corner.
    virtual void display() = 0;
    // One input pass: collection, mouse dispatch, click focus, bringing to the front, keys
    // to the focus. True when the GUI consumed the frame's input.
    virtual bool getInput() = 0;

    // The root's size in its own units, (0, 0) without a root.
    virtual _vec<2, float> getSize() const = 0;
    virtual Object* getRoot() = 0;
    virtual const FontTexture* getFont() const = 0;

    // Blurs the old focus and focuses obj (null clears), also when obj already is the focus.
    virtual void setFocus(Object* obj) = 0;
    // Whether the focus trapped a key during the last input pass.
    virtual bool keyWasTrapped() = 0;
    // The capture request takes effect at the next input pass.
    virtual void setCapture(Object* obj) = 0;
    virtual Object* getCapture() = 0;
    virtual void clearCapture() = 0;
};

extern IMenuSystem* const menuSys;

// The root of the tree: its size always follows the window, (width / scale.x, height /
// scale.y) in pixels of the display facade, and draws nothing itself.
class MenuRoot : public Object {
public:
    MenuRoot(const _vec<2, float>& pos, const _vec<2, float>& size);

    bool display() override;
    void postDisplay() override;
    // Always throws Exception: the size changes only through refreshSize.
    void setSize(const _vec<2, float>& s) override;
    void setScale(const _vec<2, float>& s) override;
    // Takes the window-derived size; the resize listeners hear of a real change.
    virtual void refreshSize();
};

class MenuSystem : public IMenuSystem {
public:
    MenuSystem();
    ~MenuSystem() override;

    void init() override;
    void shutdown() override;
    void display() override;
    bool getInput() override;
    _vec<2, float> getSize() const override;
    Object* getRoot() override;
    const FontTexture* getFont() const override;
    void setFocus(Object* obj) override;
    bool keyWasTrapped() override;
    void setCapture(Object* obj) override;
    Object* getCapture() override;
    void clearCapture() override;

    // Focus and capture back to none.
    void reset();
    // clip is in the coordinates of obj's parent (for the root: window pixels), which the
    // walk places at the identity modelview matrix.
    void doDisplay(Object* obj, _box<2, float> clip);
    void calcFontWidths();
    // p is in the coordinates of obj's parent (for the root: window pixels, y down).
    int processMouseEvent(Object* obj, MouseEvent event, _vec<2, float> p);
    void updateTopmostPriority(Object* obj);
    void setTopmost(Object* child);

    gc::GlobalPointer<MenuRoot> root;
    gc::GlobalPointer<Object> focus;
    gc::GlobalPointer<Object> pressed;
    gc::GlobalPointer<Object> activeCapture;
    gc::GlobalPointer<Object> capture;
    bool skipCaptured;
    bool keyTrapped;
};

extern MenuSystem g_menuSys;

// Objects visited by the latest drawing of the tree, culled ones included.
extern _cvar<int> menuCount;

// While the menu system draws its tree, the drawing helpers know whether GL_TEXTURE_2D is on
// (on texture unit 0) and the line width, and change either only where a drawing needs
// another: a widget that draws with OpenGL itself in display or postDisplay sets these two
// through menuSetTexturing and menuSetLineWidth, never directly, and may find texturing on
// or off. Outside the drawing of the tree both set the state at once, and the helpers put
// texturing back on and the line width back to 1 after themselves.
void menuSetTexturing(bool on);
void menuSetLineWidth(float width);
// The drawing of the tree: from begin, texturing is on and the line width not yet known;
// end forgets both again.
void menuBeginDrawState();
void menuEndDrawState();

// Drawing helpers, in the current modelview space with the current blending. Colours are
// 0xAABBGGRR values (bytes red, green, blue, alpha in memory); alpha 0 draws nothing and
// leaves the OpenGL state untouched.
void menuDisplayRect(const _vec<2, float>& pos, const _vec<2, float>& size, unsigned int color,
                     int textureID);
void menuDisplayRectTexCoord(const _vec<2, float>& pos, const _vec<2, float>& size,
                             const _vec<2, float>& tc0, const _vec<2, float>& tc1,
                             unsigned int color, int textureID);
void menuDisplayRectBorder(const _vec<2, float>& pos, const _vec<2, float>& size,
                           unsigned int color, float width);

// Lays out text at pos, wrapped at blanks to bounds.x and cut at the line break that
// reaches bounds.y, drawing it when draw is true; returns the size laid out.
_vec<2, float> doMenuDisplayText(const _vec<2, float>& pos, const _vec<2, float>& bounds,
                                 const char* text, unsigned int color,
                                 const _vec<2, float>& fontSize, bool draw);
_vec<2, float> menuDisplayText(const _vec<2, float>& pos, const _vec<2, float>& bounds,
                               const char* text, unsigned int color, const _vec<2, float>& fontSize);
// The size text takes, one blank wider than its characters.
_vec<2, float> menuTextSize(const char* text, const _vec<2, float>& bounds,
                            const _vec<2, float>& fontSize);

inline _vec<2, float> menuDisplayText(const _vec<2, float>& pos, const _vec<2, float>& bounds,
                                      const std::string& text, unsigned int color,
                                      const _vec<2, float>& fontSize) {
    return menuDisplayText(pos, bounds, text.c_str(), color, fontSize);
}
inline _vec<2, float> menuTextSize(const std::string& text, const _vec<2, float>& bounds,
                                   const _vec<2, float>& fontSize) {
    return menuTextSize(text.c_str(), bounds, fontSize);
}
}  // namespace qiv
