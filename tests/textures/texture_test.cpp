// Textures made from image files and pixel memory, read back and drawn, in a real context.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/glext.h"
#include "base/image.h"
#include "base/texture.h"
#include "osxsystem/system.h"
#include "test_env.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// A deterministic pattern of width x height pixels of `channels` bytes.
Bytes pattern(int width, int height, int channels, int seed) {
    // The cast comes first so that the whole product is computed in size_t instead of int.
    Bytes b(size_t(width) * height * channels);
    // 37 is odd, so the bytes do not repeat within 256 positions, and a shifted or swapped pixel
    // shows up. The seed moves the starting value: seed 1 begins 16, 53, 90 and seed 2 begins 27,
    // 64, 101.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 37 + seed * 11 + 5);
    return b;
}

// Writes an 8-bit PNG of 1 (grey), 2 (grey and alpha), 3 (RGB) or 4 (RGBA) channels.
std::string writePng(const std::string& name, int width, int height, int channels,
                     const Bytes& pixels) {
    const std::string path = zt::workDir() + "/" + name;
    png_image img;
    // libpng's simplified API expects a zeroed structure with its version filled in before the
    // first call.
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width);
    img.height = png_uint_32(height);
    const png_uint_32 formats[] = {PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
    img.format = formats[channels - 1];
    // A row stride of 0 means tightly packed rows. The check is an EXPECT because an ASSERT
    // returns without a value, which a function returning a string cannot do.
    EXPECT_NE(png_image_write_to_file(&img, path.c_str(), 0, pixels.data(), 0, nullptr), 0)
        << img.message;
    return path;
}

GLint texParam(GLenum target, GLenum name) {
    // A failed query writes nothing, so the initial zero makes the result predictable.
    GLint v = 0;
    glGetTexParameteriv(target, name, &v);
    return v;
}

GLint levelParam(GLenum target, int level, GLenum name) {
    GLint v = 0;
    glGetTexLevelParameteriv(target, level, name, &v);
    return v;
}

// Reads a level (or cube face) in tight rows, whatever the caller's pixel-store state.
Bytes readLevel(GLenum target, int level, GLenum format, int width, int height, int channels) {
    Bytes b(size_t(width) * height * channels);
    // The buffer has no room for row padding: at pack alignment 4, a 3-pixel RGB row of 9 bytes
    // would be written 12 bytes apart. The push and pop confine the tight alignment to this read.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, level, format, GL_UNSIGNED_BYTE, b.data());
    glPopClientAttrib();
    return b;
}

// Indexed by channels - 1, like the format table in writePng.
const GLenum formatOfChannels[] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};

// One context serves the whole suite, so any GL state a test changes carries over to the next one
// unless it is put back. The error checks around each test require an empty error queue, so a test
// that provokes GL errors on purpose has to drain them itself.
class Textures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sysBindSingletons();
        osxSys.setInitPos(_vec<2, int>(960, 520));
        osxSys.setInitSize(_vec<2, int>(320, 240));
        osxSys.init();
        // The window comes first, because textureSystem.init and init_ext query the GL and need a
        // current context.
        imageSystem.init();
        textureSystem.init();
        init_ext();
    }
    static void TearDownTestSuite() { osxSys.shutdown(); }
    void SetUp() override { ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
};

