/*
 * Draws small solid-colour nodes into off-screen targets and compares pixels, in memory or after
 * saving and loading a PNG. Each test runs once per renderer kind. The usual path is
 * RenderTexture::create, then visit, alone or between beginWithClear and end, then readImage,
 * saveToFile or addToCache. Node coordinates count y from the bottom and images count rows from
 * the top, so an expected value depends on which of the two a probe uses. The shared texture cache
 * is emptied around each test.
 */
#include "engine/scene/RenderTexture.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

using namespace engine;
using testsupport::RendererKind;

namespace
{

constexpr uint32_t kRed = 0xff0000ffu;
constexpr uint32_t kBlue = 0x0000ffffu;
constexpr uint32_t kClear = 0x00000000u;

RefPtr<Texture> solidTexture(int w, int h, uint32_t rgba, const std::string& name)
{
    auto img = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->setPixelRGBA(x, y, rgba);
    return Texture::createFromImage(*img, name);
}

// With the anchor at (0, 0), pos is the bottom left corner, so the area a sprite covers can be
// read straight off its arguments.
RefPtr<Sprite> solidSprite(int w, int h, uint32_t rgba, Vec2 pos)
{
    auto s = Sprite::createWithTexture(solidTexture(w, h, rgba, "solid").get());
    s->setAnchorPoint({0, 0});
    s->setPosition(pos);
    return s;
}

// Pixel at (x, y) counted from the BOTTOM (y up), as node coordinates are.
uint32_t at(const Image& img, int x, int yUp) { return img.pixelRGBA(x, img.height() - 1 - yUp); }

class RenderTextureTest : public ::testing::TestWithParam<RendererKind>
{
  protected:
    void SetUp() override
    {
        m_renderer = testsupport::makeRenderer(GetParam());
        ASSERT_TRUE(m_renderer);
        TextureCache::instance().removeAllTextures();
    }
    // TearDown runs before the members are destroyed, so cached textures go while the renderer
    // that made them still exists.
    void TearDown() override { TextureCache::instance().removeAllTextures(); }

