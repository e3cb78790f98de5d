// The console-variable registry: registration, line splitting and running, and the
// commands "listcmds" and "echo".
#include "base/cvar.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "math/int32.h"
#include "math/throwable.h"

// Keeps a registry of named console commands and variables and runs text lines against it. Each
// CVar adds itself in its constructor, so static objects anywhere in the program become commands
// without further calls. A line passes from CVarInterpreter::exec to CVarSys, which splits it into
// words, looks up the first word and calls execArgs on the match with the words as argc and argv.
// Plain commands just run their callback; the variable kinds also store values and print them
// back. Code that uses the instance from outside CVarSys calls validate() first.
Singleton<CVarSys> cvarSys;
CVarInterpreter cvarInterpreter;

// ---- helpers ----

// Integers typed on a command line follow the system's signed 32-bit rule: the leading
// integer of the text ("1e3" reads 1), and a value outside the range gives INT32_MIN,
// where atoi would be undefined.
static int int32FromText(const char* s) {
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // spoil a good number. Text without a leading number reads as 0; "4294967296" fits a long long
    // but not the 32-bit range, so it gives INT32_MIN.
    errno = 0;
    long long v = strtoll(s, nullptr, 10);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return INT32_MIN;
    return static_cast<int>(v);
}

static void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats twice: the first vsnprintf only measures, the second writes. The measuring pass uses up
// ap, hence the copy taken before it. The count n leaves out the terminator, so the buffer has n +
// 1 bytes and only n are appended. An error or an empty result leaves out unchanged.
static void appendf(std::string& out, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list ap2;
    va_copy(ap2, ap);
    int n = vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        vsnprintf(buf.data(), buf.size(), format, ap2);
        out.append(buf.data(), static_cast<size_t>(n));
    }
    va_end(ap2);
}

// ---- CVar ----

CVar::CVar(const char* name_, CVarCallback callback_) : name(name_), callback(callback_) {
    cvarSys.validate();
    cvarSys.instance->addNew(this);
}

void CVar::execArgs(int argc, char** argv) {
    if (callback) callback(argc, argv);
}

// The order matters: the callback already sees the new value, and the echo shows whatever the
// callback left behind. With the name alone nothing is stored, but the callback still runs and the
// value is printed.
void CVarPrim::execArgs(int argc, char** argv) {
    if (argc > 1) setValue(argc, argv);
    if (callback) callback(argc, argv);
    echoData();
}

void CVarPrim::setValue(int, char**) {}
void CVarPrim::echoData() {}

// ---- CVarw ----

CVarw::CVarw(bool* d, int n, const char* nm, CVarCallback cb)
    : CVarPrim(nm, cb), data(d), type(typeBool), count(n) {}
CVarw::CVarw(int* d, int n, const char* nm, CVarCallback cb)
    : CVarPrim(nm, cb), data(d), type(typeInt), count(n) {}
CVarw::CVarw(float* d, int n, const char* nm, CVarCallback cb)
    : CVarPrim(nm, cb), data(d), type(typeFloat), count(n) {}
CVarw::CVarw(double* d, int n, const char* nm, CVarCallback cb)
    : CVarPrim(nm, cb), data(d), type(typeDouble), count(n) {}
// Vectors and quaternions are their elements and nothing else.
CVarw::CVarw(_vec<3, float>* d, const char* nm, CVarCallback cb)
    : CVarPrim(nm, cb), data(d), type(typeFloat), count(3) {}
CVarw::CVarw(_vec<4, float>* d, const char* nm, CVarCallback cb)
    : CVarPrim(nm, cb), data(d), type(typeFloat), count(4) {}
CVarw::CVarw(_quat<float>* d, const char* nm, CVarCallback cb)
    : CVarPrim(nm, cb), data(d), type(typeFloat), count(4) {}
// A literal 0 as first argument selects this overload, since int matches exactly while the pointer
// overloads need a conversion. Such an entry is a pure command: setValue stops at the null data
// and echoData at typeNone.
CVarw::CVarw(int, int n, const char* nm, CVarCallback cb)
    : CVarPrim(nm, cb), data(nullptr), type(typeNone), count(n) {}

void CVarw::setValue(int argc, char** argv) {
    if (!data) return;
    // Fewer words than elements set only the leading ones: with count 3, "name 1 2" changes
    // elements 0 and 1 and keeps element 2. Surplus words are ignored.
    for (int i = 0; i < count && i + 1 < argc; ++i) {
        const char* a = argv[i + 1];
        switch (type) {
        case typeBool:
            // "TRUE" and "1" give true; "yes" has no leading number, reads as 0 and gives false.
            static_cast<bool*>(data)[i] = strcasecmp(a, "true") == 0 || int32FromText(a) != 0;
            break;
        case typeInt: static_cast<int*>(data)[i] = int32FromText(a); break;
        case typeFloat: static_cast<float*>(data)[i] = static_cast<float>(atof(a)); break;
        case typeDouble: static_cast<double*>(data)[i] = atof(a); break;
        default: break;
        }
    }
}

void CVarw::echoData() {
    if (type == typeNone) return;
    std::string out;
    appendf(out, "%s :=", name);
    for (int i = 0; i < count; ++i) {
        switch (type) {
        case typeBool: out += static_cast<bool*>(data)[i] ? " true" : " false"; break;
        case typeInt: appendf(out, " %d", static_cast<int*>(data)[i]); break;
        case typeFloat:
            appendf(out, " %f", static_cast<double>(static_cast<float*>(data)[i]));
            break;
        case typeDouble: appendf(out, " %f", static_cast<double*>(data)[i]); break;
        default: break;
        }
    }
    out += "\n";
    con.addString(out.c_str());
}

// ---- _cvar ----

