// The accessories parts of each car, composed at their table points as the
// screen places them: one car, tyres in its openings, tintable parts light,
// and the same car seen by the race at half size over its body box.
#include "CarsTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace carstest;

// The parts of one car laid out in the accessories layer (x 0..2048, y 0..1024, y up).
class Strip
{
  public:
    static constexpr int kW = 2048, kH = 1024;
    explicit Strip(int car)
    {
        for (Part part : kParts) {
            auto pic = std::make_unique<Picture>(partPictureName(car, part));
            EXPECT_TRUE(pic->ok()) << pic->name();
            m_origin[size_t(part)] = partPoint(car, part) - Vec2{pic->width() / 2.0, pic->height() / 2.0};
            m_pics[size_t(part)] = std::move(pic);
        }
    }
    const Picture& pic(Part p) const { return *m_pics[size_t(p)]; }
    // Alpha of a part at a layer point.
    int alpha(Part p, Vec2 l) const { return pic(p).alpha(l - m_origin[size_t(p)]); }
    Vec2 origin(Part p) const { return m_origin[size_t(p)]; }
    int anyAlpha(Vec2 l) const
    {
        int a = 0;
        for (Part p : kParts)
            a = std::max(a, alpha(p, l));
        return a;
    }

  private:
    std::array<std::unique_ptr<Picture>, 6> m_pics;
    std::array<Vec2, 6> m_origin{};
};

class AccessoriesCar : public ::testing::TestWithParam<int>
{
  protected:
    int car() const { return GetParam(); }
};

TEST_P(AccessoriesCar, PartsComposeIntoOneCar)
{
    const Strip strip(car());
    // Every opaque pixel of every part is reachable from every other one
    // through opaque pixels of the composed car.
    std::vector<unsigned char> solid(size_t(Strip::kW) * Strip::kH, 0);
    size_t total = 0, start = 0;
    for (int y = 0; y < Strip::kH; ++y)
        for (int x = 900; x < Strip::kW; ++x)
            if (strip.anyAlpha({x + 0.5, y + 0.5}) > 16) {
                solid[size_t(y) * Strip::kW + x] = 1;
                start = size_t(y) * Strip::kW + x;
                ++total;
            }
    ASSERT_GT(total, 0u);
    size_t reached = 0;
    std::deque<size_t> todo{start};
    solid[start] = 2;
    while (!todo.empty()) {
        const size_t i = todo.front();
        todo.pop_front();
        ++reached;
        const int x = int(i % Strip::kW), y = int(i / Strip::kW);
        const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k)
            if (nx[k] >= 0 && ny[k] >= 0 && nx[k] < Strip::kW && ny[k] < Strip::kH) {
                unsigned char& s = solid[size_t(ny[k]) * Strip::kW + nx[k]];
                if (s == 1) s = 2, todo.push_back(size_t(ny[k]) * Strip::kW + nx[k]);
            }
    }
    EXPECT_EQ(reached, total) << "the parts fall apart into pieces";
    // The paint parts lie on the static body: their colour is laid over it.
    for (Part p : {Part::Front, Part::Centre, Part::Back}) {
        if (car() == 9 && p == Part::Back) continue; // its back part is the roof light bar
        size_t on = 0, all = 0;
        const Picture& pic = strip.pic(p);
        const Vec2 o = partPoint(car(), p) - Vec2{pic.width() / 2.0, pic.height() / 2.0};
        for (int y = 0; y < pic.height(); y += 2)
            for (int x = 0; x < pic.width(); x += 2)
                if (pic.alphaPx(x, y) > 128) {
                    ++all;
                    if (strip.alpha(Part::Static, o + Vec2{x + 0.5, pic.height() - y - 0.5}) > 128) ++on;
                }
        ASSERT_GT(all, 0u);
        EXPECT_GT(double(on) / all, 0.97) << partPictureName(car(), p);
    }
}

TEST_P(AccessoriesCar, TyresSitInTheOpenings)
{
    const Strip strip(car());
    for (Vec2 t : {accessoriesTyre(car(), Wheel::Back), accessoriesTyre(car(), Wheel::Front)}) {
        // The wheel well above the tyre, the hub free of body.
        EXPECT_GE(strip.alpha(Part::Static, t + Vec2{0, kMainTyreRadius + 4}), 250);
        for (Part p : kParts)
            EXPECT_EQ(strip.alpha(p, t), 0) << partPictureName(car(), p);
    }
}

