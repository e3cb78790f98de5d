// Buffer objects filled from tables, and framebuffer and renderbuffer objects, from
// Lua; contents and results are checked from C.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "glext_fixture.h"

namespace {

using GLExtBuffers = zt::GLExtTest;

// The whole store of the buffer bound to GL_ARRAY_BUFFER, as floats.
std::vector<float> arrayBufferContents() {
    // The query leaves its output untouched when it fails, for instance with no buffer bound, so
    // starting from -1 makes that case come back as an empty vector.
    GLint size = -1;
    glGetBufferParameterivARB(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
    // A 48-byte store gives 12 elements. They start as -99 rather than 0, so a read that fails
    // cannot pass for a store of zeros, which several cases below expect.
    std::vector<float> v(size > 0 ? static_cast<size_t>(size) / 4 : 0, -99.0f);
    if (!v.empty()) glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, size, v.data());
    return v;
}

// Gives -1 when the query fails, which keeps a failure apart from a store that exists but holds 0
// bytes.
GLint arrayBufferSize() {
    GLint size = -1;
    glGetBufferParameterivARB(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
    return size;
}

using F = std::vector<float>;

// The 32 bytes are 8 floats, or 4 corners of 2 coordinates. With a buffer bound, the last argument
// of glVertexPointer is a byte offset into it, so 0 means the start of the store. The quad runs
// from -1 to 1 on both axes and is expected to cover the whole window.
TEST_F(GLExtBuffers, BufferFilledFromATableFeedsADraw) {
    ASSERT_EQ(run(R"(
        b = gl.glGenBuffer()
        gl.glBindBuffer(gl.GL_ARRAY_BUFFER, b)
        gl.glBufferData(gl.GL_ARRAY_BUFFER, 32, {-1, -1, 1, -1, 1, 1, -1, 1}, gl.GL_STATIC_DRAW)
        gl.glVertexPointer(2, gl.GL_FLOAT, 0, 0)
        gl.glEnableClientState(gl.GL_VERTEX_ARRAY)
        gl.glClearColor(0, 0, 0, 1)
        gl.glClear(gl.GL_COLOR_BUFFER_BIT)
        gl.glColor(0, 1, 51 / 255, 1)
        gl.glDrawArrays(gl.GL_QUADS, 0, 4)
        gl.glDisableClientState(gl.GL_VERTEX_ARRAY)
    )"),
              "");
    // Name 0 stands for "no buffer", so a generated name has to be above it.
    EXPECT_GT(evalNumber("b"), 0);
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    auto px = zt::readBackRGBA(0, 0, zt::testWindowSize, zt::testWindowSize);
    // Mismatches are counted and checked once, so a bad draw gives a single failure instead of one
    // for each pixel. The green 51 comes from the colour 51 / 255.
    size_t wrong = 0;
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i] != 0 || px[i + 1] != 255 || px[i + 2] != 51 || px[i + 3] != 255) ++wrong;
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(arrayBufferContents(), (F{-1, -1, 1, -1, 1, 1, -1, 1}));
    // The name in b is in use by now, so a further glGenBuffer has to hand out another one.
    EXPECT_NE(evalNumber("gl.glGenBuffer()"), evalNumber("b"));
}

