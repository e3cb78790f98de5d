// The script runtime driven from C++: console lines, the panic report, the refusal of a
// second state, and the program system's own-state road with its holders and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include <GL/gl.h>

#include "base/console.h"
#include "lua_state.h"
#include "lua/luaholders.h"
#include "progsys.h"
#include "system/display.h"
#include "system/system.h"
#include "test_env.h"
#include "zelvoframe.h"
#include "zelvomodule.h"

namespace {

// Drives the real script runtime from C++ and checks the console text it leaves. One interpreter
// state, opened before the first test, is lent to progSys, and the first tests run on it.
// KillForgetsABorrowedStateWithoutClosingIt then detaches it, so the tests below it start their
// own states with progSys.init and end them with progSys.kill. The order of the tests therefore
// matters. The console buffer, progSys, sys and the display are globals shared between tests.
lua_State* mainState = nullptr;

class Engine : public ::testing::Environment {
public:
    void SetUp() override {
        mainState = luaL_newstate();
        luaL_openlibs(mainState);
        ASSERT_EQ(zt::openZelvo(mainState), 0) << lua_tostring(mainState, -1);
    }
    void TearDown() override { zelvoModule.shutdown(); }
};

// Registration happens during static initialisation, before main can run the tests, so SetUp comes
// ahead of the first of them. GoogleTest takes ownership of the object and deletes it, so nothing
// here may.
const ::testing::Environment* const engine = ::testing::AddGlobalTestEnvironment(new Engine);

void clearConsole() { con.text[0] = '\0'; }
std::string consoleText() { return std::string(con.text); }

// Binary mode writes '\n' as a single byte. The stream closes on return, so the script is complete
// on disk before progSys.init opens it by its bare name.
void writeFile(const std::string& name, const std::string& text) {
    std::ofstream f(zt::workDir() + "/" + name, std::ios::binary);
    f << text;
}

// Runs a console line and returns what it wrote; the stack height must come back.
std::string runLine(const char* line) {
    // The state may be null after a kill. Then there is no stack to measure, but the line still
    // runs so that its complaint can be read.
    lua_State* L = progSys.getState();
    int top = L ? lua_gettop(L) : 0;
    clearConsole();
    luaInterpreter.exec(line);
    if (L) {
        EXPECT_EQ(lua_gettop(L), top) << "stack height after " << line;
    }
    return consoleText();
}

// A holder that records whether it was asked to drop its state, and checks that the state
// was still open then.
class TestHolder final : public LuaStateHolder {
public:
    // Nothing here registers the holder, yet kill is expected to find it, so the base class must
    // see to that.
    explicit TestHolder(lua_State* L) : L(L) {}
    lua_State* heldLuaState() const override { return L; }
    // The push and pop leave the stack as it was, but would touch freed memory if the state had
    // been closed first, so kill has to ask its holders before it closes. Clearing L makes
    // heldLuaState return null from then on.
    void dropLuaState() override {
        lua_pushboolean(L, 1);  // the state is still usable here
        lua_pop(L, 1);
        L = nullptr;
        dropped = true;
    }
    lua_State* L;
    bool dropped = false;
};

// --- on the interpreter's (borrowed) state ---------------------------------------------

TEST(RuntimeEngine, ConsoleLinesPrintExactly) {
    ASSERT_EQ(progSys.getState(), mainState);
    // The last row shows how '=' works: the rest of the line is wrapped in print(tostring(...)),
    // so a syntax error quotes the wrapped text. Without '=', results are dropped, as in "return
    // 1, 2, 3". Among the bit functions, bitand(12, 10) is 1100 & 1010 = 1000, or 8; a shift by 33
    // acts as one by 33 - 32 = 1 and gives 2; bitnot(1.9) drops the fraction and gives ~1 = -2.
    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        {"=1+2", "3\n"},
        {"=zelvo.bitand(12, 10)", "8\n"},
        {"=zelvo.bitshiftright(-8, 1)", "-4\n"},
        {"=zelvo.bitshiftleft(1, 33)", "2\n"},
        {"=zelvo.bitnot(1.9)", "-2\n"},
        {"=zelvo.bitor(2^40)", "-2147483648\n"},
        {"answer = 6 * 7", ""},
        {"=answer", "42\n"},
        {"return 1, 2, 3", ""},
        {"print('a', nil)", "a\tnil\n"},
        {"=1+",
         "exec got error: for including script code:\nprint(tostring(1+))\n\n we got some "
         "errors:\n[string \"script\"]:1: unexpected symbol near ')'\n\n\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(runLine(c.line), c.text) << c.line;
}

TEST(RuntimeEngine, ConsoleLineErrorIsReportedWithTraceback) {
    std::string text = runLine("local function f() error('line boom') end f()");
    EXPECT_EQ(text.find(
                  "[string \"script\"]:1: line boom\nstack traceback:\n\t[C]: in function 'error'\n"),
              0u)
        << text;
    EXPECT_NE(text.find("in function 'f'"), std::string::npos) << text;
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.back(), '\n') << "the report ends its line";
    EXPECT_NE(text[text.size() - 2], '\n') << "with one line end, not an empty line";
}

TEST(RuntimeEngine, SecondStateIsRefused) {
    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    ASSERT_NE(zt::openZelvo(other), 0);
    EXPECT_STREQ(lua_tostring(other, -1), "zelvo is already loaded in another Lua state");
    lua_getglobal(other, "zelvo");
    EXPECT_TRUE(lua_isnil(other, -1)) << "nothing was built in the refused state";
    lua_close(other);
    EXPECT_EQ(progSys.getState(), mainState);
    EXPECT_TRUE(progSys.isBorrowed());
}

TEST(RuntimeEngine, PanicWritesTheTopValuesThatExist) {
    // The report shows at most two values, topmost first. Strings and numbers appear as text,
    // other values by their type name, so a table over a boolean over "below" gives table, then
    // boolean, and nothing for "below".
    struct Case {
        std::vector<std::string> push;  // "s:text", "n:number", "b", "t"
        const char* text;
    } cases[] = {
        {{}, "Lua Paniced!\n"},
        {{"s:only"}, "Lua Paniced!\nonly\n"},
        {{"n:1", "s:top"}, "Lua Paniced!\ntop\n1\n"},
        {{"s:below", "b", "t"}, "Lua Paniced!\ntable\nboolean\n"},
        {{"n:2.5", "s:x", "s:y"}, "Lua Paniced!\ny\nx\n"},
    };
    for (const Case& c : cases) {
        lua_State* L = luaL_newstate();
        for (const std::string& p : c.push) {
            // The + 2 skips the prefix, as in "s:only"; the entries "b" and "t" carry no text.
            if (p[0] == 's') lua_pushstring(L, p.c_str() + 2);
            if (p[0] == 'n') lua_pushnumber(L, atof(p.c_str() + 2));
            if (p[0] == 'b') lua_pushboolean(L, 1);
            if (p[0] == 't') lua_newtable(L);
        }
        clearConsole();
        // Called as a plain function rather than through lua_atpanic, so it returns here instead
        // of Lua ending the process after it.
        EXPECT_EQ(panic(L), 0);
        EXPECT_EQ(consoleText(), c.text);
        lua_close(L);
    }
}

TEST(RuntimeEngine, KillForgetsABorrowedStateWithoutClosingIt) {
    TestHolder holder(mainState);
    // From here on progSys has no state until a later test calls init, so tests that need the
    // borrowed one must stand above this one.
    progSys.kill();
    EXPECT_EQ(progSys.getState(), nullptr);
    EXPECT_FALSE(holder.dropped) << "holders of a borrowed state keep it";
    // Running a script in mainState proves that it is still open and that zelvo still works in it:
    // 1 | 2 is 3.
    ASSERT_EQ(luaL_dostring(mainState, "return zelvo.bitor(1, 2)"), 0);
    EXPECT_EQ(lua_tointeger(mainState, -1), 3);
    lua_pop(mainState, 1);
    EXPECT_EQ(runLine("=1"), "exec got error: couldn't find the lua state\n");
}

// --- own states -------------------------------------------------------------------------

TEST(RuntimeEngine, OwnStateRunsTheScriptWithItsArguments) {
    writeFile("args.lua",
              "print('own ran', ...)\n"
              "print(zelvo.run == nil, print == zelvo.print, os.exit == zelvo.exit,\n"
              "      package.loaded.zelvo == zelvo, package.loaded.gl == gl, type(zelvo.thread))\n");
    clearConsole();
    progSys.init("args.lua", {"a", "b"});
    EXPECT_EQ(consoleText(), "own ran\ta\tb\ntrue\ttrue\ttrue\ttrue\ttrue\ttable\n");
    ASSERT_NE(progSys.getState(), nullptr);
    EXPECT_NE(progSys.getState(), mainState);
    EXPECT_FALSE(progSys.isBorrowed());
    EXPECT_EQ(lua_gettop(progSys.getState()), 0) << "the chunk and its results are gone";
    // The arguments belong to the script's chunk alone; a console line is a new chunk and counts 0
    // of them.
    EXPECT_EQ(runLine("=select('#', ...)"), "0\n");
    progSys.kill();
}

TEST(RuntimeEngine, KillMakesEveryHolderOfAnOwnStateDropIt) {
    writeFile("holders.lua", "co = coroutine.create(function() end)\n");
    progSys.init("holders.lua", {});
    lua_State* L = progSys.getState();
    ASSERT_NE(L, nullptr);
    lua_getglobal(L, "co");
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(co, nullptr);

    // The holders tell three cases apart: the state itself, a coroutine with a lua_State pointer
    // of its own, and an unrelated state. Comparing raw pointers with L would miss the coroutine.
    TestHolder ofState(L), ofCoroutine(co), ofInterpreter(mainState);
    {
        TestHolder gone(L);  // a holder that is gone is never asked
    }
    progSys.kill();
    EXPECT_TRUE(ofState.dropped);
    EXPECT_TRUE(ofCoroutine.dropped) << "a coroutine belongs to its state";
    EXPECT_FALSE(ofInterpreter.dropped) << "another state is not touched";
    EXPECT_EQ(progSys.getState(), nullptr);
}

TEST(RuntimeEngine, OwnStateFailuresAreReported) {
    // Neither a missing file nor a syntax error leaves a state behind, so in both rows the kill at
    // the end of the loop runs with nothing to end.
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        const char* report;
        bool stays;
    } cases[] = {
        {"missing.lua", nullptr, "ProgSys::init failed: failed to load the file missing.lua\n", false},
        {"bad.lua", "x = = 1",
         "for including script code:\nx = = 1\n\n we got some errors:\n[string \"script\"]:1: "
         "unexpected symbol near '='\n\nProgSys::init failed: loadFile failed\n",
         false},
    };
    for (const Case& c : cases) {
        if (c.text) writeFile(c.name, c.text);
        clearConsole();
        progSys.init(c.name, {});
        EXPECT_EQ(consoleText(), c.report) << c.name;
        EXPECT_EQ(progSys.getState() != nullptr, c.stays) << c.name;
        progSys.kill();
    }

