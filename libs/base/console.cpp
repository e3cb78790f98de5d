// The console's text path: standard output, the log file and the scroll-back.
#include "base/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/cvar.h"

// The logger and its file name are defined first so that they outlive `con`.
std::string consoleFilename = "console.txt";
ConsoleLogger consoleLogger;
Console con;

// Text can arrive before `con` is constructed (a duplicate variable name found during
// static construction) or after it is destroyed; the object must not be touched then.
// The flag is constant-initialised, so it reads false until the constructor has run.
static bool conConstructed = false;

Console::Console()
    : historyPos(0),
      inputLen(0),
      history(),
      input(),
      text(),
      savedKeyboard(nullptr),
      keyboardGrabbed(false),
      interpreter(nullptr),
      mutex(false),
      font(),
      visible(false),
      idleVisible(false),
      width(0),
      height(0),
      idledrop(0),
      droptime(0),
      droptype(0),
      dropStyle(0),
      dropStart(0),
      dropProgress(0) {
    if (this == &con) conConstructed = true;
}

Console::~Console() {
    shutdown();
    if (this == &con) conConstructed = false;
}

void Console::setInterpreter(ConsoleInterpreter* i) { interpreter = i; }

void Console::addString(const char* s) {
    if (!s) return;
    if (this == &con && !conConstructed) {
        fputs(s, stdout);
        fflush(stdout);
        return;
    }
    // Before init the platform mutex is not initialised: locking it would be undefined,
    // and only the one thread of static construction writes then.
    if (mutex.isReady()) {
        MutexLock lock(&mutex);
        writeAll(s);
    } else {
        writeAll(s);
    }
}

void Console::writeAll(const char* s) {
    fputs(s, stdout);
    fflush(stdout);
    consoleLogger.addString(s);
    appendToScrollBack(s);
}

// When the new text does not fit, as many of the oldest characters as the new text is
// long are dropped (all of them when it is longer), wherever that cuts a line.
void Console::appendToScrollBack(const char* s) {
    size_t len = strlen(s);
    if (len == 0) return;
    const size_t cap = textSize - 1;
    size_t cur = strnlen(text, cap);
    if (len + cur > cap) {
        size_t drop = len < cur ? len : cur;
        memmove(text, text + drop, cur - drop);
        cur -= drop;
    }
    size_t add = len < cap - cur ? len : cap - cur;
    memcpy(text + cur, s, add);
    text[cur + add] = '\0';
}

void Console::print(const char* format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) buf[0] = '\0';
    addString(buf);
}

ConsoleLogger::~ConsoleLogger() { Enable(false); }

// The log as an appending stream, emptied first; null with the reason when the name is
// not a regular file or cannot be opened at once. A FIFO without a reader would block
// the open for ever, and one with a reader, or a device, would take the lines elsewhere.
static FILE* openLog(const char* name, const char** reason) {
    const int fd = open(name, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        *reason = strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *reason = "not a regular file";
        close(fd);
        return nullptr;
    }
    // Emptied, then appended to, so a crash keeps what was written.
    if (ftruncate(fd, 0) != 0) {
        *reason = strerror(errno);
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "a");
    if (!f) {
        *reason = strerror(errno);
        close(fd);
    }
    return f;
}

void ConsoleLogger::Enable(bool on) {
    if (on) {
        if (!file) {
            const char* reason = "";
            file = openLog(consoleFilename.c_str(), &reason);
            // Logging stays off; saying so is the only sign that it did not start.
            if (!file) {
                const std::string line =
                    "cannot open the log file " + consoleFilename + ": " + reason + "\n";
                con.addString(line.c_str());
            }
        }
        enabled = file != nullptr;
    } else {
        if (file) fclose(file);
        file = nullptr;
        enabled = false;
    }
}

void ConsoleLogger::addString(const char* s) {
    if (!file) return;
    fputs(s, file);
    fflush(file);
}

void CFunc_consoleLogging(int argc, char** argv) {
    if (argc > 1) {
        consoleFilename = argv[1];
        std::string line = "changing console filename to " + consoleFilename + "\n";
        con.addString(line.c_str());
    }
    consoleLogger.Enable(!consoleLogger.enabled);
}