// One buffer serves all the cases, and each glBufferData call replaces its whole store. The order
// matters: the 12-byte case follows the 48-byte one to show that nothing of the longer store is
// left.
TEST_F(GLExtBuffers, BufferDataContents) {
    ASSERT_EQ(run("b = gl.glGenBuffer(); gl.glBindBuffer(gl.GL_ARRAY_BUFFER, b)"), "");
    struct Case {
        const char* data;
        int size;
        F expected;
    };
    // Each expected vector has size / 4 entries, so nil with 64 bytes expects 16 zeros. In the
    // mixed table, strings that read as numbers are converted ('2.5' gives 2.5), while 'abc' and
    // true become 0 and still take up their place.
    const Case cases[] = {
        {"{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}", 48, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        // The values of the previous call are gone.
        {"{3, 2, 1}", 12, {3, 2, 1}},
        // More bytes than the table holds: the rest is zero.
        {"{1, 2}", 32, {1, 2, 0, 0, 0, 0, 0, 0}},
        {"{}", 16, {0, 0, 0, 0}},
        // Fewer bytes than the table holds: only those.
        {"{1, 2, 3, 4}", 8, {1, 2}},
        // A sequence in the hash part goes in index order; other keys are ignored.
        {"{[1] = 1, [2] = 2, [3] = 3, [4] = 4, [5] = 5, [6] = 6, [7] = 7, [8] = 8, x = 9}",
         32,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"{'1', '2.5', 'abc', true}", 16, {1, 2.5f, 0, 0}},
        {"nil", 64, F(16, 0.0f)},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        ASSERT_EQ(run("gl.glBufferData(gl.GL_ARRAY_BUFFER, " + std::to_string(c.size) + ", " +
                      c.data + ", gl.GL_DYNAMIC_DRAW)"),
                  "");
        EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
        // The size is compared on its own because the contents are read in whole floats, from size
        // / 4, and would not show a few extra bytes.
        EXPECT_EQ(arrayBufferSize(), c.size);
        EXPECT_EQ(arrayBufferContents(), c.expected);
    }
    // A size that is no multiple of 4: the whole float, then zero bytes.
    ASSERT_EQ(run("gl.glBufferData(gl.GL_ARRAY_BUFFER, 6, {7}, gl.GL_STATIC_DRAW)"), "");
    // Read as raw bytes, since the last two do not make up a float. The array starts as ones, so
    // the zeros expected in bytes 4 and 5 can only have come from the store.
    unsigned char bytes[6] = {1, 1, 1, 1, 1, 1};
    glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, 6, bytes);
    float first = 0;
    std::memcpy(&first, bytes, 4);
    EXPECT_EQ(first, 7.0f);
    EXPECT_EQ(bytes[4], 0);
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A known store of {5, 6} is set up first, so that a rejected call which had still replaced it
// would be noticed.
TEST_F(GLExtBuffers, BufferDataBadInputAndEmptyStores) {
    ASSERT_EQ(run(R"(
        b = gl.glGenBuffer()
        gl.glBindBuffer(gl.GL_ARRAY_BUFFER, b)
        gl.glBufferData(gl.GL_ARRAY_BUFFER, 8, {5, 6}, gl.GL_STATIC_DRAW)
    )"),
              "");
    // Leaving the third argument out is an error, although an explicit nil is accepted. A string
    // is refused too, and so is false, which Lua otherwise treats much like nil.
    for (const char* code : {"gl.glBufferData(gl.GL_ARRAY_BUFFER, 16)",
                             "gl.glBufferData(gl.GL_ARRAY_BUFFER, 16, 'abcd', gl.GL_STATIC_DRAW)",
                             "gl.glBufferData(gl.GL_ARRAY_BUFFER, 16, 3, gl.GL_STATIC_DRAW)",
                             "gl.glBufferData(gl.GL_ARRAY_BUFFER, 16, false, gl.GL_STATIC_DRAW)"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(errorOf(code), "expected nil or a table as the 3rd param");
    }
    // Nothing reached OpenGL.
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(arrayBufferContents(), (F{5, 6}));

    // An empty store is not mapped: no error is left behind for the next function
    // that checks on entry.
    ASSERT_EQ(run(R"(
        gl.glBufferData(gl.GL_ARRAY_BUFFER, 0, {1, 2}, gl.GL_STATIC_DRAW)
        gl.glBufferData(gl.GL_ARRAY_BUFFER, 0, nil, gl.GL_STATIC_DRAW)
        gl.glBufferData(gl.GL_ARRAY_BUFFER, 0, {}, gl.GL_STATIC_DRAW)
        tex = gl.glGenTexture()
        gl.glBindTexture(gl.GL_TEXTURE_2D, tex)
        gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 2, 2, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, nil)
        px = gl.glGetTexImage(gl.GL_TEXTURE_2D, 0)
    )"),
              "");
    // All three zero-size calls have run, whether given a filled table, nil or an empty table, and
    // the store must exist with size 0. The 16 values in px are 2 * 2 texels of 4 components, so
    // glGetTexImage did its full work after those calls.
    EXPECT_EQ(arrayBufferSize(), 0);
    EXPECT_EQ(evalNumber("#px"), 16);
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));

    // A negative size is OpenGL's to refuse, once.
    ASSERT_EQ(run("gl.glBufferData(gl.GL_ARRAY_BUFFER, -4, {1}, gl.GL_STATIC_DRAW)"), "");
    // The chunk ends without a Lua error; the refusal is seen only in OpenGL's error flag. Reading
    // the flag also clears it, so the next check starts from a clean state.
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_INVALID_VALUE));
    // No buffer bound: OpenGL refuses.
    ASSERT_EQ(run("gl.glBindBuffer(gl.GL_ARRAY_BUFFER, 0)\n"
                  "gl.glBufferData(gl.GL_ARRAY_BUFFER, 4, {1}, gl.GL_STATIC_DRAW)"),
              "");
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_INVALID_OPERATION));
}

