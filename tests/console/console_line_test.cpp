// The console's text path and command line, driven through the frame's key queue: the
// scroll-back and input limits, history, shift, the commands and the log file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "../base/engine_frames.h"
#include "alloc_count.h"
#include "base/console.h"
#include "base/cvar.h"

namespace {
// Written during static construction, before the console is initialised.
const bool earlyText = (con.addString("written before init\n"), true);

// Takes the place of the real timer once the engine is up, so a test sets the time itself and can
// work out drop progress exactly from now, dropStart and droptime.
zt::ManualTimer testClock;

class Engine : public ::testing::Environment {
public:
    // The clock is swapped in only after startEngine, so start-up still runs on the engine's own
    // timer.
    void SetUp() override {
        zt::startEngine();
        timer.setImp(&testClock);
    }
    void TearDown() override {
        base.shutdown();
        sys.shutdown();
    }
};
::testing::Environment* const engine = ::testing::AddGlobalTestEnvironment(new Engine);

// Zeroes the whole buffer and not just its first byte, so no old text is left behind whatever is
// added next.
void clearText() { memset(con.text, 0, sizeof con.text); }

// Starts an empty scroll-back, so that since() is exactly what was added after it.
size_t mark() {
    clearText();
    return 0;
}
// Reads from offset m up to the terminator. With mark() giving 0, that is the entire scroll-back,
// so tests can compare it for equality instead of searching in it.
std::string since(size_t m) { return std::string(con.text + m); }

// Keys as the platform delivers them: down in one frame, up in the next.
void typeKeys(const std::string& keys) {
    // Each character takes two frames, so a doubled letter arrives as two separate presses. A
    // newline is sent as RETURN, which enters the line, and the cast keeps codes above 127 from
    // turning negative.
    for (char c : keys) {
        int k = c == '\n' ? (int)Key::RETURN : (unsigned char)c;
        zt::press({k});
        zt::frame();
        zt::release({k});
        zt::frame();
    }
}
void key(int k) {
    zt::press({k});
    zt::frame();
    zt::release({k});
    zt::frame();
}
// Toggles only when hidden, so it may be called in either state. A failed ASSERT here returns from
// this helper alone, and the calling test runs on.
void show() {
    if (!con.visible) key('`');
    ASSERT_TRUE(con.visible);
}
void hide() {
    if (con.visible) key('`');
    ASSERT_FALSE(con.visible);
}
// Takes the length from inputLen and not from a terminator, so a wrong count shows up in the
// comparison.
std::string inputLine() { return std::string(con.input, con.inputLen); }
}

// Depends on running before the tests that clear con.text; being first in the suite gives that in
// the default order.
TEST(ConsoleText, TextBeforeInitReachesTheScrollBack) {
    EXPECT_TRUE(earlyText);
    EXPECT_NE(strstr(con.text, "written before init\n"), nullptr);
}

TEST(ConsoleText, ScrollBackKeepsTheNewest8191Characters) {
    clearText();
    std::string full(8191, 'a');
    // The odd first character marks the oldest position: once "c" is added, 'b' must be gone and
    // an 'a' must stand at index 0.
    full[0] = 'b';
    con.addString(full.c_str());
    EXPECT_EQ(strlen(con.text), 8191u);
    EXPECT_EQ(con.text[0], 'b');
    con.addString("c");
    EXPECT_EQ(strlen(con.text), 8191u);
    EXPECT_EQ(con.text[0], 'a') << "the oldest character is dropped";
    EXPECT_EQ(con.text[8190], 'c');

    std::string big(10000, 'x');
    // The repeating alphabet makes a shifted copy visible. Of the 10000 characters the first 8191
    // stay and the last 1809 are lost, so one oversized string is cut at its end, unlike a series
    // of small ones, which pushes out the oldest text.
    for (int i = 0; i < 10000; ++i) big[i] = (char)('A' + i % 26);
    con.addString(big.c_str());
    EXPECT_EQ(std::string(con.text), big.substr(0, 8191));

    clearText();
    std::string longer(2000, 'p');
    // The formatted text would be 2004 characters long, so the cut at 1023 falls inside the run of
    // 'p' and "tail" never arrives. The empty and null strings after it must leave that length as
    // it is.
    con.print("%s%s", longer.c_str(), "tail");
    EXPECT_EQ(strlen(con.text), 1023u) << "print cuts at 1023 characters";
    con.addString("");
    con.addString(nullptr);
    EXPECT_EQ(strlen(con.text), 1023u);
}