    std::unique_ptr<SdlRenderer> m_renderer;
    testsupport::TempDir m_dir;
    testsupport::FileRootsGuard m_roots{m_dir.path(), m_dir.path()};
};

TEST_P(RenderTextureTest, NodeUsesItsOwnTransformNotItsParents)
{
    auto parent = Node::create();
    parent->setPosition(500, 300);
    parent->setRotation(45);
    parent->setScale(3);
    auto node = solidSprite(10, 10, kRed, {20, 30});
    node->setScale(2);                              // 20 x 20 on the target
    auto child = solidSprite(5, 5, kBlue, {10, 0}); // node space: x 10..15 -> target x 40..50
    node->addChild(child);
    parent->addChild(node);

    auto rt = RenderTexture::create(64, 64);
    rt->visit(node);
    auto img = rt->readImage();
    ASSERT_EQ(img->width(), 64);
    ASSERT_EQ(img->height(), 64);
    // The node covers x 20..40, y 30..50 and the child x 40..50, y 30..40. Had the parent's
    // transform been used, its offset of (500, 300) and scale of 3 would put both far outside the
    // 64 x 64 target.
    EXPECT_EQ(at(*img, 25, 35), kRed);
    EXPECT_EQ(at(*img, 38, 48), kRed);
    EXPECT_EQ(at(*img, 45, 35), kBlue);  // child, through the node's scale
    EXPECT_EQ(at(*img, 35, 45), kRed);   // top right of the node
    EXPECT_EQ(at(*img, 45, 45), kClear); // above the child
    EXPECT_EQ(at(*img, 15, 35), kClear); // left of the node
    EXPECT_EQ(at(*img, 25, 25), kClear); // below the node
    EXPECT_EQ(at(*img, 55, 35), kClear); // right of the child
    EXPECT_EQ(at(*img, 25, 55), kClear); // above the node
}

TEST_P(RenderTextureTest, ReadBackRowsAreTopDown)
{
    auto root = Node::create();
    root->addChild(solidSprite(8, 4, kRed, {0, 12}).get()); // top band
    root->addChild(solidSprite(8, 4, kBlue, {0, 0}).get()); // bottom band
    auto rt = RenderTexture::create(8, 16);
    rt->visit(root);
    auto img = rt->readImage();
    // On a target 16 high, y 12..16 is rows 0..3 and y 0..4 is rows 12..15; an upside-down read
    // would swap the two colours.
    EXPECT_EQ(img->pixelRGBA(3, 1), kRed);
    EXPECT_EQ(img->pixelRGBA(3, 14), kBlue);
    EXPECT_EQ(img->pixelRGBA(3, 8), kClear);
}

TEST_P(RenderTextureTest, HalfOpaqueWhiteIsStoredPremultipliedAndReadStraight)
{
    auto sprite = solidSprite(4, 4, 0xffffffffu, {0, 0});
    sprite->setOpacity(128);
    auto rt = RenderTexture::create(4, 4);
    rt->beginWithClear({0, 0, 0, 0});
    rt->visit(sprite);
    // Must be read before end, while this target is still the one being drawn to. White 255 at an
    // opacity of 128/255 is stored as 128 in colour and alpha alike.
    auto raw = m_renderer->readTarget(); // what the target holds
    rt->end();
    ASSERT_TRUE(raw);
    uint32_t stored = raw->pixelRGBA(1, 1);
    EXPECT_NEAR(int(stored >> 24), 128, 1);
    EXPECT_NEAR(int(stored & 0xff), 128, 1);

    uint32_t straight = rt->readImage()->pixelRGBA(1, 1);
    // Reading back has to divide the colour by alpha again: 128 x 255 / 128 = 255. The slack of
    // one allows for rounding.
    EXPECT_GE(int(straight >> 24), 254);
    EXPECT_GE(int((straight >> 16) & 0xff), 254);
    EXPECT_GE(int((straight >> 8) & 0xff), 254);
    EXPECT_NEAR(int(straight & 0xff), 128, 1);
}

int pngColourType(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char header[26] = {};
    // The colour type is byte 25: before it come 8 bytes of signature, 4 each of length, chunk
    // name, width and height, and 1 of bit depth. A shorter file fails the read and gives -1.
    in.read(header, sizeof header);
    return in ? static_cast<unsigned char>(header[25]) : -1;
}

TEST_P(RenderTextureTest, SavesPngWithAndWithoutAlphaInTheWritableDirectory)
{
    auto root = Node::create();
    root->addChild(solidSprite(4, 4, kRed, {0, 0}).get());
    // Three bands of 4 pixels: opaque red at x 0..3, half-opaque green at 4..7, nothing at 8..11.
    // The probes at x = 1, 5 and 10 fall one in each.
    auto half = solidSprite(4, 4, 0x00ff00ffu, {4, 0});
    half->setOpacity(128);
    root->addChild(half);
    auto rt = RenderTexture::create(12, 4);
    rt->visit(root);

    ASSERT_TRUE(rt->saveToFile("with_alpha.png", true));
    ASSERT_TRUE(rt->saveToFile("no_alpha.png", false));
    const std::string withAlpha = FileUtils::instance().writablePathFor("with_alpha.png");
    const std::string noAlpha = FileUtils::instance().writablePathFor("no_alpha.png");
    EXPECT_EQ(pngColourType(withAlpha), 6); // RGBA
    EXPECT_EQ(pngColourType(noAlpha), 2);   // RGB

    auto a = Image::createFromFile(withAlpha);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pixelRGBA(1, 1), kRed);
    uint32_t green = a->pixelRGBA(5, 1);
    EXPECT_GE(int((green >> 16) & 0xff), 254); // straight, no dark fringe
    EXPECT_NEAR(int(green & 0xff), 128, 1);
    EXPECT_EQ(a->pixelRGBA(10, 1), kClear);

