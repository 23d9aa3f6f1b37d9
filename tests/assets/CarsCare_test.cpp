// The care screen's car pictures against the screen's fixed layout: one body
// picture per car serves both tyre styles and every inflation step, so its
// size and wheel openings must put the openings over the tyres, the dents on
// the body and the one dirt overlay on every car.
#include "CarsTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace
{

using namespace carstest;

class CareCar : public ::testing::TestWithParam<int>
{
  protected:
    int car() const { return GetParam(); }
};

TEST_P(CareCar, BodyPictureHasTheSolvedSizeAndTheOpeningsFitBothStyles)
{
    const Picture body(careBodyName(car()));
    ASSERT_TRUE(body.ok());
    EXPECT_EQ(body.width(), careBodyWidth(car()));
    EXPECT_EQ(body.height(), kCareBodyHeight[size_t(car() - 1)]);
    // The tables of the two styles disagree by a few points; the fit keeps
    // every tyre within a hand's breadth of its opening.
    EXPECT_LT(careBodyFit(car()).maxResidual, 10.0);
}

TEST_P(CareCar, AnchorIsAtTheWheelThatStaysFull)
{
    const CareFit fit = careBodyFit(car());
    for (int style : {kStyleFrontFlat, kStyleBackFlat}) {
        const Pose pose = careBodyPose(car(), style, kFillFlat);
        const double ax = pose.anchor.x * fit.width;
        const Vec2 full = flatWheel(style) == Wheel::Front ? fit.backArch : fit.frontArch;
        const Vec2 flat = flatWheel(style) == Wheel::Front ? fit.frontArch : fit.backArch;
        SCOPED_TRACE("style " + std::to_string(style));
        EXPECT_LT(std::fabs(ax - full.x), 50.0);
        EXPECT_LT(std::fabs(ax - full.x), std::fabs(ax - flat.x));
    }
}

TEST_P(CareCar, EveryTyreSitsUnderItsOpening)
{
    const Picture body(careBodyName(car()));
    ASSERT_TRUE(body.ok());
    for (const PoseCase& pc : kPoseCases) {
        const Pose pose = careBodyPose(car(), pc.style, pc.fill);
        for (Wheel w : {Wheel::Back, Wheel::Front}) {
            SCOPED_TRACE("style " + std::to_string(pc.style) + " fill " + std::to_string(pc.fill) +
                         (w == Wheel::Back ? " back" : " front"));
            const int fill = w == flatWheel(pc.style) ? pc.fill : kFillFull;
            // Just above the tyre there is body (the dark wheel well), never the background...
            const Vec2 top =
                careTyre(pc.style, w) + Vec2{0, kCareTyreRadius - kCareTyreSag[size_t(fill)] + 3};
            EXPECT_GE(body.alpha(toPicture(pose, body.width(), body.height(), top)), 250);
            // ...and the wheel's hub is in the opening, not behind paint.
            const Vec2 hub = toPicture(pose, body.width(), body.height(), careTyre(pc.style, w));
            EXPECT_TRUE(body.alpha(hub) == 0 || body.luminance(hub) < 0.35);
        }
    }
}

TEST_P(CareCar, EveryDentLiesOnTheBody)
{
    const Picture body(careBodyName(car()));
    ASSERT_TRUE(body.ok());
    for (const PoseCase& pc : kPoseCases)
        for (int e = 1; e <= 7; ++e) {
            const auto d = careDent(car(), pc.style, e);
            if (!d) continue; // waits off screen
            EXPECT_TRUE(discOnPicture(body, careBodyPose(car(), pc.style, pc.fill), *d, 12))
                << "dent " << e << " style " << pc.style << " fill " << pc.fill;
        }
}

// A few stars of the table lie past the picture width that the wheel fit
// allows (the front stars of cars 5 to 7), so "next to" allows a star's size.
TEST_P(CareCar, StarsTwinkleOnOrRightNextToTheBody)
{
    const Picture body(careBodyName(car()));
    ASSERT_TRUE(body.ok());
    for (const PoseCase& pc : kPoseCases) {
        const Pose pose = careBodyPose(car(), pc.style, pc.fill);
        const auto stars = careStars(car());
        for (size_t i = 0; i < stars.size(); ++i) {
            const Vec2 s = stars[i];
            bool near = false;
            for (double dy = -36; dy <= 36 && !near; dy += 4)
                for (double dx = -36; dx <= 36 && !near; dx += 4)
                    near = dx * dx + dy * dy <= 36 * 36 &&
                           body.alpha(toPicture(pose, body.width(), body.height(), s + Vec2{dx, dy})) >= 250;
            EXPECT_TRUE(near) << "star " << i << " style " << pc.style << " fill " << pc.fill;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, CareCar, ::testing::Range(1, 11));

TEST(CareDirt, OverlayDirtLandsOnEveryBodyInEveryPose)
{
    const Picture mask("MASK_CAR1_IPAD.png");
    ASSERT_TRUE(mask.ok());
    std::vector<Vec2> dirt;
    for (int y = 0; y < mask.height(); y += 3)
        for (int x = 0; x < mask.width(); x += 3)
            if (mask.alphaPx(x, y) > 24) dirt.push_back({x + 0.5, mask.height() - y - 0.5});
    ASSERT_GT(dirt.size(), 1000u) << "the overlay carries hardly any dirt";
    for (int car = 1; car <= kCarCount; ++car) {
        const Picture body(careBodyName(car));
        ASSERT_TRUE(body.ok());
        for (const PoseCase& pc : kPoseCases) {
            const Pose mp = careOverlayPose(car, pc.style, pc.fill),
                       bp = careBodyPose(car, pc.style, pc.fill);
            int off = 0;
            for (const Vec2& q : dirt) {
                const Vec2 s = toScreen(mp, mask.width(), mask.height(), q);
                if (body.alpha(toPicture(bp, body.width(), body.height(), s)) < 200) ++off;
            }
            EXPECT_EQ(off, 0) << "car " << car << " style " << pc.style << " fill " << pc.fill;
        }
    }
}

TEST(CareTyres, ShareOneSizeAndSagAsTheyLoseAir)
{
    const Picture full("AIRPUMP_TYRE1_IPAD.png"), half("AIRPUMP_TYRE2_IPAD.png"),
        flat("AIRPUMP_TYRE3_IPAD.png");
    ASSERT_TRUE(full.ok() && half.ok() && flat.ok());
    EXPECT_EQ(half.width(), full.width());
    EXPECT_EQ(flat.width(), full.width());
    EXPECT_EQ(half.height(), full.height());
    EXPECT_EQ(flat.height(), full.height());
    // Opaque rows: the top sinks, the bottom stays on the floor, the bottom spreads.
    auto rows = [](const Picture& p, int& top, int& bottom) {
        top = p.height(), bottom = -1;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (p.alphaPx(x, y) > 128) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    break;
                }
    };
    auto width = [](const Picture& p, int y) {
        int x0 = p.width(), x1 = -1;
        for (int x = 0; x < p.width(); ++x)
            if (p.alphaPx(x, y) > 128) x0 = std::min(x0, x), x1 = std::max(x1, x);
        return x1 - x0;
    };
    int ft, fb, ht, hb, lt, lb;
    rows(full, ft, fb);
    rows(half, ht, hb);
    rows(flat, lt, lb);
    EXPECT_LT(ft, ht);
    EXPECT_LT(ht, lt);
    EXPECT_NEAR(fb, lb, 2);
    EXPECT_NEAR(fb, hb, 2);
    EXPECT_NEAR(lt - ft, kCareTyreSag[kFillFlat], 2);
    EXPECT_GT(width(flat, lb - 20), width(full, fb - 20) + 10);
    // The full tyre is the 200-point wheel the care tables were fitted to.
    EXPECT_NEAR(fb - ft + 1, 2 * kCareTyreRadius, 3);
}

} // namespace