// The glDeleteObject left in gl is the one set by the buffer-object binder, so this checks that it
// still handles shader objects. The shader is attached to no program; OpenGL would otherwise put
// off the deletion and glIsShader would stay true.
TEST_F(GLExtBuffers, DeleteObjectDeletesAShaderObject) {
    ASSERT_EQ(run("sh = gl.glCreateShaderObject(gl.GL_VERTEX_SHADER)"), "");
    GLuint sh = globalName("sh");
    ASSERT_TRUE(glIsShader(sh));
    ASSERT_EQ(run("gl.glDeleteObject(sh)"), "");
    EXPECT_FALSE(glIsShader(sh));
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Rounds the floats of a read-back to bytes.
const char* const toBytes = R"(
function bytes(t, first, n)
  local out = {}
  for i = first, first + n - 1 do out[#out + 1] = math.floor(t[i] * 255 + 0.5) end
  return table.concat(out, " ")
end
)";

// The texture is unbound while it is the render target, because sampling from and drawing to the
// same image is undefined, and is bound again for the read-back. The viewport is set to the 8 by 8
// texture, so the rectangle from x = -1 to 0 fills columns 0 to 3.
TEST_F(GLExtBuffers, TextureAttachmentIsRenderedIntoAndReadBack) {
    ASSERT_EQ(run(toBytes), "");
    ASSERT_EQ(run(R"(
        tex = gl.glGenTexture()
        gl.glBindTexture(gl.GL_TEXTURE_2D, tex)
        gl.glTexImage2D(gl.GL_TEXTURE_2D, 0, gl.GL_RGBA, 8, 8, 0, gl.GL_RGBA, gl.GL_UNSIGNED_BYTE, nil)
        gl.glBindTexture(gl.GL_TEXTURE_2D, 0)
        fb = gl.glGenFramebuffer()
        gl.glBindFramebuffer(gl.GL_FRAMEBUFFER, fb)
        gl.glFramebufferTexture2D(gl.GL_FRAMEBUFFER, gl.GL_COLOR_ATTACHMENT0, gl.GL_TEXTURE_2D, tex, 0)
        status = gl.glCheckFramebufferStatus(gl.GL_FRAMEBUFFER)
        gl.glViewport(0, 0, 8, 8)
        gl.glClearColor(0, 0, 0, 1)
        gl.glClear(gl.GL_COLOR_BUFFER_BIT)
        gl.glColor(1, 51 / 255, 0, 1)
        gl.glRect(-1, -1, 0, 1)   -- the left half
        gl.glBindFramebuffer(gl.GL_FRAMEBUFFER, 0)
        gl.glBindTexture(gl.GL_TEXTURE_2D, tex)
        px = gl.glGetTexImage(gl.GL_TEXTURE_2D, 0)
        isfb = gl.glIsFramebuffer(fb)
    )"),
              "");
    EXPECT_EQ(evalNumber("status"), 0x8CD5);
    EXPECT_EQ(evalNumber("#px"), 8 * 8 * 4);
    struct Probe {
        int x, y;
        const char* rgba;
    };
    // Columns 3 and 4 lie on either side of the rectangle's edge, so an image shifted by one texel
    // would fail.
    for (const Probe& p : {Probe{0, 0, "255 51 0 255"}, Probe{3, 7, "255 51 0 255"},
                           Probe{4, 0, "0 0 0 255"}, Probe{7, 7, "0 0 0 255"}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        // Lua tables count from 1 and a texel takes 4 values, so the texel at 3,7 starts at (7 * 8
        // + 3) * 4 + 1 = 237.
        eval("bytes(px, " + std::to_string((p.y * 8 + p.x) * 4 + 1) + ", 4)");
        EXPECT_STREQ(lua_tostring(L, -1), p.rgba);
        lua_pop(L, 1);
    }
    eval("isfb");
    // The type is checked as well because the number 0 counts as true in Lua, so a raw 0 or 1 from
    // OpenGL would pass the next check either way.
    EXPECT_EQ(lua_type(L, -1), LUA_TBOOLEAN);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));

    // Mipmaps of the rendered texture.
    ASSERT_EQ(run("gl.glGenerateMipmap(gl.GL_TEXTURE_2D)"), "");
    // Only level 0 was given an image. The widths halve as 8, 4, 2, 1, so level 3 exists with
    // width 1 only if the mipmaps were generated. The script left the texture bound, which both
    // calls rely on.
    GLint w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A generated name becomes a renderbuffer only when it is first bound, hence the two queries
// around the bind. No viewport is set because glClear ignores it.
TEST_F(GLExtBuffers, RenderbufferAttachmentAndStatusValues) {
    ASSERT_EQ(run(toBytes), "");
    ASSERT_EQ(run(R"(
        rb = gl.glGenRenderbuffer()
        before = gl.glIsRenderbuffer(rb)
        gl.glBindRenderbuffer(gl.GL_RENDERBUFFER, rb)
        after = gl.glIsRenderbuffer(rb)
        gl.glRenderbufferStorage(gl.GL_RENDERBUFFER, gl.GL_RGBA8, 4, 2)
        fb = gl.glGenFramebuffer()
        gl.glBindFramebuffer(gl.GL_FRAMEBUFFER, fb)
        empty = gl.glCheckFramebufferStatus(gl.GL_FRAMEBUFFER)
        gl.glFramebufferRenderbuffer(gl.GL_FRAMEBUFFER, gl.GL_COLOR_ATTACHMENT0, gl.GL_RENDERBUFFER, rb)
        complete = gl.glCheckFramebufferStatus(gl.GL_FRAMEBUFFER)
        gl.glClearColor(51 / 255, 0, 1, 1)
        gl.glClear(gl.GL_COLOR_BUFFER_BIT)
        px = gl.glReadPixels(0, 0, 4, 2, gl.GL_RGBA, gl.GL_FLOAT)
    )"),
              "");
    EXPECT_EQ(evalNumber("empty"), 0x8CD7);  // missing attachment
    EXPECT_EQ(evalNumber("complete"), 0x8CD5);
    EXPECT_EQ(evalNumber("#px"), 4 * 2 * 4);
    // Index 29 is the last of the 8 pixels: (1 * 4 + 3) * 4 + 1. Checking it shows that the clear
    // and the read both reached the far corner.
    eval("bytes(px, 29, 4)");
    EXPECT_STREQ(lua_tostring(L, -1), "51 0 255 255");
    lua_pop(L, 1);
    GLint value = 0;
    glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_WIDTH_EXT, &value);
    EXPECT_EQ(value, 4);
    glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_HEIGHT_EXT, &value);
    EXPECT_EQ(value, 2);
    for (const char* name : {"before", "after"}) {
        eval(name);
        EXPECT_EQ(lua_type(L, -1), LUA_TBOOLEAN) << name;
        EXPECT_EQ(lua_toboolean(L, -1) != 0, std::string(name) == "after") << name;
        lua_pop(L, 1);
    }
    // An attached texture without an image is an incomplete attachment; the window's
    // own framebuffer is complete.
    ASSERT_EQ(run(R"(
        tex = gl.glGenTexture()
        gl.glBindTexture(gl.GL_TEXTURE_2D, tex)
        gl.glFramebufferTexture2D(gl.GL_FRAMEBUFFER, gl.GL_COLOR_ATTACHMENT0, gl.GL_TEXTURE_2D, tex, 0)
        noImage = gl.glCheckFramebufferStatus(gl.GL_FRAMEBUFFER)
        gl.glBindFramebuffer(gl.GL_FRAMEBUFFER, 0)
        window = gl.glCheckFramebufferStatus(gl.GL_FRAMEBUFFER)
    )"),
              "");
    // The texture went to the same attachment point as the renderbuffer and replaced it, so the
    // status changes although the framebuffer was complete before.
    EXPECT_EQ(evalNumber("noImage"), 0x8CD6);
    EXPECT_EQ(evalNumber("window"), 0x8CD5);
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The 1D and 3D textures are made from C and handed to the script as global numbers. Both use the
// same attachment point in turn, so the second status describes the 3D texture alone.
TEST_F(GLExtBuffers, OneAndThreeDimensionalTextureAttachments) {
    GLuint tex1 = 0, tex3 = 0;
    glGenTextures(1, &tex1);
    glBindTexture(GL_TEXTURE_1D, tex1);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenTextures(1, &tex3);
    glBindTexture(GL_TEXTURE_3D, tex3);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 4, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Checked before the script runs, so that an error in this setup is not blamed on the
    // bindings.
    ASSERT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    lua_pushinteger(L, tex1);
    lua_setglobal(L, "tex1");
    lua_pushinteger(L, tex3);
    lua_setglobal(L, "tex3");
    ASSERT_EQ(run(R"(
        fb = gl.glGenFramebuffer()
        gl.glBindFramebuffer(gl.GL_FRAMEBUFFER, fb)
        gl.glFramebufferTexture1D(gl.GL_FRAMEBUFFER, gl.GL_COLOR_ATTACHMENT0, gl.GL_TEXTURE_1D, tex1, 0)
        one = gl.glCheckFramebufferStatus(gl.GL_FRAMEBUFFER)
        gl.glFramebufferTexture3D(gl.GL_FRAMEBUFFER, gl.GL_COLOR_ATTACHMENT0, gl.GL_TEXTURE_3D, tex3, 0, 2)
        three = gl.glCheckFramebufferStatus(gl.GL_FRAMEBUFFER)
    )"),
              "");
    EXPECT_EQ(evalNumber("one"), 0x8CD5);
    EXPECT_EQ(evalNumber("three"), 0x8CD5);
    // The last argument of glFramebufferTexture3D picks the slice, here 2 out of 0 to 3. A status
    // of complete would not reveal a wrong slice, so the offset and the texture name are read
    // back.
    GLint z = -1, name = -1;
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                             GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_3D_ZOFFSET_EXT, &z);
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
    EXPECT_EQ(z, 2);
    EXPECT_EQ(static_cast<GLuint>(name), tex3);
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    glBindTexture(GL_TEXTURE_1D, 0);
    glBindTexture(GL_TEXTURE_3D, 0);
    glDeleteTextures(1, &tex1);
    glDeleteTextures(1, &tex3);
}

