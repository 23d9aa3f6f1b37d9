#include "engine/render/TextureCache.hpp"

#include "engine/actions/Animate.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Workers.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// [Decoding ahead] Workers change when a picture is decoded, nothing a caller
// can see: the same textures, placeholders and log lines, in the order asked.
namespace
{

class DecodingAheadTest : public TextureCacheTest
{
  protected:
    void SetUp() override
    {
        TextureCacheTest::SetUp();
        m_renderer = testsupport::makeRenderer(testsupport::RendererKind::Accelerated, 64, 64);
        ASSERT_TRUE(m_renderer);
        // Pictures with structure, some large enough to be decoding still
        // when they are asked for.
        for (int i = 0; i < 6; ++i) {
            const int side = i % 2 == 0 ? 700 : 9 + i;
            auto img = Image::create(side, side + 3);
            for (int y = 0; y < img->height(); ++y)
                for (int x = 0; x < img->width(); ++x)
                    img->setPixelRGBA(x, y,
                                      uint32_t(x * 7 + i) << 24 | uint32_t(y * 3) << 16 |
                                          uint32_t(x ^ y) << 8 | uint32_t(0x80 + i * 16));
            ASSERT_TRUE(img->saveToFile(m_assets.file("art" + std::to_string(i) + ".png")));
        }
        // Damaged where the decoder only finds it late: whole chunks, bad pixel data.
        std::vector<uint8_t> bytes;
        {
            auto big = Image::create(640, 640);
            ASSERT_TRUE(big->saveToFile(m_assets.file("late.png")));
            std::ifstream in(m_assets.file("late.png"), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        const size_t idat = std::string(bytes.begin(), bytes.end()).find("IDAT");
        ASSERT_NE(idat, std::string::npos);
        for (size_t i = idat + 6; i < idat + 40; ++i)
            bytes[i] ^= 0x5a;
        testsupport::writeBytes(m_assets.file("late.png"), std::string(bytes.begin(), bytes.end()));
        testsupport::writeBytes(m_assets.file("broken.png"), "\x89PNG\r\n\x1a\nthis is not a picture");
    }
    void TearDown() override
    {
        cache().stopDecoding();
        cache().setDecodeWorkers(4);
        TextureCacheTest::TearDown();
        m_renderer.reset();
    }

    // What a caller can see of a texture: its name, size, whether it is the
    // placeholder, and its pixels as drawn.
    struct Seen {
        std::string name;
        int w, h;
        bool placeholder;
        std::vector<uint32_t> pixels;
        bool operator==(const Seen&) const = default;
    };
    static Seen see(Texture* t)
    {
        Seen s{t->name(), t->pixelsWide(), t->pixelsHigh(), t->isPlaceholder(), {}};
        RefPtr<Sprite> sprite = Sprite::createWithTexture(t);
        sprite->setAnchorPoint({0, 0});
        auto rt = RenderTexture::create(t->pixelsWide(), t->pixelsHigh());
        rt->beginWithClear({0, 0, 0, 0});
        rt->visit(sprite.get());
        rt->end();
        auto img = rt->readImage();
        for (int y = 0; y < img->height(); y += 3)
            for (int x = 0; x < img->width(); x += 3)
                s.pixels.push_back(img->pixelRGBA(x, y));
        return s;
    }

    static std::vector<std::string> lines(const LogCapture& log)
    {
        std::vector<std::string> out;
        for (const auto& line : log.lines())
            out.push_back(std::string(logLevelName(line.level)) + " " + line.text);
        return out;
    }

    std::unique_ptr<SdlRenderer> m_renderer;
    const std::vector<std::string> m_names = {"art0.png", "broken.png", "art1.png", "missing.png", "art2.png",
                                              "late.png", "art3.png",   "art4.png", "art5.png"};
};

TEST_F(DecodingAheadTest, SameTexturesPlaceholdersAndLogLinesWithAndWithoutWorkers)
{
    // How the pictures are fetched: asked for on the spot (no workers), all
    // preloaded and asked for at once (waiting on decodes in flight), or
    // preloaded with frames uploading some before they are asked for.
    enum class Way { NoWorkers, AskedAtOnce, FramesFirst };
    std::vector<Seen> expected;
    std::vector<std::string> expectedLog;
    for (Way way : {Way::NoWorkers, Way::AskedAtOnce, Way::FramesFirst}) {
        SCOPED_TRACE(int(way));
        cache().removeAllTextures();
        cache().setDecodeWorkers(way == Way::NoWorkers ? 0 : 4);
        LogCapture log;
        cache().preload(m_names);
        if (way == Way::FramesFirst) {
            cache().uploadNextDecoded(3);
            cache().uploadDecoded(1000);
            EXPECT_TRUE(log.lines().empty()) << "nothing is reported before it is asked for";
        }
        std::vector<Seen> seen;
        for (const std::string& name : m_names)
            seen.push_back(see(cache().addImage(name)));
        EXPECT_EQ(cache().decodesPending(), 0u);
        if (way == Way::NoWorkers) {
            expected = seen;
            expectedLog = lines(log);
            ASSERT_EQ(expectedLog.size(), 5u) << "missing: one warning; each damaged one: two errors";
            continue;
        }
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(lines(log), expectedLog);
        // Asked again: the same textures, nothing logged again.
        for (size_t i = 0; i < m_names.size(); ++i)
            EXPECT_EQ(see(cache().addImage(m_names[i])), expected[i]);
        EXPECT_EQ(lines(log), expectedLog);
    }
}

TEST_F(DecodingAheadTest, ADamagedPictureAskedForWhileItDecodesIsReportedThenOnce)
{
    LogCapture log;
    cache().preload({"late.png", "art0.png"});
    // Most likely still decoding: asked for at once, waited for.
    Texture* late = cache().addImage("late.png");
    EXPECT_TRUE(late->isPlaceholder());
    EXPECT_EQ(late->name(), "late.png");
    EXPECT_EQ(log.count(LogLevel::Error, "late.png"), 2); // the decoder's reason, then "damaged picture"
    EXPECT_EQ(log.lines().size(), 2u);
    // Queued again it is cached: no second decode, no second report.
    cache().preload({"late.png"});
    EXPECT_EQ(cache().addImage("late.png"), late);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_FALSE(cache().addImage("art0.png")->isPlaceholder());
}

TEST_F(DecodingAheadTest, AScreenChangeKeepsPicturesPreloadedForTheNextScreen)
{
    // A screen change trims the cache while the next screen's pictures are
    // preloaded: those stay for that screen, and go at the change after it.
    cache().preload({"art0.png", "art1.png"});
    cache().uploadNextDecoded(2);
    ASSERT_EQ(cache().count(), 2u);
    cache().trimForNewScreen();
    EXPECT_EQ(cache().count(), 2u) << "preloaded for the next screen";
    Texture* kept = cache().textureForKey("art0.png");
    ASSERT_NE(kept, nullptr);
    RefPtr<Sprite> user = Sprite::createWithTexture(kept); // the next screen takes one
    cache().trimForNewScreen();
    EXPECT_EQ(cache().count(), 1u) << "the one never asked for goes at the next change";
    EXPECT_EQ(cache().textureForKey("art0.png"), kept);
}

TEST_F(DecodingAheadTest, TrimsWhileAScreenPlaysKeepWhatWasPreloadedForItAndTheNext)
{
    // An overlay trims the cache each time it is touched and when it closes:
    // the next screen's pictures and the running screen's animation frames,
    // decoded ahead, stay until the screen changes; what neither preloaded goes.
    cache().preload({"art0.png", "art1.png"}, TextureCache::For::Next_Screen);
    cache().preload({"art2.png"}, TextureCache::For::This_Screen);
    cache().addImage("art3.png");
    cache().uploadNextDecoded(3);
    ASSERT_EQ(cache().count(), 4u);
    for (int touch = 0; touch < 3; ++touch)
        cache().removeUnusedTextures();
    EXPECT_EQ(cache().count(), 3u);
    EXPECT_EQ(cache().textureForKey("art3.png"), nullptr);
    // The change: this screen's frames go, the next screen's pictures are
    // its own now and outlast its trims.
    cache().trimForNewScreen();
    EXPECT_EQ(cache().count(), 2u);
    EXPECT_EQ(cache().textureForKey("art2.png"), nullptr);
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().count(), 2u);
    cache().trimForNewScreen();
    EXPECT_EQ(cache().count(), 0u);
}

TEST_F(DecodingAheadTest, AnAnimationsFramesDecodeAheadForItsScreen)
{
    // A playing animation keeps its next frames queued for the workers: each
    // is decoded before it is due instead of on the game thread when it is,
    // a few at a time, and stays for the screen's trims until it changes.
    RefPtr<Sprite> sprite = Sprite::create("art5.png");
    RefPtr<Animate> animate = Animate::create(
        Animation::create({"art0.png", "art1.png", "art2.png", "art3.png", "art4.png"}, 0.1f).get());
    animate->startWithTarget(sprite.get());
    EXPECT_EQ(cache().decodesPending(), 3u) << "the first frames";
    animate->update(0);
    EXPECT_EQ(sprite->getTexture(), cache().textureForKey("art0.png")) << "the first frame shows at once";
    cache().finishDecoding();
    cache().uploadNextDecoded(5);
    EXPECT_EQ(cache().count(), 5u) << "art5 and the first four frames";
    animate->update(0.25f); // the second frame: the last is queued
    EXPECT_EQ(cache().decodesPending(), 1u);
    cache().uploadNextDecoded(1);
    sprite = nullptr;
    animate = nullptr;
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().count(), 5u) << "the frames stay while the screen plays; the sprite's picture goes";
    cache().trimForNewScreen();
    EXPECT_EQ(cache().count(), 0u);
}

TEST_F(DecodingAheadTest, AFrameWithNoBudgetUploadsOnePictureAtATime)
{
    // A preloaded screen goes up a picture a frame within a small budget,
    // with threads or inline (where this thread decodes it then): never a
    // whole screen's decode in one frame, and every picture in the end.
    const std::vector<std::string> art = {"art0.png", "art1.png", "art2.png", "art3.png"};
    cache().preload(art);
    EXPECT_EQ(cache().decodesPending(), art.size()) << "nothing decoded into the cache by the preload itself";
    // Inline, a picture is read only when this thread decodes it: the last
    // one, changed after the preload, comes up as it is now.
    if (inlineWorkers()) testsupport::writeSolidPng(m_assets.file("art3.png"), 5, 5, 0x00ff00ffu);
    for (size_t left = art.size(); left > 0; --left) {
        int uploaded = 0;
        // With threads the next decode may still be running: a frame uploads
        // nothing then, and one once it is done.
        while ((uploaded = cache().uploadDecoded(0)) == 0) {
        }
        EXPECT_EQ(uploaded, 1);
        EXPECT_EQ(cache().decodesPending(), left - 1);
    }
    for (const std::string& name : art)
        EXPECT_NE(cache().textureForKey(name), nullptr) << name;
    if (inlineWorkers()) {
        EXPECT_EQ(cache().textureForKey("art3.png")->pixelsWide(), 5);
    }
}

TEST_F(DecodingAheadTest, StoppingWithDecodesInFlightLosesNoPicture)
{
    LogCapture log;
    cache().preload(m_names);
    cache().stopDecoding(); // a device reset or the end: some decoded, some in flight, some queued
    for (const char* name : {"art0.png", "art2.png", "art4.png"}) {
        Texture* t = cache().addImage(name);
        EXPECT_FALSE(t->isPlaceholder()) << name;
        EXPECT_EQ(t->pixelsWide(), 700) << name;
    }
    // The threads start again with the next preload.
    cache().preload(m_names);
    EXPECT_FALSE(cache().addImage("art5.png")->isPlaceholder());
    EXPECT_EQ(log.count(LogLevel::Error, "late.png"), 0) << "not asked for yet";

    // A cache that goes away with decodes in flight joins its threads.
    {
        TextureCache other;
        other.preload(m_names);
    }
    // And a device reset stops them too, keeping what was decoded.
    cache().removeAllTextures();
    cache().preload(m_names);
    Texture::rebuildAll();
    EXPECT_EQ(cache().addImage("art0.png")->pixelsWide(), 700);
}

} // namespace
