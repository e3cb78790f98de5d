// The menu system: its life cycle, the root, the drawing of the tree with clipping, and the
// glyph widths of the GUI font measured from the console's font texture.
#include "menu/sys.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <list>
#include <new>
#include <vector>

#include "base/console.h"
#include "base/texture.h"
#include "base/texture_pixelstore.h"
#include "menu/reuse.h"
#include "math/throwable.h"
#include "system/display.h"

namespace qiv {

// Registered before the menu system is built, so the static object below may use it.
_cvar<int> menuCount("menuCount", 0);

// Construction only resets pointers and flags. The font and the root wait for init(), which needs
// the console's font texture to exist.
MenuSystem g_menuSys;
IMenuSystem* const menuSys = &g_menuSys;

namespace {
_vec<2, float> windowSize() {
    const _vec<2, int>& s = disp.getSize();
    return _vec<2, float>(static_cast<float>(s[0]), static_cast<float>(s[1]));
}

// The planes are enabled for the whole walk (doDisplay); this only sets their equations.
void setClipPlanes(const _box<2, float>& box) {
    const GLdouble planes[4][4] = {{0, 1, 0, -box.p0[1]},
                                   {0, -1, 0, box.p1[1]},
                                   {1, 0, 0, -box.p0[0]},
                                   {-1, 0, 0, box.p1[0]}};
    for (int i = 0; i < 4; ++i) glClipPlane(GL_CLIP_PLANE0 + i, planes[i]);
}
}  // namespace

// ---- MenuRoot ----

MenuRoot::MenuRoot(const _vec<2, float>& pos, const _vec<2, float>& size) : Object(pos, size) {}

// Returning true makes doDisplay go on to the children, although the root has nothing of its own
// to draw.
bool MenuRoot::display() { return true; }

void MenuRoot::postDisplay() {}

void MenuRoot::setSize(const _vec<2, float>&) {
    Exception e;
    e << "MenuRoot::setSize not allowed";
    throw e;
}

void MenuRoot::setScale(const _vec<2, float>& s) {
    scale = s;
    refreshSize();
}

void MenuRoot::refreshSize() {
    _vec<2, float> w = windowSize();
    // Calls the base version by name because the override in this class throws. A window 800
    // pixels wide at scale 10 gives a root 80 units wide.
    Object::setSize(_vec<2, float>(w[0] / scale[0], w[1] / scale[1]));
}

// ---- MenuSystem: life cycle ----

MenuSystem::MenuSystem() : skipCaptured(true), keyTrapped(false) { reset(); }

MenuSystem::~MenuSystem() { shutdown(); }

void MenuSystem::reset() {
    root = nullptr;
    focus = nullptr;
    pressed = nullptr;
    activeCapture = nullptr;
    capture = nullptr;
    // True is the resting state: tree dispatch passes the capturing object by. getInput clears it
    // only while it hands the event to that object directly.
    skipCaptured = true;
    keyTrapped = false;
}

void MenuSystem::init() {
    // Must come before calcFontWidths, which reads the texture's name from fontTex.
    fontTex.texture = static_cast<int>(con.font.id);
    calcFontWidths();
    // A provisional size; display() replaces it with the window's through refreshSize.
    MenuRoot* r = new MenuRoot(_vec<2, float>(0, 0), _vec<2, float>(60, 40));
    r->setBackgroundColor(0);
    r->setBorderColor(0);
    root = r;
}

void MenuSystem::shutdown() {
    root = nullptr;
    gc::sys->collect();
    reset();
}

_vec<2, float> MenuSystem::getSize() const {
    MenuRoot* r = root.get();
    return r ? r->getSize() : _vec<2, float>(0, 0);
}

Object* MenuSystem::getRoot() { return root.get(); }

const FontTexture* MenuSystem::getFont() const { return &fontTex; }

// ---- drawing ----

namespace {
// The walk's modelview matrix, kept here: it only ever translates and scales, so x' =
// s.x * x + t.x and y' = s.y * y + t.y.
struct Placement {
    _vec<2, float> s, t;

