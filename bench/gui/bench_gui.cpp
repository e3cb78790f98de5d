// Cost of the GUI's frame (its input pass and its drawing) for N labels with borders
// against a plain loop that draws the same picture with the fewest OpenGL calls that the
// per-widget clip planes allow: per label a matrix load, four clip planes, the fill quad,
// the text's quads and the border, with no tree, no collector and no Lua. Both run in the
// engine's window, in blocks that alternate within one run and each end with glFinish
// (the software renderer draws late); the two pictures are compared pixel for pixel
// first. The sizes take turns round by round. Each size is also timed with OpenGL's calls
// silenced (gl_silent.h), which leaves each side's own time, and its input pass alone over
// the unchanged labels. Last, the script module deletes the children of one parent, one
// after another. Needs a display: run it under scripts/with-xvfb.sh.
#include <SDL.h>
#include <GL/gl.h>
#include <unistd.h>

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../common/goal.h"
#include "../common/stats.h"
#include "../common/video.h"
#include "base/base.h"
#include "base/console.h"
#include "gc/gc.h"
#include "gl_silent.h"
#include "lua/luaholders.h"
#include "menu/luabindings.h"
#include "menu/sys.h"
#include "menu/text.h"
#include "osxsystem/system.h"
#include "system/display.h"
#include "system/mouse.h"

namespace {

using zb::median;
using zb::now;

const int width = 800, height = 600;
const float cell = 12.0f;  // pixels per GUI cell, as the control panel sets it
const int pairs = 16;      // of blocks per size, one of each side
const double blockSeconds = 0.1;

// What both sides draw for one label, in root cells.
struct Label {
    float x, y, w, h;
    unsigned int fill, font, border;
    std::string text;
};

void color(unsigned int c) {
    glColor4ub(static_cast<GLubyte>(c), static_cast<GLubyte>(c >> 8), static_cast<GLubyte>(c >> 16),
               static_cast<GLubyte>(c >> 24));
}

// The plain loop: the labels drawn bottom-most first, as the tree draws its children.
void referenceFrame(const std::vector<Label>& labels) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(qiv::fontTex.texture));
    glEnable(GL_TEXTURE_2D);
    bool textured = true;
    for (int i = 0; i < 4; ++i) glEnable(GL_CLIP_PLANE0 + i);
    // The root's box in its own cells.
    const float rootW = width / cell, rootH = height / cell;
    const float e = 0.001f;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        const Label& l = *it;
        const GLfloat m[16] = {cell, 0, 0, 0, 0,          cell,       0, 0,
                               0,    0, 1, 0, cell * l.x, cell * l.y, 0, 1};
        glLoadMatrixf(m);
        const float x0 = std::max(-l.x, 0.0f), y0 = std::max(-l.y, 0.0f);
        const float x1 = std::min(rootW - l.x, l.w), y1 = std::min(rootH - l.y, l.h);
        const GLdouble planes[4][4] = {{0, 1, 0, -y0}, {0, -1, 0, y1}, {1, 0, 0, -x0}, {-1, 0, 0, x1}};
        for (int p = 0; p < 4; ++p) glClipPlane(GL_CLIP_PLANE0 + p, planes[p]);

        if (textured) glDisable(GL_TEXTURE_2D);
        textured = false;
        color(l.fill);
        glBegin(GL_QUADS);
        glVertex2f(0, 0);
        glVertex2f(0, l.h);
        glVertex2f(l.w, l.h);
        glVertex2f(l.w, 0);
        glEnd();

        glEnable(GL_TEXTURE_2D);
        textured = true;
        color(l.font);
        glBegin(GL_QUADS);
        float x = 0.0f;
        for (unsigned char c : l.text) {
            const int g = (c - 32) % qiv::FontTexture::numGlyphs;
            const float left = qiv::fontTex.edges[g][0], right = qiv::fontTex.edges[g][1];
            const float col = static_cast<float>(c % 16), row = static_cast<float>(c / 16 - 2);
            const float corners[4][2] = {{left, 0}, {left, 1}, {right, 1}, {right, 0}};
            for (const auto& ab : corners) {
                glTexCoord2f((col + ab[0]) / 16.0f, (row + ab[1]) / 16.0f);
                glVertex2f(x + (ab[0] - left), ab[1]);
            }
            x += right - left;
        }
        glEnd();

        glDisable(GL_TEXTURE_2D);
        textured = false;
        color(l.border);
        glBegin(GL_LINE_LOOP);
        glVertex2f(e, e);
        glVertex2f(e, l.h - e);
        glVertex2f(l.w - e, l.h - e);
        glVertex2f(l.w - e, e);
        glEnd();
    }
    for (int i = 0; i < 4; ++i) glDisable(GL_CLIP_PLANE0 + i);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glLoadIdentity();
}

