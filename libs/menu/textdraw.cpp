// The GUI's rectangles and its text layout with the console font.
#include <GL/gl.h>

#include <string>

#include "menu/sys.h"

namespace qiv {

FontTexture fontTex;

namespace {
// What the helpers know of the OpenGL state between menuBeginDrawState and
// menuEndDrawState; outside, `tracking` is false and nothing is known.
struct DrawState {
    bool tracking = false;
    bool texturing = true;
    float lineWidth = 1.0f;
    bool lineWidthKnown = false;
};
DrawState drawState;

bool invisible(unsigned int color) { return (color >> 24) == 0; }

// Each cast keeps the low eight bits of the shifted value, so 0xff0000ff becomes opaque red.
void setColor(unsigned int color) {
    glColor4ub(static_cast<GLubyte>(color), static_cast<GLubyte>(color >> 8),
               static_cast<GLubyte>(color >> 16), static_cast<GLubyte>(color >> 24));
}

// Bytes below 32 take the blank's glyph; the 224 to 255 range shares edges with 32 to 63.
int glyphOf(unsigned char c) { return (c - 32) % FontTexture::numGlyphs; }

// Edges are fractions of a glyph cell: a glyph from 0.25 to 0.75 at font width 2 advances by 1.
float advance(unsigned char c, const _vec<2, float>& fontSize) {
    int g = glyphOf(c);
    return (fontTex.edges[g][1] - fontTex.edges[g][0]) * fontSize[0];
}

// Width of the run of bytes above 32 that starts at s.
float wordWidth(const unsigned char* s, const _vec<2, float>& fontSize) {
    float w = 0.0f;
    for (; *s > 32; ++s) w += advance(*s, fontSize);
    return w;
}
}  // namespace

void menuSetTexturing(bool on) {
    if (drawState.tracking && drawState.texturing == on) return;
    if (on)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    drawState.texturing = on;
}

void menuSetLineWidth(float width) {
    if (drawState.tracking && drawState.lineWidthKnown && drawState.lineWidth == width) return;
    glLineWidth(width);
    drawState.lineWidth = width;
    drawState.lineWidthKnown = true;
}

void menuBeginDrawState() {
    drawState.tracking = true;
    drawState.texturing = true;
    drawState.lineWidthKnown = false;
}

void menuEndDrawState() { drawState = DrawState(); }

void menuDisplayRect(const _vec<2, float>& pos, const _vec<2, float>& size, unsigned int color,
                     int textureID) {
    menuDisplayRectTexCoord(pos, size, _vec<2, float>(0, 0), _vec<2, float>(1, 1), color, textureID);
}

void menuDisplayRectTexCoord(const _vec<2, float>& pos, const _vec<2, float>& size,
                             const _vec<2, float>& tc0, const _vec<2, float>& tc1,
                             unsigned int color, int textureID) {
    if (invisible(color)) return;
    setColor(color);
    float x = pos[0], y = pos[1], w = size[0], h = size[1];
    if (!textureID) {
        // Without texturing the texture coordinates would change nothing drawn.
        menuSetTexturing(false);
        glBegin(GL_QUADS);
        glVertex2f(x, y);
        glVertex2f(x, y + h);
        glVertex2f(x + w, y + h);
        glVertex2f(x + w, y);
        glEnd();
        if (!drawState.tracking) glEnable(GL_TEXTURE_2D);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureID));
    if (drawState.tracking) menuSetTexturing(true);
    glBegin(GL_QUADS);
    glTexCoord2f(tc0[0], tc0[1]);
    glVertex2f(x, y);
    glTexCoord2f(tc0[0], tc1[1]);
    glVertex2f(x, y + h);
    glTexCoord2f(tc1[0], tc1[1]);
    glVertex2f(x + w, y + h);
    glTexCoord2f(tc1[0], tc0[1]);
    glVertex2f(x + w, y);
    glEnd();
}

