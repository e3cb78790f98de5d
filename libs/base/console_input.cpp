// The console's command line: start-up with the font search, the frame hooks, keys with
// history and shift, and the "Console" and "ConsoleFont" commands.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/cvar.h"
#include "base/texture.h"
#include "system/key.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/mouse.h"
#include "system/system.h"
#include "system/timer.h"

#ifndef numberof
#define numberof(a) (sizeof(a) / sizeof((a)[0]))
#endif

namespace {
// The folder of the file this code was loaded from: the plug-in zelvo.so, or libzelvo.so
// under a host program. Empty when it cannot be found.
std::string loadedFromFolder() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&loadedFromFolder), &info) || !info.dli_fname ||
        !*info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    std::string file = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// Loads the first candidate that loads: the working directory's font files, then those of
// an application bundle next to the executable. A plug-in or library installed under any
// prefix finds the font in the data folder of that prefix, through the relative paths from
// its install folder that the build computed; one in a build tree finds the copy the build
// put beside it. The folder fixed when the build was configured comes last. When nothing
// loads, the console says where it looked: grey blocks in place of text tell a user nothing.
bool loadFont(Texture& font) {
    std::vector<std::string> tried;
    auto attempt = [&](const std::string& path) {
        for (const std::string& t : tried)
            if (t == path) return false;
        tried.push_back(path);
        return font.load2D(path.c_str());
    };

    static const char* const local[] = {"font.png", "font.bmp", "consoledata/font.png",
                                        "consoledata/font.bmp"};
    for (const char* path : local)
        if (attempt(path)) return true;

    char exe[1025];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
    if (n > 0 && n <= 1024) {
        exe[n] = '\0';
        char* last = strrchr(exe, '/');
        if (last && last != exe) {
            *last = '\0';
            char* above = strrchr(exe, '/');
            if (above) {
                *above = '\0';
                if (attempt(std::string(exe) + "/Resources/consoledata/font.png")) return true;
                if (attempt(std::string(exe) + "/Resources/consoledata/font.bmp")) return true;
            }
        }
    }

    const std::string folder = loadedFromFolder();
    if (!folder.empty()) {
        static const char* const toData[] = {ZELVO_DATA_FROM_MODULE, ZELVO_DATA_FROM_LIBRARY,
                                             ZELVO_DATA_FROM_BUILT_MODULE,
                                             ZELVO_DATA_FROM_BUILT_LIBRARY};
        for (const char* rel : toData) {
            std::filesystem::path p = std::filesystem::path(folder) / rel / "consoledata/font.png";
            if (attempt(p.lexically_normal().string())) return true;
        }
    }

    if (attempt(ZELVO_DATADIR "/consoledata/font.png")) return true;

    std::string line = "console font not found; tried";
    for (size_t i = 0; i < tried.size(); ++i) line += (i ? ", " : " ") + tried[i];
    line += "\n";
    con.addString(line.c_str());
    return false;
}
}

void Console::init(int w, int h) {
    width = w;
    height = h;
    droptype = -1;
    droptime = 0.5;
    idledrop = 4;
    idleVisible = false;
    keyboardGrabbed = false;
    // One clone for the life of the process; a second start-up keeps it.
    if (!savedKeyboard) savedKeyboard = kbd.clone();
    history.clear();
    clearInput();
    historyPos = -1;
    mutex.init();
    if (loadFont(font)) glDisable(font.target);
    interpreter = &cvarInterpreter;
}

void Console::shutdown() { font.unload(); }

void Console::toggle() { visible = !visible; }

void Console::setIdleVisible(bool on) { idleVisible = on; }

void Console::clearInput() {
    memset(input, 0, sizeof input);
    inputLen = 0;
}

void Console::addToInput(char c) {
    if (c == '\b') {
        if (inputLen > 0) input[--inputLen] = '\0';
    } else if (inputLen <= inputSize - 2) {
        input[inputLen++] = c;
        input[inputLen] = '\0';
    }
}

void Console::preUpdate() {
    keyboardGrabbed = false;
    int n = kbd.getKeyDownQueueSize();
    for (int i = 0; i < n; ++i) keyDown(kbd.getKeyDownQueue(i));
    if (visible && savedKeyboard) {
        keyboardGrabbed = true;
        savedKeyboard->copy(kbd.getImp());
        kbd.reset();
    }
}

void Console::postUpdate() {
    if (keyboardGrabbed) kbd.getImp()->copy(savedKeyboard);
}

