// The file dialogs, driven through a stand-in for the dialog program put first on PATH.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "math/throwable.h"
#include "osxsystem/dialog.h"
#include "system/dialog.h"
#include "system/system.h"
#include "test_env.h"

namespace {

// A file that cannot be opened reads as an empty string, so a dialog program that did not run
// shows up as a failed comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the text is complete on disk
// before the dialog program starts. Earlier contents are replaced.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        sysBindSingletons();
        // getenv may return null, and its pointer may not survive the setenv below, so the value
        // is copied first.
        const char* old = getenv("PATH");
        savedPath = old ? old : "";
        const std::string standin = std::string(ZELVO_STANDIN_DIR);
        setenv("PATH", (standin + ":" + savedPath).c_str(), 1);
        argsFile = zt::workDir() + "/dialog-args.txt";
        replyFile = zt::workDir() + "/dialog-reply.txt";
        // Drops the arguments of an earlier test, which could otherwise pass for those of this
        // one.
        remove(argsFile.c_str());
        setenv("ZELVO_DIALOG_ARGS", argsFile.c_str(), 1);
        setenv("ZELVO_DIALOG_REPLY", replyFile.c_str(), 1);
        unsetenv("ZELVO_DIALOG_STATUS");
        unsetenv("ZELVO_DIALOG_SIGNAL");
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("ZELVO_DIALOG_ARGS");
        unsetenv("ZELVO_DIALOG_REPLY");
        unsetenv("ZELVO_DIALOG_STATUS");
        unsetenv("ZELVO_DIALOG_SIGNAL");
    }

    // Runs one dialog through the facade; the result, the path after it and standard error.
    struct Outcome {
        bool ok;
        std::string path;
        std::string err;
    };
    // The path starts as "unchanged", so a failed or cancelled dialog that still wrote to it is
    // noticed. The capture has to end before returning, as only one can be active at a time.
    static Outcome run(bool save) {
        Outcome o;
        o.path = "unchanged";
        testing::internal::CaptureStderr();
        o.ok = save ? dialog.save("title", o.path) : dialog.open("title", o.path);
        o.err = testing::internal::GetCapturedStderr();
        return o;
    }

    std::string savedPath, argsFile, replyFile;
};

TEST_F(Dialogs, OpenAndSaveRunTheDialogProgramWithTheirArguments) {
    writeFile(replyFile, "/tmp/chosen.png\n");
    Outcome o = run(false);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.path, "/tmp/chosen.png");
    EXPECT_EQ(o.err, "");
    // The title does not reach the program; saving differs from opening by the one extra argument.
    EXPECT_EQ(readFile(argsFile), "--file-selection\n");

    writeFile(replyFile, "/home/u/new name.txt\n");
    o = run(true);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.path, "/home/u/new name.txt");
    EXPECT_EQ(readFile(argsFile), "--file-selection\n--save\n");
}

TEST_F(Dialogs, PathsComeBackByteForByte) {
    // Escapes, percent signs, quotes, shell characters and UTF-8 pass unchanged; the one line
    // end the program adds is dropped, and a missing one is no loss.
    const std::vector<std::string> paths = {
        "/tmp/a%20b/100%.png", "/tmp/$(echo x); rm -rf ~'\"`", "/tmp/\xc3\xa9t\xc3\xa9/x",
        "/tmp/%00/x",          "/tmp/trailing space ",         "/tmp/two\nlines"};
    for (const std::string& p : paths) {
        // Adds the line end the program would print. For the path that contains a line break, just
        // this last one may be dropped.
        writeFile(replyFile, p + "\n");
        Outcome o = run(false);
        EXPECT_TRUE(o.ok) << p;
        EXPECT_EQ(o.path, p);
        EXPECT_EQ(o.err, "") << p;
    }
    writeFile(replyFile, "/tmp/no-newline");
    Outcome o = run(false);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.path, "/tmp/no-newline");
}

TEST_F(Dialogs, CancelIsNoFailureAndLeavesThePath) {
    writeFile(replyFile, "");
    // Status 1 is how the program reports a cancel, so unlike other failing statuses it must print
    // nothing.
    setenv("ZELVO_DIALOG_STATUS", "1", 1);
    for (bool save : {false, true}) {
        Outcome o = run(save);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.path, "unchanged");
        EXPECT_EQ(o.err, "");
    }
    // A successful run that chose nothing gives no path either.
    setenv("ZELVO_DIALOG_STATUS", "0", 1);
    Outcome o = run(false);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.path, "unchanged");
    EXPECT_EQ(o.err, "");
}

TEST_F(Dialogs, FailuresAreReportedOnStandardError) {
    // There is a path to read in these runs, which shows that a bad status outweighs the output.
    writeFile(replyFile, "/tmp/ignored\n");
    setenv("ZELVO_DIALOG_STATUS", "255", 1);
    Outcome o = run(false);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.path, "unchanged");
    EXPECT_EQ(o.err, "OSXDialog::open failed: zenity got status 255\n");
    o = run(true);
    EXPECT_EQ(o.err, "OSXDialog::save failed: zenity got status 255\n");

    // The status is removed so that the signal alone decides how the program ends.
    unsetenv("ZELVO_DIALOG_STATUS");
    setenv("ZELVO_DIALOG_SIGNAL", "KILL", 1);
    o = run(false);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.path, "unchanged");
    // Death by a signal is reported as the negative signal number, and KILL is 9.
    EXPECT_EQ(o.err, "OSXDialog::open failed: zenity got status -9\n");
}

