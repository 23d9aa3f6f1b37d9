#include "engine/render/TextureCache.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::TempDir;

namespace
{

class TextureCacheTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testsupport::writeSolidPng(m_assets.file("red.png"), 4, 2, 0xff0000ffu);
        testsupport::writeSolidPng(m_assets.file("blue.png"), 3, 3, 0x0000ffffu);
        TextureCache::instance().removeAllTextures();
    }
    void TearDown() override { TextureCache::instance().removeAllTextures(); }

    TextureCache& cache() { return TextureCache::instance(); }
    TempDir m_assets;
    TempDir m_writable;
    testsupport::FileRootsGuard m_roots{m_assets.path(), m_writable.path()};
};

TEST_F(TextureCacheTest, LoadsAFileOnceUnderItsResolvedPath)
{
    Texture* a = cache().addImage("red.png");
    Texture* b = cache().addImage("red.png");
    Texture* c = cache().addImage(m_assets.file("red.png"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_EQ(a->pixelsWide(), 4);
    EXPECT_EQ(a->pixelsHigh(), 2);
    EXPECT_EQ(a->name(), "red.png");
    EXPECT_FALSE(a->isPlaceholder());
    EXPECT_EQ(cache().textureForKey("red.png"), a);
    EXPECT_EQ(cache().textureForKey(m_assets.file("red.png")), a);
}

TEST_F(TextureCacheTest, ExistingKeyWinsForImagesAddedByHand)
{
    auto first = Image::create(8, 8);
    auto second = Image::create(16, 4);
    Texture* a = cache().addImage(*first, "capture");
    Texture* b = cache().addImage(*second, "capture");
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->pixelsWide(), 8);
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_EQ(cache().textureForKey("capture"), a);
}

TEST_F(TextureCacheTest, RemovesOneAllOrUnused)
{
    Texture* red = cache().addImage("red.png");
    cache().addImage("blue.png");
    cache().addImage(*Image::create(2, 2), "key");
    ASSERT_EQ(cache().count(), 3u);

    cache().removeTextureForKey("blue.png"); // by the name the game used
    EXPECT_EQ(cache().count(), 2u);
    EXPECT_EQ(cache().textureForKey("blue.png"), nullptr);

    RefPtr<Texture> held(red);
    cache().removeUnusedTextures(); // "key" is held by nothing but the cache
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_EQ(cache().textureForKey("red.png"), red);
    EXPECT_EQ(cache().textureForKey("key"), nullptr);

    cache().removeAllTextures();
    EXPECT_EQ(cache().count(), 0u);
    EXPECT_EQ(held->pixelsWide(), 4); // still alive through our reference
}

TEST_F(TextureCacheTest, SpriteKeepsAForgottenTextureAlive)
{
    RefPtr<Sprite> sprite = Sprite::create("red.png");
    Texture* tex = sprite->getTexture();
    ASSERT_NE(tex, nullptr);
    cache().removeAllTextures();
    EXPECT_EQ(tex->refCount(), 1);
    EXPECT_EQ(tex->pixelsWide(), 4);
    // A new request loads a new texture; the sprite keeps the old one.
    Texture* again = cache().addImage("red.png");
    EXPECT_NE(again, tex);
    EXPECT_EQ(sprite->getTexture(), tex);
}

TEST_F(TextureCacheTest, MissingPictureWarnsOnceAndGivesAPlaceholder)
{
    LogCapture log;
    Texture* a = cache().addImage("no_such_picture.png");
    Texture* b = cache().addImage("no_such_picture.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->isPlaceholder());
    EXPECT_GT(a->pixelsWide(), 0);
    EXPECT_EQ(a->name(), "no_such_picture.png");
    EXPECT_EQ(log.count(LogLevel::Warning, "no_such_picture.png"), 1);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(TextureCacheTest, DamagedPictureIsAnErrorAndAPlaceholder)
{
    testsupport::writeBytes(m_assets.file("broken.png"), "\x89PNG\r\n\x1a\nthis is not a picture");
    LogCapture log;
    Texture* t = cache().addImage("broken.png");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_GE(log.count(LogLevel::Error, "broken.png"), 1);
}

TEST_F(TextureCacheTest, PlaceholderIsClearlyVisible)
{
    auto renderer = testsupport::makeRenderer(testsupport::RendererKind::Accelerated, 64, 64);
    ASSERT_TRUE(renderer);
    LogCapture log;
    RefPtr<Sprite> sprite = Sprite::create("missing_art.png");
    sprite->setAnchorPoint({0, 0});
    auto rt =
        RenderTexture::create(int(sprite->getContentSize().width), int(sprite->getContentSize().height));
    rt->visit(sprite);
    auto img = rt->readImage();
    int magenta = 0, black = 0;
    for (int y = 0; y < img->height(); ++y)
        for (int x = 0; x < img->width(); ++x) {
            uint32_t p = img->pixelRGBA(x, y);
            magenta += p == 0xff00ffffu;
            black += p == 0x000000ffu;
        }
    EXPECT_GT(magenta, img->width() * img->height() / 4);
    EXPECT_GT(black, img->width() * img->height() / 4);
}

} // namespace

namespace
{

TEST_F(TextureCacheTest, PictureWrittenAfterAMissLoadsOnTheNextRequest)
{
    LogCapture log;
    RefPtr<Texture> before = cache().addImage("My_Car.png");
    EXPECT_TRUE(before->isPlaceholder());
    testsupport::writeSolidPng(m_writable.file("My_Car.png"), 6, 5, 0x00ff00ffu);
    Texture* after = cache().addImage("My_Car.png");
    EXPECT_FALSE(after->isPlaceholder());
    EXPECT_EQ(after->pixelsWide(), 6);
    EXPECT_EQ(cache().addImage("My_Car.png"), after);
    EXPECT_EQ(log.count(LogLevel::Warning, "My_Car.png"), 1);

    // The same through one unchanged key (an absolute path).
    const std::string snap = m_writable.file("Snap.png");
    EXPECT_TRUE(cache().addImage(snap)->isPlaceholder());
    testsupport::writeSolidPng(snap, 3, 3, 0x00ff00ffu);
    EXPECT_FALSE(cache().addImage(snap)->isPlaceholder());
    EXPECT_EQ(log.count(LogLevel::Warning, "Snap.png"), 1);
}

} // namespace
