// The GUI drawn over whatever OpenGL state a script's display function leaves behind: each
// hostile setting is in force when the GUI is drawn, the GUI still shows its own colours in
// the whole window, the setting is back afterwards, and the walk over the widgets asks
// OpenGL for nothing.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <functional>
#include <string>

#include "gl_queries.h"
#include "gl_state_calls.h"
#include "gui_rig.h"
#include "menu/text.h"

using mt::pixelAt;
using V = _vec<2, float>;

namespace {
const unsigned int red = 0xff0000ff;

class GuiGlState : public mt::RootTest {
protected:
    void SetUp() override {
        mt::RootTest::SetUp();
        // A plain red square, and a textured one whose texture is red on its left half and
        // green on its right.
        plain = square(100, 100, red, 0);
        const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
        glGenTextures(1, &halves);
        glBindTexture(GL_TEXTURE_2D, halves);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glBindTexture(GL_TEXTURE_2D, 0);
        square(20, 20, 0xffffffff, static_cast<int>(halves));
    }
    void TearDown() override {
        glDeleteTextures(1, &halves);
        mt::RootTest::TearDown();
    }
    qiv::Object* square(float x, float y, unsigned int color, int texture) {
        qiv::Object* o = new qiv::Object(V(x, y), V(40, 40));
        o->setBackgroundColor(color);
        o->setBorderColor(0);
        o->setTextureID(texture);
        root->addChild(o);
        return o;
    }