TEST_F(Dialogs, AMissingProgramIsAFailure) {
    setenv("PATH", (zt::workDir() + "/no-such-folder").c_str(), 1);
    Outcome o = run(false);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.path, "unchanged");
    // Error 2 is ENOENT. The message quotes the text of the call, so rewording that call changes
    // what is expected here.
    EXPECT_EQ(o.err,
              "OSXDialog::open failed: posix_spawnp(&pid, argv[0], &actions, NULL, argv, "
              "environ) got error 2\n");
}

TEST_F(Dialogs, APathThatDoesNotFitTheBufferIsRefused) {
    // The buffer holds the path as a file URL with its NUL: 16 bytes of prefix, then the path.
    const std::string fits = "/" + std::string(4096 - 16 - 2, 'p');
    // The path is 1 + 4078 = 4079 bytes; with the prefix of 16 and the NUL it fills the 4096
    // exactly.
    writeFile(replyFile, fits + "\n");
    Outcome o = run(false);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.path, fits);

    // One byte more makes 4097, the first length to be refused.
    const std::string tooLong = fits + "p";
    writeFile(replyFile, tooLong + "\n");
    o = run(false);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.path, "unchanged");
    EXPECT_EQ(o.err, "OSXDialog::open failed: path longer than 4096 bytes\n");

    // Escaped bytes count three each.
    writeFile(replyFile, "/" + std::string(1400, ' ') + "\n");
    // The path has 1401 bytes and would fit as it is, but as a URL its spaces take 1400 * 3 =
    // 4200.
    o = run(false);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.err, "OSXDialog::open failed: path longer than 4096 bytes\n");

    // Output far beyond any path.
    writeFile(replyFile, std::string(100000, 'x'));
    o = run(false);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.err, "OSXDialog::open failed: path longer than 4096 bytes\n");
}

// url is the text handed to urlToFile, and path is what the same buffer must hold afterwards.
struct UrlCase {
    const char* url;
    const char* path;
};

TEST(UrlToFile, DecodesInPlace) {
    // The text is decoded in one pass: "%2500" gives "%00", which is not decoded again, and in
    // "%%41" the first "%" stays while the second starts an escape.
    const UrlCase cases[] = {
        {"file://localhost/Users/a%20b/x.png", "/Users/a b/x.png"},
        {"file://localhost/a%2Fb%2fc", "/a/b/c"},
        {"file://localhost", ""},
        {"file://localhost/plain", "/plain"},
        {"file://localhost/%41%61%7e", "/Aa~"},
        {"file://localhost/%e2%82%AC", "/\xe2\x82\xac"},
        // A "%" without two hex digits stays as it is.
        {"file://localhost/100%", "/100%"},
        {"file://localhost/x%4", "/x%4"},
        {"file://localhost/%G1", "/%G1"},
        {"file://localhost/%4G", "/%4G"},
        {"file://localhost/%%41", "/%A"},
        {"file://localhost/%2500", "/%00"},
        {"file://localhost/%", "/%"},
    };
    for (const UrlCase& c : cases) {
        // urlToFile writes into its argument, so it gets a copy and not the literal.
        char buffer[256];
        strcpy(buffer, c.url);
        // Bytes after the text's end must not be read: poison them.
        memset(buffer + strlen(c.url) + 1, '4', sizeof buffer - strlen(c.url) - 1);
        ASSERT_NO_THROW(urlToFile(buffer)) << c.url;
        // The filler is a hex digit, so a decoder running past the NUL after "%4" would find an
        // escape to decode and give another text.
        EXPECT_STREQ(buffer, c.path) << c.url;
    }
}

TEST(UrlToFile, TheEndOfTheTextEndsAnEscape) {
    // Exactly sized buffers: a decoder that reads past the NUL is caught by the sanitizer.
    for (const char* url : {"file://localhost/%", "file://localhost/%4"}) {
        // The heap block ends right at the NUL, so one byte too far is outside it.
        std::vector<char> exact(url, url + strlen(url) + 1);
        urlToFile(exact.data());
        EXPECT_STREQ(exact.data(), url + 16);
    }
}

TEST(UrlToFile, RefusesAnotherPrefixOrANulEscape) {
    struct Bad {
        const char* url;
        const char* message;
    };
    const Bad cases[] = {
        {"file:///tmp/x", "expected filename file:///tmp/x to have a prefix file://localhost"},
        {"", "expected filename  to have a prefix file://localhost"},
        {"file://localhos", "expected filename file://localhos to have a prefix file://localhost"},
        {"file://localhost/a%00b", "expected filename file://localhost/a%00b to have no %00 escape"},
    };
    for (const Bad& c : cases) {
        char buffer[64];
        strcpy(buffer, c.url);
        try {
            urlToFile(buffer);
            // Reached when nothing was thrown; without it such a case would pass unnoticed.
            ADD_FAILURE() << "no exception for " << c.url;
        } catch (const Exception& e) {
            EXPECT_EQ(e.text(), c.message);
        }
        // The %00 stands behind the prefix and a valid character, so the check has to be done
        // before any byte is moved.
        EXPECT_STREQ(buffer, c.url) << "the text is left as it was";
    }
}

}  // namespace
