// zelvo-winpixels WINDOW X Y W H [STEP]: writes the pixels of a rectangle of an X window's
// content, as the X server holds them (what was last presented), to standard output: raw
// R, G, B bytes, rows from the top, every STEP-th pixel of every STEP-th row (STEP 1 by
// default). Exit status 1 when the window cannot be read. Lua tests call it from inside a
// frame to look at what a script put on the screen, the console and the GUI included.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
int ignoreXError(Display*, XErrorEvent*) { return 0; }

int shiftOf(unsigned long mask) {
    int shift = 0;
    while (mask && !((mask >> shift) & 1)) ++shift;
    return shift;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: zelvo-winpixels WINDOW X Y W H [STEP]\n");
        return 2;
    }
    Window win = strtoul(argv[1], nullptr, 0);
    int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
    int step = argc > 6 ? atoi(argv[6]) : 1;
    if (w <= 0 || h <= 0 || step <= 0) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    XSetErrorHandler(ignoreXError);
    XImage* img = XGetImage(d, win, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!img) {
        XCloseDisplay(d);
        return 1;
    }
    const int rs = shiftOf(img->red_mask), gs = shiftOf(img->green_mask),
              bs = shiftOf(img->blue_mask);
    std::string out;
    for (int j = 0; j < h; j += step)
        for (int i = 0; i < w; i += step) {
            unsigned long p = XGetPixel(img, i, j);
            out += char((p & img->red_mask) >> rs);
            out += char((p & img->green_mask) >> gs);
            out += char((p & img->blue_mask) >> bs);
        }
    XDestroyImage(img);
    XCloseDisplay(d);
    return fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
