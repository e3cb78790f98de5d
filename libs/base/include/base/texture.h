// OpenGL texture objects: loading from image files, building from pixel memory, read-back,
// and the texture-wide settings read at start-up.
#pragma once
#include <GL/gl.h>

class Image;

// Components of a pixel format and bits of a component type; an unknown value is a broken
// invariant of the caller and stops the program.
int GL_Format_to_Components(int format);
int GL_Type_to_BPP(int type);
// Bits of a component type, or 0 for a type that has no size of its own (the packed types):
// for callers that refuse such types instead of stopping.
int GL_Type_Bits(int type);

// How an image of the image system is handed to OpenGL: grey images stay grey (luminance,
// with alpha at 16 bits), they are not read as three colour bytes a pixel; any size but
// 8, 16 and 32 bits is RGB.
struct TextureUploadForm {
    GLenum format;
    GLint components;
};
TextureUploadForm textureUploadForm(int bitsPerPixel);
// Builds the mipmaps of the bound texture's target (or cube face) from the image's tight
// rows, whatever the script's unpack state; gluBuild2DMipmaps' status.
GLint textureBuildImageMipmaps(GLenum target, const Image& img);

// The owner of one texture name. It does not free the name when destroyed (unload does), and
// a copy names the same object without sharing ownership.
class Texture {
public:
    constexpr Texture() : id(0), target(0) {}

    // Forgets the object without any OpenGL call (for a texture never loaded).
    void reset();
    void unload();

    // Disables every texture target this system uses.
    static void unbind();
    // Leaves exactly this texture's target enabled, with this texture bound.
    void bind() const;

    void initTextureID(int target);
    bool initCubeMap();

    void setFilter(int mag, int min);
    void setWrap2D(int s, int t);
    void setWrap1D(int s);

    // Each builder first deletes the object the texture held, so a Texture is reused in place.
    // A stride of 0 means tightly packed. The builders that go through GLU (load2D,
    // loadImage, the mipmap builders, loadCubeMap) return false between glBegin and glEnd
    // and leave the texture as it was.
    bool load2D(const char* path);
    bool loadImage(const Image& img);
    bool build2DMipmaps(int width, int height, int format, int type, const unsigned char* data,
                        int pixelStride, int rowStride);
    bool build1DMipmaps(int count, int format, int type, const unsigned char* data, int stride);
    // Faces +X, -X, +Y, -Y, +Z, -Z.
    bool loadCubeMap(const char* posX, const char* negX, const char* posY, const char* negY,
                     const char* posZ, const char* negZ);
    bool createEmptyCubeMap();
    bool createCubeMapSide(int face, int width, int height, int format, int type,
                           const unsigned char* data, int pixelStride, int rowStride);
    bool updateCubeMapSide(int face, int width, int height, int format, int type,
                           const unsigned char* data, int pixelStride, int rowStride);
    // components 0: the component count of format. The internal format is components.
    bool createEmpty(int width, int height, int format, int type, int components);
    void updateData2D(int width, int height, int format, int type, void* data);

    int getWidth() const;
    int getHeight() const;
    int getFormat() const;
    // A new buffer (delete[] it) with the level read back in format and type, sized for
    // level 0; null when that size cannot be allocated.
    unsigned char* getData(int level, int format, int type) const;

    // Packs strided pixels tightly. Null when data is already tight (upload data itself) or
    // the buffer could not be had (reported; upload data as if tight); else a buffer the
    // caller frees with delete[].
    static unsigned char* extract2DBuffer(int* components, int width, int height, int format,
                                          int type, const unsigned char* data, int pixelStride,
                                          int rowStride);
    static unsigned char* extract1DBuffer(int* components, int count, int format, int type,
                                          const unsigned char* data, int stride);

    GLuint id;
    GLenum target;
};

class TextureSystem {
public:
    constexpr TextureSystem() : maxTextureUnits(0) {}
    void init();

    int maxTextureUnits;
};

extern TextureSystem textureSystem;