    // An error while running differs from one while loading: the chunk did start, so the state is
    // kept. The report is checked at its two ends, since the traceback between them isn't spelled
    // out.
    writeFile("raises.lua", "error('start boom')");
    clearConsole();
    progSys.init("raises.lua", {});
    std::string text = consoleText();
    EXPECT_EQ(text.find("[string \"script\"]:1: start boom\nstack traceback:\n"), 0u) << text;
    const std::string tail = "lua_pcall got error during ProgSys::runBase\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(progSys.getState(), nullptr) << "a failing start script leaves the runtime up";
    EXPECT_EQ(lua_gettop(progSys.getState()), 0);
    progSys.kill();
}

// The platform system with a program argument list of the test's choosing (the desktop
// system's list is always empty); everything else goes to the real one.
class ArgSystem : public PSystem {
public:
    explicit ArgSystem(PSystem* real) : real(real) {}
    void init() override { real->init(); }
    void shutdown() override { real->shutdown(); }
    void loop(void (*callback)()) override { real->loop(callback); }
    void requestExit() override { real->requestExit(); }
    void setInitDoubleBuffered(bool on) override { real->setInitDoubleBuffered(on); }
    void setInitPos(const _vec<2, int>& p) override { real->setInitPos(p); }
    void setInitSize(const _vec<2, int>& s) override { real->setInitSize(s); }
    // at throws for an index outside the list, so asking for an argument that isn't there can't
    // pass unnoticed. The reference points into args and is good until args is assigned again.
    const std::string& getArg(int i) const override { return args.at(i); }
    int getArgCount() const override { return static_cast<int>(args.size()); }

