// The back light of each car, which the child colours with one of fifteen
// light colours (a multiply over the light part). The colours only read apart
// when the lamp is big and light: a small lamp shows a few pixels of each, a
// dark one pulls every colour towards black.
#include "CarsTestSupport.hpp"

#include <gtest/gtest.h>

namespace
{

using namespace carstest;

// Lens pixels: opaque and light, the part of the lamp that takes the colour
// (the ink outline does not).
constexpr int kOpaque = 200;
constexpr double kLens = 0.7;
// The light canvases leave a lamp 40 to 110 px of height (the sports car's
// canvas is 48 px tall); 1300 px of lens is a lamp of about 30 x 45 px, at
// least twice the old lamps (500 to 1200 px), at which size the fifteen
// colours ran together.
constexpr int kMinLensArea = 1300;
// Mean luminance of the whole lamp, outline included: the outline takes about
// a quarter of a lamp this size, so the rest must average near 0.9. A multiply
// keeps each colour's hue and brightness only over near-white art.
constexpr double kMinMeanLuminance = 0.7;

class BackLight : public ::testing::TestWithParam<int>
{
  protected:
    int car() const { return GetParam(); }
};

TEST_P(BackLight, IsLargeAndLightSoEveryColourShows)
{
    const Picture light(partPictureName(car(), Part::Light));
    ASSERT_TRUE(light.ok());
    int lens = 0, opaque = 0;
    double luminance = 0;
    for (int y = 0; y < light.height(); ++y)
        for (int x = 0; x < light.width(); ++x) {
            if (light.alphaPx(x, y) <= kOpaque) continue;
            const double l = light.luminance({x + 0.5, light.height() - y - 0.5});
            ++opaque;
            luminance += l;
            lens += l > kLens;
        }
    ASSERT_GT(opaque, 0) << light.name();
    EXPECT_GE(lens, kMinLensArea) << light.name() << ": lens pixels";
    EXPECT_GT(luminance / opaque, kMinMeanLuminance) << light.name() << ": mean luminance";
}

TEST_P(BackLight, IsNotHiddenUnderTheGlass)
{
    // The screen draws the window part over the light part: a lamp grown into
    // the glass would lose what it gained.
    const Picture light(partPictureName(car(), Part::Light));
    const Picture glass(partPictureName(car(), Part::Window));
    ASSERT_TRUE(light.ok() && glass.ok());
    const Vec2 lightAt = partPoint(car(), Part::Light) - Vec2{light.width() / 2.0, light.height() / 2.0};
    const Vec2 glassAt = partPoint(car(), Part::Window) - Vec2{glass.width() / 2.0, glass.height() / 2.0};
    int covered = 0;
    for (int y = 0; y < light.height(); ++y)
        for (int x = 0; x < light.width(); ++x) {
            if (light.alphaPx(x, y) <= kOpaque) continue;
            const Vec2 layer = lightAt + Vec2{x + 0.5, light.height() - y - 0.5};
            covered += glass.alpha(layer - glassAt) > 64;
        }
    EXPECT_EQ(covered, 0) << light.name();
}

INSTANTIATE_TEST_SUITE_P(Cars, BackLight, ::testing::Range(1, 11));

} // namespace
