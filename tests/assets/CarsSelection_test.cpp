// The car selection and start screen pictures: page p of the selection shows
// the car that choosing page p gives (1 and 3 swapped), and the pictures stay
// clear of the buttons a child presses next to them.
#include "CarsTestSupport.hpp"

#include "tables/FrontScreens.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

using namespace carstest;

int carOfPage(int page) { return page == 1 ? 3 : page == 3 ? 1 : page; }

// A coarse colour histogram of the opaque pixels (4 levels per channel).
std::array<double, 64> histogram(const Picture& p)
{
    std::array<double, 64> h{};
    double n = 0;
    for (int y = 0; y < p.height(); y += 2)
        for (int x = 0; x < p.width(); x += 2) {
            const uint32_t v = p.argb(x, y);
            const int a = int(v >> 24);
            if (a < 250) continue;
            const int r = ((v >> 16) & 255) >> 6, g = ((v >> 8) & 255) >> 6, b = (v & 255) >> 6;
            h[size_t(r * 16 + g * 4 + b)] += 1;
            n += 1;
        }
    for (double& v : h)
        v /= std::max(1.0, n);
    return h;
}

double overlap(const std::array<double, 64>& a, const std::array<double, 64>& b)
{
    double s = 0;
    for (size_t i = 0; i < 64; ++i)
        s += std::min(a[i], b[i]);
    return s;
}

TEST(SelectionCars, EachPageShowsTheCarItChooses)
{
    // The same car looks the same on every screen, so a page's picture is
    // closest in colour to the care picture of the car it chooses.
    std::array<std::array<double, 64>, kCarCount> care{};
    for (int car = 1; car <= kCarCount; ++car) {
        const Picture p(careBodyName(car));
        ASSERT_TRUE(p.ok());
        care[size_t(car - 1)] = histogram(p);
    }
    for (int page = 1; page <= kCarCount; ++page) {
        const Picture sel("LevelSelection_Car_" + std::to_string(page) + ".png");
        ASSERT_TRUE(sel.ok());
        const auto h = histogram(sel);
        int best = 0;
        for (int car = 1; car <= kCarCount; ++car)
            if (best == 0 || overlap(h, care[size_t(car - 1)]) > overlap(h, care[size_t(best - 1)]))
                best = car;
        EXPECT_EQ(best, carOfPage(page)) << "page " << page;
    }
}

struct Box {
    double x0, y0, x1, y1;
    bool intersects(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};
Box boxAt(const Picture& p, Vec2 c)
{
    return {c.x - p.width() / 2.0, c.y - p.height() / 2.0, c.x + p.width() / 2.0, c.y + p.height() / 2.0};
}

TEST(SelectionCars, MiddleCarStaysClearOfTheButtons)
{
    // A touch that ends on an arrow is also tested against the middle car's
    // box; overlapping boxes would choose the car instead of paging.
    const tables::Placed_Picture buttons[] = {tables::Selection_Next, tables::Selection_Previous,
                                              tables::Selection_Back, tables::Selection_Sound};
    for (int page = 1; page <= kCarCount; ++page) {
        const Picture car("LevelSelection_Car_" + std::to_string(page) + ".png");
        ASSERT_TRUE(car.ok());
        const Box c = boxAt(car, {tables::Selection_Car.x, tables::Selection_Car.y});
        for (const tables::Placed_Picture& b : buttons) {
            const Picture btn(b.picture);
            if (!btn.ok()) continue;
            EXPECT_FALSE(c.intersects(boxAt(btn, {b.at.x, b.at.y})))
                << "page " << page << " and " << b.picture;
        }
    }
}

TEST(StartScreenCar, FitsTheGarageOpening)
{
    const Picture car("MAINSCREEN_Car.png");
    ASSERT_TRUE(car.ok());
    EXPECT_TRUE(boxAt(car, {525, 247}).inside({220, 95, 834, 695}));
}

} // namespace