    qiv::Object* plain = nullptr;
    GLuint halves = 0;
};

// A texture of one black texel for the given target.
GLuint blackTexture(GLenum target) {
    const unsigned char black[4] = {0, 0, 0, 255};
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(target, t);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (target == GL_TEXTURE_3D) {
        glTexImage3D(target, 0, GL_RGBA, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    } else if (target == GL_TEXTURE_CUBE_MAP) {
        for (int f = 0; f < 6; ++f)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA, 1, 1, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, black);
    } else {
        glTexImage2D(target, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    }
    return t;
}

GLuint shaderProgram(const char* fragment) {
    GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(fs, 1, &fragment, nullptr);
    glCompileShader(fs);
    GLuint p = glCreateProgram();
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    return p;
}

GLint integer(GLenum pname) {
    GLint v = 0;
    glGetIntegerv(pname, &v);
    return v;
}

// What a script's display function may leave on, how to tell it is still on after the GUI
// was drawn, and how to take it off again.
struct Hostile {
    const char* name;
    std::function<void()> set;
    std::function<bool()> stillSet;
    std::function<void()> unset;
};

bool enabledOnUnit(GLenum cap, int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    bool on = glIsEnabled(cap);
    glActiveTexture(GL_TEXTURE0);
    return on;
}

std::vector<Hostile> hostileStates() {
    static GLuint tex3d = 0, cube = 0, program = 0, fbo = 0, colour = 0;
    auto enabled = [](GLenum cap) { return [cap] { return glIsEnabled(cap) == GL_TRUE; }; };
    auto disable = [](GLenum cap) { return [cap] { glDisable(cap); }; };
    return {
        {"lighting", [] { glEnable(GL_LIGHTING); }, enabled(GL_LIGHTING), disable(GL_LIGHTING)},
        {"alpha test",
         [] {
             glEnable(GL_ALPHA_TEST);
             glAlphaFunc(GL_NEVER, 0);
         },
         [] { return glIsEnabled(GL_ALPHA_TEST) && integer(GL_ALPHA_TEST_FUNC) == GL_NEVER; },
         [] {
             glDisable(GL_ALPHA_TEST);
             glAlphaFunc(GL_ALWAYS, 0);
         }},
        {"fog",
         [] {
             // Linear fog ending behind the eye: everything gets the (black) fog colour.
             glEnable(GL_FOG);
             glFogi(GL_FOG_MODE, GL_LINEAR);
             glFogf(GL_FOG_START, -10);
             glFogf(GL_FOG_END, -5);
         },
         enabled(GL_FOG),
         [] {
             glDisable(GL_FOG);
             glFogi(GL_FOG_MODE, GL_EXP);
             glFogf(GL_FOG_START, 0);
             glFogf(GL_FOG_END, 1);
         }},
        {"scissor",
         [] {
             glEnable(GL_SCISSOR_TEST);
             glScissor(0, 0, 1, 1);
         },
         [] {
             GLint box[4];
             glGetIntegerv(GL_SCISSOR_BOX, box);
             return glIsEnabled(GL_SCISSOR_TEST) && box[2] == 1 && box[3] == 1;
         },
         [] {
             glDisable(GL_SCISSOR_TEST);
             glScissor(0, 0, mt::W, mt::H);
         }},
        {"stencil",
         [] {
             glEnable(GL_STENCIL_TEST);
             glStencilFunc(GL_NEVER, 0, 0xff);
         },
         [] { return glIsEnabled(GL_STENCIL_TEST) && integer(GL_STENCIL_FUNC) == GL_NEVER; },
         [] {
             glDisable(GL_STENCIL_TEST);
             glStencilFunc(GL_ALWAYS, 0, 0xff);
         }},
        {"logic op",
         [] {
             glEnable(GL_COLOR_LOGIC_OP);
             glLogicOp(GL_CLEAR);
         },
         [] { return glIsEnabled(GL_COLOR_LOGIC_OP) && integer(GL_LOGIC_OP_MODE) == GL_CLEAR; },
         [] {
             glDisable(GL_COLOR_LOGIC_OP);
             glLogicOp(GL_COPY);
         }},
        {"texture generation",
         [] {
             // s = 0.75 everywhere: the green half of the texture.
             const GLfloat plane[4] = {0, 0, 0, 0.75f};
             glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
             glTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
             glEnable(GL_TEXTURE_GEN_S);
         },
         enabled(GL_TEXTURE_GEN_S),
         [] {
             const GLfloat plane[4] = {1, 0, 0, 0};
             glTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
             glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
             glDisable(GL_TEXTURE_GEN_S);
         }},
        {"3D texture on unit 0",
         [] {
             tex3d = blackTexture(GL_TEXTURE_3D);
             glEnable(GL_TEXTURE_3D);
         },
         [] { return glIsEnabled(GL_TEXTURE_3D) && integer(GL_TEXTURE_BINDING_3D) == GLint(tex3d); },
         [] {
             glDisable(GL_TEXTURE_3D);
             glBindTexture(GL_TEXTURE_3D, 0);
             glDeleteTextures(1, &tex3d);
         }},
        {"cube map on unit 1",
         [] {
             glActiveTexture(GL_TEXTURE1);
             cube = blackTexture(GL_TEXTURE_CUBE_MAP);
             glEnable(GL_TEXTURE_CUBE_MAP);
             glActiveTexture(GL_TEXTURE0);
         },
         [] { return enabledOnUnit(GL_TEXTURE_CUBE_MAP, 1); },
         [] {
             glActiveTexture(GL_TEXTURE1);
             glDisable(GL_TEXTURE_CUBE_MAP);
             glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
             glActiveTexture(GL_TEXTURE0);
             glDeleteTextures(1, &cube);
         }},
        {"texture environment", [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD); },
         [] {
             GLint mode = 0;
             glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
             return mode == GL_ADD;
         },
         [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); }},
        {"blend equation", [] { glBlendEquation(GL_FUNC_REVERSE_SUBTRACT); },
         [] { return integer(GL_BLEND_EQUATION) == GL_FUNC_REVERSE_SUBTRACT; },
         [] { glBlendEquation(GL_FUNC_ADD); }},
        {"small viewport", [] { glViewport(0, 0, 10, 10); },
         [] {
             GLint v[4];
             glGetIntegerv(GL_VIEWPORT, v);
             return v[0] == 0 && v[1] == 0 && v[2] == 10 && v[3] == 10;
         },
         [] { glViewport(0, 0, mt::W, mt::H); }},
        {"colour mask off", [] { glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE); },
         [] {
             GLboolean m[4];
             glGetBooleanv(GL_COLOR_WRITEMASK, m);
             return !m[0] && !m[1] && !m[2] && !m[3];
         },
         [] { glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); }},
        {"program in use",
         [] {
             program = shaderProgram("void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }");
             glUseProgram(program);
         },
         [] { return integer(GL_CURRENT_PROGRAM) == GLint(program); },
         [] {
             glUseProgram(0);
             glDeleteProgram(program);
         }},
        {"framebuffer bound",
         [] {
             glGenRenderbuffersEXT(1, &colour);
             glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, colour);
             glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, mt::W, mt::H);
             glGenFramebuffersEXT(1, &fbo);
             glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
             glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                          GL_RENDERBUFFER_EXT, colour);
             EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
                       static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
         },
         [] { return integer(GL_FRAMEBUFFER_BINDING_EXT) == GLint(fbo); },
         [] {
             glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
             glDeleteFramebuffersEXT(1, &fbo);
             glDeleteRenderbuffersEXT(1, &colour);
         }},
    };
}
}  // namespace

