// Console variables and commands: line splitting, running, values, echoes and listing.
#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/cvar.h"
#include "math/throwable.h"
#include "math/vec.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
// Variables of this test, registered during static construction like the system's own.
_cvar<int> tInt("tInt", 0);
_cvar<float> tFloat("tFloat", 1.5f);
// Storage for the variable below, which gets its address and element count; values typed on the
// console are written straight into this array.
int wInts[3] = {1, 2, 3};
CVarw tInts(wInts, 3, "tInts");
bool wBool = false;
CVarw tBool(&wBool, 1, "tBool");
float wFloats[2] = {0, 0};
CVarw tFloats(wFloats, 2, "tFloats");
double wDouble = 0;
CVarw tDouble(&wDouble, 1, "tDouble");
// Vectors and quaternions are bound without a count: it follows from the type, 3 here and 4 for
// the quaternion.
_vec<3, float> wVec(1, 2, 3);
CVarw tVec(&wVec, "tVec");
_quat<float> wQuat(0, 0, 0, 1);
CVarw tQuat(&wQuat, "tQuat");

std::vector<std::vector<std::string>> calls;
// Copies the words into strings, so that tests can inspect them after the command has returned.
void record(int argc, char** argv) { calls.emplace_back(argv, argv + argc); }
CVar tRecord("tRecord", record);
_cvar<int> tSpeed("tSpeed", 1);

// The three throwing commands cover an exception with a message, one without, and a thrown value
// that is no class object at all.
void throwException(int, char**) {
    Exception e;
    e << "no such file " << 42;
    throw e;
}
void throwError(int, char**) { throw Error(); }
void throwOther(int, char**) { throw 5; }
CVar tThrowEx("tThrowEx", throwException);
CVar tThrowErr("tThrowErr", throwError);
CVar tThrowOther("tThrowOther", throwOther);

int callbackRuns = 0;
void countRun(int, char**) { ++callbackRuns; }
int wWithCb = 0;
CVarw tWithCb(&wWithCb, 1, "tWithCb", countRun);
CVarw tCommand(0, 0, "tCommand", countRun);

// The shared registry; validate() runs before instance is dereferenced.
CVarSys& reg() {
    cvarSys.validate();
    return *cvarSys.instance;
}

// Runs one line and returns what it printed. It holds the stdout capture meanwhile, so it can't be
// used inside another capture.
std::string run(const char* line) {
    CaptureStdout();
    reg().exec(line);
    return GetCapturedStdout();
}

std::vector<std::string> split(const char* line) {
    std::list<std::string> args;
    reg().parseArgs(line, args);
    return std::vector<std::string>(args.begin(), args.end());
}
}  // namespace

// Each blank outside quotes ends a word, so leading, trailing and doubled blanks give empty words:
// "a  b" becomes "a", "", "b". A tab does not separate. Quotes keep blanks together but stay part
// of the word, and an unclosed quote runs to the end of the line.
TEST(CvarParse, Words) {
    using W = std::vector<std::string>;
    struct Case {
        const char* line;
        W words;
    } cases[] = {
        {"echo a b", W{"echo", "a", "b"}},
        {"", W{""}},
        {" tInt", W{"", "tInt"}},
        {"tInt 5 ", W{"tInt", "5", ""}},
        {"a  b", W{"a", "", "b"}},
        {"say \"a b\" c", W{"say", "\"a b\"", "c"}},
        {"\"unterminated quote", W{"\"unterminated quote"}},
        {"x\"y z\"w v", W{"x\"y z\"w", "v"}},
        {"tab\there", W{"tab\there"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.line), c.words) << "[" << c.line << "]";
}

TEST(CvarParse, AtMostSixteenWords) {
    std::string line;
    for (int i = 0; i < 20; ++i) line += (i ? " w" : "w") + std::to_string(i);
    std::vector<std::string> w = split(line.c_str());
    ASSERT_EQ(w.size(), 16u);
    EXPECT_EQ(w[0], "w0");
    EXPECT_EQ(w[15], "w15");
    calls.clear();
    // substr(2) cuts off the leading "w0", so the command name takes its place as word 0 and w15
    // is still the sixteenth word.
    std::string cmd = "tRecord" + line.substr(2);  // tRecord w1 ... w19
    run(cmd.c_str());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].size(), 16u);
    EXPECT_EQ(calls[0][15], "w15");
}

