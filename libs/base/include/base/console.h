// The drop-down console: the system's reporting channel (standard output, log file,
// scroll-back) and an on-screen command line.
#pragma once
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "system/mutex.h"
#include "base/texture.h"

class PKeyboardHandler;

// Receives every line entered on the console.
class ConsoleInterpreter {
public:
    virtual ~ConsoleInterpreter() = default;
    virtual void exec(const char* line) = 0;
};

class Console {
public:
    Console();
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Text path: standard output, then the log, then the scroll-back.
    void addString(const char* s);
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void init(int width, int height);
    void shutdown();
    void setInterpreter(ConsoleInterpreter* i);

    // Frame hooks, around the application's part of the frame.
    void preUpdate();
    void postUpdate();
    bool keyDown(int key);
    void display();
    void displayLine(char* s, int n);
    void setInfo(int argc, char** argv);

    void toggle();
    void setIdleVisible(bool on);
    void clearInput();
    void addToInput(char c);

    enum { textSize = 8192, inputSize = 256, historyMax = 32 };
    // The widest and tallest console that can be drawn: rows and columns are placed at float
    // coordinates, which hold every whole number up to 2^24.
    enum { sizeMax = 1 << 24 };

    int historyPos;
    int inputLen;
    std::vector<std::string> history;
    char input[inputSize];
    char text[textSize];
    PKeyboardHandler* savedKeyboard;
    bool keyboardGrabbed;
    ConsoleInterpreter* interpreter;
    Mutex mutex;
    Texture font;
    bool visible;
    bool idleVisible;
    int width;
    int height;
    int idledrop;
    double droptime;
    int droptype;
    int dropStyle;
    double dropStart;
    float dropProgress;

private:
    void writeAll(const char* s);
    void appendToScrollBack(const char* s);
};

// Writes the value as a standard output stream would and adds the text to the console.
template <class T>
Console& operator<<(Console& c, const T& v) {
    std::ostringstream os;
    os << v;
    c.addString(os.str().c_str());
    return c;
}

// Copies the console's text into the log file while logging is on.
class ConsoleLogger {
public:
    constexpr ConsoleLogger() : enabled(false), file(nullptr) {}
    ~ConsoleLogger();
    ConsoleLogger(const ConsoleLogger&) = delete;
    ConsoleLogger& operator=(const ConsoleLogger&) = delete;

    void Enable(bool on);
    void addString(const char* s);

    bool enabled;
    FILE* file;
};

extern Console con;
extern ConsoleLogger consoleLogger;
extern std::string consoleFilename;

// The "log" command: with an argument renames the log file, then toggles logging.
void CFunc_consoleLogging(int argc, char** argv);