// The GUI's frame as the control panel runs it: the input pass, then the drawing.
void guiFrame() {
    qiv::menuSys->getInput();
    qiv::menuSys->display();
}

// A fresh root with n labels spread over the window, wholly inside it so none is culled.
std::vector<Label> buildGui(int n) {
    qiv::menuSys->init();
    qiv::Object* root = qiv::menuSys->getRoot();
    root->setScale(_vec<2, float>(cell, cell));
    const float rootW = width / cell, rootH = height / cell;
    unsigned int seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65536.0f;
    };
    std::vector<Label> labels;
    for (int i = 0; i < n; ++i) {
        std::string text = "Label" + std::to_string(i);
        qiv::Text* t = new qiv::Text(_vec<2, float>(0, 0), text.c_str());
        const _vec<2, float> size = t->getSize();
        const _vec<2, float> pos(next() * (rootW - size[0]), next() * (rootH - size[1]));
        t->setPos(pos);
        const unsigned int fill = 0xc0000000u | (static_cast<unsigned int>(next() * 0x7f) << 16) |
                                  (static_cast<unsigned int>(next() * 0x7f) << 8) | 0x20u;
        t->setBackgroundColor(fill);
        t->setBorderColor(0xff80e0ffu);
        t->setFontColor(0xffffffffu);
        root->addChild(t);
        labels.push_back(
            Label{pos[0], pos[1], size[0], size[1], fill, 0xffffffffu, 0xff80e0ffu, text});
    }
    // The previous tree goes now, not in a timed frame.
    qiv::menuSys->getInput();
    return labels;
}

