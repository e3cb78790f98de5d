// Texture objects: uploads with mipmaps, cube maps, empty textures and read-back.
#include "base/texture.h"

#include <GL/glext.h>
#include <GL/glu.h>

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/glext.h"
#include "base/image.h"
#include "base/texture_pixelstore.h"

// Turns client pixels into OpenGL texture objects and reads them back. The functions that build a
// whole texture delete the previous object, generate and bind a new name, and pass the pixels to
// OpenGL or GLU; where building the image fails, the object is unloaded again, leaving id and
// target at 0. Strided sources are first repacked into a temporary tight buffer, and transfers run
// under a PixelStoreGuard with alignment 1 so that OpenGL expects the same tight rows. Binding is
// a lasting side effect: even the const queries change the enabled target and the bound texture,
// so a GL context must be current.
TextureSystem textureSystem;

// Accepts the float internal formats beside the ordinary pixel formats. The count also serves as
// the legacy internal format 1 to 4 given to glTexImage2D and GLU.
int GL_Format_to_Components(int format) {
    switch (format) {
    case GL_COLOR_INDEX:
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
    case GL_ALPHA:
    case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: return 3;
    case GL_RGBA: return 4;
    case GL_RGBA32F_ARB: return 4;
    case GL_RGB32F_ARB: return 3;
    case GL_ALPHA32F_ARB:
    case GL_INTENSITY32F_ARB:
    case GL_LUMINANCE32F_ARB: return 1;
    default: assert(!"unknown pixel format"); return 0;
    }
}

int GL_Type_Bits(int type) {
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 8;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT: return 16;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 32;
    case GL_BITMAP: return 1;
    // Zero marks an unknown type, which GL_Type_to_BPP() turns into an assertion.
    default: return 0;
    }
}

// The result is bits per component, not per pixel: callers multiply it by the component count, so
// GL_RGB with GL_FLOAT is 3 * 32 = 96 bits, or 12 bytes in bytesPerPixel().
int GL_Type_to_BPP(int type) {
    const int bits = GL_Type_Bits(type);
    assert(bits != 0 && "unknown pixel type");
    return bits;
}

namespace {

int bytesPerPixel(int format, int type) {
    return GL_Format_to_Components(format) * GL_Type_to_BPP(type) / 8;
}

// Bytes of a width x height image of tight rows (each rounded up to whole bytes), as OpenGL
// transfers it under pack and unpack alignment 1. Sizes come from scripts and files, so the
// product is formed in 64 bits and checked: false for a negative size or one that does not
// fit in memory.
bool imageBytes(int width, int height, int components, int bits, size_t* bytes) {
    if (width < 0 || height < 0 || components < 0 || bits < 0) return false;
    // Callers here pass at most 128 bits per pixel, so a width below 2^31 keeps this product below
    // 2^38.
    const uint64_t rowBits = uint64_t(width) * uint64_t(components) * uint64_t(bits);
    // Rounding matters for GL_BITMAP: 10 one-bit pixels take 2 bytes, not 1.
    const uint64_t rowBytes = (rowBits + 7) / 8;
    // Dividing the limit instead of multiplying the sizes keeps the test itself from overflowing;
    // a height of 0 skips the division and yields 0 bytes.
    if (height != 0 && rowBytes > uint64_t(SIZE_MAX) / uint64_t(height)) return false;
    *bytes = size_t(rowBytes * uint64_t(height));
    return true;
}

// Acts on whatever is bound to `target`, so bind first. Pass wrapT false for 1D textures, which
// have no T direction.
void setTexParameters(GLenum target, GLint wrap, bool wrapT, GLint mag, GLint min) {
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    if (wrapT) glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
}

}  // namespace

// Forgets the name without deleting the GL object, unlike unload(); a texture still held here
// would live on in OpenGL.
void Texture::reset() {
    id = 0;
    target = 0;
}

// Clearing id makes a second call harmless.
void Texture::unload() {
    if (id != 0) glDeleteTextures(1, &id);
    id = 0;
    target = 0;
}

// Fixed-function texturing lets an enabled cube map override 2D, and 2D override 1D, so a target
// left enabled could hide the one bind() selects. The cube map enum is an error without the
// extension, hence the test.
void Texture::unbind() {
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    if (found_GL_ARB_texture_cube_map) glDisable(GL_TEXTURE_CUBE_MAP);
}

void Texture::bind() const {
    unbind();
    glEnable(target);
    glBindTexture(target, id);
}