template <>
void _cvar<int>::setValue(int argc, char** argv) {
    // Goes through floating point, so "1e3" arrives as 1000.0, whereas an int element of CVarw
    // reads 1 from the same text.
    if (argc > 1) value = int32FromDouble(atof(argv[1]));
}

template <>
void _cvar<int>::echoData() {
    con.print("%s := %d\n", name, value);
}

template <>
void _cvar<float>::setValue(int argc, char** argv) {
    if (argc > 1) value = static_cast<float>(atof(argv[1]));
}

template <>
void _cvar<float>::echoData() {
    std::string out;
    appendf(out, "%s := %f\n", name, static_cast<double>(value));
    con.addString(out.c_str());
}

// ---- CVarSys ----

void CVarSys::addNew(CVar* v) {
    // The first variable to take a name keeps it; a later one is reported and stays out of the
    // registry, so no line can reach it.
    if (matchString(v->name)) {
        con.print("cvarAddNew: found two cvars with name %s\n", v->name);
        return;
    }
    registry.push_back(v);
}

// A linear search with exact case: "Echo" does not find "echo".
CVar* CVarSys::matchString(const char* name) {
    if (!name) return nullptr;
    for (CVar* v : registry)
        if (v->name && strcmp(v->name, name) == 0) return v;
    return nullptr;
}

// Words are cut at blanks outside double quotes; quotes stay in their word and do not
// count toward the word length limit. Every blank ends a word, so two blanks in a row
// give an empty word. At most maxWords words are kept.
void CVarSys::parseArgs(const char* line, std::list<std::string>& args) {
    args.clear();
    if (!line) line = "";
    std::string word;
    int counted = 0;
    bool quoted = false;
    auto emit = [&]() {
        args.push_back(word);
        word.clear();
        counted = 0;
        // True tells the caller that the list is full and the rest of the line is to be dropped.
        return args.size() >= static_cast<size_t>(maxWords);
    };
    for (const char* p = line;; ++p) {
        char c = *p;
        if (c == '\0') {
            emit();
            return;
        }
        if (c == ' ' && !quoted) {
            if (emit()) return;
            continue;
        }
        word += c;
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        // A word that reaches the limit is cut there and the next character starts a new one. The
        // quoted state carries over the cut, so blanks after it are still kept inside an open
        // quote.
        if (++counted == maxWordLength) {
            if (emit()) return;
        }
    }
}

void CVarSys::executeArgs(const std::list<std::string>& args) {
    if (args.empty()) return;
    // Callbacks take writable C strings: give them copies that live for the call.
    std::vector<std::vector<char>> store;
    store.reserve(args.size());
    std::vector<char*> argv;
    for (const std::string& a : args) {
        store.emplace_back(a.begin(), a.end());
        store.back().push_back('\0');
        // The pointer leads into the inner vector's own buffer, so store has to outlive the call
        // below. A callback may write within its words without changing args.
        argv.push_back(store.back().data());
    }
    // The closing null is not counted in argc, as with the arguments of main.
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());

    CVar* v = matchString(argv[0]);
    if (!v) {
        std::string line = "unknown cvar \"" + args.front() + "\"\n";
        con.addString(line.c_str());
        return;
    }
    // Nothing thrown by a command may reach the console's key handling or a Lua frame.
    try {
        v->execArgs(argc, argv.data());
    } catch (const Throwable& t) {
        std::string text = t.text();
        std::string line = std::string("command \"") + v->name + "\" failed";
        if (!text.empty()) line += ": " + text;
        line += "\n";
        con.addString(line.c_str());
    } catch (...) {
        std::string line = std::string("command \"") + v->name + "\" failed\n";
        con.addString(line.c_str());
    }
}

void CVarSys::exec(const char* line) {
    std::list<std::string> args;
    parseArgs(line, args);
    executeArgs(args);
}

void CVarSys::init() {}

// Drops the pointers only; the variables belong to whoever defined them. From then on their names
// are unknown.
void CVarSys::shutdown() { registry.clear(); }

void CVarInterpreter::exec(const char* line) {
    cvarSys.validate();
    cvarSys.instance->exec(line);
}

// ---- listcmds and echo ----

// A run of '*' matches any text; each segment between stars is searched for after the
// previous one's occurrence, and the last segment need not end the name.
bool cvarNameMatches(const char* p, const char* n) {
    while (*p && *p != '*') {
        if (*n == '\0' || *n != *p) return false;
        ++p;
        ++n;
    }
    if (*p == '\0') return *n == '\0';
    for (;;) {
        while (*p == '*') ++p;
        // A pattern that ends in a star accepts whatever is left of the name, even nothing.
        if (*p == '\0') return true;
        const char* end = strchr(p, '*');
        size_t segLen = end ? static_cast<size_t>(end - p) : strlen(p);
        const char* found = nullptr;
        for (const char* s = n; *s; ++s) {
            if (strncmp(s, p, segLen) == 0) {
                found = s;
                break;
            }
        }
        if (!found) return false;
        if (!end) return true;
        n = found + segLen;
        p = end;
    }
}

void CFunc_ListCmds(int argc, char** argv) {
    const char* pattern = argc > 1 ? argv[1] : "";
    cvarSys.validate();
    for (CVar* v : cvarSys.instance->registry) {
        if (*pattern == '\0' || cvarNameMatches(pattern, v->name)) {
            std::string line = std::string(v->name) + "\n";
            con.addString(line.c_str());
        }
    }
}

void CFunc_echo(int argc, char** argv) {
    std::string line;
    // Starts at 1 to skip the command's own name. Empty words still add their blank, so a double
    // blank in the typed line comes out as a double blank.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    line += "\n";
    con.addString(line.c_str());
}

static CVar cv_listcmds("listcmds", CFunc_ListCmds);
static CVar cv_echo("echo", CFunc_echo);