TEST(ConsoleText, AddingTextNeverAllocates) {
    {
        // Both counters share one thread-local count and flag, so this one has to go out of scope
        // before the measured one starts.
        zt::AllocCount probe;
        delete new int(1);
        std::string s(100, 'x');
        EXPECT_EQ(probe.allocations(), 2) << "the counter sees allocations";
    }
    // Logging is on so that the path to the file is measured too. The warm-up line lets one-time
    // work, such as stdio setting up its buffer, happen before counting begins.
    consoleLogger.Enable(true);
    con.addString("warm up\n");
    zt::AllocCount count;
    // Each pass adds 55 characters plus the printed line, so the 8191-character buffer is full
    // within 150 passes and the remaining ones exercise the dropping of old text.
    for (int i = 0; i < 2000; ++i) {
        con.addString("a line of console text that keeps the scroll-back full\n");
        con.print("%d %s\n", i, "printed");
    }
    // Read before the logger is switched off and before the EXPECT, so that nothing those two
    // allocate is counted.
    long n = count.allocations();
    consoleLogger.Enable(false);
    EXPECT_EQ(n, 0);
}

TEST(ConsoleText, TypedKeysBuildTheInputLineWithinItsLimit) {
    show();
    EXPECT_EQ(inputLine(), "");
    typeKeys("ab c");
    EXPECT_EQ(inputLine(), "ab c");
    key(Key::BACKSPACE);
    EXPECT_EQ(inputLine(), "ab ");
    // Three characters are left and DEL is sent four times: it removes from the end as BACKSPACE
    // does, and the last one finds an empty line and changes nothing.
    key(Key::DEL);
    key(Key::DEL);
    key(Key::DEL);
    key(Key::DEL);
    EXPECT_EQ(inputLine(), "");
    // Shifted characters through the shift table; keys without a character do nothing.
    zt::press({Key::LSHIFT});
    zt::frame();
    typeKeys("a1/");
    zt::release({Key::LSHIFT});
    zt::frame();
    EXPECT_EQ(inputLine(), "A!?");
    zt::press({Key::RSHIFT});
    zt::frame();
    typeKeys("`");
    zt::release({Key::RSHIFT});
    zt::frame();
    EXPECT_FALSE(con.visible) << "backquote toggles even with shift";
    show();
    zt::press({Key::RSHIFT});
    zt::frame();
    typeKeys("z=");
    zt::release({Key::RSHIFT});
    zt::frame();
    key(Key::F1);
    key(Key::LEFT);
    EXPECT_EQ(inputLine(), "Z+") << "the opening cleared the line";
    // Empties the line again, so that the 254 characters below start from a length of 0.
    key(Key::BACKSPACE);
    key(Key::BACKSPACE);

    std::string many(254, 'k');
    // Calls keyDown directly, which spares two frames for each character.
    for (char c : many) con.keyDown(c);
    EXPECT_EQ(con.inputLen, 254);
    EXPECT_TRUE(con.keyDown('m'));
    EXPECT_EQ(con.inputLen, 255) << "the 255th character is accepted";
    con.keyDown('n');
    con.keyDown(' ');
    EXPECT_EQ(con.inputLen, 255) << "the 256th is not";
    EXPECT_EQ(con.input[254], 'm');
    EXPECT_EQ(con.input[255], '\0');
    con.clearInput();
}

// The result says whether the console took the key, and some keys are refused even while it is
// shown. The 'a', SPACE and BACKSPACE leave "a" on the line, which RETURN then enters as a
// command.
TEST(ConsoleText, KeysTakenAndNotTaken) {
    hide();
    EXPECT_FALSE(con.keyDown('a'));
    EXPECT_TRUE(con.keyDown('`'));
    EXPECT_TRUE(con.keyDown('a'));
    EXPECT_TRUE(con.keyDown(Key::SPACE));
    EXPECT_TRUE(con.keyDown(Key::BACKSPACE));
    EXPECT_FALSE(con.keyDown(Key::UP));
    EXPECT_FALSE(con.keyDown(Key::DOWN));
    EXPECT_FALSE(con.keyDown(Key::F5));
    EXPECT_FALSE(con.keyDown(Key::LSHIFT));
    EXPECT_TRUE(con.keyDown(Key::RETURN));
    EXPECT_TRUE(con.keyDown('`'));
    EXPECT_FALSE(con.visible);
}