// An id already held is overwritten, not deleted; the builders below call unload() first. The new
// name becomes a real texture of this target at its first bind().
void Texture::initTextureID(int t) {
    target = GLenum(t);
    glGenTextures(1, &id);
}

// Unlike createEmptyCubeMap(), this neither deletes an old texture nor binds the new one or sets
// its filters.
bool Texture::initCubeMap() {
    if (!found_GL_ARB_texture_cube_map) return false;
    initTextureID(GL_TEXTURE_CUBE_MAP);
    return true;
}

// Filters belong to the texture object, so it has to be bound. A texture with just level 0, as
// createEmpty() makes, needs a min filter without mipmaps, or OpenGL treats it as incomplete.
void Texture::setFilter(int mag, int min) {
    bind();
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
}

void Texture::setWrap2D(int s, int t) {
    bind();
    glTexParameteri(target, GL_TEXTURE_WRAP_S, s);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, t);
}

void Texture::setWrap1D(int s) {
    bind();
    glTexParameteri(target, GL_TEXTURE_WRAP_S, s);
}

bool Texture::load2D(const char* path) {
    if (glPrimitiveOpen()) return false;  // before reading a file that cannot be used now
    Image* img = imageSystem.load(path);
    if (!img) return false;
    bool ok = loadImage(*img);
    // OpenGL keeps its own copy of the pixels, so the image can go whether or not the upload
    // worked.
    delete img;
    return ok;
}

bool Texture::loadImage(const Image& img) {
    assert(img.data);
    assert(img.bitsPerPixel % 8 == 0);
    const TextureUploadForm up = textureUploadForm(img.bitsPerPixel);
    const int pixelStride = img.bitsPerPixel / 8;
    // Rows are taken as unpadded: 5 pixels of 24 bits are 15 bytes, not 16. The product needs 64
    // bits because a width of 100,000,000 at 32 bits already exceeds an int.
    const int64_t rowStride = (int64_t(img.width) * img.bitsPerPixel + 7) / 8;
    assert(rowStride <= INT32_MAX);
    return build2DMipmaps(img.width, img.height, up.format, GL_UNSIGNED_BYTE, img.data, pixelStride,
                          int(rowStride));
}

// Copies strided pixels into a tight buffer that the caller frees with delete[]. A source that is
// already tight gives null, and the callers then upload `data` directly. With GL_RGB bytes, width
// 2, pixelStride 4 and rowStride 8, source bytes 0-2 and 4-6 of a row land at 0-2 and 3-5 of a
// 6-byte row.
unsigned char* Texture::extract2DBuffer(int* components, int width, int height, int format, int type,
                                        const unsigned char* data, int pixelStride, int rowStride) {
    if (components) *components = GL_Format_to_Components(format);
    const int pixelSize = bytesPerPixel(format, type);
    // A stride smaller than the pixel, such as 0, means tightly packed pixels; rowStride is raised
    // to the tight row in the same way.
    if (pixelStride < pixelSize) pixelStride = pixelSize;
    const int64_t tightRow = int64_t(width) * pixelSize;
    if (rowStride < tightRow) rowStride = int(tightRow > INT32_MAX ? INT32_MAX : tightRow);
    if (pixelStride == pixelSize && rowStride == tightRow) return nullptr;
    if (width <= 0 || height <= 0) return nullptr;

    size_t bytes = 0;
    unsigned char* packed = nullptr;
    if (imageBytes(width, height, pixelSize, 8, &bytes))
        packed = new (std::nothrow) unsigned char[bytes];
    if (!packed) {
        printf("Texture::build2DMipmaps failed to allocate temporary buffer\n");
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + size_t(y) * size_t(rowStride);
        unsigned char* out = packed + size_t(y) * size_t(tightRow);
        for (int x = 0; x < width; ++x)
            memcpy(out + size_t(x) * pixelSize, row + size_t(x) * size_t(pixelStride),
                   size_t(pixelSize));
    }
    return packed;
}

// The 1D counterpart, with a single stride between pixels. GL_LUMINANCE floats with stride 12 take
// every third float of the source.
unsigned char* Texture::extract1DBuffer(int* components, int count, int format, int type,
                                        const unsigned char* data, int stride) {
    if (components) *components = GL_Format_to_Components(format);
    const int pixelSize = bytesPerPixel(format, type);
    if (stride <= pixelSize || count <= 0) return nullptr;

    size_t bytes = 0;
    unsigned char* packed = nullptr;
    if (imageBytes(count, 1, pixelSize, 8, &bytes))
        packed = new (std::nothrow) unsigned char[bytes];
    if (!packed) {
        printf("Texture::build1DMipmaps failed to allocate temporary buffer\n");
        return nullptr;
    }
    for (int x = 0; x < count; ++x)
        memcpy(packed + size_t(x) * pixelSize, data + size_t(x) * size_t(stride), size_t(pixelSize));
    return packed;
}

