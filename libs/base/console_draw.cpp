// Drawing the console: the input line and the scroll-back over the window, with the four
// drop animations.
#include <GL/gl.h>
#include <cmath>
#include <cstring>

#include "base/console.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "system/system.h"
#include "system/timer.h"

namespace {
// Ends a scroll-back line: a control code other than TAB, or a code of 128 or more (those
// are never drawn from the scroll-back).
bool breaksLine(char ch) {
    unsigned char c = (unsigned char)ch;
    return (c < 32 && c != '\t') || c >= 128;
}
}

void Console::displayLine(char* s, int n) {
    const bool reveal = dropStyle == 3;
    const float hidden = (1.0f - dropProgress) * (float)width;
    auto cornerX = [&](float x) { return reveal && x < hidden ? 0.0f : x; };
    glBegin(GL_QUADS);
    for (int i = 0; i < n; ++i) {
        int c = (unsigned char)s[i];
        float col = (float)(c % 16), row = (float)(c / 16 - 2);
        float s0 = col / 16.0f, s1 = (col + 1.0f) / 16.0f;
        float t0 = row / 16.0f, t1 = (row + 1.0f) / 16.0f;
        float x0 = cornerX((float)i), x1 = cornerX((float)(i + 1));
        glTexCoord2f(s0, t0);
        glVertex2f(x0, 0.0f);
        glTexCoord2f(s1, t0);
        glVertex2f(x1, 0.0f);
        glTexCoord2f(s1, t1);
        glVertex2f(x1, 1.0f);
        glTexCoord2f(s0, t1);
        glVertex2f(x0, 1.0f);
    }
    glEnd();
}

namespace {
void drawRow(Console& c, char* s, int n, long long row) {
    glPushMatrix();
    glTranslatef(0.0f, (float)row, 0.0f);
    c.displayLine(s, n);
    glPopMatrix();
}

// The least y, in the console's rows, that the drop transform can bring onto the window:
// the scroll-back runs upward, so the first row wholly above it ends the drawing. Only
// the turning style reaches above row 0, while it is small: the window's corners taken back
// through the turn and the scale about the centre give the highest row it shows.
double topOnWindow(int style, float p, int width, int height) {
    if (style == 1) {
        // At no scale the console is a point, drawn the same with any number of rows.
        if (p <= 0.0f) return -HUGE_VAL;
        const double turn = (1000.0 - 1000.0 * (double)p) * M_PI / 180.0;
        const double cx = width * 0.5, cy = height * 0.5;
        return cy - (cx * fabs(sin(turn)) + cy * fabs(cos(turn))) / (double)p;
    }
    return 0.0;
}
}

void Console::display() {
    long long row;
    if (visible)
        row = height - 1;
    else if (idleVisible)
        row = idledrop;
    else
        return;
    if (width < 1 || height < 1 || width > sizeMax || height > sizeMax) return;

    // A drop time of zero or less means no animation, not a division by it.
    if (droptime <= 0.0) {
        dropProgress = 1.0f;
    } else {
        double p = (timer.getTime() - dropStart) / droptime;
        dropProgress = p < 0.0 ? 0.0f : p > 1.0 ? 1.0f : (float)p;
    }
    const float p = dropProgress;

    const _vec<2, int>& size = disp.getSize();
    glViewport(0, 0, size[0], size[1]);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, height, 0.0, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (dropStyle == 1) {
        float cx = width * 0.5f, cy = height * 0.5f;
        glTranslatef(cx, cy, 0.0f);
        glRotatef(1000.0f - 1000.0f * p, 0.0f, 0.0f, 1.0f);
        glScalef(p, p, 1.0f);
        glTranslatef(-cx, -cy, 0.0f);
    } else if (dropStyle == 2) {
        if (p < 0.5f)
            glScalef(0.2f, 2.0f * p, 1.0f);
        else
            glScalef((p - 0.5f) * 1.6f + 0.2f, 1.0f, 1.0f);
    }

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    GLint planes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    for (GLint i = 0; i < planes; ++i) glDisable(GL_CLIP_PLANE0 + i);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without a font the default texture (which has no image) is bound, so each glyph is a
    // plain quad in the draw colour whatever texture the frame left bound.
    glBindTexture(GL_TEXTURE_2D, font.id);
    glColor4f(1.0f, 1.0f, 1.0f, 0.75f);

    char line[inputSize + 1];
    line[0] = ']';
    memcpy(line + 1, input, (size_t)inputLen);
    drawRow(*this, line, inputLen + 1, row);

    // The scroll-back from its end upward; a line wider than the console takes several
    // rows, counted from its end, so the first row holds the remainder. Half a row of slack
    // covers rounding in the transform.
    const double top = topOnWindow(dropStyle, p, width, height) - 0.5;
    int i = (int)strnlen(text, textSize - 1);
    --row;
    while (i > 0 && (double)row + 1.0 > top) {
        while (i > 0 && breaksLine(text[i - 1])) --i;
        if (i == 0) break;
        int end = i;
        while (i > 0 && !breaksLine(text[i - 1])) --i;
        int len = end - i;
        int rows = (len + width - 1) / width;
        int first = len - (rows - 1) * width;
        for (int k = rows - 1; k >= 0 && (double)row + 1.0 > top; --k) {
            int start = k == 0 ? i : i + first + (k - 1) * width;
            int n = k == 0 ? first : width;
            drawRow(*this, text + start, n, row--);
        }
    }

    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