// A word holds at most 256 characters, and the rest of a longer one continues in the next word. So
// 257 letters need at least two words, with nothing lost.
TEST(CvarParse, LongWordsAreCutInOrder) {
    struct Case {
        std::string line;
    } cases[] = {
        {std::string(256, 'a')},           {std::string(257, 'a')},
        {std::string(255, 'a') + " b"},    {std::string(256, 'a') + " b"},
        {std::string(256, 'a') + "\"q\""}, {"\"" + std::string(600, 'x') + "\""},
        {std::string(16 * 256 + 40, 'z')},
    };
    for (const Case& c : cases) {
        std::vector<std::string> w = split(c.line.c_str());
        ASSERT_LE(w.size(), 16u);
        std::string joined;
        for (const std::string& s : w) {
            size_t counted = 0;
            // Quote marks stay in the word but don't count toward its 256 characters.
            for (char ch : s) counted += ch != '"';
            EXPECT_LE(counted, 256u);
            joined += s;
        }
        // Nothing but the separating blanks is lost, and the order is kept (a line too
        // long for sixteen words keeps its beginning).
        std::string noBlanks;
        for (char ch : c.line)
            if (ch != ' ') noBlanks += ch;
        // Comparing with a prefix also suits the last case, whose 4136 characters exceed the 16 *
        // 256 = 4096 that sixteen words can hold.
        EXPECT_EQ(joined, noBlanks.substr(0, joined.size()));
        if (c.line.size() < 16 * 256) {
            EXPECT_EQ(joined, noBlanks);
        }
    }
}

