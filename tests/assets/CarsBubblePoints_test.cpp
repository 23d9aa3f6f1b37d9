// The care screen's foam bubble table (tables/BubblePoints.hpp): it is the one
// the studio computes from the current car art, and every point lies on its
// car's body in both tyre styles and at every inflation step.
#include "CarsTestSupport.hpp"

#include "tables/BubblePoints.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

using namespace carstest;
using tables::Bubble_Count;
using tables::Bubble_Points;

// Binary mode keeps line endings as they are on disk, so the comparison below is byte for byte. A
// file that can't be opened comes back as an empty string, not as an error.
std::string readAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BubblePoints, CommittedTableIsTheOneTheStudioComputes)
{
    // Three steps up from this source: tests/assets, tests, then the root that holds tables/.
    const auto root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    const std::string committed = readAll(root / "tables/BubblePoints.hpp");
    const std::string generated =
        readAll(std::filesystem::path(GARAGE_TEST_ASSETS) / "generated/BubblePoints.hpp");
    // Must come before the comparison: two unreadable files would both be empty and compare equal.
    ASSERT_FALSE(generated.empty()) << "the studio did not write generated/BubblePoints.hpp";
    EXPECT_EQ(committed, generated) << "car art changed: copy <asset dir>/generated/BubblePoints.hpp to "
                                       "tables/BubblePoints.hpp";
}

TEST(BubblePoints, EachCarHasItsCountAndCarOneStartsWithTheFixedPoints)
{
    // The bubble tables are indexed by car number, kBubbleArea from zero: car 1 is at [1] in the
    // former and [0] in the latter.
    for (int car = 1; car <= kCarCount; ++car)
        EXPECT_EQ(Bubble_Count[size_t(car)], kBubbleArea[size_t(car - 1)].count);
    for (size_t i = 0; i < kCar1FirstBubbles.size(); ++i) {
        EXPECT_FLOAT_EQ(Bubble_Points[1][i].x, float(kCar1FirstBubbles[i].x));
        EXPECT_FLOAT_EQ(Bubble_Points[1][i].y, float(kCar1FirstBubbles[i].y));
    }
}

class BubbleCar : public ::testing::TestWithParam<int>
{
};

TEST_P(BubbleCar, PointsLieOnTheBodyInEveryPoseAndSpreadOverIt)
{
    const int car = GetParam();
    const Picture body(careBodyName(car));
    ASSERT_TRUE(body.ok());
    const BubbleArea& area = kBubbleArea[size_t(car - 1)];
    const int n = Bubble_Count[size_t(car)];
    // The limits start inside out, so the first point sets all four; with no points the spread
    // checks below fail.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (int i = 0; i < n; ++i) {
        const Vec2 p{Bubble_Points[size_t(car)][size_t(i)].x, Bubble_Points[size_t(car)][size_t(i)].y};
        // Radius 6 is tested at the centre and eight points on the rim, against opaque pixels.
        for (const PoseCase& pc : kPoseCases)
            EXPECT_TRUE(discOnPicture(body, careBodyPose(car, pc.style, pc.fill), p, 6))
                << "bubble " << i << " style " << pc.style << " fill " << pc.fill;
        EXPECT_GE(p.x, area.xMin - 10);
        EXPECT_LE(p.x, area.xMax + 10);
        EXPECT_GE(p.y, area.yMin - 10);
        EXPECT_LE(p.y, area.yMax + 10);
        // Compares each pair once. A gap above 12, twice the disc radius, means two discs can't
        // overlap.
        for (int j = 0; j < i; ++j) {
            const Vec2 q{Bubble_Points[size_t(car)][size_t(j)].x, Bubble_Points[size_t(car)][size_t(j)].y};
            EXPECT_GT(length(p - q), 12.0) << "bubbles " << j << " and " << i << " pile up";
        }
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // The foam covers the car, not one corner of it.
    EXPECT_GT(x1 - x0, 0.75 * (area.xMax - area.xMin));
    EXPECT_GT(y1 - y0, 180.0);
}

// The end of Range is exclusive, so this runs cars 1 to 10.
INSTANTIATE_TEST_SUITE_P(Cars, BubbleCar, ::testing::Range(1, 11));

} // namespace