// Each name is bound once, since it would not count as an object before that. Calls without
// arguments must delete nothing, and the later ones must delete every name passed: stopping at the
// first would leave f[2] alive and make "gone" false.
TEST_F(GLExtBuffers, DeletingFramebuffersAndRenderbuffersOnePerArgument) {
    ASSERT_EQ(run(R"(
        f = {}
        r = {}
        for i = 1, 3 do
          f[i] = gl.glGenFramebuffer(); gl.glBindFramebuffer(gl.GL_FRAMEBUFFER, f[i])
          r[i] = gl.glGenRenderbuffer(); gl.glBindRenderbuffer(gl.GL_RENDERBUFFER, r[i])
        end
        gl.glBindFramebuffer(gl.GL_FRAMEBUFFER, 0)
        gl.glBindRenderbuffer(gl.GL_RENDERBUFFER, 0)
        gl.glDeleteFramebuffer()
        gl.glDeleteRenderbuffer()
        kept = gl.glIsFramebuffer(f[1]) and gl.glIsRenderbuffer(r[3])
        gl.glDeleteFramebuffer(f[1], f[2], f[3])
        gl.glDeleteRenderbuffer(r[1], r[2], r[3])
        gone = not (gl.glIsFramebuffer(f[1]) or gl.glIsFramebuffer(f[2]) or gl.glIsFramebuffer(f[3])
                    or gl.glIsRenderbuffer(r[1]) or gl.glIsRenderbuffer(r[2]) or gl.glIsRenderbuffer(r[3]))
        -- unknown names and odd arguments are OpenGL's (or nobody's) business
        gl.glDeleteFramebuffer(987654, 'x', {})
        nothing = gl.glIsFramebuffer(987654)
    )"),
              "");
    for (const char* name : {"kept", "gone"}) {
        eval(name);
        EXPECT_EQ(lua_type(L, -1), LUA_TBOOLEAN) << name;
        EXPECT_TRUE(lua_toboolean(L, -1)) << name;
        lua_pop(L, 1);
    }
    // OpenGL silently ignores names it does not know, so the odd call may leave neither an error
    // flag nor a new object behind.
    eval("nothing");
    EXPECT_EQ(lua_type(L, -1), LUA_TBOOLEAN);
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