std::vector<unsigned char> readBack() {
    std::vector<unsigned char> px(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Both pictures drawn over the same cleared window; the number of bytes that differ.
size_t comparePictures(const std::vector<Label>& labels) {
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    guiFrame();
    const std::vector<unsigned char> gui = readBack();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    referenceFrame(labels);
    const std::vector<unsigned char> ref = readBack();
    size_t differ = 0;
    for (size_t i = 0; i < gui.size(); ++i) differ += gui[i] != ref[i];
    return differ;
}

// Seconds per frame of a block; the block ends when OpenGL has drawn it all. Frames are
// drawn over the last one, not cleared: the clear would be the same on both sides.
template <class F>
double block(int frames, F&& frame) {
    const double start = now();
    for (int i = 0; i < frames; ++i) frame();
    glFinish();
    return (now() - start) / frames;
}

// Frames a block from an estimate after a warm-up, so that every block lasts about
// `seconds`.
template <class F>
int framesFor(double seconds, F&& frame) {
    block(3, frame);
    return std::max(2, static_cast<int>(seconds / block(3, frame) + 0.5));
}

// A GUI block and a plain-loop block, in turns that swap which side goes first.
template <class G, class R>
void pairOfBlocks(int i, int frames, G&& gui, R&& ref, double* a, double* b) {
    if (i % 2 == 0) {
        *a = block(frames, gui);
        *b = block(frames, ref);
    } else {
        *b = block(frames, ref);
        *a = block(frames, gui);
    }
}

// What one size gathers over the rounds: per round, the mean seconds a frame of each side
// drawn, of each side with OpenGL silenced, and of the input pass alone.
struct Size {
    int n = 0;
    int frames = 0, silentFrames = 0, inputFrames = 0;
    double area = 0;
    std::vector<double> gui, ref, ratio, silentGui, silentRef, silentRatio, input;
};

// One round of one size: a fresh tree of n labels, then its blocks.
void measureRound(Size* s, int round) {
    const int n = s->n;
    const std::vector<Label> labels = buildGui(n);
    auto gui = [] { guiFrame(); };
    auto ref = [&labels] { referenceFrame(labels); };
    auto input = [] { qiv::menuSys->getInput(); };
    if (round == 0) {
        const size_t differ = comparePictures(labels);
        if (differ) {
            fprintf(stderr,
                    "bench_gui: with %d labels the plain loop's picture differs from the "
                    "GUI's in %zu bytes\n",
                    n, differ);
            exit(1);
        }
        for (const Label& l : labels) s->area += l.w * l.h * cell * cell;
        s->frames = framesFor(blockSeconds, gui);
        s->inputFrames = framesFor(blockSeconds / 2, input);
        zb::glSilent = true;
        s->silentFrames = framesFor(blockSeconds / 2, gui);
        const unsigned long before = zb::glSilenced;
        guiFrame();
        const unsigned long afterGui = zb::glSilenced;
        referenceFrame(labels);
        const unsigned long afterRef = zb::glSilenced;
        zb::glSilent = false;
        if (afterGui == before || afterRef == afterGui) {
            fprintf(stderr,
                    "bench_gui: the entry points that silence OpenGL do not stand in front of "
                    "it (%lu calls of the GUI's frame silenced, %lu of the plain loop's)\n",
                    afterGui - before, afterRef - afterGui);
            exit(1);
        }
    } else {
        block(2, gui);
        block(2, ref);
    }
    double a = 0, b = 0, sumA = 0, sumB = 0;
    const int turns = 2;
    for (int i = 0; i < turns; ++i) {
        pairOfBlocks(i + round, s->frames, gui, ref, &a, &b);
        sumA += a;
        sumB += b;
        s->ratio.push_back(a / b);
    }
    s->gui.push_back(sumA / turns);
    s->ref.push_back(sumB / turns);

    double inputSum = 0;
    for (int i = 0; i < turns; ++i) inputSum += block(s->inputFrames, input);
    s->input.push_back(inputSum / turns);

    zb::glSilent = true;
    sumA = sumB = 0;
    for (int i = 0; i < turns; ++i) {
        pairOfBlocks(i + round, s->silentFrames, gui, ref, &a, &b);
        sumA += a;
        sumB += b;
        s->silentRatio.push_back(a / b);
    }
    zb::glSilent = false;
    s->silentGui.push_back(sumA / turns);
    s->silentRef.push_back(sumB / turns);
}

void printSize(const Size& s) {
    const double g = median(s.gui), r = median(s.ref), in = median(s.input);
    const double sg = median(s.silentGui), sr = median(s.silentRef);
    printf("gui: %d labels of %.0f pixels on average, the same picture on both sides\n", s.n,
           s.area / s.n);
    printf(
        "gui: %5d labels  GUI %8.1f us/frame (%5.2f us a label; input pass %6.1f us, %5.3f us a "
        "label)  plain loop %8.1f us/frame (%5.2f us a label)  ratio %.3f (lowest %.3f, highest "
        "%.3f; %zu blocks of %d frames a side)\n",
        s.n, g * 1e6, g * 1e6 / s.n, in * 1e6, in * 1e6 / s.n, r * 1e6, r * 1e6 / s.n,
        median(s.ratio), *std::min_element(s.ratio.begin(), s.ratio.end()),
        *std::max_element(s.ratio.begin(), s.ratio.end()), s.ratio.size(), s.frames);
    printf(
        "gui: %5d labels, OpenGL silenced: GUI %8.1f us/frame (%5.3f us a label)  plain loop "
        "%8.1f us/frame (%5.3f us a label)  ratio %.3f (lowest %.3f, highest %.3f)\n",
        s.n, sg * 1e6, sg * 1e6 / s.n, sr * 1e6, sr * 1e6 / s.n, median(s.silentRatio),
        *std::min_element(s.silentRatio.begin(), s.silentRatio.end()),
        *std::max_element(s.silentRatio.begin(), s.silentRatio.end()));
    fflush(stdout);
}

// Per round, the cost a label at the large size over at the small one, of the large
// size's value over the small one's.
std::vector<double> perRound(const Size& small, const Size& large,
                             const std::vector<double> Size::*v) {
    std::vector<double> out;
    const std::vector<double>& a = small.*v;
    const std::vector<double>& b = large.*v;
    for (size_t i = 0; i < a.size(); ++i) out.push_back((b[i] / large.n) / (a[i] / small.n));
    return out;
}

// ---- deleting widgets ----

// Makes n Text widgets under a fresh root through the script module, then deletes them
// one after another in the order they were made; the seconds a widget of the deletes
// alone. The widgets are freed afterwards, outside the timing. They are made from one
// constructor table: a table left behind by every call would lie as garbage between the
// widgets, spread them over twice the memory, and make the larger size time the reach of
// memory beyond the caches rather than the delete.
double deleteRound(lua_State* L, int n) {
    qiv::menuSys->init();
    qiv::menuSys->getInput();
    const char* make =
        "local n = ... local t = {} local c = {class = \"Text\"} "
        "for i = 1, n do t[i] = menu.new(c) end return t";
    const char* remove = "local t = ... for i = 1, #t do menu.delete(t[i]) end";
    if (luaL_loadstring(L, make) != 0) return -1;
    lua_pushinteger(L, n);
    if (lua_pcall(L, 1, 1, 0) != 0) return -1;
    if (luaL_loadstring(L, remove) != 0) return -1;
    lua_insert(L, -2);
    const double start = now();
    const int status = lua_pcall(L, 1, 0, 0);
    const double seconds = now() - start;
    if (status != 0) return -1;
    lua_gc(L, LUA_GCCOLLECT, 0);
    gc::sys->collect();
    return seconds / n;
}

}  // namespace

int main() {
    if (!zb::startVideo("bench_gui")) return 1;
    sysBindSingletons();
    sys.setInitPos(_vec<2, int>(0, 0));
    sys.setInitSize(_vec<2, int>(width, height));
    sys.init();
    base.init();
    if (!con.font.id) {
        fprintf(stderr, "bench_gui: the console font did not load\n");
        return 1;
    }
    disp.update();
    // The pointer over the window's middle, no button down: the input pass dispatches the
    // empty event to the labels under it.
    mouse.update();

    // What a frame of the GUI costs with no widget at all: the input pass and the drawing's
    // own setting up and restoring of OpenGL's state, which the plain loop does not do.
    buildGui(0);
    block(10, guiFrame);
    std::vector<double> empty;
    for (int i = 0; i < pairs; ++i) empty.push_back(block(20, guiFrame));
    printf("gui: a frame of the GUI with no labels %.1f us\n", median(empty) * 1e6);
    fflush(stdout);

    // The sizes interleaved: each round builds and times every size once, so that a
    // change of the machine's load over the run reaches all of them alike.
    const int rounds = 8;
    Size sizes[3];
    sizes[0].n = 100;
    sizes[1].n = 1000;
    sizes[2].n = 10000;
    for (int round = 0; round < rounds; ++round)
        for (Size& s : sizes) measureRound(&s, round);
    for (const Size& s : sizes) printSize(s);
    const Size& small = sizes[0];
    const Size& mid = sizes[1];
    const Size& large = sizes[2];
    const double growth = median(perRound(small, large, &Size::gui));
    const double refGrowth = median(perRound(small, large, &Size::ref));
    std::vector<double> growthOverRef;
    {
        const std::vector<double> g = perRound(small, large, &Size::gui);
        const std::vector<double> r = perRound(small, large, &Size::ref);
        for (size_t i = 0; i < g.size(); ++i) growthOverRef.push_back(g[i] / r[i]);
    }
    const double inputGrowth = median(perRound(small, large, &Size::input));
    printf(
        "gui: cost a label at %d over at %d: GUI %.3f, plain loop %.3f, the GUI's over the "
        "plain loop's %.3f (%d rounds, the sizes interleaved)\n",
        large.n, small.n, growth, refGrowth, median(growthOverRef), rounds);
    printf("gui: the input pass's cost a label at %d over at %d: %.3f\n", large.n, small.n,
           inputGrowth);

    // Deleting the children of one parent, the sizes alternating.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaopen_menu(L);
    lua_setglobal(L, "menu");
    const int deleteSizes[2] = {1000, 30000};
    std::vector<double> deleteCost[2], deleteGrowth;
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 2; ++k) {
            const double c = deleteRound(L, deleteSizes[k]);
            if (c < 0) {
                fprintf(stderr, "bench_gui: the deleting script failed: %s\n", lua_tostring(L, -1));
                return 1;
            }
            deleteCost[k].push_back(c);
        }
        deleteGrowth.push_back(deleteCost[1].back() / deleteCost[0].back());
    }
    luaHoldersDropState(L);
    lua_close(L);
    printf(
        "gui: deleting the children of one parent: %.3f us a widget at %d, %.3f us at %d "
        "(%zu rounds, the sizes alternating)\n",
        median(deleteCost[0]) * 1e6, deleteSizes[0], median(deleteCost[1]) * 1e6, deleteSizes[1],
        deleteGrowth.size());
    qiv::menuSys->shutdown();

    zb::goal("gui_over_plain_1000", median(mid.ratio), zb::Bound::atMost, 1.25);
    zb::goal("gui_label_growth_10000_over_100_over_plain", median(growthOverRef), zb::Bound::atMost,
             1.2);
    zb::goal("gui_input_label_cost_10000_over_100", inputGrowth, zb::Bound::atMost, 1.2);
    zb::goal("gui_own_over_plain_own_1000", median(mid.silentRatio), zb::Bound::atMost, 2.0);
    zb::goal("gui_delete_cost_30000_over_1000", median(deleteGrowth), zb::Bound::atMost, 1.5);
    base.shutdown();
    sys.shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