    PSystem* real;
    std::vector<std::string> args;
};

TEST(RuntimeEngine, StartScriptFromTheProgramArguments) {
    writeFile("init.lua", "print('init.lua ran', ...)");
    writeFile("main.txt", "print('main.txt ran', ...)");
    writeFile("other.lua", "print('other.lua ran', ...)");
    // args[0] is the program's name, args[1] the script and the rest the script's arguments. With
    // "x.lu" init.lua runs instead, yet what follows still goes through: "prog", "x.lu", "p"
    // prints init.lua ran and p. A .txt name draws a warning but is run.
    struct Case {
        std::vector<std::string> args;
        const char* text;
    } cases[] = {
        {{}, "init.lua ran\n"},
        {{"prog"}, "init.lua ran\n"},
        {{"prog", "x.lu"}, "init.lua ran\n"},
        {{"prog", "x.lu", "p"}, "init.lua ran\tp\n"},
        {{"prog", "other.lua"}, "other.lua ran\n"},
        {{"prog", "main.txt", "p", "q"},
         "warning: expected .lua extension but i got a .txt\nmain.txt ran\tp\tq\n"},
    };
    // sys is global and withArgs lives on this stack, so the real system is kept here and put back
    // at the end. The loop uses only EXPECT checks, which don't leave the function early and skip
    // that.
    PSystem* real = sys.imp;
    ArgSystem withArgs(real);
    sys.setImp(&withArgs);
    for (const Case& c : cases) {
        withArgs.args = c.args;
        clearConsole();
        zelvoModule.initProgSys();
        EXPECT_EQ(consoleText(), c.text) << c.args.size() << " arguments";
        progSys.kill();
    }
    sys.setImp(real);
}

