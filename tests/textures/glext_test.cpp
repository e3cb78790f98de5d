// Extension flags, the extension-string probe, the entry-point loader and the shader flags.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/glext.h"
#include "osxsystem/system.h"

namespace {

// The suite shares one window and GL context, because the extension string and the entry points
// can only be queried with a context current. Position and size are set before init creates the
// window.
class Extensions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sysBindSingletons();
        osxSys.setInitPos(_vec<2, int>(960, 800));
        osxSys.setInitSize(_vec<2, int>(64, 64));
        osxSys.init();
    }
    static void TearDownTestSuite() { osxSys.shutdown(); }

    static std::string extensions() {
        const char* e = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // glGetString returns null on failure, and building a std::string from null is undefined;
        // an empty string lets the caller's ASSERT report it.
        return e ? e : "";
    }
};

TEST_F(Extensions, HasExtFindsANameAnywhereInTheString) {
    const std::string all = extensions();
    ASSERT_FALSE(all.empty());
    // The first and the last name of the string, a name's prefix and a text across two names.
    const std::string first = all.substr(0, all.find(' '));
    // The extension string may end in a space. Without the trim, rfind would stop at that space
    // and yield an empty last name.
    std::string trimmed = all;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    const std::string last = trimmed.substr(trimmed.rfind(' ') + 1);
    EXPECT_TRUE(gl_hasExt(first.c_str()));
    EXPECT_TRUE(gl_hasExt(last.c_str()));
    EXPECT_TRUE(gl_hasExt(first.substr(0, first.size() - 2).c_str()));
    const size_t space = all.find(' ');
    // The five characters are the last two of the first name, the space and the first two of the
    // second. Finding them shows a plain substring search, so a true result does not prove that a
    // whole name is listed.
    EXPECT_TRUE(gl_hasExt(all.substr(space - 2, 5).c_str()));
    EXPECT_FALSE(gl_hasExt("GL_ZELVO_no_such_extension"));
    EXPECT_EQ(gl_hasExt("GL_ARB_texture_env_add"),
              all.find("GL_ARB_texture_env_add") != std::string::npos);
}

TEST_F(Extensions, InitExtSetsTheFlagsOfTheTable) {
    init_ext();
    const std::string all = extensions();
    EXPECT_TRUE(found_GL_ARB_multitexture);
    EXPECT_TRUE(found_GL_EXT_framebuffer_object);
    EXPECT_TRUE(found_GL_ARB_vertex_buffer_object);
    EXPECT_TRUE(found_GL_EXT_texture3D);
    EXPECT_TRUE(found_GL_ARB_point_parameters);
    EXPECT_TRUE(found_GL_ARB_draw_buffers);
    EXPECT_TRUE(found_GL_ARB_texture_non_power_of_two);
    // Whether the driver lists this extension varies, so the flag is compared with the string
    // instead of being expected true. The flags above are required outright.
    EXPECT_EQ(found_GL_ARB_texture_cube_map,
              all.find("GL_ARB_texture_cube_map") != std::string::npos);
    EXPECT_EQ(found_GL_ARB_texture_env_add, all.find("GL_ARB_texture_env_add") != std::string::npos);
    EXPECT_EQ(found_GL_EXT_separate_specular_color,
              all.find("GL_EXT_separate_specular_color") != std::string::npos);
    EXPECT_EQ(found_GL_SGIS_generate_mipmap,
              all.find("GL_SGIS_generate_mipmap") != std::string::npos);
    EXPECT_EQ(found_GL_ARB_texture_env_combine,
              all.find("GL_ARB_texture_env_combine") != std::string::npos);
    // The shader flags are the shader system's.
    EXPECT_FALSE(found_GL_ARB_shader_objects);
    // The false flag just checked holds only while nothing earlier in the process has run
    // shaderSystem.init, which is what sets the shader flags.
    EXPECT_TRUE(shaderSystem.init());
    EXPECT_TRUE(found_GL_ARB_shader_objects);
    EXPECT_TRUE(found_GL_ARB_vertex_shader);
    EXPECT_TRUE(found_GL_ARB_vertex_program);
}

TEST_F(Extensions, LoadExtStoresEntryPointsUntilTheFirstFailure) {
    void* active = nullptr;
    void* multi = nullptr;
    // After the extension name come pairs of a slot and a function name, closed by a null slot.
    // The result is -1 when every pair loaded, -2 when the extension is absent, and otherwise the
    // zero-based index of the pair that failed.
    EXPECT_EQ(load_ext("GL_ARB_multitexture", &active, "glActiveTextureARB", &multi,
                       "glMultiTexCoord2fARB", static_cast<void**>(nullptr)),
              -1);
    EXPECT_EQ(active, sysGLGetProcAddress("glActiveTextureARB"));
    EXPECT_NE(multi, nullptr);

    // Pointing the variable at itself gives a recognisable non-null value, so a slot overwritten
    // with null on failure would be noticed. The pair before the failing one keeps its loaded
    // address.
    void* missing = &missing;
    void* again = nullptr;
    EXPECT_EQ(load_ext("GL_ARB_multitexture", &again, "glActiveTextureARB", &missing,
                       "glZelvoNoSuchFunction", static_cast<void**>(nullptr)),
              1);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(missing, static_cast<void*>(&missing));  // left as it was
    EXPECT_EQ(load_ext("GL_ARB_multitexture", &again, static_cast<const char*>(nullptr),
                       static_cast<void**>(nullptr)),
              0);
    EXPECT_EQ(load_ext("GL_ZELVO_no_such_extension", &again, "glActiveTextureARB",
                       static_cast<void**>(nullptr)),
              -2);
}

}  // namespace
