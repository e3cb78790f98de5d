// Shader and program objects from Lua: compiling, linking, logs, drawing with them,
// the four uniform setters and generic vertex attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/console.h"
#include "glext_fixture.h"

namespace {

// Drives the shader and program bindings by running Lua snippets through the fixture, then checks
// the outcome against OpenGL itself: pixels read back from the window, or values queried with
// direct gl calls. Snippets leave handles and results in Lua globals such as p, sh and n, which
// the C++ side reads afterwards. The uniform tests share a fixture that builds one program using
// many uniform kinds, and the setters then act on whichever program is in use. GL errors are taken
// after the calls under test, so an error is pinned to the snippet that caused it.
const char* const passVertex = "void main() { gl_Position = gl_Vertex; }";

using GLExtShaders = zt::GLExtTest;

// The colour at the centre of the window.
std::vector<unsigned char> centre() {
    // Reads a single pixel, so the result is four bytes in RGBA order. Whatever a test draws has
    // to cover the middle of the window to be seen here.
    return zt::readBackRGBA(zt::testWindowSize / 2, zt::testWindowSize / 2, 1, 1);
}

// The vertex shader passes gl_Vertex through untransformed, so the rectangle from -1 to 1 fills
// clip space and covers the centre pixel. The colours are multiples of 1/255, which lets the bytes
// be compared exactly: 51 / 255 is 0.2 and comes back as 51. No glUseProgramObject call follows
// build(), so glUniform by name relies on build() leaving p in use.
TEST_F(GLExtShaders, CompiledAndLinkedPairDrawsItsColourExactly) {
    ASSERT_EQ(run(std::string("vs = [[") + passVertex + "]]\n" + R"(
        fs = "uniform vec4 colour; void main() { gl_FragColor = colour; }"
        p = build(vs, fs)
        gl.glClearColor(0, 0, 0, 1)
        gl.glClear(gl.GL_COLOR_BUFFER_BIT)
        gl.glUniform("colour", 51 / 255, 102 / 255, 204 / 255, 1)
        gl.glRect(-1, -1, 1, 1)
    )"),
              "");
    EXPECT_EQ(centre(), (std::vector<unsigned char>{51, 102, 204, 255}));
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    // The program in use is what glGetHandle reports, and a linked program has
    // its objects attached.
    EXPECT_EQ(evalNumber("gl.glGetHandle(gl.GL_PROGRAM_OBJECT)"), evalNumber("p"));
    // Two objects: the vertex and the fragment shader that build() was given.
    EXPECT_EQ(evalNumber("gl.glGetObjectParameter(p, gl.GL_OBJECT_ATTACHED_OBJECTS)"), 2);
    EXPECT_EQ(evalNumber("gl.glGetObjectParameter(p, gl.GL_OBJECT_TYPE)"), GL_PROGRAM_OBJECT_ARB);
    ASSERT_EQ(run("gl.glValidateProgram(p)"), "");
    // The validate status is false until a validation succeeds, so glValidateProgram has to run
    // before this query.
    EXPECT_EQ(evalNumber("gl.glGetObjectParameter(p, gl.GL_OBJECT_VALIDATE_STATUS)"), 1);
    // Back to the fixed pipeline: the same rectangle takes the current colour.
    ASSERT_EQ(run("gl.glUseProgramObject(0); gl.glColor(1, 0, 0, 1); gl.glRect(-1, -1, 1, 1)"), "");
    EXPECT_EQ(centre(), (std::vector<unsigned char>{255, 0, 0, 255}));
}

// Compiles a fragment shader with an undeclared name, then fetches the log twice, once through the
// binding and once directly, and requires the same text. The driver's wording is free to vary,
// except that it must mention the undeclared name.
TEST_F(GLExtShaders, CompileErrorIsReportedWithTheDriversLog) {
    ASSERT_EQ(run(R"(
        sh = gl.glCreateShaderObject(gl.GL_FRAGMENT_SHADER)
        gl.glShaderSource(sh, "void main() { gl_FragColor = undeclared_thing; }")
        gl.glCompileShader(sh)
        status = gl.glGetObjectParameter(sh, gl.GL_OBJECT_COMPILE_STATUS)
        log = gl.glGetInfoLog(sh)
    )"),
              "");
    EXPECT_EQ(evalNumber("status"), 0);
    GLhandleARB sh = globalName("sh");
    GLint length = 0;
    glGetObjectParameterivARB(sh, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // The reported length counts the terminating NUL, so a log with any text in it is longer than
    // 1.
    ASSERT_GT(length, 1);
    std::string driverLog(static_cast<size_t>(length), '\0');
    glGetInfoLogARB(sh, length, nullptr, &driverLog[0]);
    // Cuts the buffer at the NUL that OpenGL wrote. Without this the string would keep the
    // terminator as a character and could never equal the Lua string, which has none.
    driverLog.resize(driverLog.find('\0'));
    // Leaves the value on top of the Lua stack. It has to stay there until the text has been
    // copied, because the pointer from lua_tostring is only good while the string is reachable;
    // the pop below then balances the stack.
    eval("log");
    ASSERT_EQ(lua_type(L, -1), LUA_TSTRING);
    EXPECT_EQ(std::string(lua_tostring(L, -1)), driverLog);
    EXPECT_NE(driverLog.find("undeclared_thing"), std::string::npos) << driverLog;
    lua_pop(L, 1);
    // build() reports a failed step with that log.
    std::string err = errorOf(std::string("build([[") + passVertex + "]], 'void main() { x }')");
    EXPECT_NE(err.find("compile: "), std::string::npos) << err;
}

TEST_F(GLExtShaders, InfoLogOfAnObjectWithoutOneIsNil) {
    ASSERT_EQ(run(R"(
        sh = gl.glCreateShaderObject(gl.GL_VERTEX_SHADER)
        emptyLog = gl.glGetInfoLog(sh)
        noObjectLog = gl.glGetInfoLog(123456)
    )"),
              "");
    // Starts at -1 so that a query which writes nothing cannot be mistaken for a length of 0.
    GLint length = -1;
    glGetObjectParameterivARB(globalName("sh"), GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    EXPECT_EQ(length, 0);
    for (const char* name : {"emptyLog", "noObjectLog"}) {
        eval(name);
        EXPECT_TRUE(lua_isnil(L, -1)) << name;
        lua_pop(L, 1);
    }
    // Looking up 123456 may leave a GL error behind. It is taken here without being checked, so it
    // does not stay pending after this test.
    zt::takeGLError();
}

// Wrapping the call in select('#', ...) counts its return values, so n of 0 means the binding
// returned nothing at all; a returned nil would count as 1. Each lookup is tried with a table or
// with the argument left out.
TEST_F(GLExtShaders, SourceAndLocationLookupsWithoutAString) {
    ASSERT_EQ(run(std::string("p = build([[") + passVertex +
                  "]], 'uniform float u; void main() { gl_FragColor = vec4(u); }')\n"
                  "sh = gl.glCreateShaderObject(gl.GL_VERTEX_SHADER)"),
              "");
    struct Case {
        const char* code;
        const char* console;
    };
    const Case cases[] = {
        {"n = select('#', gl.glGetUniformLocation(p, {}))",
         "glGetUniformLocation expected a string for its second param\n"},
        {"n = select('#', gl.glGetAttribLocation(p))",
         "glGetAttribLocation expected a string for its second param\n"},
        {"n = select('#', gl.glShaderSource(sh, {}))",
         "glShaderSource expected a string for its second param\n"},
        {"n = select('#', gl.glShaderSource(sh))",
         "glShaderSource expected a string for its second param\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(consoleOf(c.code), c.console);
        EXPECT_EQ(evalNumber("n"), 0);
    }
    // Nothing reached OpenGL: the shader still has no source.
    EXPECT_EQ(evalNumber("gl.glGetObjectParameter(sh, gl.GL_OBJECT_SHADER_SOURCE_LENGTH)"), 0);
    // A number is accepted as its string form (no such uniform: -1).
    EXPECT_EQ(evalNumber("gl.glGetUniformLocation(p, 12)"), -1);
    // The fragment shader reads u, which keeps it active. An unused uniform could be dropped by
    // the linker and would then have location -1.
    EXPECT_GE(evalNumber("gl.glGetUniformLocation(p, 'u')"), 0);
    EXPECT_EQ(evalNumber("gl.glGetAttribLocation(p, 'nothing')"), -1);
    // A number as source is compiled as its text.
    ASSERT_EQ(run("gl.glShaderSource(sh, 42)"), "");
    // The text "42" is two characters, and the source length counts the NUL as well, which makes
    // 3.
    EXPECT_EQ(evalNumber("gl.glGetObjectParameter(sh, gl.GL_OBJECT_SHADER_SOURCE_LENGTH)"), 3);
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Handles that name nothing reach OpenGL, which records its error; the bindings
// report nothing and raise nothing.
TEST_F(GLExtShaders, UnknownHandlesAreLeftToOpenGL) {
    const char* const calls[] = {
        "gl.glAttachObject(777777, 888888)",
        "gl.glDetachObject(777777, 888888)",
        "gl.glCompileShader(777777)",
        "gl.glLinkProgram(777777)",
        "gl.glUseProgramObject(777777)",
        "gl.glValidateProgram(777777)",
        "gl.glShaderSource(777777, 'x')",
        "gl.glDeleteObject(777777)",
        "n = gl.glGetObjectParameter(777777, gl.GL_OBJECT_TYPE)",
        "n = gl.glGetUniformLocation(777777, 'u')",
        "n = gl.glGetAttribLocation(777777, 'a')",
        "n = gl.glCreateShaderObject(12345)",
    };
    // n is reset to 0 before each call, so snippets that assign nothing pass the last check
    // unchanged. Those that do assign may give 0 for a missing object or -1 for a missing
    // location, but no positive value. Taking the error inside the loop also clears it for the
    // next call.
    for (const char* code : calls) {
        SCOPED_TRACE(code);
        ASSERT_EQ(run("n = 0"), "");
        EXPECT_EQ(consoleOf(code), "");
        EXPECT_NE(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_LE(evalNumber("n"), 0);
    }
}

// Uniforms of every kind; each one is used so that the linker keeps it (and every
// element of the arrays) active.
const char* const uniformShader = R"(
uniform float f;
uniform vec2 v2;
uniform vec3 v3;
uniform vec4 v4;
uniform int i1;
uniform ivec3 iv3;
uniform bool b;
uniform mat2 m2;
uniform mat3 m3;
uniform mat4 m4;
uniform float fa[3];
uniform vec4 va[2];
uniform int ia[3];
uniform mat2 ma[2];
uniform float after;
uniform sampler2D tex;
void main() {
  float s = f + v2.y + v3.z + v4.w + float(i1) + float(iv3.z) + (b ? 1.0 : 0.0)
          + m2[1][1] + m3[2][2] + m4[3][3] + fa[0] + fa[1] + fa[2] + va[0].x + va[1].w
          + float(ia[0] + ia[1] + ia[2]) + ma[0][0][0] + ma[1][1][1] + after
          + texture2D(tex, vec2(0.5)).r;
  gl_FragColor = vec4(s);
}
)";

// Builds the program from uniformShader anew for each test, so a value set by one test is not seen
// by the next. The readers below ask OpenGL directly, which keeps a faulty setter from being
// hidden by an equally faulty getter in the bindings.
class GLExtUniforms : public zt::GLExtTest {
protected:
    void SetUp() override {
        zt::GLExtTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone. Without this check
        // the code below would go on with a Lua state or GL context that may not exist.
        if (HasFatalFailure()) return;
        lua_pushstring(L, uniformShader);
        lua_setglobal(L, "fs");
        ASSERT_EQ(run(std::string("p = build([[") + passVertex + "]], fs)"), "");
        program = globalName("p");
    }

    // The floats OpenGL holds for the uniform (or element) name, n of them.
    std::vector<float> floats(const char* name, int n) {
        // OpenGL writes as many values as the uniform's type holds, up to 16 for a mat4, so the
        // buffer is sized for the largest case before being cut to n. The -99 filler shows up in
        // the comparison when the query fails or when n exceeds the type's size.
        GLint loc = glGetUniformLocationARB(program, name);
        EXPECT_GE(loc, 0) << name;
        std::vector<float> v(16, -99.0f);
        glGetUniformfvARB(program, loc, v.data());
        v.resize(static_cast<size_t>(n));
        return v;
    }
    // Integer counterpart of floats(), also used for the bool and the sampler: b reads back as 1
    // and tex as its texture unit number.
    std::vector<int> ints(const char* name, int n) {
        GLint loc = glGetUniformLocationARB(program, name);
        EXPECT_GE(loc, 0) << name;
        std::vector<int> v(16, -99);
        glGetUniformivARB(program, loc, v.data());
        v.resize(static_cast<size_t>(n));
        return v;
    }

    // Stays 0 until SetUp has linked the program.
    GLhandleARB program = 0;
};

using F = std::vector<float>;
using I = std::vector<int>;

// The active index of a uniform, as glGetActiveUniformARB numbers them.
GLint activeIndexOf(GLhandleARB program, const std::string& wanted) {
    // Walks the active uniforms and compares whole names, so it suits plain uniforms such as
    // "after"; a driver may list an array as "fa[0]", which would not match "fa". Returns -1 when
    // no name matches.
    GLint count = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {0};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniformARB(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type,
                              name);
        if (wanted == name) return i;
    }
    return -1;
}

TEST_F(GLExtUniforms, TypeDrivenSetterReachesEveryKind) {
    // The uniform after the arrays is where an active index and a location part:
    // taking one for the other would pick another uniform's type.
    GLint afterIndex = activeIndexOf(program, "after");
    // The four arrays hold ten elements but take four active indexes, while each element has a
    // location of its own. If a driver gave "after" the same number for both, the test could not
    // tell the two apart, so it fails here instead of passing without proving anything.
    ASSERT_GE(afterIndex, 0);
    EXPECT_NE(afterIndex, glGetUniformLocationARB(program, "after"));
    // The size of expected also decides how many floats are read back. For an array, name picks
    // the element to inspect, which need not be the one that the snippet names.
    struct Case {
        const char* code;
        const char* name;
        F expected;
    };
    // The rows run in order on one program. The two rows for "after" use different values, so the
    // second cannot pass on what the first left behind. The fractions are halves and quarters,
    // which a float holds exactly, so plain equality works.
    const Case cases[] = {
        {"gl.glUniform('f', 0.25)", "f", {0.25f}},
        {"gl.glUniform('v2', {1, 2})", "v2", {1, 2}},
        {"gl.glUniform('v3', {1, 2, 3})", "v3", {1, 2, 3}},
        {"gl.glUniform('v4', 1, 2, 3, 4)", "v4", {1, 2, 3, 4}},
        {"gl.glUniform('m2', {1, 2, 3, 4})", "m2", {1, 2, 3, 4}},
        {"gl.glUniform('m3', {1, 2, 3, 4, 5, 6, 7, 8, 9})", "m3", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"t = {} for i = 1, 16 do t[i] = i / 2 end gl.glUniform('m4', t)",
         "m4",
         {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5, 5.5f, 6, 6.5f, 7, 7.5f, 8}},
        // A float array of three takes the table whole.
        {"gl.glUniform('fa', {1, 2, 3})", "fa[2]", {3}},
        // The uniform declared after an array is found by its own location.
        {"gl.glUniform('after', 0.75)", "after", {0.75f}},
        {"gl.glUniform(gl.glGetUniformLocation(p, 'after'), '0.5')", "after", {0.5f}},
        // Two matrices of an array, from one table of eight.
        {"gl.glUniform('ma', {1, 2, 3, 4, 5, 6, 7, 8})", "ma[1]", {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(consoleOf(c.code), "");
        EXPECT_EQ(floats(c.name, static_cast<int>(c.expected.size())), c.expected);
        EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The array rows above looked at the last element alone; these confirm that the same calls
    // filled the first one too. For ma, eight values make two mat2 of four, so ma[0] holds 1 to 4.
    EXPECT_EQ(floats("fa[0]", 1), F{1});
    EXPECT_EQ(floats("ma[0]", 4), (F{1, 2, 3, 4}));

    struct IntCase {
        const char* code;
        const char* name;
        I expected;
    };
    // Fractions are cut toward zero: -7.9 gives -7, where rounding down would give -8. The ia row
    // passes four values to an array of three, so 99 is dropped and 4.5 becomes 4.
    const IntCase intCases[] = {
        {"gl.glUniform('i1', 7.9)", "i1", {7}},
        {"gl.glUniform('i1', -7.9)", "i1", {-7}},
        {"gl.glUniform('iv3', {1, 2, 3})", "iv3", {1, 2, 3}},
        {"gl.glUniform('iv3', 4, 5, 6)", "iv3", {4, 5, 6}},
        {"gl.glUniform('b', 1)", "b", {1}},
        {"gl.glUniform('tex', 3)", "tex", {3}},
        {"gl.glUniform('ia', {4.5, 5, 6, 99})", "ia[0]", {4}},
    };
    for (const IntCase& c : intCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(consoleOf(c.code), "");
        EXPECT_EQ(ints(c.name, static_cast<int>(c.expected.size())), c.expected);
        EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(ints("ia[1]", 1), I{5});
    EXPECT_EQ(ints("ia[2]", 1), I{6});
    // The tex row left the sampler on texture unit 3; this puts it back on unit 0.
    glUniform1iARB(glGetUniformLocationARB(program, "tex"), 0);
}

TEST_F(GLExtUniforms, ArraysAreFilledToTheirSizeFromTheNamedElement) {
    // Two of a vec4 array from a table of two: eight floats, the last six zero.
    ASSERT_EQ(run("gl.glUniform('va', 9, 9, 9, 9)"), "");  // va[0] only
    // Fills va[1] with nines first, so the zeros expected below prove that the setter wrote them
    // and are not just the initial values.
    glUniform4fARB(glGetUniformLocationARB(program, "va[1]"), 9, 9, 9, 9);
    EXPECT_EQ(consoleOf("gl.glUniform('va', {1, 2})"), "");
    EXPECT_EQ(floats("va[0]", 4), (F{1, 2, 0, 0}));
    EXPECT_EQ(floats("va[1]", 4), (F{0, 0, 0, 0}));
    // From element 1 of a float array of three, two elements remain to be set.
    ASSERT_EQ(run("gl.glUniform('fa', {1, 2, 3})"), "");
    // Starting at fa[1] leaves 3 - 1 = 2 elements, so 5 and 6 are stored and 7 is dropped. fa[0]
    // must keep the 1 set just before.
    EXPECT_EQ(consoleOf("gl.glUniform('fa[1]', {5, 6, 7})"), "");
    EXPECT_EQ(floats("fa[0]", 1), F{1});
    EXPECT_EQ(floats("fa[1]", 1), F{5});
    EXPECT_EQ(floats("fa[2]", 1), F{6});
    // The last element is an array of one: the table's length picks the call.
    EXPECT_EQ(consoleOf("gl.glUniform('fa[2]', {8})"), "");
    EXPECT_EQ(floats("fa[2]", 1), F{8});
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// These setters go by the number of values given: two to glUniformf fill a vec2, and a table of 4
// or 9 given to glUniformMatrix fills a mat2 or a mat3. The second m2 row uses other numbers than
// the first, so a setter that ignored a location would be caught.
TEST_F(GLExtUniforms, ShapeDrivenSetters) {
    struct Case {
        const char* code;
        const char* name;
        F expected;
    };
    const Case cases[] = {
        {"gl.glUniformf('f', 2.5)", "f", {2.5f}},
        {"gl.glUniformf('v2', 1, 2)", "v2", {1, 2}},
        {"gl.glUniformf('v3', {4, 5, 6})", "v3", {4, 5, 6}},
        {"gl.glUniformf('v4', {1, 2, 3, 4})", "v4", {1, 2, 3, 4}},
        {"gl.glUniformf('v4', 5, 6, 7, 8)", "v4", {5, 6, 7, 8}},
        {"gl.glUniformMatrix('m2', {4, 3, 2, 1})", "m2", {4, 3, 2, 1}},
        {"gl.glUniformMatrix('m3', {9, 8, 7, 6, 5, 4, 3, 2, 1})", "m3", {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"gl.glUniformMatrix(gl.glGetUniformLocation(p, 'm2'), {1, 0, 0, 1})", "m2", {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(consoleOf(c.code), "");
        EXPECT_EQ(floats(c.name, static_cast<int>(c.expected.size())), c.expected);
        EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(consoleOf("gl.glUniformi('iv3', {1, 2, 3})"), "");
    EXPECT_EQ(ints("iv3", 3), (I{1, 2, 3}));
    EXPECT_EQ(consoleOf("gl.glUniformi('iv3', 7.7, 8, -9.9)"), "");
    // Separate integer arguments are cut toward zero just like the ones glUniform takes: 7.7 gives
    // 7 and -9.9 gives -9.
    EXPECT_EQ(ints("iv3", 3), (I{7, 8, -9}));
    EXPECT_EQ(consoleOf("gl.glUniformi('i1', 12)"), "");
    EXPECT_EQ(ints("i1", 1), I{12});
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Wrong sizes and counts: the documented console lines and errors, and the uniform
// keeps its value.
TEST_F(GLExtUniforms, BadInputGivesTheReports) {
    // Known starting values for v3, i1 and m2. The checks at the end of the test compare against
    // them, so a rejected call that still wrote something is noticed.
    ASSERT_EQ(
        run("gl.glUniform('v3', {1, 2, 3}); gl.glUniform('i1', 5); gl.glUniform('m2', {1, 2, 3, 4})"),
        "");
    // Used for both tables below. In the second one, console holds the text of the Lua error
    // instead of console output.
    struct Case {
        const char* code;
        const char* console;
    };
    // The setter named in a line is not always the one called: glUniform reports a bad table as
    // glUniformf for a float vector and as glUniformMatrix for a matrix, but under its own name
    // for an int.
    const Case lines[] = {
        {"gl.glUniform()", "glUniform expect at least one param\n"},
        {"gl.glUniformf()", "glUniformf expect at least one param\n"},
        {"gl.glUniformi()", "glUniformi expect at least one param\n"},
        {"gl.glUniformMatrix()", "glUniformMatrix expect at least one param\n"},
        {"gl.glUniform('v3', {1, 2, 3, 4, 5})", "glUniformf table parameter got an unknown size 5\n"},
        {"gl.glUniform('v3', {})", "glUniformf table parameter got an unknown size 0\n"},
        {"gl.glUniform('i1', {1, 2, 3, 4, 5})", "glUniform table parameter got an unknown size 5\n"},
        {"gl.glUniform('m2', {1, 2, 3})", "glUniformMatrix table parameter got an unknown size 3\n"},
        {"gl.glUniformf('v3', {1, 2, 3, 4, 5, 6})",
         "glUniformf table parameter got an unknown size 6\n"},
        {"gl.glUniformi('i1', {1, 2, 3, 4, 5})", "glUniformi table parameter got an unknown size 5\n"},
        {"gl.glUniformMatrix('m2', {1, 2, 3})",
         "glUniformMatrix table parameter got an unknown size 3\n"},
        // Unknown uniforms, no program, and a type glUniform does not set: nothing.
        {"gl.glUniform('nosuch', 1, 2, 3)", ""},
        {"gl.glUniform('nosuch')", ""},
        {"gl.glUniform(9999, 1)", ""},
        {"gl.glUniform(-1, 1)", ""},
        {"gl.glUniform({}, 1)", ""},
        {"gl.glUseProgramObject(0); gl.glUniform('v3', 7, 7, 7); gl.glUseProgramObject(p)", ""},
    };
    for (const Case& c : lines) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(consoleOf(c.code), c.console);
        EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The counts in the first message include the uniform itself, so 2 to 5 parameters means one
    // to four values. 'v3' alone is one parameter and 'v3' with five values is six, and both
    // raise. The matrix setters take exactly two parameters, the second a table.
    const Case errors[] = {
        {"gl.glUniform('v3')", "expected table, 2, 3, 4, or 5 parameters"},
        {"gl.glUniform('v3', 1, 2, 3, 4, 5)", "expected table, 2, 3, 4, or 5 parameters"},
        {"gl.glUniform('i1')", "expected table, 2, 3, 4, or 5 parameters"},
        {"gl.glUniformf('f')", "expected table, 2, 3, 4, or 5 parameters"},
        {"gl.glUniformi('i1', 1, 2, 3, 4, 5)", "expected table, 2, 3, 4, or 5 parameters"},
        {"gl.glUniform('m2', 1)", "expected uniform, table parameters"},
        {"gl.glUniform('m2', {1, 2, 3, 4}, 5)", "expected uniform, table parameters"},
        {"gl.glUniformMatrix('m2', 5)", "expected uniform, table parameters"},
        {"gl.glUniformMatrix('m2')", "expected uniform, table parameters"},
    };
    for (const Case& c : errors) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(errorOf(c.code), c.console);
        EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(floats("v3", 3), (F{1, 2, 3}));
    EXPECT_EQ(ints("i1", 1), I{5});
    EXPECT_EQ(floats("m2", 4), (F{1, 2, 3, 4}));
}

// The setter's table readers run the table's metamethods; one that raises ends the
// call with its error and no uniform changes.
TEST_F(GLExtUniforms, RaisingTableEndsTheCallCleanly) {
    // Sets values that differ from the raising table's. The reader has already passed the 5 when
    // t[2] raises, so fa[0] still being 1 shows that values are not uploaded while the table is
    // being read.
    ASSERT_EQ(run("gl.glUniform('fa', {1, 2, 3})"), "");
    std::string err = errorOf(R"(
        -- #t is 3 here; reading the hole at t[2] runs __index
        gl.glUniform('fa', setmetatable({5, nil, 7}, {__index = function() error("no entry") end}))
    )");
    // Searches for the text instead of comparing it whole, because error() puts the chunk name and
    // line in front of its message.
    EXPECT_NE(err.find("no entry"), std::string::npos) << err;
    EXPECT_EQ(floats("fa[0]", 1), F{1});
    // Runs a full collection within this test, so whatever the interrupted call left unreferenced
    // is finalized here.
    lua_gc(L, LUA_GCCOLLECT, 0);
}

TEST_F(GLExtShaders, VertexAttribByIndexAndByName) {
    // Asks OpenGL for the attribute's current value. The -99 filler stays visible if the query
    // writes nothing.
    auto current = [](GLuint index) {
        std::vector<double> v(4, -99);
        glGetVertexAttribdvARB(index, GL_CURRENT_VERTEX_ATTRIB_ARB, v.data());
        return v;
    };
    using D = std::vector<double>;
    struct Case {
        const char* code;
        D expected;
    };
    // Components left out become 0, 0 and 1 for y, z and w, so a lone 0.5 gives 0.5, 0, 0, 1. An
    // index of 3.9 is cut to 3, and the string '7' counts as a number. The last row leaves 9, 8,
    // 7, 6 in place, which the check after the rejected calls relies on.
    const Case cases[] = {
        {"gl.glVertexAttrib(3, {1, 2, 3})", {1, 2, 3, 1}},
        {"gl.glVertexAttrib(3, 4, 5, 6)", {4, 5, 6, 1}},
        {"gl.glVertexAttrib(3, 0.5)", {0.5, 0, 0, 1}},
        {"gl.glVertexAttrib(3, 1, 2)", {1, 2, 0, 1}},
        {"gl.glVertexAttrib(3.9, {1, 2, 3, 4})", {1, 2, 3, 4}},
        {"gl.glVertexAttrib(3, {'7'})", {7, 0, 0, 1}},
        {"gl.glVertexAttrib(3, 9, 8, 7, 6)", {9, 8, 7, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(consoleOf(c.code), "");
        EXPECT_EQ(current(3), c.expected);
        EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(consoleOf("gl.glVertexAttrib(3, {1, 2, 3, 4, 5})"),
              "glVertexAttrib table parameter got an unknown size 5\n");
    EXPECT_EQ(consoleOf("gl.glVertexAttrib(3, {})"),
              "glVertexAttrib table parameter got an unknown size 0\n");
    EXPECT_EQ(consoleOf("gl.glVertexAttrib()"), "glVertexAttrib expect at least one param\n");
    EXPECT_EQ(errorOf("gl.glVertexAttrib(3)"), "expected table, 2, 3, 4, or 5 parameters");
    EXPECT_EQ(errorOf("gl.glVertexAttrib(3, 1, 2, 3, 4, 5)"),
              "expected table, 2, 3, 4, or 5 parameters");
    EXPECT_EQ(current(3), (D{9, 8, 7, 6}));
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));

    // A name with no program in use is index -1, which OpenGL rejects.
    ASSERT_EQ(run("gl.glVertexAttrib('tint', 1, 1, 1, 1)"), "");
    // Passed as an unsigned index, -1 becomes a huge number beyond the attribute limit. Taking the
    // error here also clears it, so the drawing below starts without one pending.
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_INVALID_VALUE));

    // By name, for immediate mode: the attribute colours the rectangle. (Names are
    // set before glBegin: OpenGL answers no query between glBegin and glEnd.)
    ASSERT_EQ(run(R"(
        p = build("attribute vec4 tint; varying vec4 c; void main() { c = tint; gl_Position = gl_Vertex; }",
                  "varying vec4 c; void main() { gl_FragColor = c; }")
        gl.glVertexAttrib('tint', {0, 51 / 255, 1, 1})
        gl.glBegin(gl.GL_QUADS)
        gl.glVertex(-1, -1) gl.glVertex(1, -1) gl.glVertex(1, 1) gl.glVertex(-1, 1)
        gl.glEnd()
    )"),
              "");
    // The quad spans clip space and its corners share one tint, so interpolation changes nothing
    // and the centre shows 0, 51 / 255, 1, 1 as bytes.
    EXPECT_EQ(centre(), (std::vector<unsigned char>{0, 51, 255, 255}));
    EXPECT_EQ(zt::takeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint tint = glGetAttribLocationARB(globalName("p"), "tint");
    ASSERT_GE(tint, 0);
    EXPECT_EQ(evalNumber("gl.glGetAttribLocation(p, 'tint')"), tint);
}

}  // namespace
