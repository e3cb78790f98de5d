// The console's text path: standard output, scroll-back, formatting, streams and the log.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/console.h"
#include "base/cvar.h"
#include "math/throwable.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
// con is one global object shared by the tests, so a test that checks the whole scroll-back
// empties it first; otherwise text from an earlier test would still be in front.
void clearScrollBack() { memset(con.text, 0, sizeof con.text); }
std::string scrollBack() { return std::string(con.text); }

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Returns what addString wrote to standard output; the scroll-back is the other result, read with
// scrollBack(). GoogleTest allows one stdout capture at a time, so don't call this between
// CaptureStdout and GetCapturedStdout.
std::string added(const std::string& s) {
    CaptureStdout();
    con.addString(s.c_str());
    return GetCapturedStdout();
}

// validate() has to come first, because the next statement dereferences instance.
void exec(const char* line) {
    cvarSys.validate();
    cvarSys.instance->exec(line);
}
}  // namespace

// Runs first: nothing has initialised the console's mutex yet, and text must still
// arrive whole without locking it.
TEST(ConsoleText, TextBeforeInitArrives) {
    // ConcurrentTextArrivesWhole initialises the mutex later in this file, so this test has to
    // stay ahead of it.
    ASSERT_FALSE(con.mutex.isReady());
    clearScrollBack();
    EXPECT_EQ(added("early text\n"), "early text\n");
    EXPECT_EQ(scrollBack(), "early text\n");
    EXPECT_FALSE(consoleLogger.enabled);
}

TEST(ConsoleText, StandardOutputAndScrollBack) {
    clearScrollBack();
    EXPECT_EQ(added("one\n"), "one\n");
    EXPECT_EQ(added("two"), "two");
    EXPECT_EQ(scrollBack(), "one\ntwo");
    EXPECT_EQ(added(""), "");
    EXPECT_EQ(scrollBack(), "one\ntwo");
    CaptureStdout();
    // Called directly instead of through added(), whose std::string parameter can't be made from a
    // null pointer.
    con.addString(nullptr);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(scrollBack(), "one\ntwo");
}

// While old and new text together fit in 8191 characters, nothing is dropped. Otherwise as many
// old characters go as the new text is long, at most all of them, even when the excess is smaller:
// 4000 + 4192 is one too many, yet all 4000 old characters go and 4192 remain.
TEST(ConsoleText, ScrollBackRule) {
    const size_t cap = 8191;
    struct Case {
        size_t before;   // characters already in the scroll-back
        size_t add;      // length of the new text
        size_t after;    // length afterwards
        size_t dropped;  // oldest characters gone
    } cases[] = {
        {0, cap, cap, 0},        // exactly fills it
        {cap, 1, cap, 1},        // one more drops the oldest
        {8185, 10, 8185, 10},    // drops as many as the new text is long
        {100, 10000, cap, 100},  // longer than everything: only its first 8191 stay
        {cap, cap, cap, cap},   {4000, 4191, cap, 0}, {4000, 4192, 4192 + 4000 - 4000, 4000},
    };
    for (const Case& c : cases) {
        clearScrollBack();
        std::string old;
        // Old text is letters and new text digits, each in a repeating cycle, so a wrong cut or a
        // shifted join shows up in the comparison.
        for (size_t i = 0; i < c.before; ++i) old += static_cast<char>('a' + i % 26);
        if (!old.empty()) added(old);
        std::string fresh;
        for (size_t i = 0; i < c.add; ++i) fresh += static_cast<char>('0' + i % 10);
        EXPECT_EQ(added(fresh), fresh);  // standard output keeps it whole
        std::string want = old.substr(c.dropped) + fresh;
        // Matters when the new text alone is too long: with 100 + 10000 the old part is already
        // empty, and the first 8191 digits are kept.
        want = want.substr(0, cap);
        EXPECT_EQ(scrollBack().size(), c.after) << c.before << "+" << c.add;
        EXPECT_EQ(scrollBack(), want) << c.before << "+" << c.add;
        // Without a terminator in the last byte, scrollBack() would read beyond the array once the
        // buffer is full.
        EXPECT_EQ(con.text[sizeof con.text - 1], '\0');
    }
}