    Placement translated(const _vec<2, float>& by) const {
        return Placement{s, _vec<2, float>(t[0] + s[0] * by[0], t[1] + s[1] * by[1])};
    }
    Placement scaled(const _vec<2, float>& by) const {
        return Placement{_vec<2, float>(s[0] * by[0], s[1] * by[1]), t};
    }
    // Into the current matrix, which must be the modelview.
    void load() const {
        const GLfloat m[16] = {s[0], 0, 0, 0, 0, s[1], 0, 0, 0, 0, 1, 0, t[0], t[1], 0, 1};
        glLoadMatrixf(m);
    }
};

// One Object whose children are being drawn: its clamped clip box, its scaled placement
// and the next child to draw (from the back of the list to the front).
struct DrawFrame {
    Object* obj;
    _box<2, float> clip;
    Placement inside;
    ChildList::reverse_iterator next;
    // The walk's count of drawn Objects once obj was.
    unsigned long drawnAtEntry;
};

KeptBuffer<DrawFrame> drawStack;

// Whatever a script's display function left on that would change how the GUI looks is
// turned off on every texture unit; the attribute stack brings it back.
void resetTextureUnits() {
    for (int u = textureSystem.maxTextureUnits - 1; u >= 0; --u) {
        glActiveTexture(GL_TEXTURE0 + u);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_3D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
    }
    glActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
}
}  // namespace

void MenuSystem::display() {
    if (MenuRoot* r = root.get()) r->refreshSize();
    _vec<2, float> w = windowSize();

    // The attribute stack keeps neither the program in use nor the framebuffer binding.
    GLint program = 0, framebuffer = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    if (program) glUseProgram(0);
    if (framebuffer) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

    glPushAttrib(0xfffff);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_COLOR_LOGIC_OP);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, static_cast<GLsizei>(w[0]), static_cast<GLsizei>(w[1]));

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, w[0], w[1], 0, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    resetTextureUnits();

    if (MenuRoot* r = root.get()) {
        glEnable(GL_BLEND);
        menuCount = 0;
        // Texturing is on (resetTextureUnits); the helpers now change it, and the line
        // width, only where a drawing needs another.
        menuBeginDrawState();
        doDisplay(r, _box<2, float>(0, 0, w[0], w[1]));
        menuEndDrawState();
        glDisable(GL_BLEND);
    }

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();

    if (framebuffer) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(framebuffer));
    if (program) glUseProgram(static_cast<GLuint>(program));
}

// The tree is walked with a stack of its own rather than by recursion, so that however
// deep a script nests its widgets the drawing never runs out of call stack; and the
// modelview matrix is computed here and loaded, never read back from OpenGL.
//
// Every drawing of the walk comes right after the clip planes were set for it, so the four
// planes stay enabled from the start of the walk to its end. A widget draws in the
// modelview matrix it is given and leaves it as it found it; after a widget under which
// nothing was drawn, its border therefore needs neither the matrix nor, at a scale of 1
// (where the scaled space is the translated one), the planes set again.
void MenuSystem::doDisplay(Object* start, _box<2, float> startClip) {
    Object* const top = root.get();
    BufferLoan<DrawFrame> loan(drawStack);
    std::vector<DrawFrame>& stack = *loan;
    int visited = 0;
    // Objects drawn so far: each sets the planes and the matrix for itself.
    unsigned long drawn = 0;

    for (int i = 0; i < 4; ++i) glEnable(GL_CLIP_PLANE0 + i);

    // The border, after the children, with the clip planes set again in the scaled space.
    auto finish = [&drawn](Object* obj, const _box<2, float>& clip, const Placement& inside,
                           unsigned long drawnAtEntry) {
        const bool unitScale = obj->scale[0] == 1.0f && obj->scale[1] == 1.0f;
        if (drawn != drawnAtEntry) {
            glMatrixMode(GL_MODELVIEW);
            inside.load();
            setClipPlanes(clip);
        } else if (!unitScale) {
            setClipPlanes(clip);
        }
        obj->postDisplay();
    };

    // Draws obj (clip and placement in its parent's coordinates) and opens its frame when
    // its children are to be drawn; otherwise finishes it at once.
    auto enter = [&](Object* obj, _box<2, float> clip, const Placement& outside) {
        ++visited;
        clip.p0 -= obj->pos;
        clip.p1 -= obj->pos;
        if (!(obj->size[0] > clip.p0[0] && clip.p1[0] > 0 && obj->size[1] > clip.p0[1] &&
              clip.p1[1] > 0))
            return;
        clip.p0[0] = std::max(clip.p0[0], 0.0f);
        clip.p0[1] = std::max(clip.p0[1], 0.0f);
        clip.p1[0] = std::min(clip.p1[0], obj->size[0]);
        clip.p1[1] = std::min(clip.p1[1], obj->size[1]);

        const unsigned long entry = ++drawn;
        const Placement moved = outside.translated(obj->pos);
        glMatrixMode(GL_MODELVIEW);
        moved.load();
        setClipPlanes(clip);
        const Placement inside = moved.scaled(obj->scale);
        if (obj->scale[0] != 1.0f || obj->scale[1] != 1.0f) inside.load();
        const bool drawChildren = obj->display();

        if (drawChildren)
            stack.push_back(DrawFrame{obj, clip, inside, obj->children.rbegin(), entry});
        else
            finish(obj, clip, inside, entry);
    };

    enter(start, startClip, Placement{_vec<2, float>(1, 1), _vec<2, float>(0, 0)});
    while (!stack.empty()) {
        DrawFrame& f = stack.back();
        if (f.next == f.obj->children.rend()) {
            const DrawFrame done = f;
            stack.pop_back();
            finish(done.obj, done.clip, done.inside, done.drawnAtEntry);
            continue;
        }
        Object* child = (f.next++)->get();
        // Bottom-most first, so the front child ends on top. The root never stands below
        // itself in a sound tree; an addChild that hung it under its own descendant would
        // make this walk endless, so it is passed by.
        if (!child || child == top) continue;
        const _box<2, float> clip = f.clip;
        const Placement inside = f.inside;
        // f is not used past this point: entering may grow the stack.
        enter(child, clip, inside);
    }

    for (int i = 0; i < 4; ++i) glDisable(GL_CLIP_PLANE0 + i);
    menuCount = menuCount + visited;
}