void menuDisplayRectBorder(const _vec<2, float>& pos, const _vec<2, float>& size,
                           unsigned int color, float width) {
    if (invisible(color)) return;
    // Inset a little so that the lines fall inside the clip planes at the box's edges.
    const float e = 0.001f;
    float x = pos[0], y = pos[1], w = size[0], h = size[1];
    menuSetLineWidth(width);
    menuSetTexturing(false);
    setColor(color);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x + e, y + e);
    glVertex2f(x + e, y + h - e);
    glVertex2f(x + w - e, y + h - e);
    glVertex2f(x + w - e, y + e);
    glEnd();
    if (drawState.tracking) return;
    glEnable(GL_TEXTURE_2D);
    glLineWidth(1.0f);
}

_vec<2, float> doMenuDisplayText(const _vec<2, float>& pos, const _vec<2, float>& bounds,
                                 const char* text, unsigned int color,
                                 const _vec<2, float>& fontSize, bool draw) {
    float x = 0.0f, y = 0.0f, width = 0.0f;
    // Copied once: read through the references, each would be loaded again after every
    // OpenGL call, which may write anywhere for all the compiler knows.
    const float px = pos[0], py = pos[1], fw = fontSize[0], fh = fontSize[1];
    const float bw = bounds[0], bh = bounds[1];
    if (draw) {
        setColor(color);
        if (invisible(color)) return _vec<2, float>(0, 0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(fontTex.texture));
        if (drawState.tracking) menuSetTexturing(true);
        glBegin(GL_QUADS);
    }
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*s) {
        unsigned char c = *s;
        bool lineBreak = false;
        if (c == 13) {
            lineBreak = true;
            if (s[1] == 10) ++s;
        } else if (c == 10) {
            lineBreak = true;
        } else if (c <= 32 && s[1] > 32) {
            // The 1.0 is in the caller's units: a margin, not a fraction of a glyph.
            lineBreak = wordWidth(s + 1, fontSize) + x + 1.0f >= bw;
        }
        ++s;
        if (lineBreak) {
            y += fh;
            if (y >= bh) break;
            x = 0.0f;
            continue;
        }
        if (c < 32) c = 32;
        int g = glyphOf(c);
        float l = fontTex.edges[g][0], r = fontTex.edges[g][1];
        float adv = (r - l) * fw;
        if (x + adv > width) width = x + adv;
        if (draw) {
            // The glyph's cell, corners from the top left round to the top right.
            const float col = static_cast<float>(c % 16), row = static_cast<float>(c / 16 - 2);
            const float u0 = (col + l) / 16.0f, u1 = (col + r) / 16.0f;
            const float v0 = row / 16.0f, v1 = (row + 1.0f) / 16.0f;
            // The near corners add 0 times the size, as the far ones add the glyph's: with
            // a size that is not finite the whole quad is NaN, never one stretched out.
            const float nearX = 0.0f * fw, nearY = 0.0f * fh;
            const float x0 = (px + x) + nearX, x1 = (px + x) + adv;
            const float y0 = (py + y) + nearY, y1 = (py + y) + fh;
            glTexCoord2f(u0, v0);
            glVertex2f(x0, y0);
            glTexCoord2f(u0, v1);
            glVertex2f(x0, y1);
            glTexCoord2f(u1, v1);
            glVertex2f(x1, y1);
            glTexCoord2f(u1, v0);
            glVertex2f(x1, y0);
        }
        x += adv;
    }
    if (draw) glEnd();
    return _vec<2, float>(width, y + fh);
}

_vec<2, float> menuDisplayText(const _vec<2, float>& pos, const _vec<2, float>& bounds,
                               const char* text, unsigned int color, const _vec<2, float>& fontSize) {
    return doMenuDisplayText(pos, bounds, text, color, fontSize, true);
}

// The appended blank gives an empty text the width of a blank, and widens the result if the last
// line is the longest. It cannot cause a wrap, since no word follows it.
_vec<2, float> menuTextSize(const char* text, const _vec<2, float>& bounds,
                            const _vec<2, float>& fontSize) {
    std::string padded(text ? text : "");
    padded += ' ';
    return doMenuDisplayText(_vec<2, float>(0, 0), bounds, padded.c_str(), 0, fontSize, false);
}
}  // namespace qiv
