#include "engine/render/SdlRenderer.hpp"

#include "engine/render/Image.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/support/SdlSupport.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;
using testsupport::RendererKind;

namespace
{

void quad(Renderer& r, Texture* tex, Rect rect, Color4B c, BlendMode blend = BlendMode::Alpha)
{
    Vertex v[4] = {
        {{rect.minX(), rect.minY()}, c, {0, 1}},
        {{rect.maxX(), rect.minY()}, c, {1, 1}},
        {{rect.minX(), rect.maxY()}, c, {0, 0}},
        {{rect.maxX(), rect.maxY()}, c, {1, 0}},
    };
    r.drawQuad(tex, v, blend);
}

RefPtr<Texture> whiteTexture(const std::string& name)
{
    auto img = Image::create(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            img->setPixelRGBA(x, y, 0xffffffffu);
    return Texture::createFromImage(*img, name);
}

class SdlRendererTest : public ::testing::TestWithParam<RendererKind>
{
};

TEST_P(SdlRendererTest, DesignSpaceIsStretchedExactlyOverAnyOutput)
{
    auto r = testsupport::makeRenderer(GetParam(), 800, 300); // not 4:3
    ASSERT_TRUE(r);
    EXPECT_EQ(r->targetSize(), Size(1024, 768));
    EXPECT_EQ(r->outputSize(), Size(800, 300));
    r->beginFrame({0, 0, 0, 255});
    // Bottom-left quarter of the design space, in red; a 1-unit line at the top in blue.
    quad(*r, nullptr, Rect(0, 0, 512, 384), {255, 0, 0, 255});
    quad(*r, nullptr, Rect(0, 764, 1024, 4), {0, 0, 255, 255});
    auto img = r->readScreen();
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width(), 800);
    ASSERT_EQ(img->height(), 300);
    EXPECT_EQ(img->pixelRGBA(100, 250), 0xff0000ffu); // bottom left of the output
    EXPECT_EQ(img->pixelRGBA(398, 152), 0xff0000ffu); // near the quarter's corner
    EXPECT_EQ(img->pixelRGBA(402, 250), 0x000000ffu); // right of it
    EXPECT_EQ(img->pixelRGBA(100, 147), 0x000000ffu); // above it
    EXPECT_EQ(img->pixelRGBA(700, 0), 0x0000ffffu);   // the top line is the top row
}

// The raw read-back (rows bottom-up where the driver allows) has the colours
// of readScreen in every pixel, on an odd-sized output and a half-faded quad.
TEST_P(SdlRendererTest, TheRawScreenReadHasTheColoursOfReadScreen)
{
    auto r = testsupport::makeRenderer(GetParam(), 301, 203);
    ASSERT_TRUE(r);
    auto white = whiteTexture("w");
    r->beginFrame({10, 20, 30, 255});
    quad(*r, nullptr, Rect(0, 0, 512, 384), {255, 0, 0, 255});
    quad(*r, white, Rect(300, 200, 500, 400), {40, 200, 90, 140});
    quad(*r, nullptr, Rect(0, 764, 1024, 4), {0, 0, 255, 255});
    auto screen = r->readScreen();
    bool bottomUp = false;
    auto raw = r->readScreenRaw(bottomUp);
    ASSERT_TRUE(screen && raw);
    ASSERT_EQ(raw->width(), 301);
    ASSERT_EQ(raw->height(), 203);
    int wrong = 0;
    for (int y = 0; y < 203; ++y)
        for (int x = 0; x < 301; ++x) {
            const uint32_t got = raw->pixelRGBA(x, bottomUp ? 202 - y : y) | 0xffu;
            if (got != screen->pixelRGBA(x, y) && ++wrong <= 3)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << got << " instead of "
                              << screen->pixelRGBA(x, y);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_P(SdlRendererTest, BatchesRunsOfTheSameTextureAndBlend)
{
    auto r = testsupport::makeRenderer(GetParam(), 64, 48);
    ASSERT_TRUE(r);
    auto a = whiteTexture("a");
    auto b = whiteTexture("b");
    struct Case {
        std::vector<std::pair<Texture*, BlendMode>> draws;
        int calls;
    };
    const Case cases[] = {
        {{{a, BlendMode::Alpha}, {a, BlendMode::Alpha}, {a, BlendMode::Alpha}}, 1},
        {{{a, BlendMode::Alpha}, {b, BlendMode::Alpha}, {a, BlendMode::Alpha}}, 3},
        {{{a, BlendMode::Alpha}, {a, BlendMode::Additive}}, 2},
        {{{nullptr, BlendMode::Alpha}, {nullptr, BlendMode::Alpha}, {b, BlendMode::Alpha}}, 2},
    };
    for (const Case& c : cases) {
        r->beginFrame();
        for (auto& [tex, blend] : c.draws)
            quad(*r, tex, Rect(0, 0, 10, 10), {255, 255, 255, 255}, blend);
        r->flush();
        EXPECT_EQ(r->drawCalls(), c.calls);
        EXPECT_EQ(r->triangleCount(), int(c.draws.size()) * 2);
    }
}

TEST_P(SdlRendererTest, WhatLiesWhollyOutsideTheTargetIsNotDrawnNorBreaksABatch)
{
    auto r = testsupport::makeRenderer(GetParam(), 64, 48);
    ASSERT_TRUE(r);
    auto a = whiteTexture("a");
    auto b = whiteTexture("b");
    r->beginFrame();
    quad(*r, a.get(), Rect(0, 0, 10, 10), {255, 255, 255, 255});
    for (Rect outside :
         {Rect(-30, 10, 20, 20), Rect(1025, 10, 20, 20), Rect(10, -40, 20, 20), Rect(10, 769, 5, 5)})
        quad(*r, b.get(), outside, {255, 255, 255, 255});
    quad(*r, a.get(), Rect(20, 0, 10, 10), {255, 255, 255, 255});
    // A quad that only reaches in from outside is drawn.
    quad(*r, a.get(), Rect(-5, -5, 10, 10), {255, 255, 255, 255});
    r->flush();
    EXPECT_EQ(r->drawCalls(), 1);
    EXPECT_EQ(r->triangleCount(), 6);
}

TEST_P(SdlRendererTest, TintAndOpacityComeFromTheVertexColours)
{
    auto r = testsupport::makeRenderer(GetParam(), 1024, 768);
    ASSERT_TRUE(r);
    auto white = whiteTexture("w");
    r->beginFrame({0, 0, 0, 255});
    quad(*r, white, Rect(0, 0, 100, 100), {255, 128, 0, 255});
    quad(*r, white, Rect(200, 0, 100, 100), {255, 255, 255, 128});
    auto img = r->readScreen();
    ASSERT_TRUE(img);
    uint32_t tinted = img->pixelRGBA(50, 718);
    EXPECT_EQ(tinted >> 24, 255u);
    EXPECT_NEAR(int((tinted >> 16) & 0xff), 128, 1);
    EXPECT_EQ((tinted >> 8) & 0xff, 0u);
    uint32_t faded = img->pixelRGBA(250, 718);
    EXPECT_NEAR(int(faded >> 24), 128, 1);
}

TEST_P(SdlRendererTest, AfterADeviceResetEveryTextureIsMadeAgainFromItsSource)
{
    auto r = testsupport::makeRenderer(GetParam(), 64, 48);
    ASSERT_TRUE(r);
    testsupport::TempDir dir;
    auto picture = Image::create(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture->setPixelRGBA(x, y, 0x20c040ffu);
    const std::string file = dir.file("green.png");
    ASSERT_TRUE(picture->saveToFile(file, true));
    RefPtr<Texture> fromFile = Texture::createFromImage(*Image::createFromFile(file), "green.png", file);
    auto red = Image::create(2, 2);
    for (int i = 0; i < 4; ++i)
        red->setPixelRGBA(i % 2, i / 2, 0xff0000ffu);
    RefPtr<Texture> fromImage = Texture::createFromImage(*red, "red");

    auto frame = [&] {
        r->beginFrame({0, 0, 0, 255});
        quad(*r, fromFile.get(), Rect(0, 0, 512, 768), {255, 255, 255, 255});
        quad(*r, fromImage.get(), Rect(512, 0, 512, 768), {255, 255, 255, 255});
        return r->readScreen();
    };
    auto before = frame();
    SDL_Texture* oldHandle = fromFile->handle();
    EXPECT_GE(Texture::rebuildAll(), 2);
    EXPECT_NE(fromFile->handle(), nullptr);
    EXPECT_NE(fromFile->handle(), oldHandle);
    auto after = frame();
    ASSERT_TRUE(before && after);
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 64; x += 7)
            ASSERT_EQ(after->pixelRGBA(x, y), before->pixelRGBA(x, y)) << x << "," << y;
    EXPECT_EQ(before->pixelRGBA(10, 10), 0x20c040ffu);
}

TEST_P(SdlRendererTest, TexturesOutliveTheirRendererWithoutPixels)
{
    RefPtr<Texture> tex;
    {
        auto r = testsupport::makeRenderer(GetParam(), 32, 32);
        ASSERT_TRUE(r);
        EXPECT_EQ(SdlRenderer::current(), r.get());
        tex = whiteTexture("kept");
        EXPECT_NE(tex->handle(), nullptr);
    }
    EXPECT_EQ(SdlRenderer::current(), nullptr);
    EXPECT_EQ(tex->handle(), nullptr);
    EXPECT_EQ(tex->pixelsWide(), 2);
    // And without a renderer a texture is only a size.
    auto sizeOnly = whiteTexture("size only");
    EXPECT_EQ(sizeOnly->handle(), nullptr);
    EXPECT_EQ(sizeOnly->contentSize(), Size(2, 2));
}

TEST_P(SdlRendererTest, ASpriteRemovedBeforeTheFlushStillShowsWhatItDrew)
{
    auto r = testsupport::makeRenderer(GetParam(), 64, 48);
    ASSERT_TRUE(r);
    auto root = Node::create();
    {
        auto img = Image::create(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                img->setPixelRGBA(x, y, 0xff0000ffu);
        auto sprite = Sprite::createWithTexture(Texture::createFromImage(*img, "red").get());
        sprite->setAnchorPoint({0, 0});
        sprite->setScale(1024 / 2.0f, 768 / 2.0f);
        root->addChild(sprite.get());
    }
    r->beginFrame({0, 0, 0, 255});
    root->visit(*r, AffineTransform::identity());
    // The sprite held the only reference to its texture; the pending batch must keep it.
    root->removeAllChildren();
    auto img = r->readScreen();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixelRGBA(32, 24), 0xff0000ffu);
    EXPECT_EQ(r->drawCalls(), 1);
}

TEST(SdlRendererFallbackTest, WithoutEglHeadlessDrawingUsesTheSoftwareRenderer)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "EGL already loaded in this process";
    ::setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so.1", 1);
    auto r = SdlRenderer::createHeadless(64, 48);
    ::unsetenv("SDL_VIDEO_EGL_DRIVER");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isSoftware());
    r->beginFrame({0, 0, 0, 255});
    quad(*r, nullptr, Rect(0, 0, 512, 768), {0, 255, 0, 255}); // left half of the design space
    auto img = r->readScreen();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixelRGBA(10, 10), 0x00ff00ffu);
    EXPECT_EQ(img->pixelRGBA(50, 10), 0x000000ffu);
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlRendererTest,
                         ::testing::Values(RendererKind::Accelerated, RendererKind::Software),
                         [](const auto& info) {
                             return std::string(testsupport::rendererKindName(info.param));
                         });

} // namespace
