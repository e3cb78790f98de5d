// The menu system: its life cycle, the root, the drawing of the tree with clipping, and the
// glyph widths of the GUI font measured from the console's font texture.
#include "menu/sys.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <new>
#include <vector>

#include "base/console.h"
#include "base/texture.h"
#include "base/texture_pixelstore.h"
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

// Each plane keeps the points where a*x + b*y + d >= 0: a box starting at y = 2 gives (0, 1, 0,
// -2), which keeps y >= 2. OpenGL transforms a plane by the modelview matrix current at the call,
// so the matrix must be in place first.
void setClipPlanes(const _box<2, float>& box) {
    const GLdouble planes[4][4] = {{0, 1, 0, -box.p0[1]},
                                   {0, -1, 0, box.p1[1]},
                                   {1, 0, 0, -box.p0[0]},
                                   {-1, 0, 0, box.p1[0]}};
    for (int i = 0; i < 4; ++i) {
        glClipPlane(GL_CLIP_PLANE0 + i, planes[i]);
        glEnable(GL_CLIP_PLANE0 + i);
    }
}

void disableClipPlanes() {
    for (int i = 0; i < 4; ++i) glDisable(GL_CLIP_PLANE0 + i);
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

void MenuSystem::display() {
    // Done before drawing so that a resized window takes effect in the same frame.
    if (MenuRoot* r = root.get()) r->refreshSize();
    _vec<2, float> w = windowSize();

    // Covers the attribute groups but not the contents of the matrix stacks, so projection and
    // modelview are pushed separately below.
    glPushAttrib(0xfffff);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is the window height and top is 0, so one unit is one pixel and y runs down. This
    // flip reverses the winding of polygons, one reason to keep face culling off here.
    glOrtho(0, w[0], w[1], 0, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // Counts down so that unit 0 comes last; only that unit is left with texturing on, whatever
    // the scene had enabled.
    for (int u = textureSystem.maxTextureUnits - 1; u >= 0; --u) {
        glActiveTexture(GL_TEXTURE0 + u);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);

    if (MenuRoot* r = root.get()) {
        glEnable(GL_BLEND);
        menuCount = 0;
        doDisplay(r, _box<2, float>(0, 0, w[0], w[1]));
        glDisable(GL_BLEND);
    }

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

// Moves clip from the parent's origin to the object's, gives up if nothing overlaps, and cuts the
// rest to the object's size before recursing. For x, a clip of 0 to 100 and an object at 90 with
// width 20 give -90 to 10, then 0 to 10.
void MenuSystem::doDisplay(Object* obj, _box<2, float> clip) {
    menuCount = menuCount + 1;
    clip.p0 -= obj->pos;
    clip.p1 -= obj->pos;
    // Returning here culls the whole subtree, and neither display() nor postDisplay() is called.
    // No matrix or clip state has been changed yet.
    if (!(obj->size[0] > clip.p0[0] && clip.p1[0] > 0 && obj->size[1] > clip.p0[1] &&
          clip.p1[1] > 0))
        return;
    clip.p0[0] = std::max(clip.p0[0], 0.0f);
    clip.p0[1] = std::max(clip.p0[1], 0.0f);
    clip.p1[0] = std::min(clip.p1[0], obj->size[0]);
    clip.p1[1] = std::min(clip.p1[1], obj->size[1]);

    // The matrix is kept here rather than on OpenGL's modelview stack, whose depth (32 on
    // common drivers) a deeper tree would overflow.
    GLfloat saved[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, saved);
    glTranslatef(obj->pos[0], obj->pos[1], 0);
    // Set after the translation, because clip is now relative to the object's own corner.
    setClipPlanes(clip);
    glScalef(obj->scale[0], obj->scale[1], 1);
    // A false result skips the children only; postDisplay() still runs.
    bool drawChildren = obj->display();
    disableClipPlanes();

    if (drawChildren) {
        // Bottom-most first, so the front child ends on top. The root never stands below
        // itself in a sound tree; an addChild that hung it under its own descendant would
        // make this walk endless, so it is passed by.
        Object* top = root.get();
        for (auto it = obj->children.rbegin(); it != obj->children.rend(); ++it) {
            Object* child = it->get();
            if (child && child != top) doDisplay(child, clip);
        }
    }

    // The children used and disabled the same four planes, so they are set again for
    // postDisplay().
    setClipPlanes(clip);
    obj->postDisplay();
    disableClipPlanes();
    // glLoadMatrixf acts on the current matrix mode, which a widget's drawing may have changed.
    // Restoring the matrix gives the next sibling the same starting point.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(saved);
}

// ---- the font ----

void MenuSystem::calcFontWidths() {
    // Without a texture there is nothing to measure, so each glyph takes its full cell.
    if (fontTex.texture == 0) {
        for (auto& e : fontTex.edges) {
            e[0] = 0.0f;
            e[1] = 1.0f;
        }
        return;
    }
    // Takes an earlier error off first, so that the checks below do not report it as their own.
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
        // A texture smaller than the grid has no cells to measure: keep the edges.
        if (cw <= 0 || ch <= 0) {
            glBindTexture(GL_TEXTURE_2D, 0);
            return;
        }
        // Four bytes per pixel, matching the GL_RGBA and GL_UNSIGNED_BYTE read below.
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        {
            PixelStoreGuard store(1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        glBindTexture(GL_TEXTURE_2D, 0);

        for (int r = 0; r < 16; ++r) {
            for (int i = 0; i < 16; ++i) {
                const int g = 16 * r + i;
                // The grid has 256 cells but edges holds only 192 glyphs, so the last four rows
                // are passed over.
                if (g >= FontTexture::numGlyphs) continue;
                int left, right;
                // Glyph 0 is the blank, which has no ink to measure. It gets a fixed 9 pixels, or
                // the whole cell if that is narrower.
                if (g == 0) {
                    left = 0;
                    right = std::min(9, cw);
                } else {
                    int L = 16, R = -1;
                    for (int y = r * ch; y < r * ch + ch; ++y) {
                        // Start of line y within cell column i: with width 256, cw 16, y = 16 and
                        // i = 2 the offset is (4096 + 32) * 4 = 16512 bytes.
                        const unsigned char* row =
                            pixels.data() + (static_cast<size_t>(y) * width + i * cw) * 4;
                        for (int x = 0; x < cw; ++x) {
                            // Only the red byte decides whether a pixel counts as ink.
                            if (row[x * 4] != 0) {
                                L = std::min(L, x);
                                R = std::max(R, x);
                            }
                        }
                    }
                    // Leaves one pixel of margin on both sides, kept inside the cell; right is
                    // exclusive, hence the + 2. Ink from 3 to 10 in a 16 pixel cell gives 2 and
                    // 12, stored as 0.125 and 0.75.
                    left = std::max(L - 1, 0);
                    right = std::min(R + 2, cw);
                }
                fontTex.edges[g][0] = static_cast<float>(left) / cw;
                fontTex.edges[g][1] = static_cast<float>(right) / cw;
            }
        }
    } catch (const Exception& e) {
        // The error ends here, so init() still goes on to make the root. Both throws come before
        // the first write to edges, which therefore keep their earlier values.
        std::cout << "glGetTexImage: " << e << std::endl;
    } catch (const std::bad_alloc&) {
        // A texture too large to read back: the edges stay as they were.
        glBindTexture(GL_TEXTURE_2D, 0);
        std::cout << "glGetTexImage: no memory to read the font back" << std::endl;
    }
}
}  // namespace qiv
