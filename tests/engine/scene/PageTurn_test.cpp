// The page turn drawn for real (headless SDL renderer): pixels show the page
// curling away from the bottom-right corner, with the scene beneath showing
// where it has gone and shading on the curl.
#include "engine/render/Image.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;
using testsupport::RendererKind;

namespace
{

struct Rgb {
    int r, g, b;
};

// Red sits in the top byte of the packed pixel: 0xDC1E1EFF gives 220, 30, 30, and alpha is
// dropped.
Rgb at(const Image& img, int x, int yFromTop)
{
    uint32_t p = img.pixelRGBA(x, yFromTop);
    return {int(p >> 24), int((p >> 16) & 0xff), int((p >> 8) & 0xff)};
}

class PageTurnPixels : public ::testing::TestWithParam<RendererKind>
{
  protected:
    void SetUp() override
    {
        Director::reset();
        m_renderer = testsupport::makeRenderer(GetParam());
        ASSERT_TRUE(m_renderer);
        Director::instance().setRenderer(m_renderer.get());
        // Ticks then only advance time, and frameAt draws the one frame it wants to read.
        Director::instance().setDrawEnabled(false);
    }
    void TearDown() override
    {
        // The director holds a plain pointer to the renderer, so it is reset before the renderer
        // is destroyed.
        Director::reset();
        m_renderer.reset();
    }
    // Turns from a red scene to a blue one, stops at the given progress and returns the screen. It
    // starts with runWithScene, so it expects a director that has no scene yet.
    RefPtr<Image> frameAt(bool backwards, float progress)
    {
        auto& d = Director::instance();
        auto red = Scene::create();
        red->addChild(LayerColor::create(Color4B{220, 30, 30, 255}).get());
        auto blue = Scene::create();
        blue->addChild(LayerColor::create(Color4B{30, 30, 220, 255}).get());
        d.runWithScene(red);
        auto t = TransitionPageTurn::create(1.0f, blue, backwards);
        d.replaceScene(t);
        // The replacement is only queued until a tick. A tick of zero length performs the swap
        // without using up any of the transition's time.
        d.tick(0); // the swap
        // The turn lasts one second, so progress becomes a number of 1/60 s frames: 0.35 gives 21,
        // and 0.99 gives 59, one short of the end.
        int frames = int(progress * 60 + 0.5f);
        for (int i = 0; i < frames; ++i)
            d.tick(1.0f / 60);
        // Cleared to black, so a pixel that neither scene covers cannot pass for red or blue.
        m_renderer->beginFrame(Color4B{0, 0, 0, 255});
        d.drawScene();
        return m_renderer->readScreen();
    }
    std::unique_ptr<SdlRenderer> m_renderer;
};

TEST_P(PageTurnPixels, ForwardCurlUncoversTheNewSceneFromTheBottomRight)
{
    auto img = frameAt(false, 0.35f);
    ASSERT_TRUE(img);
    // Saves a picture only when the variable is set. The renderer's name is in the file name, so
    // the two runs do not overwrite each other.
    if (const char* dir = std::getenv("GARAGE_TEST_SHOTS")) {
        EXPECT_TRUE(img->saveToFile(std::string(dir) + "/page_turn_" +
                                    testsupport::rendererKindName(GetParam()) + ".png"));
    }
    const int w = img->width(), h = img->height();
    // Sampled 4 pixels in from the edges. The limits leave some room around the scene colours of
    // 220 and 30.
    Rgb corner = at(*img, w - 4, h - 4); // bottom right: the page has left it
    Rgb far = at(*img, 4, 4);            // top left: still the old page, flat and lit
    EXPECT_GT(corner.b, 180);
    EXPECT_LT(corner.r, 80);
    EXPECT_GT(far.r, 200);
    EXPECT_LT(far.b, 60);
    // Along the bottom edge from the corner: new scene, then the curl (back of
    // the paper or shaded page), then the flat old page.
    bool sawShadedOrPaper = false;
    for (int x = w - 4; x > 4; x -= 2) {
        Rgb c = at(*img, x, h - 2);
        // Flat red is 220, so a page darkened below about 200 no longer counts as pure and is
        // taken for the curl.
        bool pureRed = c.r > 200 && c.g < 60 && c.b < 60;
        bool pureBlue = c.b > 200 && c.r < 60;
        if (!pureRed && !pureBlue) sawShadedOrPaper = true;
    }
    EXPECT_TRUE(sawShadedOrPaper) << "the curl is shaded, not a hard cut";
}

TEST_P(PageTurnPixels, StartAndEndFrames)
{
    // No frames follow the swap, so this draws the transition at its very start, not the plain red
    // scene.
    auto start = frameAt(false, 0.0f);
    ASSERT_TRUE(start);
    Rgb c0 = at(*start, start->width() - 4, start->height() - 4);
    EXPECT_GT(c0.r, 200) << "at the start the whole old page shows";
    // A second run needs an empty director. The reset also drops the renderer and the drawing
    // switch, so both are set again.
    Director::reset();
    Director::instance().setRenderer(m_renderer.get());
    Director::instance().setDrawEnabled(false);
    auto late = frameAt(false, 0.99f);
    ASSERT_TRUE(late);
    Rgb c1 = at(*late, late->width() / 2, late->height() / 2);
    EXPECT_GT(c1.b, 180) << "near the end the new scene shows";
}

TEST_P(PageTurnPixels, BackwardsTurnsTheNewPageIn)
{
    // Here the incoming blue page is the one that bends, 12 frames in, so the expected colours are
    // the reverse of the forward case.
    auto img = frameAt(true, 0.2f);
    ASSERT_TRUE(img);
    Rgb corner = at(*img, img->width() - 4, img->height() - 4);
    Rgb far = at(*img, 4, 4);
    EXPECT_GT(far.b, 180) << "most of the incoming page lies flat already";
    EXPECT_GT(corner.r, 180) << "its corner is still curled away, the old scene shows there";
}

INSTANTIATE_TEST_SUITE_P(Renderers, PageTurnPixels,
                         ::testing::Values(RendererKind::Accelerated, RendererKind::Software),
                         [](const auto& info) {
                             // Test names may contain only letters, digits and underscores and
                             // must be unique, so the renderer names have to meet that.
                             return std::string(testsupport::rendererKindName(info.param));
                         });

} // namespace