TEST(ConsoleText, ReturnRunsTheLineAsCommands) {
    show();
    size_t m = mark();
    typeKeys("echo hi  there\n");
    // The entered line is echoed behind its "]" prompt before the command's own output, and the
    // two blanks between the words survive.
    EXPECT_EQ(since(m), "]echo hi  there\nhi  there\n");
    m = mark();
    typeKeys("listcmds Con*\n");
    EXPECT_EQ(since(m), "]listcmds Con*\nConsole\nConsoleFont\n");
    m = mark();
    typeKeys("nosuchthing 1\n");
    EXPECT_EQ(since(m), "]nosuchthing 1\nunknown cvar \"nosuchthing\"\n");
    m = mark();
    typeKeys("\n");
    EXPECT_EQ(since(m), "]\nunknown cvar \"\"\n") << "an empty line is entered too";
    EXPECT_EQ(inputLine(), "");
    hide();
}

TEST(ConsoleText, HistoryKeepsThe32NewestAndBrowsesWithUpAndDown) {
    show();
    // Earlier tests have entered lines of their own, which would upset the indices below.
    con.history.clear();
    for (int i = 0; i < 33; ++i) {
        std::string line = "echo " + std::to_string(i);
        for (char c : line) con.keyDown(c == ' ' ? (int)Key::SPACE : c);
        con.keyDown(Key::RETURN);
    }
    ASSERT_EQ(con.history.size(), 32u);
    EXPECT_EQ(con.history[0], "echo 32");
    EXPECT_EQ(con.history[31], "echo 1") << "the first line is gone";

    key(Key::UP);
    EXPECT_EQ(inputLine(), "echo 32");
    key(Key::UP);
    EXPECT_EQ(inputLine(), "echo 31");
    // Browsing already stands at index 1, so 40 more steps would run far past the last index, 31.
    for (int i = 0; i < 40; ++i) con.keyDown(Key::UP);
    EXPECT_EQ(con.historyPos, 31) << "UP stops at the oldest entry";
    EXPECT_EQ(inputLine(), "echo 1");
    key(Key::DOWN);
    EXPECT_EQ(inputLine(), "echo 2");
    // From index 30, thirty steps down end exactly at index 0, the newest entry.
    for (int i = 0; i < 30; ++i) con.keyDown(Key::DOWN);
    EXPECT_EQ(inputLine(), "echo 32");
    key(Key::DOWN);
    EXPECT_EQ(con.historyPos, -1);
    EXPECT_EQ(inputLine(), "echo 32") << "DOWN from the newest keeps the recalled text";
    // Any other key ends browsing: UP starts again from the newest.
    key(Key::UP);
    key(Key::UP);
    typeKeys("x");
    EXPECT_EQ(con.historyPos, -1);
    key(Key::UP);
    EXPECT_EQ(inputLine(), "echo 32");
    con.clearInput();
    hide();
}

TEST(ConsoleText, ConsoleCommandPrintsTheSixSettingsAndIgnoresSizesItCannotDraw) {
    size_t m = mark();
    cvarSys->exec("Console");
    EXPECT_EQ(since(m),
              "  Width:   80\n  Height:  50\n  DropTime:0.500000\n  DropType:-1\n"
              "  IdleVis: false\n  IdleDrop:4\n");

    struct Case {
        const char* line;
        int width, height;
    };
    // The cases run in order and each starts from the sizes the previous one left, so a refused
    // command is expected to show the earlier values. 16777216 is 2^24 and still accepted; one
    // more is refused.
    const Case cases[] = {{"Console width 40", 40, 50},
                          {"Console WIDTH 0", 40, 50},
                          {"Console width -3", 40, 50},
                          {"Console Height 0", 40, 50},
                          {"Console height -1", 40, 50},
                          {"Console height 25", 40, 25},
                          {"Console colour 3", 40, 25},
                          // Sizes the console cannot draw: rows and columns are placed at
                          // float coordinates, exact up to 2^24.
                          {"Console width 2147483647", 40, 25},
                          {"Console height 2147483647", 40, 25},
                          {"Console width 4294967336", 40, 25},
                          {"Console height 16777217", 40, 25},
                          {"Console width 16777216", 16777216, 25},
                          {"Console height 16777216", 16777216, 16777216},
                          {"Console width 40", 40, 16777216},
                          {"Console height 25", 40, 25}};
    for (const Case& k : cases) {
        m = mark();
        cvarSys->exec(k.line);
        EXPECT_EQ(con.width, k.width) << k.line;
        EXPECT_EQ(con.height, k.height) << k.line;
        std::string out = since(m);
        // Accepted or refused, a command prints the six settings and nothing else.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 6) << k.line;
    }
    m = mark();
    cvarSys->exec("Console IdleVis 2");
    cvarSys->exec("Console idledrop 7");
    cvarSys->exec("Console droptime 0.25");
    EXPECT_TRUE(con.idleVisible);
    EXPECT_EQ(con.idledrop, 7);
    EXPECT_DOUBLE_EQ(con.droptime, 0.25);
    m = mark();
    cvarSys->exec("Console idlevis 0");
    EXPECT_NE(since(m).find("  IdleVis: false\n"), std::string::npos);
    // Puts back the values checked at the top of this test, since later tests share the same
    // console.
    cvarSys->exec("Console width 80");
    cvarSys->exec("Console height 50");
    cvarSys->exec("Console droptime 0.5");
    cvarSys->exec("Console idledrop 4");
}

