// Whole-file reads: contents, the NUL after them, and what is no file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/filebuffer.h"
#include "test_env.h"

namespace {

// Loads small files from the work directory into a FileBuffer and checks its data pointer and
// length after loading, replacing, unloading and resetting. The scratch helper supplies the files:
// it overwrites one of the same name, writes the content by size so that embedded NULs survive,
// and returns the path even if creating the file failed, which is recorded as a test failure.
std::string scratch(const std::string& name, const std::string& content) {
    const std::string path = zt::workDir() + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_TRUE(f) << path;
    if (f) {
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }
    return path;
}

TEST(FileBuffer, TenBytesWithANulOfTheirOwn) {
    // The explicit 10 is needed because building the string from the literal alone would stop at
    // the inner NUL and keep three characters.
    const std::string content("abc\0defghi", 10);
    FileBuffer fb(scratch("ten.bin", content).c_str());
    ASSERT_TRUE(fb.data);
    EXPECT_EQ(fb.length, 10);
    EXPECT_EQ(std::string(fb.data, 11), content + std::string(1, '\0'));
    EXPECT_STREQ(fb.data, "abc");
    fb.unload();
}

TEST(FileBuffer, EmptyFileHoldsJustTheNul) {
    FileBuffer fb;
    ASSERT_TRUE(fb.load(scratch("empty.txt", "").c_str()));
    ASSERT_TRUE(fb.data);
    EXPECT_EQ(fb.length, 0);
    EXPECT_EQ(fb.data[0], '\0');
    fb.unload();
}

TEST(FileBuffer, SecondLoadReplacesTheFirst) {
    FileBuffer fb(scratch("first.txt", "first file").c_str());
    ASSERT_TRUE(fb.data);
    ASSERT_TRUE(fb.load(scratch("second.txt", "2nd").c_str()));
    EXPECT_EQ(fb.length, 3);
    EXPECT_STREQ(fb.data, "2nd");
    // A failed load leaves nothing behind either.
    EXPECT_FALSE(fb.load((zt::workDir() + "/missing.txt").c_str()));
    EXPECT_EQ(fb.data, nullptr);
    EXPECT_EQ(fb.length, 0);
}

TEST(FileBuffer, UnloadTwiceDoesNothingMore) {
    FileBuffer fb(scratch("u.txt", "x").c_str());
    fb.unload();
    EXPECT_EQ(fb.data, nullptr);
    EXPECT_EQ(fb.length, 0);
    fb.unload();
    EXPECT_EQ(fb.data, nullptr);
    EXPECT_EQ(fb.length, 0);
}

TEST(FileBuffer, ResetForgetsWithoutFreeing) {
    FileBuffer fb(scratch("r.txt", "kept").c_str());
    char* held = fb.data;
    ASSERT_TRUE(held);
    fb.reset();
    EXPECT_EQ(fb.data, nullptr);
    EXPECT_EQ(fb.length, 0);
    EXPECT_STREQ(held, "kept");
    FileBuffer owner;
    // Hands the forgotten block to another buffer, whose unload then releases it.
    owner.data = held;
    owner.unload();
}

// A directory, a FIFO (which would block an ordinary open) and a device are no files,
// and none of them prints anything.
TEST(FileBuffer, OnlyRegularFilesLoad) {
    const std::string dir = zt::workDir() + "/init.lua";
    // The result is ignored, so a directory left from an earlier run will do.
    mkdir(dir.c_str(), 0755);
    const std::string fifo = zt::workDir() + "/pipe.lua";
    // mkfifo fails if the name already exists, so an old pipe is removed first.
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& path : {dir, fifo, std::string("/dev/zero"), std::string("/dev/null"),
                                    zt::workDir() + "/no such file"}) {
        testing::internal::CaptureStdout();
        FileBuffer fb;
        EXPECT_FALSE(fb.load(path.c_str())) << path;
        EXPECT_EQ(fb.data, nullptr) << path;
        EXPECT_EQ(fb.length, 0) << path;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << path;
    }
}

TEST(FileBufferDeathTest, NullNameStops) {
    FileBuffer fb;
    // The statement runs in a child process, whose error output must contain "fn".
    EXPECT_DEATH(fb.load(nullptr), "fn");
}

}  // namespace
