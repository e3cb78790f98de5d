// Which font the console loads: the first candidate that loads wins ("font.png", "font.bmp",
// "consoledata/font.png", ...), and the "ConsoleFont" command replaces it or, when the file
// does not load, keeps it and says so in one line.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "../base/engine_frames.h"
#include "base/console.h"
#include "base/cvar.h"

namespace {
// A 24-bit uncompressed BMP of w x h white pixels.
bool writeBmp(const char* path, int w, int h) {
    const int row = (w * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + (uint32_t)row * h;
    unsigned char head[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) head[at + i] = (unsigned char)(v >> (8 * i));
    };
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, (uint32_t)w);
    put32(22, (uint32_t)h);
    head[26] = 1;
    head[28] = 24;
    put32(34, (uint32_t)row * h);
    std::ofstream f(path, std::ios::binary);
    f.write((const char*)head, sizeof head);
    std::string pixels((size_t)row * h, '\xff');
    f.write(pixels.data(), (std::streamsize)pixels.size());
    return f.good();
}

bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in.good() && out.good();
}

int fontWidth() {
    glBindTexture(GL_TEXTURE_2D, con.font.id);
    GLint w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    return w;
}

class Engine : public ::testing::Environment {
public:
    void SetUp() override {
        // "font.png" is missing, so "font.bmp" comes before "consoledata/font.png".
        const char* src = std::getenv("ZELVO_SOURCE_DIR");
        ASSERT_NE(src, nullptr);
        remove("font.png");
        ASSERT_TRUE(writeBmp("font.bmp", 32, 16));
        mkdir("consoledata", 0755);
        ASSERT_TRUE(copyFile(std::string(src) + "/consoledata/font.png", "consoledata/font.png"));
        zt::startEngine();
    }
    void TearDown() override {
        base.shutdown();
        sys.shutdown();
    }
};
::testing::Environment* const engine = ::testing::AddGlobalTestEnvironment(new Engine);
}

TEST(ConsoleFontSearch, TheFirstCandidateThatLoadsWins) {
    ASSERT_NE(con.font.id, 0u);
    EXPECT_EQ(fontWidth(), 32);
    EXPECT_EQ(con.interpreter, &cvarInterpreter);
}

TEST(ConsoleFontSearch, ConsoleFontReplacesTheFontOrKeepsIt) {
    std::string mark = con.text;
    auto since = [&] { return std::string(con.text).substr(mark.size()); };
    glDisable(GL_TEXTURE_2D);
    cvarSys->exec("ConsoleFont consoledata/font.png");
    EXPECT_EQ(fontWidth(), 256);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "the command leaves the target enabled";
    EXPECT_EQ(since(), "") << "a font that loads is not reported";
    GLuint id = con.font.id;
    {
        std::ofstream notAnImage("not-an-image.png");
        notAnImage << "text, not a PNG\n";
    }
    // A missing file and one that is no image: each keeps the font and names itself once.
    for (const char* file : {"no-such-font.png", "not-an-image.png"}) {
        mark = con.text;
        cvarSys->exec((std::string("ConsoleFont ") + file).c_str());
        EXPECT_EQ(con.font.id, id) << file;
        EXPECT_EQ(fontWidth(), 256) << file;
        EXPECT_EQ(since(), std::string("ConsoleFont: couldnt load the image file ") + file +
                               "; the console keeps its font\n");
    }
    mark = con.text;
    cvarSys->exec("ConsoleFont");
    EXPECT_EQ(con.font.id, id) << "without an argument nothing changes";
    EXPECT_EQ(since(), "");
}