namespace {
void recall(Console& c, const std::string& entry) {
    size_t n = entry.size() < (size_t)Console::inputSize - 1 ? entry.size() : Console::inputSize - 1;
    memset(c.input, 0, sizeof c.input);
    memcpy(c.input, entry.data(), n);
    c.inputLen = (int)n;
}

bool shiftDown() {
    return kbd.getKeyState(Key::LSHIFT) != INPUT_UP || kbd.getKeyState(Key::RSHIFT) != INPUT_UP;
}
}

bool Console::keyDown(int key) {
    if (key == '`') {
        bool opening = !visible;
        visible = !visible;
        if (opening) {
            clearInput();
            int style = (droptype == -1 ? rand() : droptype) % 4;
            dropStyle = style < 0 ? style + 4 : style;
            dropStart = timer.getTime();
        }
        return true;
    }
    if (!visible) return false;
    if (key != Key::UP && key != Key::DOWN) historyPos = -1;

    switch (key) {
    case Key::RETURN: {
        if (history.size() < (size_t)historyMax) history.emplace_back();
        for (size_t i = history.size() - 1; i > 0; --i) history[i].swap(history[i - 1]);
        history[0] = input;
        print("]%s\n", input);
        // The interpreter may print, and so touch the console, while it runs the line.
        char line[inputSize];
        memcpy(line, input, sizeof line);
        if (interpreter) interpreter->exec(line);
        clearInput();
        return true;
    }
    case Key::SPACE: addToInput(' '); return true;
    case Key::BACKSPACE:
    case Key::DEL: addToInput('\b'); return true;
    case Key::UP: {
        int last = (int)history.size() - 1;
        historyPos = historyPos + 1 > last ? last : historyPos + 1;
        if (historyPos >= 0) recall(*this, history[historyPos]);
        return false;
    }
    case Key::DOWN:
        historyPos = historyPos - 1 < -1 ? -1 : historyPos - 1;
        if (historyPos >= 0) recall(*this, history[historyPos]);
        return false;
    default: break;
    }
    if (shiftDown()) {
        assert(key >= 0 && key < (int)numberof(Key::addShift));
        key = Key::addShift[key];
    }
    if (key >= 32 && key <= 127) {
        addToInput((char)key);
        return true;
    }
    return false;
}

// A width or height below 1 would leave the wrap of long lines without a row length, one
// above sizeMax cannot be drawn; the old value stays.
static void setDrawableSize(const char* value, int& size) {
    long v = strtol(value, nullptr, 10);
    if (v >= 1 && v <= Console::sizeMax) size = (int)v;
}

void Console::setInfo(int argc, char** argv) {
    if (argc > 2) {
        const char* key = argv[1];
        const char* value = argv[2];
        if (!strcasecmp(key, "width")) {
            setDrawableSize(value, width);
        } else if (!strcasecmp(key, "height")) {
            setDrawableSize(value, height);
        } else if (!strcasecmp(key, "droptime")) {
            droptime = atof(value);
        } else if (!strcasecmp(key, "droptype")) {
            droptype = atoi(value);
        } else if (!strcasecmp(key, "idlevis")) {
            idleVisible = atoi(value) != 0;
        } else if (!strcasecmp(key, "idledrop")) {
            idledrop = atoi(value);
        }
    }
    print("  Width:   %d\n", width);
    print("  Height:  %d\n", height);
    print("  DropTime:%f\n", droptime);
    print("  DropType:%d\n", droptype);
    print("  IdleVis: %s\n", idleVisible ? "true" : "false");
    print("  IdleDrop:%d\n", idledrop);
}

static void cfuncConSetInfo(int argc, char** argv) { con.setInfo(argc, argv); }

// Unlike start-up, leaves GL_TEXTURE_2D enabled after loading. A file that does not load
// leaves the old font, and says so: the console looks the same either way.
static void cfuncConsoleFont(int argc, char** argv) {
    if (argc > 1 && !con.font.load2D(argv[1])) {
        con.addString("ConsoleFont: couldnt load the image file ");
        con.addString(argv[1]);
        con.addString("; the console keeps its font\n");
    }
}

static CVar cv_console("Console", cfuncConSetInfo);
static CVar cv_consolefont("ConsoleFont", cfuncConsoleFont);
// Registered after the two above, in this order.
static CVarw cv_consoleLogging(0, 0, "log", CFunc_consoleLogging);
