// Cost of the GUI's frame (its input pass and its drawing) for N labels with borders
// against a plain loop that draws the same picture with the fewest OpenGL calls that the
// per-widget clip planes allow: per label a matrix load, four clip planes, the fill quad,
// the text's quads and the border, with no tree, no collector and no Lua. Both run in the
// engine's window, in blocks that alternate within one run and each end with glFinish
// (the software renderer draws late); the two pictures are compared pixel for pixel
// first. Needs a display: run it under scripts/with-xvfb.sh.
#include <SDL.h>
#include <GL/gl.h>
#include <unistd.h>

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
double inputSeconds = 0;
void guiFrame() {
    const double t = now();
    qiv::menuSys->getInput();
    inputSeconds += now() - t;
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

struct Result {
    int n;
    double gui, ref, ratio, input;
};

Result measure(int n) {
    const std::vector<Label> labels = buildGui(n);
    const size_t differ = comparePictures(labels);
    if (differ) {
        fprintf(stderr,
                "bench_gui: with %d labels the plain loop's picture differs from the GUI's "
                "in %zu bytes\n",
                n, differ);
        exit(1);
    }
    auto gui = [] { guiFrame(); };
    auto ref = [&labels] { referenceFrame(labels); };
    // Frames a block from an estimate after the renderer has warmed up, so that every
    // block lasts about blockSeconds.
    block(3, gui);
    block(3, ref);
    const int frames = std::max(2, static_cast<int>(blockSeconds / block(3, gui) + 0.5));
    std::vector<double> g, r, ratio;
    inputSeconds = 0;
    for (int i = 0; i < pairs; ++i) {
        double a, b;
        if (i % 2 == 0) {
            a = block(frames, gui);
            b = block(frames, ref);
        } else {
            b = block(frames, ref);
            a = block(frames, gui);
        }
        g.push_back(a);
        r.push_back(b);
        ratio.push_back(a / b);
    }
    double area = 0;
    for (const Label& l : labels) area += l.w * l.h * cell * cell;
    Result res{n, median(g), median(r), median(ratio), inputSeconds / (pairs * frames)};
    printf("gui: %d labels of %.0f pixels on average, the same picture on both sides\n", n, area / n);
    printf(
        "gui: %5d labels  GUI %8.1f us/frame (%5.2f us a label; input pass %6.1f us)  plain loop "
        "%8.1f us/frame (%5.2f us a label)  ratio %.3f (lowest %.3f, highest %.3f; %d blocks of %d "
        "frames a side)\n",
        n, res.gui * 1e6, res.gui * 1e6 / n, res.input * 1e6, res.ref * 1e6, res.ref * 1e6 / n,
        res.ratio, *std::min_element(ratio.begin(), ratio.end()),
        *std::max_element(ratio.begin(), ratio.end()), pairs, frames);
    fflush(stdout);
    return res;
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

    std::vector<Result> results;
    for (int n : {100, 1000, 10000}) results.push_back(measure(n));
    qiv::menuSys->shutdown();

    const Result& small = results[0];
    const Result& mid = results[1];
    const Result& large = results[2];
    const double growth = (large.gui / large.n) / (small.gui / small.n);
    const double refGrowth = (large.ref / large.n) / (small.ref / small.n);
    printf("gui: cost a label at %d over at %d: GUI %.3f, plain loop %.3f\n", large.n, small.n,
           growth, refGrowth);
    zb::goal("gui_over_plain_1000", mid.ratio, zb::Bound::atMost, 1.25);
    zb::goal("gui_label_cost_10000_over_100", growth, zb::Bound::atMost, 1.2);
    base.shutdown();
    sys.shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
