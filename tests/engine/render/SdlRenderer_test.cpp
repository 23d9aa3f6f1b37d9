/*
 * Draws small known scenes through the renderer and checks the pixels read back, the draw-call and
 * fill counters, and the life of textures. The parameterised tests run once for each renderer
 * kind, and each makes its own renderer before its textures, because a texture made while none is
 * current gets no handle. Positions are design units with y up, 1024 x 768 unless a test sets
 * another size, while images read back count their rows from the top. Draws may wait in a batch,
 * so a test calls flush or readScreen before it looks at counters or pixels. The shortcut and
 * culling tests draw one scene in two ways and demand identical bytes.
 */
#include "engine/render/SdlRenderer.hpp"

#include "engine/render/Image.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/support/SdlSupport.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace engine;
using testsupport::RendererKind;

namespace
{

// The rectangle is in design units; a null texture gives the flat vertex colour. All four corners
// share one colour, so a tint or opacity is uniform over the quad.
void quad(Renderer& r, Texture* tex, Rect rect, Color4B c, BlendMode blend = BlendMode::Alpha)
{
    // The corners go bottom left, bottom right, top left, top right. The second texture coordinate
    // is 1 at the bottom edge because image rows run downwards while y runs up; swapping it would
    // turn pictures upside down.
    Vertex v[4] = {
        {{rect.minX(), rect.minY()}, c, {0, 1}},
        {{rect.maxX(), rect.minY()}, c, {1, 1}},
        {{rect.minX(), rect.maxY()}, c, {0, 0}},
        {{rect.maxX(), rect.maxY()}, c, {1, 0}},
    };
    r.drawQuad(tex, v, blend);
}

// White texels leave the vertex colour as it is, so the colour on the screen is the one passed to
// quad. Two calls give two distinct textures even though their pixels are equal, which the
// batching tests rely on.
RefPtr<Texture> whiteTexture(const std::string& name)
{
    auto img = Image::create(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            img->setPixelRGBA(x, y, 0xffffffffu);
    return Texture::createFromImage(*img, name);
}

// Holds no state of its own: the parameter only picks the kind of renderer that each test creates.
class SdlRendererTest : public ::testing::TestWithParam<RendererKind>
{
};

// The two axes scale separately: 800 / 1024 = 0.78125 across and 300 / 768 = 0.390625 up. The red
// 512 x 384 quarter therefore fills columns 0 to 399 and rows 150 to 299 of the output, and the
// probes lie two or three pixels either side of those edges.
TEST_P(SdlRendererTest, DesignSpaceIsStretchedExactlyOverAnyOutput)
{
    auto r = testsupport::makeRenderer(GetParam(), 800, 300); // not 4:3
    ASSERT_TRUE(r);
    // The target size stays the design size whatever the output measures, so drawing code needs no
    // knowledge of the window.
    EXPECT_EQ(r->targetSize(), Size(1024, 768));
    EXPECT_EQ(r->outputSize(), Size(800, 300));
    r->beginFrame({0, 0, 0, 255});
    // Bottom-left quarter of the design space, in red; a 1-unit line at the top in blue.
    quad(*r, nullptr, Rect(0, 0, 512, 384), {255, 0, 0, 255});
    // Four design units come to 4 * 300 / 768 = 1.56 output rows, enough to cover row 0 fully.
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
    // Both reads are taken from the same frame with no drawing between them, so a difference can
    // come only from the way of reading.
    auto screen = r->readScreen();
    bool bottomUp = false;
    auto raw = r->readScreenRaw(bottomUp);
    ASSERT_TRUE(screen && raw);
    ASSERT_EQ(raw->width(), 301);
    ASSERT_EQ(raw->height(), 203);
    int wrong = 0;
    for (int y = 0; y < 203; ++y)
        for (int x = 0; x < 301; ++x) {
            // When the raw rows run bottom-up, screen row 0 is raw row 202. The alpha byte is
            // forced to 255, so only the colours of the raw picture are compared.
            const uint32_t got = raw->pixelRGBA(x, bottomUp ? 202 - y : y) | 0xffu;
            // The counter goes up for each wrong pixel, but only the first three are printed, so a
            // wholly wrong picture doesn't flood the log with 61103 lines.
            if (got != screen->pixelRGBA(x, y) && ++wrong <= 3)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << got << " instead of "
                              << screen->pixelRGBA(x, y);
        }
    EXPECT_EQ(wrong, 0);
}

// Only neighbouring draws with equal texture and blend mode may share a call; draws are not
// sorted, since that would change what lies on top.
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
    // In the second case the two draws of one texture stay apart because another comes between
    // them, giving 3 calls. In the last, the two flat quads form one batch and the textured quad a
    // second.
    const Case cases[] = {
        {{{a, BlendMode::Alpha}, {a, BlendMode::Alpha}, {a, BlendMode::Alpha}}, 1},
        {{{a, BlendMode::Alpha}, {b, BlendMode::Alpha}, {a, BlendMode::Alpha}}, 3},
        {{{a, BlendMode::Alpha}, {a, BlendMode::Additive}}, 2},
        {{{nullptr, BlendMode::Alpha}, {nullptr, BlendMode::Alpha}, {b, BlendMode::Alpha}}, 2},
    };
    for (const Case& c : cases) {
        // The exact counts below hold for one case at a time because a new frame starts the
        // counters afresh.
        r->beginFrame();
        for (auto& [tex, blend] : c.draws)
            quad(*r, tex, Rect(0, 0, 10, 10), {255, 255, 255, 255}, blend);
        // The last batch stays pending until something flushes it, so the counters are read only
        // after this.
        r->flush();
        EXPECT_EQ(r->drawCalls(), c.calls);
        // Two triangles for each quad, however the quads were grouped into calls.
        EXPECT_EQ(r->triangleCount(), int(c.draws.size()) * 2);
    }
}

// The four outside quads use another texture, so if even one were queued it would split the run of
// the first texture and raise the call count above 1. The three remaining quads make the 6
// triangles.
TEST_P(SdlRendererTest, WhatLiesWhollyOutsideTheTargetIsNotDrawnNorBreaksABatch)
{
    auto r = testsupport::makeRenderer(GetParam(), 64, 48);
    ASSERT_TRUE(r);
    auto a = whiteTexture("a");
    auto b = whiteTexture("b");
    r->beginFrame();
    quad(*r, a.get(), Rect(0, 0, 10, 10), {255, 255, 255, 255});
    // One rectangle past each side in turn: left, right, below and above. The right and upper ones
    // miss the 1024 x 768 space by a single unit, which catches a bound that is too generous.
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

// The output equals the design size, so a unit is a pixel. Row 718 from the top is height 768 -
// 718 = 50, the middle of both quads.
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
    // Half-strength values may round either way in the driver, hence the tolerance of 1. The faded
    // quad is white at 128 / 255 over black, which gives about 128 again.
    EXPECT_NEAR(int((tinted >> 16) & 0xff), 128, 1);
    EXPECT_EQ((tinted >> 8) & 0xff, 0u);
    uint32_t faded = img->pixelRGBA(250, 718);
    EXPECT_NEAR(int(faded >> 24), 128, 1);
}

// Covers both kinds of source: a texture given the path of its file and one made from an image
// alone. Both must look the same after the rebuild.
TEST_P(SdlRendererTest, AfterADeviceResetEveryTextureIsMadeAgainFromItsSource)
{
    auto r = testsupport::makeRenderer(GetParam(), 64, 48);
    ASSERT_TRUE(r);
    // Declared before the textures and alive to the end of the test, so the picture file still
    // exists when the textures are rebuilt.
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

    // Draws the same frame before and after the rebuild, with the file's picture on the left half
    // and the red one on the right.
    auto frame = [&] {
        r->beginFrame({0, 0, 0, 255});
        quad(*r, fromFile.get(), Rect(0, 0, 512, 768), {255, 255, 255, 255});
        quad(*r, fromImage.get(), Rect(512, 0, 512, 768), {255, 255, 255, 255});
        return r->readScreen();
    };
    auto before = frame();
    SDL_Texture* oldHandle = fromFile->handle();
    // The count is a lower bound because rebuildAll works on all textures of the process, and
    // others may be alive.
    EXPECT_GE(Texture::rebuildAll(), 2);
    EXPECT_NE(fromFile->handle(), nullptr);
    // The old handle is only compared, never used: a changed value shows that the texture was
    // really made again and not just left alone.
    EXPECT_NE(fromFile->handle(), oldHandle);
    auto after = frame();
    ASSERT_TRUE(before && after);
    // Steps of 7 still reach both halves of the 64-pixel width. The fixed colour checked
    // afterwards keeps two equally wrong frames from passing.
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 64; x += 7)
            ASSERT_EQ(after->pixelRGBA(x, y), before->pixelRGBA(x, y)) << x << "," << y;
    EXPECT_EQ(before->pixelRGBA(10, 10), 0x20c040ffu);
}

