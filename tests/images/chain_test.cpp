// The reader chain: order, a reader added in front, and how the walk treats results.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <strings.h>
#include <vector>

#include "base/image.h"
#include "math/throwable.h"
#include "test_env.h"

namespace {

std::vector<std::string> chainNames() {
    std::vector<std::string> names;
    for (ImageLoader* l = imageSystem.head; l && names.size() < 20; l = l->getNext())
        names.push_back(l->name());
    return names;
}

const std::vector<std::string> builtIn = {"ImageLoadJPEG", "ImageLoadTIFF", "ImageLoadPNG",
                                          "ImageLoadTGA",  "ImageLoadPPM",  "ImageLoadBMP"};

// Claims extension "zzz"; what it does then is set per test.
struct TestLoader : ImageLoader {
    enum Mode { Empty, Throwable, Other, Image1x1 } mode = Empty;
    int calls = 0;
    Image* load(const char*, const char* extension) override {
        if (strcasecmp(extension, "zzz") != 0) return nullptr;
        ++calls;
        switch (mode) {
        case Empty: return new Image;
        case Throwable: throw Exception() << "bad file";
        case Other: throw std::runtime_error("not ours");
        case Image1x1: break;
        }
        Image* img = new Image;
        img->width = img->height = 1;
        img->bitsPerPixel = 8;
        img->data = static_cast<unsigned char*>(calloc(1, 1));
        return img;
    }
    const char* name() override { return "TestLoader"; }
};
TestLoader first, second;

TEST(ImageChain, InitLinksTheSixOnceInOrder) {
    EXPECT_EQ(imageSystem.head, nullptr);
    EXPECT_EQ(imageSystem.load("a.png"), nullptr);
    imageSystem.init();
    EXPECT_EQ(chainNames(), builtIn);
    imageSystem.init();
    EXPECT_EQ(chainNames(), builtIn);
}

TEST(ImageChain, AddedReadersAreAskedFirst) {
    imageSystem.init();
    second.init();
    first.init();
    first.init();  // once in the chain, however often
    std::vector<std::string> want = {"TestLoader", "TestLoader"};
    want.insert(want.end(), builtIn.begin(), builtIn.end());
    EXPECT_EQ(chainNames(), want);
    EXPECT_EQ(imageSystem.head, &first);
    EXPECT_EQ(first.getNext(), &second);

    // An image without data is dropped and the walk goes on.
    first.mode = TestLoader::Empty;
    second.mode = TestLoader::Image1x1;
    first.calls = second.calls = 0;
    Image* img = imageSystem.load("pic.zzz");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    delete img;

    // A Throwable ends the walk with no image; later readers are not asked.
    first.mode = TestLoader::Throwable;
    first.calls = second.calls = 0;
    EXPECT_EQ(imageSystem.load("pic.zzz"), nullptr);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);

    // Anything else is the caller's.
    first.mode = TestLoader::Other;
    EXPECT_THROW(imageSystem.load("pic.zzz"), std::runtime_error);

    // The built-in readers are still there behind them.
    first.mode = TestLoader::Empty;
    second.mode = TestLoader::Empty;
    Image* png = imageSystem.load(zt::dataPath("images/png_rgb.png").c_str());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->bitsPerPixel, 24);
    delete png;
}

}  // namespace