// Names match exactly, including case and any quote marks. A leading blank makes the first word
// empty, so the message for " tSpeed" names an empty variable.
TEST(CvarRun, UnknownAndCaseSensitiveNames) {
    struct Case {
        const char* line;
        const char* out;
    } cases[] = {
        {"Tspeed 3", "unknown cvar \"Tspeed\"\n"},
        {" tSpeed", "unknown cvar \"\"\n"},
        {"nosuch", "unknown cvar \"nosuch\"\n"},
        {"\"tSpeed\"", "unknown cvar \"\"tSpeed\"\"\n"},
        {"tSpeed", "tSpeed := 1\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.line), c.out) << c.line;
    EXPECT_EQ(tSpeed, 1);
    std::list<std::string> none;
    CaptureStdout();
    // A list without even a name is accepted and prints nothing, unlike the empty first word
    // above, which is reported as unknown.
    reg().executeArgs(none);
    EXPECT_EQ(GetCapturedStdout(), "");
}

// The value is read as a floating-point number and then cut to an integer, which is why 1e3 gives
// 1000. Text that is no number gives 0; nan, infinities and values beyond 32 bits give INT_MIN.
TEST(CvarRun, IntVariableValues) {
    struct Case {
        const char* line;
        int value;
    } cases[] = {
        {"tInt 5", 5},
        {"tInt 5 ", 5},     // trailing blank: an empty second argument, unread
        {"tInt -7.9", -7},  // truncated toward zero
        {"tInt 7.9", 7},
        {"tInt 1e3", 1000},
        {"tInt abc", 0},
        {"tInt 2147483647", 2147483647},
        {"tInt 2147483648", INT_MIN},  // outside the signed 32-bit range
        {"tInt -2147483648", INT_MIN},
        {"tInt -2147483649", INT_MIN},
        {"tInt 1e20", INT_MIN},
        {"tInt nan", INT_MIN},
        {"tInt 99999999999", INT_MIN},
        {"tInt inf", INT_MIN},
    };
    for (const Case& c : cases) {
        // No row expects 123, so a command that leaves the variable untouched is noticed.
        tInt = 123;
        std::string out = run(c.line);
        EXPECT_EQ(static_cast<int>(tInt), c.value) << c.line;
        EXPECT_EQ(out, "tInt := " + std::to_string(c.value) + "\n") << c.line;
    }
    tInt = 9;
    EXPECT_EQ(run("tInt"), "tInt := 9\n");  // no value: only the echo
    EXPECT_EQ(tInt, 9);
}

TEST(CvarRun, FloatVariable) {
    EXPECT_EQ(run("tFloat 2.25"), "tFloat := 2.250000\n");
    EXPECT_FLOAT_EQ(tFloat, 2.25f);
    // Reads through a const reference, to check that the conversion to float also works on a const
    // variable.
    const _cvar<float>& cf = tFloat;
    float f = cf;
    EXPECT_FLOAT_EQ(f, 2.25f);
    EXPECT_EQ(run("tFloat x"), "tFloat := 0.000000\n");
    tFloat = 1.5f;
    EXPECT_EQ(run("tFloat"), "tFloat := 1.500000\n");
}

// Bound integers are parsed differently from _cvar<int>: reading stops at the first character that
// can't belong to an integer, so 1e3 gives 1 here but 1000 there, and nan gives 0 instead of
// INT_MIN.
TEST(CvarRun, BoundIntsReadTheLeadingInteger) {
    struct Case {
        const char* line;
        int a, b, c;
        const char* out;
    } cases[] = {
        {"tInts 4 5 6", 4, 5, 6, "tInts := 4 5 6\n"},
        {"tInts 7", 7, 5, 6, "tInts := 7 5 6\n"},  // missing values keep theirs
        {"tInts 1e3 2.9 -3.9", 1, 2, -3, "tInts := 1 2 -3\n"},
        {"tInts 99999999999 nan -2147483648", INT_MIN, 0, INT_MIN,
         "tInts := -2147483648 0 -2147483648\n"},
        {"tInts 1 2 3 4 5", 1, 2, 3, "tInts := 1 2 3\n"},
        {"tInts", 1, 2, 3, "tInts := 1 2 3\n"},
    };
    // Nothing is reset between rows: "tInts 7" expects the 5 and 6 stored by the row before it, so
    // the order of the table matters.
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.out) << c.line;
        EXPECT_EQ(wInts[0], c.a) << c.line;
        EXPECT_EQ(wInts[1], c.b) << c.line;
        EXPECT_EQ(wInts[2], c.c) << c.line;
    }
}

// True is the word "true" in any mix of case, or a leading integer other than zero. So 1e3 reads
// as 1 and is true, 0.9 reads as 0 and is false, and "yes" is false.
TEST(CvarRun, BoundBool) {
    struct Case {
        const char* value;
        bool want;
    } cases[] = {
        {"TRUE", true}, {"true", true},        {"1", true},      {"7", true},  {"tRuE", true},
        {"-1", true},   {"99999999999", true}, {"false", false}, {"0", false}, {"yes", false},
        {"", false},    {"1e3", true},         {"0.9", false},
    };
    for (const Case& c : cases) {
        // Starts from the opposite value, so a row passes only if the command really writes the
        // variable.
        wBool = !c.want;
        // With an empty value the line is "tBool ", whose trailing blank makes an empty second
        // word. That counts as a value and sets false, where a bare "tBool" would have no value.
        std::string line = std::string("tBool ") + c.value;
        std::string out = run(line.c_str());
        EXPECT_EQ(wBool, c.want) << line;
        EXPECT_EQ(out, c.want ? "tBool := true\n" : "tBool := false\n") << line;
    }
}