TEST_P(AccessoriesCar, WheelsOfBothScreensSitInTheOpenings)
{
    // The race shows these parts too, with its larger wheels lower down. Each
    // wheel of either screen has the dark well just over its top, and no paint,
    // lamp or glass anywhere over it.
    const Strip strip(car());
    struct Circle {
        const char* screen;
        Vec2 centre;
        double radius;
    };
    for (Wheel w : {Wheel::Back, Wheel::Front})
        for (const Circle& c : {Circle{"accessories", accessoriesTyre(car(), w), kMainTyreRadius},
                                Circle{"race", raceWheel(car(), w), kRaceWheelRadius}}) {
            const std::string wheel = std::string(c.screen) + (w == Wheel::Back ? " back" : " front");
            const Vec2 above = c.centre + Vec2{0, c.radius + 5};
            EXPECT_GE(strip.alpha(Part::Static, above), 250) << wheel;
            EXPECT_LT(strip.pic(Part::Static).luminance(above - strip.origin(Part::Static)), 0.3) << wheel;
            int covered = 0;
            for (double dy = -c.radius; dy <= c.radius; dy += 2)
                for (double dx = -c.radius; dx <= c.radius; dx += 2)
                    if (dx * dx + dy * dy <= c.radius * c.radius)
                        for (Part p : {Part::Front, Part::Centre, Part::Back, Part::Light, Part::Window})
                            covered += strip.alpha(p, c.centre + Vec2{dx, dy}) > 64;
            EXPECT_EQ(covered, 0) << wheel << " wheel: samples of paint over it";
        }
}

TEST_P(AccessoriesCar, TintedPartsAreLightSoTheTintShows)
{
    for (Part p : {Part::Front, Part::Centre, Part::Back, Part::Light, Part::Window}) {
        if (car() == 9 && p == Part::Back) continue;
        const Picture pic(partPictureName(car(), p));
        ASSERT_TRUE(pic.ok());
        double sum = 0;
        size_t n = 0;
        for (int y = 0; y < pic.height(); y += 2)
            for (int x = 0; x < pic.width(); x += 2)
                if (pic.alphaPx(x, y) > 200) sum += pic.luminance({x + 0.5, pic.height() - y - 0.5}), ++n;
        ASSERT_GT(n, 0u) << pic.name();
        EXPECT_GT(sum / n, 0.6) << pic.name();
    }
}

TEST_P(AccessoriesCar, RaceSkinCoversTheBodyBox)
{
    // The race shows the parts at half size; its 280 x 80 body box is the
    // layer rectangle below. The car's body must fill it.
    const Strip strip(car());
    size_t on = 0, all = 0;
    for (double y = kRaceBodyCentre.y - kRaceBodyHalfExtent.y; y < kRaceBodyCentre.y + kRaceBodyHalfExtent.y;
         y += 4)
        for (double x = kRaceBodyCentre.x - kRaceBodyHalfExtent.x;
             x < kRaceBodyCentre.x + kRaceBodyHalfExtent.x; x += 4) {
            ++all;
            if (strip.anyAlpha({x, y}) > 128) ++on;
        }
    EXPECT_GT(double(on) / all, 0.6);
}

INSTANTIATE_TEST_SUITE_P(Cars, AccessoriesCar, ::testing::Range(1, 11));

TEST(AccessoriesCarNine, BackPartIsTheLightBarInItsOwnColours)
{
    const Picture bar(partPictureName(9, Part::Back));
    ASSERT_TRUE(bar.ok());
    bool red = false, blue = false;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x) {
            const uint32_t v = bar.argb(x, y);
            if ((v >> 24) < 250) continue;
            const int r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
            red = red || (r > 180 && g < 110 && b < 110);
            blue = blue || (b > 170 && r < 110);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
    // It sits high in the middle of the car: on the roof.
    EXPECT_GT(partPoint(9, Part::Back).y, partPoint(9, Part::Static).y);
}

TEST(AccessoriesTyres, AllShareOneSizeAndFillItAsTheRaceWheel)
{
    std::vector<std::string> names = {"MAIN_TYRE_IPAD_DEFAULT.png"};
    for (int d = 1; d <= kTyreDesigns; ++d)
        names.push_back("MAIN_TYRE" + std::to_string(d) + "_IPAD.png");
    for (const std::string& n : names) {
        const Picture t(n);
        ASSERT_TRUE(t.ok()) << n;
        EXPECT_EQ(t.width(), kMainTyreSize) << n;
        EXPECT_EQ(t.height(), kMainTyreSize) << n;
        const Vec2 c{kMainTyreSize / 2.0, kMainTyreSize / 2.0};
        EXPECT_EQ(t.alpha(c), 255) << n;
        // Round, and as wide as the picture: at 0.6 it is the 120-point race wheel.
        for (int k = 0; k < 8; ++k) {
            const Vec2 dir{std::cos(k * M_PI / 4), std::sin(k * M_PI / 4)};
            EXPECT_GE(t.alpha(c + dir * 95), 250) << n << " direction " << k;
            EXPECT_LT(t.alpha(c + dir * 101), 40) << n << " direction " << k;
        }
    }
}

} // namespace