TEST_F(GuiGlState, DrawnInItsOwnStateAndTheScriptsStateIsBackAfter) {
    for (const Hostile& h : hostileStates()) {
        SCOPED_TRACE(h.name);
        glViewport(0, 0, mt::W, mt::H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        h.set();
        ASSERT_TRUE(h.stillSet());
        qiv::menuSys->display();
        EXPECT_TRUE(h.stillSet()) << "the script's state is back after the GUI";
        h.unset();
        std::vector<unsigned char> px = zt::readBackRGBA(0, 0, mt::W, mt::H);
        EXPECT_EQ(pixelAt(px, 120, 120), red) << "the plain square";
        EXPECT_EQ(pixelAt(px, 137, 137), red) << "the plain square, far from the corner";
        EXPECT_EQ(pixelAt(px, 25, 40), red) << "the left half of the textured square";
        EXPECT_EQ(pixelAt(px, 55, 40), 0xff00ff00u) << "its right half";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GuiGlState, TheWalkAsksOpenGLNothingPerWidget) {
    // The frame's queries are those display makes once; a tree of forty more widgets,
    // nested and side by side, makes no more.
    const long few = mt::glQueriesDuring([] { qiv::menuSys->display(); });
    qiv::Object* parent = plain;
    for (int i = 0; i < 20; ++i) {
        qiv::Object* o = new qiv::Object(V(1, 1), V(30, 30));
        parent->addChild(o);
        parent = o;
        square(10 + i, 160, 0xff00ff00u, 0);
    }
    const long many = mt::glQueriesDuring([] { qiv::menuSys->display(); });
    EXPECT_EQ(many, few);
    EXPECT_LE(few, 3) << "the program and framebuffer bindings";
    std::vector<unsigned char> px = mt::drawFrame();
    EXPECT_EQ(pixelAt(px, 136, 136), red);
    EXPECT_EQ(pixelAt(px, 125, 125), 0xff000000u) << "the nested widgets' black";
}

// The drawing asks OpenGL for a state change only where the picture changes: each label
// with a fill and a border costs four clip-plane equations and two switches of texturing
// (on for its text, off for its border, which the next fill finds off); the line width and
// the enables of the clip planes are set once a frame whatever the number of widgets, and
// no widget makes a call that sets what OpenGL already has.
TEST_F(GuiGlState, ALabelCostsOnlyTheStateChangesItsPictureNeeds) {
    root->setScale(V(12, 12));
    int made = 0;
    auto addLabels = [&](int n) {
        for (int i = 0; i < n; ++i, ++made) {
            qiv::Text* t = new qiv::Text(V(made % 10 * 1.5f, made / 10 * 1.5f), "ab");
            t->setBackgroundColor(0xff402010u);
            t->setBorderColor(0xffffffffu);
            root->addChild(t);
        }
    };
    addLabels(10);
    qiv::menuSys->display();
    const mt::GLStateCalls few = mt::glStateCallsDuring([] { qiv::menuSys->display(); });
    addLabels(90);
    qiv::menuSys->display();
    const mt::GLStateCalls many = mt::glStateCallsDuring([] { qiv::menuSys->display(); });
    EXPECT_EQ(many.texturing - few.texturing, 2 * 90);
    EXPECT_EQ(many.clipEquations - few.clipEquations, 4 * 90);
    EXPECT_EQ(many.lineWidth, few.lineWidth);
    EXPECT_LE(few.lineWidth, 1);
    EXPECT_EQ(many.clipEnables, few.clipEnables);
    EXPECT_LE(few.clipEnables, 8) << "four planes on and off";
    EXPECT_EQ(many.redundant, few.redundant) << "no widget sets what OpenGL already has";
    // Every label was drawn: its border shows at its top-left corner.
    std::vector<unsigned char> px = mt::drawFrame();
    EXPECT_EQ(pixelAt(px, 0, 0), 0xffffffffu);
    EXPECT_EQ(pixelAt(px, 9 * 18, 9 * 18), 0xffffffffu);
}