// The display step: a found function runs; a missing one (also a zelvo that is no table)
// kills the runtime with one line saying why; a failing lookup counts as a failing display
// function.
TEST(RuntimeEngine, DisplayFunctionRunsOrTheRuntimeIsKilled) {
    // In the lookup row zelvo.display is set to nil first, because __index is consulted only for
    // absent keys. The rows that expect one stop line run three frames: the first stops the
    // runtime and the other two must add nothing.
    struct Case {
        const char* script;
        int frames;
        bool alive;
        const char* reportStart;     // nullptr: nothing written
        const char* line = nullptr;  // the whole text, when it is one line of its own
    } cases[] = {
        {"n = 0 function zelvo.display() n = n + 1 end", 3, true, nullptr},
        {"zelvo.display = 5", 3, false, nullptr,
         "zelvo.display is not a function: the script runtime is stopped; F2 starts it again\n"},
        {"x = 1", 3, false, nullptr,
         "zelvo.display is not a function: the script runtime is stopped; F2 starts it again\n"},
        {"zelvo = 5", 3, false, nullptr,
         "zelvo is not a table: the script runtime is stopped; F2 starts it again\n"},
        {"zelvo = nil", 3, false, nullptr,
         "zelvo is not a table: the script runtime is stopped; F2 starts it again\n"},
        {"zelvo.display = nil setmetatable(zelvo, {__index = function() error('lookup boom') end})",
         1, false, "[string \"script\"]:1: lookup boom\nstack traceback:\n"},
        {"function zelvo.display() error('display boom') end", 1, false,
         "[string \"script\"]:1: display boom\nstack traceback:\n"},
    };
    const std::string failLine =
        "lua_pcall got error during ZelvoModule::displayFunc running zelvo.display\n";
    for (const Case& c : cases) {
        writeFile("display.lua", c.script);
        progSys.init("display.lua", {});
        ASSERT_NE(progSys.getState(), nullptr) << c.script;
        clearConsole();
        for (int i = 0; i < c.frames; ++i) zelvoModule.displayFunc();
        std::string text = consoleText();
        EXPECT_EQ(progSys.getState() != nullptr, c.alive) << c.script;
        if (c.line) {
            EXPECT_EQ(text, c.line) << c.script << ": once, not every frame";
        } else if (!c.reportStart) {
            EXPECT_EQ(text, "") << c.script;
        } else {
            EXPECT_EQ(text.find(c.reportStart), 0u) << text;
            ASSERT_GE(text.size(), failLine.size());
            EXPECT_EQ(text.substr(text.size() - failLine.size()), failLine) << text;
            // find gives the first occurrence, so finding it at the very end rules out an earlier
            // one.
            EXPECT_EQ(text.find(failLine), text.size() - failLine.size()) << "reported once";
        }
        if (c.alive) {
            lua_State* L = progSys.getState();
            lua_getglobal(L, "n");
            EXPECT_EQ(lua_tointeger(L, -1), c.frames);
            lua_pop(L, 1);
            EXPECT_EQ(lua_gettop(L), 0);
        }
        // Killed: later frames call nothing and write nothing.
        clearConsole();
        if (!c.alive) zelvoModule.displayFunc();
        EXPECT_EQ(consoleText(), "");
        progSys.kill();
    }
}