// A texture may be held longer than the renderer that made its handle. When the renderer goes, the
// handle becomes null and the size remains, so code that holds a texture must expect a null
// handle.
TEST_P(SdlRendererTest, TexturesOutliveTheirRendererWithoutPixels)
{
    RefPtr<Texture> tex;
    {
        // The inner scope ends the renderer's life while the texture, declared outside it, lives
        // on.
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

// Drawing is deferred, so a node can be destroyed between its visit and the flush. The batch has
// to own a reference to the texture, or readScreen would draw from a freed one.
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
        // The temporary reference to the texture ends with this statement, which leaves the sprite
        // as its sole owner.
        auto sprite = Sprite::createWithTexture(Texture::createFromImage(*img, "red").get());
        sprite->setAnchorPoint({0, 0});
        // The picture is 2 x 2, so scales of 512 and 384 stretch it over the whole 1024 x 768
        // space and the centre pixel must be red.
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
    // The driver path set below has an effect only if video has not been started yet, so the test
    // can't tell anything once another test has done that.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "EGL already loaded in this process";
    ::setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so.1", 1);
    // The variable is set just for this call and removed straight after it, before any check can
    // leave the test, so later renderers find the real driver.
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

// A 64 x 64 picture with colour ramps (so a texel read off by one shows) and
// `margin` clear texels all round; alpha 255 inside unless `alpha` says less.
RefPtr<Texture> rampTexture(const std::string& name, int margin, uint8_t alpha = 255)
{
    // Red grows by 4 a column and green by 4 a row, reaching 252 at texel 63, so neighbours always
    // differ. A margin of 32 leaves no texel inside and makes the picture wholly clear; clear
    // texels keep their ramp colour and lose only their alpha.
    auto img = Image::create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= margin && x < 64 - margin && y >= margin && y < 64 - margin;
            img->setPixelRGBA(x, y,
                              uint32_t(x * 4) << 24 | uint32_t(y * 4) << 16 | 0x8000u | (inside ? alpha : 0));
        }
    return Texture::createFromImage(*img, name);
}

// A `side` x `side` opaque ramp around a clear door half as wide in the
// middle (a wall around an open door): opaque, mixed and clear cells.
RefPtr<Texture> doorTexture(const std::string& name, int side)
{
    auto img = Image::create(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // With a side of 256 the door spans texels 64 to 191 on both axes. The ramp is scaled
            // by 256 / side, so it stays within a byte for the larger picture too.
            const bool door = x >= side / 4 && x < side * 3 / 4 && y >= side / 4 && y < side * 3 / 4;
            img->setPixelRGBA(x, y,
                              uint32_t(x * 256 / side) << 24 | uint32_t(y * 256 / side) << 16 | 0x8000u |
                                  (door ? 0 : 255));
        }
    return Texture::createFromImage(*img, name);
}

// Every shortcut the renderer takes for a quad (no blending for opaque
// pictures, nearest sampling texel for texel, clear margins cut off or
// clipped, wholly clear quads dropped) must give the pixels of the plain path.
// The plain path: the same triangles with a fifth, unused vertex, which no
// shortcut takes.
TEST_P(SdlRendererTest, QuadShortcutsGiveThePixelsOfThePlainPath)
{
    auto r = testsupport::makeRenderer(GetParam(), 1024, 768);
    ASSERT_TRUE(r);
    auto opaque = rampTexture("opaque", 0);
    auto framed = rampTexture("framed", 16);
    auto clear = rampTexture("clear", 32);
    auto faint = rampTexture("faint", 0, 200);
    auto wall = doorTexture("wall", 256);
    struct Case {
        const char* what;
        Texture* texture;
        Vec2 at;     // the picture's centre
        // Relative to a quad of 64 units, not to the texture's own size: the 256-texel wall needs
        // a scale of 4 to be drawn texel for texel, the 64-texel ramps a scale of 1.
        float scale; // on both axes
        float degrees;
        uint8_t opacity;
    };
    // A centre of 132 puts the edges of a 64-unit quad at 100 and 164, on whole pixels; 300.5 puts
    // the left edge at 268.5, between two. The two placements matter because nearest and smooth
    // sampling agree only where texels and pixels line up.
    const Case cases[] = {
        {"opaque, texel for texel on whole pixels", opaque.get(), {132, 132}, 1, 0, 255},
        {"opaque at half opacity", opaque.get(), {132, 132}, 1, 0, 128},
        {"clear margins, texel for texel between pixels", framed.get(), {300.5f, 200.25f}, 1, 0, 255},
        {"clear margins, large, scaled and turned", framed.get(), {500, 400}, 5.3f, 30, 230},
        {"clear margins, large, mirrored", framed.get(), {500, 400}, -4.1f, 0, 255},
        {"wholly clear", clear.get(), {600, 300}, 1, 0, 255},
        {"translucent picture texel for texel", faint.get(), {700, 600}, 1, 0, 255},
        {"a wall with a hole, texel for texel between pixels", wall.get(), {400.5f, 300.75f}, 4, 0, 255},
        {"a wall with a hole at half opacity", wall.get(), {400, 300}, 4, 0, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vertex v[5];
        const float rad = c.degrees * 3.14159265f / 180, cs = std::cos(rad), sn = std::sin(rad);
        const Vec2 corners[4] = {{-32, -32}, {32, -32}, {-32, 32}, {32, 32}};
        const Vec2 uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int k = 0; k < 4; ++k) {
            const Vec2 p = corners[k] * c.scale;
            // Positive degrees turn clockwise here, as y runs up; drawPlaced turns the other way.
            v[k] = {{c.at.x + p.x * cs + p.y * sn, c.at.y - p.x * sn + p.y * cs},
                    {255, 255, 255, c.opacity},
                    uvs[k]};
        }
        // No index refers to this vertex, so it changes the vertex count and nothing that is
        // drawn.
        v[4] = v[0];
        static const int kIdx[6] = {0, 1, 2, 2, 1, 3};
        RefPtr<Image> pictures[2];
        // The first picture takes the shortcuts with 4 vertices, the second the plain path with 5.
        for (int plain = 0; plain < 2; ++plain) {
            r->beginFrame({0, 0, 0, 255});
            // A coloured backdrop makes blending visible: a texel wrongly drawn without blending,
            // or a margin cut too far, would differ from the plain picture.
            quad(*r, nullptr, Rect(0, 0, 1024, 768), {40, 90, 160, 255});
            r->drawTriangles(c.texture, v, plain ? 5 : 4, kIdx, 6);
            pictures[plain] = r->readScreen();
            ASSERT_TRUE(pictures[plain]);
        }
        const size_t bytes = size_t(pictures[0]->width()) * size_t(pictures[0]->height()) * 4;
        // Exact equality with no tolerance: a shortcut that is off by one in a single channel
        // fails.
        EXPECT_EQ(std::memcmp(pictures[0]->data(), pictures[1]->data(), bytes), 0);
    }
}

// A 512 x 512 clear picture with an opaque ramp disc in the middle, its rim
// soft: clear, mixed and opaque cells, as a car or a tyre picture has.
RefPtr<Texture> discTexture(const std::string& name)
{
    auto img = Image::create(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // The texel indices run from 0 to 511, so their middle is 255.5.
            const float d = std::hypot(float(x) - 255.5f, float(y) - 255.5f);
            // Alpha falls from 255 to 0 over about 8 texels: at distance 172 the product is 256
            // and is clamped to 255, at 176 it is 128, and from 180 outwards it is 0.
            const int a = std::clamp(int((180 - d) * 32), 0, 255);
            img->setPixelRGBA(x, y, uint32_t(x / 2) << 24 | uint32_t(y / 2) << 16 | 0x4000u | uint32_t(a));
        }
    return Texture::createFromImage(*img, name);
}

// A picture's quad centred at `at` (target units, y up), `scale` times its
// size, turned `degrees`, at `opacity`.
struct Placed {
    Texture* texture; // null: flat colour, `size` large
    Vec2 at;
    float scale, degrees;
    Color4B color;
    // The fields from here on have defaults, but the lists below fill them by position, so an
    // entry that sets the mesh flag must also spell out the blend mode and the size.
    BlendMode blend = BlendMode::Alpha;
    Vec2 size{0, 0};
    bool mesh = false; // sent with a fifth, unused vertex: no quad shortcut
};

void drawPlaced(SdlRenderer& r, const Placed& p)
{
    // The size comes from the texture's own pixels, so here a scale of 1 means texel for texel,
    // even for the 512-texel wall and disc. A flat quad has no texture to ask and takes its given
    // size.
    const Vec2 half = p.texture ? Vec2(float(p.texture->pixelsWide()), float(p.texture->pixelsHigh())) * 0.5f
                                : p.size * 0.5f;
    const float rad = p.degrees * 3.14159265f / 180, cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}};
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    Vertex v[5];
    for (int k = 0; k < 4; ++k) {
        const Vec2 c = corners[k] * p.scale;
        v[k] = {{p.at.x + c.x * cs - c.y * sn, p.at.y + c.x * sn + c.y * cs}, p.color, uvs[k]};
    }
    v[4] = v[0];
    static const int kIdx[6] = {0, 1, 2, 2, 1, 3};
    r.drawTriangles(p.texture, v, p.mesh ? 5 : 4, kIdx, 6, p.blend);
}

