#include "engine/render/Image.hpp"

#include "engine/base/Log.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace
{

RefPtr<Image> gradient(int w, int h)
{
    auto img = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->setPixelRGBA(
                x, y, uint32_t(x * 40) << 24 | uint32_t(y * 50) << 16 | 0x3300u | uint32_t(40 + x * 30));
    return img;
}

TEST(ImageTest, NewImageIsTransparentBlackWithTopDownPixelAccess)
{
    auto img = Image::create(3, 2);
    EXPECT_EQ(img->pixelRGBA(2, 1), 0u);
    img->setPixelRGBA(2, 0, 0x11223344u);
    EXPECT_EQ(img->data()[2 * 4 + 0], 0x11); // row 0 comes first in memory
    EXPECT_EQ(img->data()[2 * 4 + 3], 0x44);
    EXPECT_EQ(img->pixelRGBA(2, 0), 0x11223344u);
}

TEST(ImageTest, PngRoundTripsWithAlpha)
{
    testsupport::TempDir dir;
    auto img = gradient(5, 4);
    ASSERT_TRUE(img->saveToFile(dir.file("g.png"), true));
    auto back = Image::createFromFile(dir.file("g.png"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 5);
    ASSERT_EQ(back->height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back->pixelRGBA(x, y), img->pixelRGBA(x, y)) << x << "," << y;
}

TEST(ImageTest, PngWithoutAlphaKeepsColoursAndIsOpaque)
{
    testsupport::TempDir dir;
    auto img = gradient(5, 4);
    ASSERT_TRUE(img->saveToFile(dir.file("g.png"), false));
    auto back = Image::createFromFile(dir.file("g.png"));
    ASSERT_TRUE(back);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back->pixelRGBA(x, y), img->pixelRGBA(x, y) | 0xffu);
}

TEST(ImageTest, LoadsJpeg)
{
    auto img = Image::createFromFile(std::string(GARAGE_TEST_FIXTURES) + "/engine/red_blue.jpg");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 16);
    EXPECT_EQ(img->height(), 8);
    auto near = [](uint32_t p, int r, int g, int b) {
        return std::abs(int(p >> 24) - r) < 12 && std::abs(int((p >> 16) & 0xff) - g) < 12 &&
               std::abs(int((p >> 8) & 0xff) - b) < 12 && (p & 0xff) == 0xff;
    };
    EXPECT_TRUE(near(img->pixelRGBA(3, 4), 255, 0, 0));
    EXPECT_TRUE(near(img->pixelRGBA(12, 4), 0, 0, 255));
}

TEST(ImageTest, MissingOrDamagedFileIsALoggedErrorAndNull)
{
    testsupport::TempDir dir;
    testsupport::writeBytes(dir.file("bad.png"), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    LogCapture log;
    EXPECT_FALSE(Image::createFromFile(dir.file("absent.png")));
    EXPECT_FALSE(Image::createFromFile(dir.file("bad.png")));
    EXPECT_EQ(log.count(LogLevel::Error, "absent.png"), 1);
    EXPECT_EQ(log.count(LogLevel::Error, "bad.png"), 1);
}

TEST(ImageTest, SaveIntoAMissingDirectoryFailsCleanly)
{
    testsupport::TempDir dir;
    LogCapture log;
    EXPECT_FALSE(Image::create(2, 2)->saveToFile(dir.file("no/such/dir/x.png")));
    EXPECT_GE(log.count(LogLevel::Error), 1);
}

} // namespace