bool Texture::build2DMipmaps(int width, int height, int format, int type, const unsigned char* data,
                             int pixelStride, int rowStride) {
    // GLU cannot build inside a primitive, and OpenGL would not delete the old object
    // there either: the texture stays as it was.
    if (glPrimitiveOpen()) return false;
    unload();
    initTextureID(GL_TEXTURE_2D);
    bind();
    int components = 0;
    unsigned char* packed =
        extract2DBuffer(&components, width, height, format, type, data, pixelStride, rowStride);
    GLint status;
    {
        // The block ends the guard, and so restores the caller's pixel-store state, before the
        // cleanup below. Alignment 1 is what the packed rows need: under 4, a 15-byte row would be
        // read as 16.
        PixelStoreGuard store(1);
        // GLU scales sizes that are not powers of two, so getWidth() and getHeight() may later
        // differ from the arguments.
        status = gluBuild2DMipmaps(target, components, width, height, GLenum(format), GLenum(type),
                                   packed ? packed : data);
    }
    delete[] packed;
    // GLU refuses sizes below 1 and fails when out of memory: the texture would be empty.
    if (status != 0) {
        unload();
        return false;
    }
    // The min filter may use mipmaps because GLU has built the full chain.
    setTexParameters(target, GL_REPEAT, true, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
    return true;
}

bool Texture::build1DMipmaps(int count, int format, int type, const unsigned char* data, int stride) {
    if (glPrimitiveOpen()) return false;  // as build2DMipmaps
    unload();
    initTextureID(GL_TEXTURE_1D);
    bind();
    int components = 0;
    unsigned char* packed = extract1DBuffer(&components, count, format, type, data, stride);
    GLint status;
    {
        PixelStoreGuard store(1);
        status = gluBuild1DMipmaps(target, components, count, GLenum(format), GLenum(type),
                                   packed ? packed : data);
    }
    delete[] packed;
    if (status != 0) {
        unload();
        return false;
    }
    setTexParameters(target, GL_REPEAT, false, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
    return true;
}

bool Texture::loadCubeMap(const char* posX, const char* negX, const char* posY, const char* negY,
                          const char* posZ, const char* negZ) {
    if (glPrimitiveOpen()) return false;  // as build2DMipmaps
    // From here on the old texture is gone, even if a path turns out null or the extension is
    // absent.
    unload();
    // The order must follow OpenGL's consecutive face enums, since the loop adds the index to
    // POSITIVE_X: index 3 is negative Y.
    const char* paths[6] = {posX, negX, posY, negY, posZ, negZ};
    for (const char* p : paths)
        if (!p) return false;
    if (!found_GL_ARB_texture_cube_map) return false;

    initTextureID(GL_TEXTURE_CUBE_MAP);
    bind();
    for (int face = 0; face < 6; ++face) {
        Image* img = imageSystem.load(paths[face]);
        if (!img) {
            unload();
            return false;
        }
        assert(img->data);
        assert(img->bitsPerPixel % 8 == 0);
        const GLint status =
            textureBuildImageMipmaps(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), *img);
        delete img;
        // One failed face discards the whole texture, because a cube map is complete only with all
        // six.
        if (status != 0) {
            unload();
            return false;
        }
    }
    setTexParameters(target, GL_CLAMP, true, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
    return true;
}

// Makes the object without storage; the sides come from createCubeMapSide(). That defines level 0
// alone, so the min filter must not ask for mipmaps.
bool Texture::createEmptyCubeMap() {
    unload();
    if (!found_GL_ARB_texture_cube_map) return false;
    initTextureID(GL_TEXTURE_CUBE_MAP);
    bind();
    setTexParameters(target, GL_CLAMP, true, GL_LINEAR, GL_LINEAR);
    return true;
}

// `face` is the GL face enum itself, not an index from 0 to 5. The texture must already exist as a
// cube map.
bool Texture::createCubeMapSide(int face, int width, int height, int format, int type,
                                const unsigned char* data, int pixelStride, int rowStride) {
    bind();
    int components = 0;
    unsigned char* packed =
        extract2DBuffer(&components, width, height, format, type, data, pixelStride, rowStride);
    {
        PixelStoreGuard store(1);
        glTexImage2D(GLenum(face), 0, components, width, height, 0, GLenum(format), GLenum(type),
                     packed ? packed : data);
    }
    delete[] packed;
    return true;
}

// Overwrites pixels from the corner (0, 0) of storage that createCubeMapSide() must have made at
// least this large. No component count is needed, as the internal format stays.
bool Texture::updateCubeMapSide(int face, int width, int height, int format, int type,
                                const unsigned char* data, int pixelStride, int rowStride) {
    bind();
    unsigned char* packed =
        extract2DBuffer(nullptr, width, height, format, type, data, pixelStride, rowStride);
    {
        PixelStoreGuard store(1);
        glTexSubImage2D(GLenum(face), 0, 0, 0, width, height, GLenum(format), GLenum(type),
                        packed ? packed : data);
    }
    delete[] packed;
    return true;
}

bool Texture::createEmpty(int width, int height, int format, int type, int components) {
    unload();
    // Zero asks for the internal format to follow the pixel format.
    if (components == 0) components = GL_Format_to_Components(format);
    // Sized by what OpenGL reads for format and type; components only names the internal
    // format, which may differ (or be a sized internal format).
    size_t bytes = 0;
    if (!imageBytes(width, height, GL_Format_to_Components(format), GL_Type_to_BPP(type), &bytes))
        return false;
    // Zeros are uploaded because a null pointer would leave the texels undefined. At least one
    // byte is requested, since calloc may return null for 0, which would read as a failure.
    void* zeros = calloc(bytes ? bytes : 1, 1);
    if (!zeros) return false;
    initTextureID(GL_TEXTURE_2D);
    bind();
    {
        PixelStoreGuard store(1);
        glTexImage2D(GL_TEXTURE_2D, 0, components, width, height, 0, GLenum(format), GLenum(type),
                     zeros);
    }
    free(zeros);
    setTexParameters(target, GL_CLAMP, true, GL_LINEAR, GL_LINEAR);
    return true;
}

// Binds without enabling, so the enabled targets stay as they were. `data` must have tight rows,
// and the region must fit inside level 0.
void Texture::updateData2D(int width, int height, int format, int type, void* data) {
    glBindTexture(GL_TEXTURE_2D, id);
    PixelStoreGuard store(1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GLenum(format), GLenum(type), data);
}

int Texture::getWidth() const {
    bind();
    // A query that OpenGL refuses leaves this 0 as the result.
    GLint v = 0;
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &v);
    return v;
}

int Texture::getHeight() const {
    bind();
    GLint v = 0;
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &v);
    return v;
}