TEST(ConsoleText, PrintFormatsAndCuts) {
    clearScrollBack();
    CaptureStdout();
    // The last argument holds percent signs on purpose: they must come out unchanged, so the
    // formatted result may not be used as a format again.
    con.print("%s := %d (%s)\n", "camSpeed", 3, "%n%s");
    EXPECT_EQ(GetCapturedStdout(), "camSpeed := 3 (%n%s)\n");
    std::string longText(3000, 'x');
    CaptureStdout();
    con.print("%s", longText.c_str());
    // One print call delivers at most 1023 characters; the other 1977 are dropped without a
    // message.
    EXPECT_EQ(GetCapturedStdout(), std::string(1023, 'x'));
    clearScrollBack();
    CaptureStdout();
    con.print("%s", "");
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(scrollBack(), "");
}

namespace qiv {
// Has no stream operator of its own, so a pointer to it is expected to print as a plain address.
struct Object {
    int x;
};
}  // namespace qiv

TEST(ConsoleText, StreamOperators) {
    clearScrollBack();
    Exception e;
    e << "failed to load the file "
      << "a.png"
      << " (" << 7 << ")";
    CaptureStdout();
    con << e;
    EXPECT_EQ(GetCapturedStdout(), "failed to load the file a.png (7)");

    // The array is larger than its text, so output has to end at the terminator and not after 60
    // bytes.
    static const char literal[60] = "a literal of sixty characters of storage, shorter text";
    // A non-const array containing %d: streaming must copy it literally and not treat it as a
    // format.
    char buf[] = "writable text %d";
    qiv::Object o{};
    qiv::Object* op = &o;
    // The address differs between runs, so the expected text comes from a standard stream given
    // the same pointer.
    std::ostringstream ptr;
    ptr << op;
    CaptureStdout();
    con << literal << "|" << buf << "|" << op << "|" << 2.5 << "\n";
    EXPECT_EQ(GetCapturedStdout(),
              std::string(literal) + "|writable text %d|" + ptr.str() + "|2.5\n");
    EXPECT_EQ(scrollBack(), "failed to load the file a.png (7)" + std::string(literal) +
                                "|writable text %d|" + ptr.str() + "|2.5\n");
}

TEST(ConsoleText, InterpreterCanBeReplaced) {
    struct Recorder : ConsoleInterpreter {
        std::string last;
        void exec(const char* line) override { last = line; }
    } rec;
    ConsoleInterpreter* before = con.interpreter;
    con.setInterpreter(&rec);
    EXPECT_EQ(con.interpreter, &rec);
    con.interpreter->exec("x = 1");
    EXPECT_EQ(rec.last, "x = 1");
    // rec is local to this test; leaving it installed would give con a dangling pointer.
    con.setInterpreter(before);
}

TEST(ConsoleLog, OffUntilToggledThenCapturesEverything) {
    EXPECT_FALSE(consoleLogger.enabled);
    EXPECT_EQ(consoleFilename, "console.txt");
    // A file left by an earlier run would make the check below fail, since it expects that text
    // added while logging is off creates no file.
    remove("console.txt");
    added("not logged\n");
    std::ifstream none("console.txt");
    EXPECT_FALSE(none.good());

    // As typed on the console: the echo line, then the command.
    added("]log\n");
    // Logging starts inside this command, after its echo line was added. That is why the first
    // "]log" is missing from the file while the one before the closing command is in it.
    exec("log");
    EXPECT_TRUE(consoleLogger.enabled);
    added("between\n");
    CaptureStdout();
    con.print("%d items\n", 3);
    EXPECT_EQ(GetCapturedStdout(), "3 items\n");
    added("]log\n");
    exec("log");
    EXPECT_FALSE(consoleLogger.enabled);
    added("after\n");
    EXPECT_EQ(readFile("console.txt"), "between\n3 items\n]log\n");

    // Starting again begins an empty file.
    exec("log");
    added("again\n");
    exec("log");
    EXPECT_EQ(readFile("console.txt"), "again\n");
}