    auto b = Image::createFromFile(noAlpha);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->pixelRGBA(1, 1), kRed);
    EXPECT_EQ(b->pixelRGBA(10, 1) & 0xff, 0xffu); // opaque everywhere
}

TEST_P(RenderTextureTest, AddToCacheKeepsAnExistingEntry)
{
    auto rt = RenderTexture::create(6, 6);
    rt->clear({255, 0, 0, 255});
    Texture* first = rt->addToCache("capture");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pixelsWide(), 6);
    EXPECT_EQ(TextureCache::instance().textureForKey("capture"), first);

    auto other = RenderTexture::create(9, 9);
    // The key is taken, so the 9 x 9 picture is not stored and the caller gets the first texture
    // back. A caller must not assume that the result shows what it just drew.
    EXPECT_EQ(other->addToCache("capture"), first);

    // The cached copy is independent of the render texture's later content.
    auto sprite = Sprite::createWithTexture(first);
    sprite->setAnchorPoint({0, 0});
    rt->clear({0, 0, 255, 255});
    auto check = RenderTexture::create(6, 6);
    check->visit(sprite);
    EXPECT_EQ(check->readImage()->pixelRGBA(3, 3), kRed);
}

TEST_P(RenderTextureTest, NestedTargetsAndClearColour)
{
    auto outer = RenderTexture::create(4, 4);
    auto inner = RenderTexture::create(4, 4);
    outer->setClearColor({0, 0, 255, 255});
    outer->beginWithClear();
    inner->beginWithClear({255, 0, 0, 255});
    inner->end();
    // inner's end has to make outer the current target again, or this sprite would land elsewhere.
    // It covers x 0..1, so x = 3 must keep the blue that beginWithClear took from setClearColor.
    outer->visit(solidSprite(2, 4, kRed, {0, 0}).get());
    outer->end();
    auto o = outer->readImage();
    EXPECT_EQ(o->pixelRGBA(0, 0), kRed);
    EXPECT_EQ(o->pixelRGBA(3, 0), kBlue);
    EXPECT_EQ(inner->readImage()->pixelRGBA(3, 3), kRed);
}

TEST_P(RenderTextureTest, ItsTextureDrawsTheResultUpright)
{
    auto rt = RenderTexture::create(8, 8);
    auto root = Node::create();
    root->addChild(solidSprite(8, 2, kRed, {0, 6}).get());
    rt->visit(root);
    auto sprite = Sprite::createWithTexture(rt->getTexture());
    sprite->setAnchorPoint({0, 0});
    auto check = RenderTexture::create(8, 8);
    check->visit(sprite);
    auto img = check->readImage();
    // The sprite at y 6..8 fills rows 0 and 1. Flipped on its way through the texture, it would
    // turn up in rows 6 and 7 instead.
    EXPECT_EQ(img->pixelRGBA(4, 0), kRed);
    EXPECT_EQ(img->pixelRGBA(4, 7), kClear);
}

// Sizes computed at run time can come out empty, negative or absurd: the
// target is clamped to a usable one, reported once, and still works end to end.
// For a picture only part of which will show: cleared all over, drawn only
// inside the part (rows from the top).
TEST_P(RenderTextureTest, DrawingCanKeepInsideAPartOfThePicture)
{
    auto rt = RenderTexture::create(16, 16);
    // The box is x, y, width, height: columns 4..11 and rows 2..7. The red clear covers the whole
    // picture regardless; the later drawing alone is held inside.
    rt->beginWithClear({255, 0, 0, 255}, fill::PixelBox{4, 2, 8, 6});
    rt->visit(solidSprite(16, 16, kBlue, {0, 0}).get());
    rt->end();
    auto img = rt->readImage();
    ASSERT_TRUE(img);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 4 && x < 12 && y >= 2 && y < 8;
            EXPECT_EQ(img->pixelRGBA(x, y), inside ? kBlue : kRed) << x << "," << y;
        }
    // The next drawing is not held to it.
    rt->visit(solidSprite(16, 16, kBlue, {0, 0}).get());
    // (0, 15) is outside the box, so blue there shows that the limit ended with the drawing it was
    // given to.
    EXPECT_EQ(rt->readImage()->pixelRGBA(0, 15), kBlue);
}