// ---- the font ----

void MenuSystem::calcFontWidths() {
    if (fontTex.texture == 0) {
        for (auto& e : fontTex.edges) {
            e[0] = 0.0f;
            e[1] = 1.0f;
        }
        return;
    }
    GLenum pending = glGetError();
    if (pending != GL_NO_ERROR)
        con.print("glGetTexImage glGetError entering function is %d\n", static_cast<int>(pending));

    std::vector<unsigned char> pixels;
    try {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(fontTex.texture));
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        if (GLenum err = glGetError()) {
            Exception e;
            e << "glGetTexLevelParameteriv width raised gl error " << err;
            throw e;
        }
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        if (GLenum err = glGetError()) {
            Exception e;
            e << "glGetTexLevelParameteriv height raised gl error " << err;
            throw e;
        }
        const int cw = width / 16, ch = height / 16;
        // A texture smaller than the grid has no cells to measure: every glyph is a whole
        // cell, as without a font.
        if (cw <= 0 || ch <= 0) {
            glBindTexture(GL_TEXTURE_2D, 0);
            for (auto& e : fontTex.edges) {
                e[0] = 0.0f;
                e[1] = 1.0f;
            }
            return;
        }
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        {
            PixelStoreGuard store(1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        glBindTexture(GL_TEXTURE_2D, 0);

        for (int r = 0; r < 16; ++r) {
            for (int i = 0; i < 16; ++i) {
                const int g = 16 * r + i;
                if (g >= FontTexture::numGlyphs) continue;
                int left, right;
                if (g == 0) {
                    left = 0;
                    right = std::min(9, cw);
                } else {
                    // A pixel is lit when it has both colour and coverage: the console's
                    // font is white everywhere with its coverage in alpha, and a font drawn
                    // white on black gives the same edges.
                    int L = std::max(16, cw), R = -1;
                    for (int y = r * ch; y < r * ch + ch; ++y) {
                        const unsigned char* row =
                            pixels.data() + (static_cast<size_t>(y) * width + i * cw) * 4;
                        for (int x = 0; x < cw; ++x) {
                            if (row[x * 4] != 0 && row[x * 4 + 3] != 0) {
                                L = std::min(L, x);
                                R = std::max(R, x);
                            }
                        }
                    }
                    left = std::max(L - 1, 0);
                    right = std::min(R + 2, cw);
                }
                fontTex.edges[g][0] = static_cast<float>(left) / cw;
                fontTex.edges[g][1] = static_cast<float>(right) / cw;
            }
        }
    } catch (const Exception& e) {
        std::cout << "glGetTexImage: " << e << std::endl;
    } catch (const std::bad_alloc&) {
        // A texture too large to read back: the edges stay as they were.
        glBindTexture(GL_TEXTURE_2D, 0);
        std::cout << "glGetTexImage: no memory to read the font back" << std::endl;
    }
}
}  // namespace qiv