TEST(ConsoleText, EachOpeningPicksItsAnimation) {
    hide();
    cvarSys->exec("Console droptype 7");
    EXPECT_EQ(con.droptype, 7);
    // Set before the key press, because the opening stamps dropStart with the current time.
    testClock.now = 42.0;
    key('`');
    EXPECT_EQ(con.dropStyle, 3) << "7 plays animation 3";
    EXPECT_DOUBLE_EQ(con.dropStart, 42.0);
    hide();
    cvarSys->exec("Console droptype -6");
    key('`');
    // -6 % 4 is -2 in C++, and adding 4 gives animation 2.
    EXPECT_EQ(con.dropStyle, 2) << "a negative remainder has 4 added";
    hide();

    cvarSys->exec("Console droptype -1");
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        con.keyDown('`');
        EXPECT_GE(con.dropStyle, 0);
        EXPECT_LE(con.dropStyle, 3);
        seen.insert(con.dropStyle);
        con.keyDown('`');
    }
    EXPECT_GT(seen.size(), 1u) << "-1 picks anew at each opening";
}

TEST(ConsoleText, DropTimeOfZeroOrLessShowsTheConsoleAtOnce) {
    show();
    for (const char* t : {"0", "-2"}) {
        cvarSys->exec((std::string("Console droptime ") + t).c_str());
        // No time has passed, so a plain elapsed-over-droptime ratio could not give 1; zero and
        // negative times need their own handling.
        con.dropStart = testClock.now;
        con.display();
        EXPECT_EQ(con.dropProgress, 1.0f) << t;
    }
    cvarSys->exec("Console droptime 2");
    // 0.5 of 2 seconds gives 0.25. The next two starts would give -1.5 and 4.5, which must be held
    // to 0 and 1.
    con.dropStart = testClock.now - 0.5;
    con.display();
    EXPECT_FLOAT_EQ(con.dropProgress, 0.25f);
    con.dropStart = testClock.now + 3.0;
    con.display();
    EXPECT_EQ(con.dropProgress, 0.0f);
    con.dropStart = testClock.now - 9.0;
    con.display();
    EXPECT_EQ(con.dropProgress, 1.0f);
    cvarSys->exec("Console droptime 0.5");
    hide();
}

TEST(ConsoleText, LogTwiceKeepsWhatWasPrintedInBetween) {
    show();
    typeKeys("log session.txt\n");
    ASSERT_TRUE(consoleLogger.enabled);
    typeKeys("echo inside\n");
    con.addString("a message\n");
    typeKeys("log\n");
    EXPECT_FALSE(consoleLogger.enabled);
    con.addString("after the log\n");
    hide();

    std::ifstream f("session.txt");
    ASSERT_TRUE(f.good());
    std::stringstream all;
    all << f.rdbuf();
    // The command that starts the log is echoed before the file opens and so is absent, while the
    // closing "log" is echoed before it runs and so is the last line.
    EXPECT_EQ(all.str(), "]echo inside\ninside\na message\n]log\n");

    // Renaming while logging closes the old file and stops logging.
    cvarSys->exec("log second.txt");
    ASSERT_TRUE(consoleLogger.enabled);
    size_t m = mark();
    cvarSys->exec("log third.txt");
    EXPECT_EQ(since(m), "changing console filename to third.txt\n");
    EXPECT_FALSE(consoleLogger.enabled);
    // Without a name, log toggles, now using the file name set by the refused-while-open rename
    // above.
    cvarSys->exec("log");
    con.addString("into the third\n");
    cvarSys->exec("log");
    std::ifstream t("third.txt");
    std::stringstream third;
    third << t.rdbuf();
    EXPECT_EQ(third.str(), "into the third\n");
    std::ifstream s("second.txt");
    std::stringstream second;
    second << s.rdbuf();
    // The rename notice is printed while the old file is still open, so it lands there and not in
    // third.txt.
    EXPECT_EQ(second.str(), "changing console filename to third.txt\n");
}