// Leaving out what later opaque pictures cover must give the pixels of
// drawing everything, and fill fewer pixels where something is covered.
TEST_P(SdlRendererTest, CullingGivesThePixelsOfDrawingEverything)
{
    auto r = testsupport::makeRenderer(GetParam(), 1024, 768);
    ASSERT_TRUE(r);
    auto ground = rampTexture("ground", 0);
    auto framed = rampTexture("framed", 16);
    auto faint = rampTexture("faint", 0, 200);
    auto wall = doorTexture("wall", 512);
    auto disc = discTexture("disc");
    const Color4B white{255, 255, 255, 255}, half{255, 255, 255, 128};
    // An opaque 64-texel ramp at scale 16 is 1024 units square, which covers the whole target and
    // leaves something to cull in each case.
    const Placed background{ground.get(), {512, 384}, 16, 0, white};
    struct Case {
        const char* what;
        std::vector<Placed> draws; // over the background
        bool fillsLess;
    };
    // A false flag asks only that culling never fills more than drawing everything. Translucent
    // flat colour hides nothing, whereas the last picture hides what is below it despite its alpha
    // of 200, because it replaces the pixels instead of blending.
    const Case cases[] = {
        {"a wall between pixels over sprites",
         {{faint.get(), {200.3f, 400.6f}, 1, 0, white},
          {framed.get(), {330, 380}, 3, 20, white},
          {wall.get(), {320.25f, 390.75f}, 1, 0, white}},
         true},
        {"a wall on whole pixels over a translucent picture",
         {{faint.get(), {500, 300}, 4, 0, white}, {wall.get(), {500, 300}, 1, 0, white}},
         true},
        {"a wall exactly between two pixel centres",
         {{faint.get(), {500, 300}, 4, 0, white}, {wall.get(), {500.5f, 300.5f}, 1, 0, white}},
         true},
        {"a turned opaque disc over a turned picture and an added one",
         {{framed.get(), {520, 390}, 5, 30, white},
          {faint.get(), {500, 380}, 3, -15, white, BlendMode::Additive},
          {disc.get(), {510, 384}, 1.3f, 17, white}},
         true},
        {"a mirrored disc with clear margins, then a faint one",
         {{disc.get(), {400, 400}, -1.1f, 5, white}, {disc.get(), {640, 360}, 1.2f, 40, half}},
         false},
        {"a mesh under a scaled opaque picture",
         {{framed.get(), {600, 400}, 3, 0, white, BlendMode::Alpha, {0, 0}, true},
          {ground.get(), {610, 390}, 5.5f, 0, white}},
         true},
        {"flat colour at full opacity over everything",
         {{framed.get(), {600, 400}, 3, 10, white},
          {nullptr, {512, 384}, 1, 0, {20, 200, 90, 255}, BlendMode::Alpha, {1024, 768}}},
         true},
        {"translucent flat colour over everything",
         {{framed.get(), {600, 400}, 3, 10, white},
          {nullptr, {512, 384}, 1, 0, {20, 200, 90, 128}, BlendMode::Alpha, {1024, 768}}},
         false},
        {"a picture that replaces what it covers, turned",
         {{framed.get(), {600, 400}, 3, 10, white}, {faint.get(), {620, 390}, 4, 33, white, BlendMode::None}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Image> pictures[2];
        double filled[2] = {0, 0};
        r->setCountingFill(true);
        // Index 0 holds the run that draws everything and index 1 the culled one, each with its
        // own full frame.
        for (int culling = 0; culling < 2; ++culling) {
            r->setCulling(culling == 1);
            r->beginFrame({0, 0, 0, 255});
            drawPlaced(*r, background);
            for (const Placed& p : c.draws)
                drawPlaced(*r, p);
            pictures[culling] = r->readScreen();
            // Read after readScreen, when the pending draws have been carried out and counted.
            filled[culling] = r->pixelsFilled();
            ASSERT_TRUE(pictures[culling]);
        }
        // The renderer is shared by the cases, so counting goes off and culling back on before the
        // next one.
        r->setCountingFill(false);
        r->setCulling(true);
        const size_t bytes = size_t(pictures[0]->width()) * size_t(pictures[0]->height()) * 4;
        EXPECT_EQ(std::memcmp(pictures[0]->data(), pictures[1]->data(), bytes), 0);
        // The margin of 1000 pixels demands a real saving. The wall alone has 512 * 512 - 256 *
        // 256 = 196608 opaque pixels to hide things behind.
        if (c.fillsLess)
            EXPECT_LT(filled[1], filled[0] - 1000);
        else
            EXPECT_LE(filled[1], filled[0]);
    }
}

// Drawing into a picture mid-frame: what was drawn with its old pixels
// before keeps them, and what it covers after counts only on its own target.
TEST_P(SdlRendererTest, CullingStopsAtATargetChange)
{
    auto r = testsupport::makeRenderer(GetParam(), 256, 192);
    ASSERT_TRUE(r);
    // Design size and output agree, so one unit is one pixel in the checks below.
    r->setDesignSize({256, 192});
    auto target = Texture::createTarget(128, 128, "page");
    ASSERT_TRUE(target && target->handle());
    // A failed assertion inside the lambda leaves only the lambda; the test itself goes on.
    auto paint = [&](Color4B colour) {
        ASSERT_TRUE(r->pushTarget(target.get()));
        r->clear(colour);
        r->popTarget();
    };
    r->beginFrame({0, 0, 0, 255});
    paint({255, 0, 0, 255});
    // The picture keeps its red across the start of a new frame.
    r->beginFrame({0, 0, 0, 255});
    quad(*r, target.get(), Rect(0, 0, 128, 128), {255, 255, 255, 255}); // red, as it is now
    // The red quad may still be pending here. It has to be drawn before the target is repainted,
    // or both quads would show blue.
    paint({0, 0, 255, 255});
    quad(*r, target.get(), Rect(128, 0, 128, 128), {255, 255, 255, 255}); // blue
    auto img = r->readScreen();
    ASSERT_TRUE(img);
    // Row 128 from the top is height 64, the middle of both 128-unit quads; columns 64 and 192 are
    // their centres.
    EXPECT_EQ(img->pixelRGBA(64, 128), 0xff0000ffu);
    EXPECT_EQ(img->pixelRGBA(192, 128), 0x0000ffffu);
}

TEST_P(SdlRendererTest, FillCountsWhatEachTriangleCoversInTheTarget)
{
    auto r = testsupport::makeRenderer(GetParam(), 200, 100);
    ASSERT_TRUE(r);
    r->setDesignSize({200, 100});
    r->setCountingFill(true);
    r->beginFrame({0, 0, 0, 255});
    quad(*r, nullptr, Rect(-50, 0, 100, 100), {255, 255, 255, 128}); // half of it inside
    quad(*r, nullptr, Rect(120, 20, 40, 40), {255, 255, 255, 128});
    r->flush();
    // The first quad counts only its 50 columns inside the target, 5000 pixels, and the second
    // adds 1600, so 6600 in all.
    EXPECT_NEAR(r->pixelsFilled(), 50 * 100 + 40 * 40, 0.5);
    r->setCountingFill(false);
}

TEST_P(SdlRendererTest, TexturesKnowTheirOpacityAndVisibleRectangle)
{
    auto r = testsupport::makeRenderer(GetParam(), 64, 48);
    ASSERT_TRUE(r);
    EXPECT_TRUE(rampTexture("o", 0)->isOpaque());
    // An alpha of 254, one step below full, is enough to make a picture count as not opaque.
    EXPECT_FALSE(rampTexture("f", 0, 254)->isOpaque());
    // The rectangle is stored by value because the texture is a temporary that goes at the end of
    // this line. A margin of 16 on both sides leaves 64 - 32 = 32 texels.
    const Texture::PixelRect framed = rampTexture("m", 16)->visibleRect();
    EXPECT_EQ(framed.x, 16);
    EXPECT_EQ(framed.y, 16);
    EXPECT_EQ(framed.width, 32);
    EXPECT_EQ(framed.height, 32);
    // A wholly clear picture has no visible texel and reports a width of 0, which callers can test
    // for.
    EXPECT_EQ(rampTexture("c", 32)->visibleRect().width, 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlRendererTest,
                         ::testing::Values(RendererKind::Accelerated, RendererKind::Software),
                         [](const auto& info) {
                             // The kind's name becomes the suffix of each test's name, so it must
                             // be unique and made only of characters the test framework accepts.
                             return std::string(testsupport::rendererKindName(info.param));
                         });

} // namespace