TEST(CvarRun, BoundFloatsDoublesVectorsAndQuaternions) {
    EXPECT_EQ(run("tFloats 0.5 -2"), "tFloats := 0.500000 -2.000000\n");
    EXPECT_FLOAT_EQ(wFloats[1], -2);
    EXPECT_EQ(run("tDouble 0.1"), "tDouble := 0.100000\n");
    // The echo shows six decimals, but the storage must hold the full double and not one that
    // passed through float.
    EXPECT_DOUBLE_EQ(wDouble, 0.1);
    // Two values for three components: the third keeps its 3.
    EXPECT_EQ(run("tVec 4 5"), "tVec := 4.000000 5.000000 3.000000\n");
    EXPECT_EQ(wVec, (_vec<3, float>(4, 5, 3)));
    EXPECT_EQ(run("tQuat 1 2 3 4"), "tQuat := 1.000000 2.000000 3.000000 4.000000\n");
    EXPECT_EQ(wQuat, (_quat<float>(1, 2, 3, 4)));
    EXPECT_EQ(tVec.count, 3);
    EXPECT_EQ(tQuat.count, 4);
    EXPECT_EQ(tQuat.type, CVarw::typeFloat);
}

// The callback runs on each use of the name, whether or not a value was given.
TEST(CvarRun, CallbacksRunWithAndWithoutValues) {
    callbackRuns = 0;
    EXPECT_EQ(run("tWithCb 3"), "tWithCb := 3\n");
    EXPECT_EQ(callbackRuns, 1);
    EXPECT_EQ(run("tWithCb"), "tWithCb := 3\n");
    EXPECT_EQ(callbackRuns, 2);
    // A variable without storage is a command that echoes nothing.
    EXPECT_EQ(run("tCommand a b"), "");
    EXPECT_EQ(callbackRuns, 3);
    calls.clear();
    // The callback gets its own name as argv[0], and the quoted words as one argument with the
    // marks still on.
    run("tRecord \"x y\" z");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"tRecord", "\"x y\"", "z"}));
}