TEST_F(Textures, EveryImageFormUploadsAsWhatItIsAndReadsBackByteExact) {
    for (int channels = 1; channels <= 4; ++channels) {
        SCOPED_TRACE("channels " + std::to_string(channels));
        const Bytes pixels = pattern(8, 4, channels, channels);
        const std::string path =
            writePng("form" + std::to_string(channels) + ".png", 8, 4, channels, pixels);
        std::unique_ptr<Image> img(imageSystem.load(path.c_str()));
        ASSERT_TRUE(img);
        ASSERT_EQ(img->bitsPerPixel, 8 * channels);
        // Checking the decoded image first separates a loader mistake from an upload mistake in
        // the read-back further down.
        ASSERT_EQ(Bytes(img->data, img->data + pixels.size()), pixels);

        Texture t;
        ASSERT_TRUE(t.load2D(path.c_str()));
        EXPECT_NE(t.id, 0u);
        EXPECT_EQ(t.target, GLenum(GL_TEXTURE_2D));
        // Left bound with its target enabled.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), t.id);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(t.getWidth(), 8);
        EXPECT_EQ(t.getHeight(), 4);
        EXPECT_EQ(levelParam(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), t.getFormat());
        // One component a channel: grey is luminance, grey and alpha is luminance-alpha.
        const GLenum sizes[] = {GL_TEXTURE_LUMINANCE_SIZE, GL_TEXTURE_ALPHA_SIZE,
                                GL_TEXTURE_RED_SIZE, GL_TEXTURE_ALPHA_SIZE};
        // The table picks a component that each form must have: luminance for grey, alpha for
        // grey-alpha and RGBA, red for RGB. The two forms without alpha must also report an alpha
        // size of 0, so a form widened to RGBA on upload would fail.
        EXPECT_EQ(levelParam(GL_TEXTURE_2D, 0, sizes[channels - 1]), 8);
        if (channels == 1 || channels == 3) {
            EXPECT_EQ(levelParam(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE), 0);
        }

        // getData returns an array that the caller owns and releases with delete[], hence the
        // array form of unique_ptr.
        std::unique_ptr<unsigned char[]> back(
            t.getData(0, int(formatOfChannels[channels - 1]), GL_UNSIGNED_BYTE));
        ASSERT_TRUE(back);
        EXPECT_EQ(Bytes(back.get(), back.get() + pixels.size()), pixels);

        // A full mipmap chain, repeat wrapping and trilinear minification.
        EXPECT_EQ(levelParam(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH), 4);
        // An 8 x 4 image halves to 4 x 2, 2 x 1 and 1 x 1, so level 3 is the last of the chain.
        EXPECT_EQ(levelParam(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH), 1);
        EXPECT_EQ(texParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(texParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(texParam(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(texParam(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        t.unload();
    }
}

TEST_F(Textures, UploadsIgnoreTheCallersPixelStoreStateAndKeepIt) {
    // Rows of 2 and 6 bytes: under unpack alignment 4, row length 7 or a bound unpack buffer
    // the upload would read past the image or out of the buffer object.
    GLuint pbo = 0;
    glGenBuffers(1, &pbo);
    // While a buffer is bound here, GL reads the pixel pointer of an upload as an offset into that
    // buffer. The buffer holds only 4 bytes, so an upload that forgot to unbind it could not
    // deliver the image.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, pbo);
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 4, nullptr, GL_STATIC_DRAW);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
    for (int channels : {1, 3}) {
        SCOPED_TRACE("channels " + std::to_string(channels));
        const Bytes pixels = pattern(2, 2, channels, 7);
        const std::string path =
            writePng("narrow" + std::to_string(channels) + ".png", 2, 2, channels, pixels);
        // The load must neutralise all three settings for its own transfer and then put the
        // caller's values back, including the buffer binding.
        Texture t;
        ASSERT_TRUE(t.load2D(path.c_str()));
        GLint v = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &v);
        EXPECT_EQ(v, 4);
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &v);
        EXPECT_EQ(v, 7);
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &v);
        EXPECT_EQ(GLuint(v), pbo);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        EXPECT_EQ(readLevel(GL_TEXTURE_2D, 0, formatOfChannels[channels - 1], 2, 2, channels),
                  pixels);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, pbo);
        t.unload();
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glDeleteBuffers(1, &pbo);
    // Alignment 1 is the value textureSystem.init sets, and row length 0 is the GL default. Later
    // tests in the shared context rely on both.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

TEST_F(Textures, AFullClientAttributeStackKeepsTheCallersEntriesAndState) {
    // The caller filled the stack with row length 7 below and 9 on top: a transfer must
    // neither pop the caller's entry nor leave its own state behind.
    GLint most = 0, depth = 0;
    glGetIntegerv(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, &most);
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
    ASSERT_EQ(depth, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    // Each push saves row length 7 and pack alignment 2; the values set afterwards live only in
    // the current state. One more push would raise a stack overflow and save nothing, so a pop
    // paired with it would remove the caller's top entry.
    for (int i = 0; i < most; ++i) glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 9);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    Texture t;
    const Bytes pixels = pattern(3, 2, 3, 5);
    ASSERT_TRUE(t.createEmpty(3, 2, GL_RGB, GL_UNSIGNED_BYTE, 0));
    // The source rows are 9 bytes. With row length 9 still in force, GL would step 27 bytes
    // between rows and read beyond the 18-byte image.
    t.updateData2D(3, 2, GL_RGB, GL_UNSIGNED_BYTE, const_cast<unsigned char*>(pixels.data()));
    // Pack alignment 8 would spread the 9-byte rows to 16, so this read needs its own tight state
    // as well, again without using the stack.
    std::unique_ptr<unsigned char[]> back(t.getData(0, GL_RGB, GL_UNSIGNED_BYTE));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
    // An unchanged depth, together with the 9 and the 8 below, shows that the transfer saved and
    // restored the state by other means than the full stack.
    EXPECT_EQ(depth, most);
    GLint v = 0;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &v);
    EXPECT_EQ(v, 9);
    glGetIntegerv(GL_PACK_ALIGNMENT, &v);
    EXPECT_EQ(v, 8);
    ASSERT_TRUE(back);
    EXPECT_EQ(Bytes(back.get(), back.get() + 18), pixels);
    t.unload();

    // Popping everything brings back the oldest entry. The 7 read next proves that the caller's
    // saved values came through intact.
    while (depth > 0) {
        glPopClientAttrib();
        glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
    }
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &v);
    EXPECT_EQ(v, 7);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // 4 is the GL default for packing. The final glGetError keeps a leftover error from failing
    // TearDown.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetError();
}

TEST_F(Textures, GetDataReadsTightRowsWhateverThePackAlignment) {
    Texture t;
    ASSERT_TRUE(t.createEmpty(3, 2, GL_RGB, GL_UNSIGNED_BYTE, 0));
    Bytes pixels = pattern(3, 2, 3, 9);
    t.updateData2D(3, 2, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // Each 9-byte row but the last is padded to 12, which makes 12 + 9 = 21. A buffer sized for 18
    // bytes would be overrun if getData used the caller's alignment.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);  // 3 x 2 RGB would then be 21 bytes, not 18
    std::unique_ptr<unsigned char[]> back(t.getData(0, GL_RGB, GL_UNSIGNED_BYTE));
    GLint v = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &v);
    EXPECT_EQ(v, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    ASSERT_TRUE(back);
    EXPECT_EQ(Bytes(back.get(), back.get() + 18), pixels);
    t.unload();
}

TEST_F(Textures, StridedPixelsArePackedBeforeUpload) {
    // 4 x 2 RGB pixels spaced 5 bytes apart in rows of 24 bytes.
    const Bytes tight = pattern(4, 2, 3, 3);
    // The filler value marks the gaps: any gap byte copied along with the pixels breaks the
    // comparison with the tight image. Pixel (3, 1), for example, sits at 24 + 3 * 5 = 39 and
    // comes from tight offset 21.
    Bytes spaced(48, 0xEE);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            memcpy(&spaced[size_t(y) * 24 + size_t(x) * 5], &tight[size_t(y * 4 + x) * 3], 3);
    int components = 0;
    // The last two arguments are the pixel and row strides in bytes. The returned copy belongs to
    // the caller, and the component count is an optional output that the calls below skip with
    // null.
    std::unique_ptr<unsigned char[]> packed(
        Texture::extract2DBuffer(&components, 4, 2, GL_RGB, GL_UNSIGNED_BYTE, spaced.data(), 5, 24));
    ASSERT_TRUE(packed);
    EXPECT_EQ(components, 3);
    EXPECT_EQ(Bytes(packed.get(), packed.get() + tight.size()), tight);
    // Tight (or zero) strides need no copy.
    EXPECT_EQ(Texture::extract2DBuffer(nullptr, 4, 2, GL_RGB, GL_UNSIGNED_BYTE, tight.data(), 0, 0),
              nullptr);
    // 3 bytes a pixel and 12 a row are exactly the tight layout of 4 RGB pixels. Here null means
    // that the source can be used as it is, not that something failed.
    EXPECT_EQ(Texture::extract2DBuffer(nullptr, 4, 2, GL_RGB, GL_UNSIGNED_BYTE, tight.data(), 3, 12),
              nullptr);

    Texture t;
    // GLU may rescale an image whose sides are not powers of two, so 4 x 2 is chosen to let level
    // 0 come back byte for byte.
    ASSERT_TRUE(t.build2DMipmaps(4, 2, GL_RGB, GL_UNSIGNED_BYTE, spaced.data(), 5, 24));
    EXPECT_EQ(readLevel(GL_TEXTURE_2D, 0, GL_RGB, 4, 2, 3), tight);

    // One row: 8 RGBA pixels 6 bytes apart.
    const Bytes row = pattern(8, 1, 4, 4);
    Bytes spacedRow(48, 0);
    for (int x = 0; x < 8; ++x) memcpy(&spacedRow[size_t(x) * 6], &row[size_t(x) * 4], 4);
    // The same object now changes from a 2D to a 1D texture, so the old target has to be switched
    // off as the new one is enabled. Width 8 halves to 1 at level 3.
    ASSERT_TRUE(t.build1DMipmaps(8, GL_RGBA, GL_UNSIGNED_BYTE, spacedRow.data(), 6));
    EXPECT_EQ(t.target, GLenum(GL_TEXTURE_1D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_1D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(readLevel(GL_TEXTURE_1D, 0, GL_RGBA, 8, 1, 4), row);
    EXPECT_EQ(levelParam(GL_TEXTURE_1D, 3, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(texParam(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParam(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    t.unload();
}

TEST_F(Textures, AFailedMipmapBuildIsAFailureWithTheTextureLeftEmpty) {
    const Bytes pixels = pattern(4, 4, 3, 1);
    Texture t;
    ASSERT_TRUE(t.build2DMipmaps(4, 4, GL_RGB, GL_UNSIGNED_BYTE, pixels.data(), 0, 0));
    // The name is kept aside because the failing build resets t.id to 0, and the test still has to
    // ask GL whether the old object is gone.
    const GLuint old = t.id;
    EXPECT_FALSE(t.build2DMipmaps(0, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data(), 0, 0));
    EXPECT_EQ(t.id, 0u);
    EXPECT_EQ(t.target, 0u);
    EXPECT_FALSE(glIsTexture(old));
    // From here on the texture is already empty, so these calls check that a failure works from
    // that state too, in the 1D builder and with a negative width.
    EXPECT_FALSE(t.build1DMipmaps(0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data(), 0));
    EXPECT_EQ(t.id, 0u);
    EXPECT_FALSE(t.build2DMipmaps(-4, 4, GL_RGB, GL_UNSIGNED_BYTE, pixels.data(), 0, 0));
    EXPECT_EQ(t.id, 0u);
}

TEST_F(Textures, AMissingFileKeepsThePreviousTexture) {
    const std::string path = writePng("keep.png", 2, 2, 3, pattern(2, 2, 3, 2));
    Texture t;
    ASSERT_TRUE(t.load2D(path.c_str()));
    const GLuint id = t.id;
    // Unlike a failed mipmap build, which empties the texture, a file that cannot be read must
    // leave the old object in place. Callers can therefore keep drawing with it.
    EXPECT_FALSE(t.load2D((zt::workDir() + "/missing.png").c_str()));
    EXPECT_EQ(t.id, id);
    EXPECT_TRUE(glIsTexture(id));
    t.unload();
    EXPECT_EQ(t.id, 0u);
    EXPECT_FALSE(glIsTexture(id));
    t.unload();  // empty: nothing to delete
    EXPECT_EQ(t.id, 0u);
}

// Inside a primitive OpenGL answers no query, and GLU's mipmap builders then read a null
// version string: every builder that goes through GLU fails before reaching it, and the
// texture keeps the object it had. A primitive a display list began counts as well.
TEST_F(Textures, InsideAPrimitiveTheGLUBuildersFailAndKeepTheTexture) {
    // The file and the image are prepared outside any primitive, so the refusals below come from
    // the builders and not from the preparation.
    const std::string path = writePng("inside.png", 4, 4, 3, pattern(4, 4, 3, 3));
    std::unique_ptr<Image> img(imageSystem.load(path.c_str()));
    ASSERT_TRUE(img);
    const Bytes pixels = pattern(4, 4, 4, 4);
    const char* p = path.c_str();
    // All builders share one signature so that captureless lambdas can be stored as plain function
    // pointers. Each lambda uses only the arguments it needs.
    struct Build {
        const char* what;
        bool (*build)(Texture&, const char*, const Image&, const Bytes&);
    };
    const Build builds[] = {
        {"load2D", [](Texture& t, const char* f, const Image&, const Bytes&) { return t.load2D(f); }},
        {"loadImage",
         [](Texture& t, const char*, const Image& i, const Bytes&) { return t.loadImage(i); }},
        {"build2DMipmaps",
         [](Texture& t, const char*, const Image&, const Bytes& b) {
             return t.build2DMipmaps(4, 4, GL_RGBA, GL_UNSIGNED_BYTE, b.data(), 0, 0);
         }},
        {"build1DMipmaps",
         [](Texture& t, const char*, const Image&, const Bytes& b) {
             return t.build1DMipmaps(4, GL_RGBA, GL_UNSIGNED_BYTE, b.data(), 0);
         }},
        {"loadCubeMap", [](Texture& t, const char* f, const Image&,
                           const Bytes&) { return t.loadCubeMap(f, f, f, f, f, f); }},
    };
    const GLuint beginsAPoint = glGenLists(1);
    ASSERT_NE(beginsAPoint, 0u);
    // GL_COMPILE records the glBegin without executing it, so no primitive is open yet. Calling
    // the list later opens one without a direct glBegin in the code, so counting such calls would
    // miss it.
    glNewList(beginsAPoint, GL_COMPILE);
    glBegin(GL_POINTS);
    glEndList();
    for (bool byList : {false, true}) {
        for (const Build& b : builds) {
            SCOPED_TRACE(std::string(b.what) + (byList ? " in a list's primitive" : " after glBegin"));
            Texture t;
            // The texture is made before the primitive opens, which gives the refused build
            // something that it could wrongly delete.
            ASSERT_TRUE(t.load2D(p));
            const GLuint id = t.id;
            if (byList)
                glCallList(beginsAPoint);
            else
                glBegin(GL_POINTS);
            EXPECT_FALSE(b.build(t, p, *img, pixels));
            // The primitive is closed before anything is queried, since even glGetError is not
            // allowed between glBegin and glEnd.
            glEnd();
            // glGetError may hold several flags and returns one per call, so the loop runs until
            // none is left. Otherwise TearDown would report them.
            while (glGetError() != GL_NO_ERROR) {
            }  // the refused queries' errors
            EXPECT_EQ(t.id, id);
            EXPECT_EQ(t.target, GLenum(GL_TEXTURE_2D));
            // Binding a name that no longer exists would create a new object in the compatibility
            // profile, so the existence check has to come before the bind.
            ASSERT_TRUE(glIsTexture(id));
            glBindTexture(GL_TEXTURE_2D, id);
            // The width read back shows that the image survived along with the name.
            EXPECT_EQ(levelParam(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 4);
            // Outside the primitive the same build works again.
            EXPECT_TRUE(b.build(t, p, *img, pixels));
            t.unload();
        }
    }
    glDeleteLists(beginsAPoint, 1);
    // The last build of the table is a cube map, and loading one leaves its target enabled.
    // Switching it off keeps the following tests from inheriting it.
    Texture::unbind();
}

TEST_F(Textures, EmptyTexturesAreZeroedAndOversizedOnesRefused) {
    Texture t;
    // With 0 as the last argument, the internal format follows from the pixel format. The 4 x 4
    // RGBA image is 64 bytes, and reading 64 zeros proves that the storage was cleared.
    ASSERT_TRUE(t.createEmpty(4, 4, GL_RGBA, GL_UNSIGNED_BYTE, 0));
    EXPECT_EQ(t.target, GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(t.getWidth(), 4);
    EXPECT_EQ(readLevel(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 4), Bytes(64, 0));
    EXPECT_EQ(texParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(texParam(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParam(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // The internal format is the given component count.
    ASSERT_TRUE(t.createEmpty(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, 1));
    // A count of 1 gives a luminance texture even though the pixel format is RGBA, so the last
    // argument decides what is stored.
    EXPECT_EQ(levelParam(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE), 0);
    EXPECT_GT(levelParam(GL_TEXTURE_2D, 0, GL_TEXTURE_LUMINANCE_SIZE), 0);
    // A full internal format is accepted in the same place as a component count.
    ASSERT_TRUE(t.createEmpty(2, 2, GL_RGB, GL_FLOAT, GL_RGB32F_ARB));
    EXPECT_EQ(levelParam(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB32F_ARB);

    // A refused size still costs the caller the old texture: its name is deleted and t.id becomes
    // 0.
    const GLuint old = t.id;
    // The byte count does not fit in memory's address space, or not in memory.
    EXPECT_FALSE(t.createEmpty(INT_MAX, INT_MAX, GL_RGBA, GL_FLOAT, 0));
    EXPECT_EQ(t.id, 0u);
    EXPECT_FALSE(glIsTexture(old));
    // 2^20 * 2^20 pixels of 16 bytes are 2^44 bytes. That fits in a 64-bit size but not in
    // ordinary memory, so here the allocation fails. The INT_MAX case above is near 2^66 and must
    // be caught in the multiplication itself.
    EXPECT_FALSE(t.createEmpty(1 << 20, 1 << 20, GL_RGBA, GL_FLOAT, 0));
    EXPECT_EQ(t.id, 0u);
    EXPECT_FALSE(t.createEmpty(-1, 4, GL_RGBA, GL_UNSIGNED_BYTE, 0));
    EXPECT_EQ(t.id, 0u);
}

TEST_F(Textures, CubeMapsLoadEveryFaceAsWhatItIs) {
    // init_ext set this flag for the suite. Without it no cube map can be made, and every later
    // check would fail for that reason alone.
    ASSERT_TRUE(found_GL_ARB_texture_cube_map);
    // Mixing the channel counts shows that each face is handled by its own format and not by that
    // of the first.
    const int channelsOfFace[6] = {1, 2, 3, 4, 3, 4};
    std::string paths[6];
    Bytes faces[6];
    for (int f = 0; f < 6; ++f) {
        faces[f] = pattern(4, 4, channelsOfFace[f], 20 + f);
        paths[f] = writePng("face" + std::to_string(f) + ".png", 4, 4, channelsOfFace[f], faces[f]);
    }
    Texture t;
    // The paths follow the order of the GL face constants: positive then negative x, y and z. That
    // is why face f can be read back as GL_TEXTURE_CUBE_MAP_POSITIVE_X + f.
    ASSERT_TRUE(t.loadCubeMap(paths[0].c_str(), paths[1].c_str(), paths[2].c_str(),
                              paths[3].c_str(), paths[4].c_str(), paths[5].c_str()));
    EXPECT_EQ(t.target, GLenum(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    for (int f = 0; f < 6; ++f) {
        const GLenum face = GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f);
        const int c = channelsOfFace[f];
        EXPECT_EQ(readLevel(face, 0, formatOfChannels[c - 1], 4, 4, c), faces[f]) << "face " << f;
        // A 4 x 4 face halves to 1 x 1 at level 2, so the mipmap chain must exist on each face.
        EXPECT_EQ(levelParam(face, 2, GL_TEXTURE_WIDTH), 1) << "face " << f;
    }
    EXPECT_EQ(texParam(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(texParam(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T), GL_CLAMP);
    EXPECT_EQ(texParam(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

    // A face that does not load, or a missing path, leaves the texture empty.
    const GLuint old = t.id;
    const std::string missing = zt::workDir() + "/noface.png";
    // The fourth face is the missing one, so the failure has to discard the cube map as a whole,
    // and the earlier texture is gone as well.
    EXPECT_FALSE(t.loadCubeMap(paths[0].c_str(), paths[1].c_str(), paths[2].c_str(),
                               missing.c_str(), paths[4].c_str(), paths[5].c_str()));
    EXPECT_EQ(t.id, 0u);
    EXPECT_EQ(t.target, 0u);
    EXPECT_FALSE(glIsTexture(old));
    // A new cube map is made first, so the id of 0 after the null path is the work of that failure
    // and not a leftover of the previous one.
    ASSERT_TRUE(t.createEmptyCubeMap());
    EXPECT_FALSE(t.loadCubeMap(paths[0].c_str(), nullptr, paths[2].c_str(), paths[3].c_str(),
                               paths[4].c_str(), paths[5].c_str()));
    EXPECT_EQ(t.id, 0u);
}

TEST_F(Textures, CubeMapSidesAreBuiltAndReplacedFromStridedMemory) {
    Texture t;
    ASSERT_TRUE(t.createEmptyCubeMap());
    // Minification is plain GL_LINEAR because the sides made here have a single level; a mipmap
    // filter would leave the texture incomplete and undrawable.
    EXPECT_EQ(texParam(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParam(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S), GL_CLAMP);
    // 3 x 3 RGBA pixels, 8 bytes apart, rows of 30 bytes; faces are square, of any size here.
    Bytes tight[6];
    for (int f = 0; f < 6; ++f) {
        tight[f] = pattern(3, 3, 4, 40 + f);
        Bytes spaced(90, 0x55);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                memcpy(&spaced[size_t(y) * 30 + size_t(x) * 8], &tight[f][size_t(y * 3 + x) * 4], 4);
        // GL copies the pixels during the call, so the strided buffer may die at the end of each
        // pass. Its 90 bytes are 3 rows of 30, each with 3 pixels at offsets 0, 8 and 16.
        ASSERT_TRUE(t.createCubeMapSide(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 3, 3, GL_RGBA,
                                        GL_UNSIGNED_BYTE, spaced.data(), 8, 30));
    }
    // Reading back only after all six sides are made also catches a side that was written to
    // another face.
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(readLevel(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_RGBA, 3, 3, 4), tight[f])
            << "face " << f;
    const Bytes update = pattern(3, 3, 4, 99);
    // Zero strides mean tight rows. Negative z is face 5, so the neighbouring face 4 is read as
    // well to show that the update touched one side only.
    ASSERT_TRUE(t.updateCubeMapSide(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 3, 3, GL_RGBA, GL_UNSIGNED_BYTE,
                                    update.data(), 0, 0));
    EXPECT_EQ(readLevel(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_RGBA, 3, 3, 4), update);
    EXPECT_EQ(readLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_Z, 0, GL_RGBA, 3, 3, 4), tight[4]);
    t.unload();
}

TEST_F(Textures, WithoutTheCubeMapFlagNoCubeMapIsMade) {
    // The flag is a global that init_ext set once for the suite, so it must be true again before
    // the next test. The checks up to that point are EXPECTs, which do not leave the test early
    // and skip the restoring line.
    found_GL_ARB_texture_cube_map = false;
    Texture t;
    EXPECT_FALSE(t.initCubeMap());
    EXPECT_FALSE(t.createEmptyCubeMap());
    EXPECT_EQ(t.id, 0u);
    const std::string p = writePng("nf.png", 2, 2, 3, pattern(2, 2, 3, 0));
    const char* s = p.c_str();
    EXPECT_FALSE(t.loadCubeMap(s, s, s, s, s, s));
    EXPECT_EQ(t.id, 0u);
    // unbind leaves the cube-map target alone then.
    glEnable(GL_TEXTURE_CUBE_MAP);
    // The first unbind runs with the flag off and must leave the enabled target as it is; the
    // second, with the flag back on, must disable it.
    Texture::unbind();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    found_GL_ARB_texture_cube_map = true;
    Texture::unbind();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
}

TEST_F(Textures, ATextureDrawsWhereItsTexelsBelong) {
    // 2 x 2 RGBA, top row first: red, green / blue, white.
    const Bytes texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const std::string path = writePng("quad.png", 2, 2, 4, texels);
    Texture t;
    ASSERT_TRUE(t.load2D(path.c_str()));
    // Nearest filtering gives each quarter of the window the unmixed colour of one texel. It also
    // avoids the mipmap levels, where the four colours are averaged.
    t.setFilter(GL_NEAREST, GL_NEAREST);
    EXPECT_EQ(texParam(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    t.setWrap2D(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);

    // The viewport matches the 320 x 240 window of the suite. With both matrices set to identity,
    // the quad from -1 to 1 covers it completely.
    glViewport(0, 0, 320, 240);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // GL_REPLACE takes the texel colour alone, so a current colour left by other drawing cannot
    // tint the result.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    t.bind();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    Texture::unbind();

    // Texture row 0 (the image's top row) lies at t = 0, the bottom of the window. The back
    // buffer is read before any swap.
    struct Probe {
        // Each probe is the centre of a quarter of the window. Pixel (80, 60) is a quarter of the
        // way across and up, so s = t = 0.25 and the first texel, red, must appear there; (80,
        // 180) has t = 0.75 and reaches blue in the second row.
        int x, y;
        unsigned char r, g, b;
    };
    const Probe probes[] = {{80, 60, 255, 0, 0},
                            {240, 60, 0, 255, 0},
                            {80, 180, 0, 0, 255},
                            {240, 180, 255, 255, 255}};
    glReadBuffer(GL_BACK);
    for (const Probe& p : probes) {
        unsigned char px[4] = {};
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(p.x, p.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glPopClientAttrib();
        EXPECT_EQ(px[0], p.r) << p.x << "," << p.y;
        EXPECT_EQ(px[1], p.g) << p.x << "," << p.y;
        EXPECT_EQ(px[2], p.b) << p.x << "," << p.y;
    }
    t.unload();
}

TEST_F(Textures, BindingLeavesExactlyTheTexturesTargetEnabled) {
    Texture a, b;
    const Bytes px = pattern(2, 2, 4, 1);
    ASSERT_TRUE(a.build2DMipmaps(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, px.data(), 0, 0));
    ASSERT_TRUE(b.build1DMipmaps(2, GL_RGBA, GL_UNSIGNED_BYTE, px.data(), 0));
    a.bind();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_1D));
    b.bind();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_1D));
    // Copying a Texture copies the name, not the GL object. reset only forgets the name, while
    // unload deletes the object for every copy, so just one of them should unload it.
    Texture copy = a;  // names the same object
    EXPECT_EQ(copy.id, a.id);
    copy.reset();
    EXPECT_EQ(copy.id, 0u);
    EXPECT_TRUE(glIsTexture(a.id));
    Texture::unbind();
    a.unload();
    b.unload();
}

TEST_F(Textures, TextureSystemSetsTightUnpackingAndReadsTheUnitCount) {
    // A value other than 1 is set first, so the 1 read afterwards must come from init.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    textureSystem.init();
    GLint v = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &v);
    EXPECT_EQ(v, 1);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &v);
    EXPECT_EQ(textureSystem.maxTextureUnits, v);
    EXPECT_GT(v, 1);
}

// These lookups need no GL context, so the test stands outside the fixture. Sizes are in bits, as
// GL_BITMAP with 1 shows: an RGB float pixel is 3 * 32 = 96 bits, or 12 bytes.
TEST(TextureTables, ComponentsAndBitsOfEveryKnownFormatAndType) {
    const int formats[][2] = {{GL_COLOR_INDEX, 1},
                              {GL_RED, 1},
                              {GL_GREEN, 1},
                              {GL_BLUE, 1},
                              {GL_ALPHA, 1},
                              {GL_LUMINANCE, 1},
                              {GL_LUMINANCE_ALPHA, 2},
                              {GL_RGB, 3},
                              {GL_RGBA, 4},
                              {34836, 4},
                              {34837, 3},
                              {34838, 1},
                              {34839, 1},
                              {34840, 1}};
    for (const auto& f : formats) EXPECT_EQ(GL_Format_to_Components(f[0]), f[1]) << f[0];
    const int types[][2] = {{GL_BYTE, 8},   {GL_UNSIGNED_BYTE, 8},
                            {GL_SHORT, 16}, {GL_UNSIGNED_SHORT, 16},
                            {GL_INT, 32},   {GL_UNSIGNED_INT, 32},
                            {GL_FLOAT, 32}, {GL_BITMAP, 1}};
    for (const auto& t : types) EXPECT_EQ(GL_Type_to_BPP(t[0]), t[1]) << t[0];
}

TEST(TextureTablesDeathTest, AnUnknownFormatOrTypeStopsTheProgram) {
    // The threadsafe style runs the test binary afresh for the child instead of continuing from a
    // fork, which matters once a graphics driver may have started threads in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An unknown value ends the program instead of returning a number, so callers get no bogus
    // size to allocate with. GL_BGRA is refused although it also has four components.
    EXPECT_DEATH(GL_Format_to_Components(GL_BGRA), "unknown pixel format");
    EXPECT_DEATH(GL_Type_to_BPP(GL_UNSIGNED_SHORT_5_6_5), "unknown pixel type");
}

}  // namespace