TEST_P(RenderTextureTest, BadSizesAreAnErrorAndAClampedTarget)
{
    struct Case {
        int w, h, wantW, wantH;
    };
    // Each side is clamped by itself: 0 and -5 become 1, 100000 becomes kMaxSide, and a good side
    // stays. Even 0 x 0, with both sides bad, logs a single error.
    const Case cases[] = {
        {0, 0, 1, 1},
        {-5, 10, 1, 10},
        {10, 0, 10, 1},
        {100000, 4, RenderTexture::kMaxSide, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        LogCapture log;
        auto rt = RenderTexture::create(c.w, c.h);
        ASSERT_TRUE(rt);
        EXPECT_EQ(log.count(LogLevel::Error, "render texture"), 1);
        EXPECT_EQ(rt->width(), c.wantW);
        EXPECT_EQ(rt->height(), c.wantH);
        rt->visit(solidSprite(2, 2, kRed, {0, 0}).get());
        auto img = rt->readImage();
        EXPECT_EQ(img->width(), c.wantW);
        EXPECT_EQ(img->height(), c.wantH);
        EXPECT_EQ(at(*img, 0, 0), kRed);
        EXPECT_TRUE(rt->saveToFile("bad_size.png", true));
    }
}

// SDL_image's own file writing reported success for a cut-off file on a full
// disk; the save must see the failure and leave the picture before it alone.
TEST_P(RenderTextureTest, ASaveThatCannotBeWrittenKeepsTheOldPictureWhole)
{
    struct Case {
        const char* what;
        WriteFault fault;
        const char* reason;
    };
    // The first fault lets 64 bytes through before failing, so a partial write happens; the second
    // refuses to create the file at all. The reasons are the system's texts for these codes.
    const Case cases[] = {
        {"full disk", {.writeErrno = ENOSPC, .failAfterBytes = 64}, "No space left on device"},
        {"folder takes no files", {.createErrno = EROFS}, "Read-only file system"},
    };
    auto rt = RenderTexture::create(64, 48);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt->visit(solidSprite(64, 48, kRed, {0, 0}).get());
        ASSERT_TRUE(rt->saveToFile("Image_Save.png", false));
        const std::string path = FileUtils::instance().writablePathFor("Image_Save.png");
        const std::string old = testsupport::readBytes(path);

        rt->visit(solidSprite(64, 48, kBlue, {0, 0}).get());
        LogCapture log;
        // Declared outside the block so that it outlives the guard, which confines the fault to
        // this one save; the next case has to save normally again.
        WriteResult result;
        {
            testsupport::WriteFaultGuard fault(c.fault);
            result = rt->saveToFile("Image_Save.png", false);
        }
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        EXPECT_EQ(testsupport::readBytes(path), old) << "byte for byte";
        // No half-written file may stay behind in the folder either.
        EXPECT_EQ(testsupport::fileNames(m_dir.path()), std::vector<std::string>{"Image_Save.png"});
        // One error in all and one with the reason means they are the same message, so the failure
        // is not reported twice.
        EXPECT_EQ(log.count(LogLevel::Error), 1);
        EXPECT_EQ(log.count(LogLevel::Error, c.reason), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, RenderTextureTest,
                         ::testing::Values(RendererKind::Accelerated, RendererKind::Software),
                         [](const auto& info) {
                             return std::string(testsupport::rendererKindName(info.param));
                         });

} // namespace