// "log name" renames and toggles at once: it turns logging on if it was off, and off if it was on.
// A plain "log" then toggles using the name set last.
TEST(ConsoleLog, RenamingStopsLoggingAndStartsTheNewFileEmpty) {
    remove("first.txt");
    remove("second.txt");
    CaptureStdout();
    exec("log first.txt");
    EXPECT_EQ(GetCapturedStdout(), "changing console filename to first.txt\n");
    EXPECT_TRUE(consoleLogger.enabled);
    added("in first\n");
    // Renaming while on closes the old file and turns logging off.
    CaptureStdout();
    exec("log second.txt");
    EXPECT_EQ(GetCapturedStdout(), "changing console filename to second.txt\n");
    EXPECT_FALSE(consoleLogger.enabled);
    added("nowhere\n");
    // Opens second.txt, the name left by the rename; "nowhere" came while logging was off and so
    // is in neither file.
    exec("log");
    added("in second\n");
    exec("log");
    // The rename line is written while the old file is still open.
    EXPECT_EQ(readFile("first.txt"), "in first\nchanging console filename to second.txt\n");
    EXPECT_EQ(readFile("second.txt"), "in second\n");

    // A file that cannot be opened leaves logging off, and the console says why.
    CaptureStdout();
    exec("log no/such/folder/x.txt");
    // The new name is announced before the open is tried, so a failed open prints both lines.
    EXPECT_EQ(GetCapturedStdout(),
              "changing console filename to no/such/folder/x.txt\n"
              "cannot open the log file no/such/folder/x.txt: No such file or directory\n");
    EXPECT_FALSE(consoleLogger.enabled);
    EXPECT_EQ(consoleLogger.file, nullptr);
    // The failed name stays in this global, so the default is put back for tests that expect it.
    consoleFilename = "console.txt";
}

TEST(ConsoleText, ConcurrentTextArrivesWhole) {
    ASSERT_TRUE(con.mutex.init());
    ASSERT_TRUE(con.mutex.isReady());
    clearScrollBack();
    // 1200 lines of 6 to 8 characters, newline included, make 9160 characters. That is more than
    // the 8191 the scroll-back holds, so its oldest text is dropped during the run.
    const int threads = 4, each = 300;
    CaptureStdout();
    std::vector<std::thread> pool;
    // t is captured by value because the loop goes on changing it while the threads run.
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t] {
            for (int i = 0; i < each; ++i) {
                std::string line = "<" + std::to_string(t) + ":" + std::to_string(i) + ">\n";
                con.addString(line.c_str());
            }
        });
    for (std::thread& th : pool) th.join();
    std::string out = GetCapturedStdout();
    std::istringstream lines(out);
    std::string line;
    int count = 0;
    std::vector<int> next(threads, 0);
    while (std::getline(lines, line)) {
        int t = -1, i = -1;
        // Fatal, because a mangled line gives no usable t to index next with.
        ASSERT_EQ(sscanf(line.c_str(), "<%d:%d>", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < threads);
        EXPECT_EQ(i, next[t]++);  // each thread's lines whole and in order
        ++count;
    }
    EXPECT_EQ(count, threads * each);
    // The scroll-back holds whole lines after its first (possibly cut) one.
    std::string sb = scrollBack();
    // Dropping works on characters and not on lines, so the check starts after the first newline.
    size_t first = sb.find('\n');
    ASSERT_NE(first, std::string::npos);
    std::istringstream sbl(sb.substr(first + 1));
    while (std::getline(sbl, line)) {
        int t = -1, i = -1;
        EXPECT_EQ(sscanf(line.c_str(), "<%d:%d>", &t, &i), 2) << line;
    }
}