// Every call into script code from the frame ends a failure's report (the message and its
// traceback) with a line end, so that what comes next, the caller's own line or the next
// output, starts a line of its own; in the scroll-back and on standard output alike.
TEST(RuntimeEngine, ErrorReportsEndTheirLine) {
    enum Step { Start, Display, Line };
    // next is the text expected right after the report. For the texture row it has two lines,
    // because pcall catches the failure and print(e) writes it before 'next'.
    struct Case {
        const char* what;
        const char* script;  // the start script
        Step step;
        const char* line;  // a console line (Line), run and followed by print('next')
        const char* message;
        const char* next;
    } cases[] = {
        {"start script", "error('start boom')", Start, nullptr,
         "[string \"script\"]:1: start boom\n", "lua_pcall got error during ProgSys::runBase\n"},
        {"display function", "function zelvo.display() error('display boom') end", Display, nullptr,
         "[string \"script\"]:1: display boom\n",
         "lua_pcall got error during ZelvoModule::displayFunc running zelvo.display\n"},
        {"console line", "", Line, "error('line boom')", "[string \"script\"]:1: line boom\n",
         "next\n"},
        {"per-pixel texture callback", "", Line,
         "local ok, e = pcall(gl.glTexImage2D, gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 1, 1, 0, gl.GL_RGBA,"
         " gl.GL_FLOAT, function() error('pixel boom') end) print(e)",
         "[string \"script\"]:1: pixel boom\n", "failed to run buffer pixel calblack\nnext\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("report.lua", c.script);
        clearConsole();
        // Capture starts before init, because in the first row the failure happens there. The
        // console is cleared just before, so both records begin at the same point.
        testing::internal::CaptureStdout();
        progSys.init("report.lua", {});
        if (c.step == Display) zelvoModule.displayFunc();
        if (c.step == Line) {
            luaInterpreter.exec(c.line);
            luaInterpreter.exec("print('next')");
        }
        std::string out = testing::internal::GetCapturedStdout();
        std::string text = consoleText();
        progSys.kill();
        EXPECT_EQ(out, text) << "standard output shows what the scroll-back does";
        // The message, its traceback, one line end, then the next line whole.
        const std::string next = c.next;
        ASSERT_EQ(text.find(c.message), 0u) << text;
        // Leaves a report of more than two characters, so back() and the index size() - 2 below
        // are in range.
        ASSERT_GT(text.size(), next.size() + 2) << text;
        const size_t at = text.size() - next.size();
        EXPECT_EQ(text.substr(at), next) << text;
        const std::string report = text.substr(0, at);
        EXPECT_NE(report.find("\nstack traceback:\n"), std::string::npos) << report;
        EXPECT_EQ(report.back(), '\n') << text;
        EXPECT_NE(report[report.size() - 2], '\n') << "one line end, no empty line: " << text;
    }
}

}  // namespace

namespace {

// Until the first frame the display reads 0 x 0: the frame step's ratios use at least one
// pixel, so the projection stays finite in both camera modes.
TEST(RuntimeEngine, ZeroSizedWindowGivesAFiniteProjection) {
    // Relies on no frame having updated the display earlier in this program; a test that does so
    // must not come before this one.
    ASSERT_EQ(disp.getSize()[0], 0);
    ASSERT_EQ(disp.getSize()[1], 0);
    writeFile("frame.lua", "function zelvo.display() end");
    progSys.init("frame.lua", {});
    for (bool ortho : {false, true}) {
        sceneOrtho = ortho;
        // The frame step sets the projection and also calls the script's display function; had
        // that call failed, the state would be gone afterwards.
        zelvoModule.update();
        float p[16];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        // isfinite rejects both infinity and NaN, the results of x / 0 and 0 / 0.
        for (float v : p) EXPECT_TRUE(std::isfinite(v)) << (ortho ? "orthographic" : "perspective");
        EXPECT_NE(progSys.getState(), nullptr) << "the display function ran";
    }
    sceneOrtho = false;
    progSys.kill();
}

}  // namespace