// Only an Exception adds its text to the message; for anything else the console can name just the
// command.
TEST(CvarRun, ExceptionsStopAtTheCommandBoundary) {
    struct Case {
        const char* line;
        const char* out;
    } cases[] = {
        {"tThrowEx", "command \"tThrowEx\" failed: no such file 42\n"},
        {"tThrowErr a", "command \"tThrowErr\" failed\n"},
        {"tThrowOther", "command \"tThrowOther\" failed\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        // If the exception escaped, run() would leave its stdout capture open, which would disturb
        // the following tests too.
        EXPECT_NO_THROW(out = run(c.line));
        EXPECT_EQ(out, c.out);
    }
    // The interpreter goes through the same boundary.
    CaptureStdout();
    EXPECT_NO_THROW(cvarInterpreter.exec("tThrowEx"));
    EXPECT_EQ(GetCapturedStdout(), "command \"tThrowEx\" failed: no such file 42\n");
}

// Echo puts the split words back together with single blanks. Empty words thereby restore doubled
// and trailing blanks, and percent signs pass through unformatted.
TEST(CvarEcho, Formats) {
    struct Case {
        const char* line;
        const char* out;
    } cases[] = {
        {"echo", "\n"},
        {"echo hello", "hello\n"},
        {"echo a b  c", "a b  c\n"},
        {"echo \"quoted words\" %d%s", "\"quoted words\" %d%s\n"},
        {"echo x ", "x \n"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.line), c.out) << c.line;
}

// A star stands for any run of characters, even none. The pattern is tied to the start of the
// name, but to its end only when it has no star: "*FPS" accepts displayFPSx, while "camSpeed"
// refuses camSpeedX. Pieces between stars must follow one another without overlap, so "a*bc*bc"
// refuses "abc".
TEST(CvarList, PatternRule) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"camSpeed", "camSpeed", true}, {"camSpeed", "camSpeedX", false},
        {"camSpeed", "camSpee", false}, {"cam*", "camSpeed", true},
        {"cam*", "cam", true},          {"cam*", "ca", false},
        {"*FPS", "currentFPS", true},   {"*FPS", "displayFPSx", true},
        {"*FPS", "fps", false},         {"c*F", "currentFPS", true},
        {"c*F", "xcurrentFPS", false},  {"*", "", true},
        {"*", "anything", true},        {"**a**", "bab", true},
        {"a*b*c", "abc", true},         {"a*b*c", "acb", false},
        {"a*bc*bc", "abcbc", true},     {"a*bc*bc", "abc", false},
        {"zz*", "camSpeed", false},     {"*ab*b", "xabb", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cvarNameMatches(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST(CvarList, ListsInRegistrationOrder) {
    // Built from the registry itself, so commands added elsewhere in the program don't break this
    // test.
    std::string all;
    for (CVar* v : reg().registry) all += std::string(v->name) + "\n";
    EXPECT_EQ(run("listcmds"), all);
    EXPECT_EQ(run("listcmds *"), all);
    EXPECT_EQ(run("listcmds \"\""), "");  // the quotes are part of the pattern
    EXPECT_EQ(run("listcmds zz*"), "");
    EXPECT_EQ(run("listcmds tI*t*"), "tInt\ntInts\n");
    EXPECT_EQ(run("listcmds tInt"), "tInt\n");
    // The system's own commands come first, in the order their units registered them.
    std::vector<std::string> names;
    for (CVar* v : reg().registry) names.push_back(v->name);
    // Returns a name's position in registration order, or -1 when it is absent.
    auto at = [&](const char* n) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == n) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(at("listcmds"), 0);
    EXPECT_EQ(at("echo"), at("listcmds") + 1);
    EXPECT_GE(at("log"), 0);
    // Holds only if the system's static variables are constructed before those of this test.
    EXPECT_LT(at("log"), at("tInt"));
}

TEST(CvarRegistry, DuplicateNamesAndShutdown) {
    CaptureStdout();
    // The message is printed by the constructor, so the capture has to begin before this line.
    // Being static, dup outlives the test and leaves no dangling pointer behind.
    static CVar dup("tInt", record);
    EXPECT_EQ(GetCapturedStdout(), "cvarAddNew: found two cvars with name tInt\n");
    // The name still leads to the first variable registered under it.
    EXPECT_EQ(reg().matchString("tInt"), &tInt);

    // A registry of its own, so that the shared one keeps its names for the other tests.
    CVarSys local;
    local.init();
    local.addNew(&tInt);
    local.addNew(&tSpeed);
    EXPECT_EQ(local.matchString("tSpeed"), &tSpeed);
    EXPECT_EQ(local.matchString("tspeed"), nullptr);
    EXPECT_EQ(local.matchString(nullptr), nullptr);
    local.shutdown();
    EXPECT_EQ(local.matchString("tInt"), nullptr);
    EXPECT_EQ(local.matchString("tSpeed"), nullptr);
    EXPECT_TRUE(local.registry.empty());
    CaptureStdout();
    // After shutdown the registry still accepts a line and reports the name as unknown, although
    // tInt itself still exists.
    local.exec("tInt 4");
    EXPECT_EQ(GetCapturedStdout(), "unknown cvar \"tInt\"\n");
}

// Streaming uses the default stream format with six significant digits, hence 1.23457e+06, whereas
// the command echo prints six decimals.
TEST(CvarConsole, StreamsAFloatVariable) {
    tFloat = 0.1f;
    CaptureStdout();
    con << tFloat;
    EXPECT_EQ(GetCapturedStdout(), "0.1");
    tFloat = 1234567.0f;
    CaptureStdout();
    con << tFloat << "\n";
    EXPECT_EQ(GetCapturedStdout(), "1.23457e+06\n");
}