// Gives the internal format of level 0, which need not be valid as the `format` argument of
// getData().
int Texture::getFormat() const {
    bind();
    GLint v = 0;
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_COMPONENTS, &v);
    return v;
}

// The caller frees the result with delete[]. The buffer is sized for level 0, so a smaller level
// fills just its start: for 64 x 32 GL_RGBA bytes, level 1 writes 2048 of 8192 bytes.
unsigned char* Texture::getData(int level, int format, int type) const {
    const int width = getWidth();
    const int height = getHeight();
    size_t bytes = 0;
    if (!imageBytes(width, height, GL_Format_to_Components(format), GL_Type_to_BPP(type), &bytes))
        return nullptr;
    // Zeroed: a level OpenGL refuses to return leaves the buffer as it was.
    unsigned char* buffer = new (std::nothrow) unsigned char[bytes ? bytes : 1]();
    if (!buffer) return nullptr;
    bind();
    PixelStoreGuard store(1);
    glGetTexImage(target, level, GLenum(format), GLenum(type), buffer);
    return buffer;
}

// Needs a current context. The alignment set here is the standing one for uploads made outside a
// PixelStoreGuard.
void TextureSystem::init() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &maxTextureUnits);
}

TextureUploadForm textureUploadForm(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 8: return {GL_LUMINANCE, 1};
    case 16: return {GL_LUMINANCE_ALPHA, 2};
    case 32: return {GL_RGBA, 4};
    // 24 bits lands here, as does any depth not listed.
    default: return {GL_RGB, 3};
    }
}

// The texture must be bound already; `target` may be a single cube face. Rows are read as tight,
// and the result is GLU's code, 0 for success.
GLint textureBuildImageMipmaps(GLenum target, const Image& img) {
    const TextureUploadForm up = textureUploadForm(img.bitsPerPixel);
    PixelStoreGuard store(1);
    return gluBuild2DMipmaps(target, up.components, img.width, img.height, up.format,
                             GL_UNSIGNED_BYTE, img.data);
}
