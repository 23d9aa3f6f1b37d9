// The browser page's pictures as the page uses them: the app icons go to a
// launcher that may cut them to any mask, so they are opaque to the edges; the
// turn picture lies over the dark page, so its two phones must be solid shapes
// where they stand, with the page showing round them.
#include "AssetShelf.hpp"
#include "tools/assetgen/Compose.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

using namespace assetgen;

using assettest::load;
using assettest::shelf;

int alphaAt(cairo_surface_t* s, int x, int y)
{
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return int(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
}

// The share of pixels of the box (fractions of the picture) that are nearly opaque.
double solidShare(cairo_surface_t* s, double x0, double y0, double x1, double y1)
{
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int solid = 0, all = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
        for (int x = int(x0 * w); x < int(x1 * w); ++x, ++all)
            solid += alphaAt(s, x, y) >= 230;
    return all ? double(solid) / all : 0;
}

TEST(WebPictures, HaveTheirSizes)
{
    const struct {
        const char* name;
        int size;
    } cases[] = {{"web_icon_192.png", 192}, {"web_icon_512.png", 512}, {"turn_device.png", 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cairo_surface_t* s = load(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(cairo_image_surface_get_width(s), c.size);
        EXPECT_EQ(cairo_image_surface_get_height(s), c.size);
    }
}

TEST(WebPictures, AppIconsAreOpaqueToTheEdges)
{
    for (const char* name : {"web_icon_192.png", "web_icon_512.png"}) {
        SCOPED_TRACE(name);
        cairo_surface_t* s = load(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(solidShare(s, 0, 0, 1, 1), 1.0);
        const int n = cairo_image_surface_get_width(s) - 1;
        for (auto [x, y] : {std::pair{0, 0}, {n, 0}, {0, n}, {n, n}})
            EXPECT_EQ(alphaAt(s, x, y), 255) << x << "," << y;
    }
}

TEST(WebPictures, TurnPictureShowsBothPhonesOnAClearPage)
{
    cairo_surface_t* s = load("turn_device.png");
    ASSERT_NE(s, nullptr);
    // The upright phone stands on the left, tall; the lying one on the right, low.
    EXPECT_GT(solidShare(s, 0.10, 0.40, 0.30, 0.80), 0.95);
    EXPECT_GT(solidShare(s, 0.55, 0.62, 0.90, 0.80), 0.95);
    // Under the arrow's arch and in the corners the page shows.
    EXPECT_LT(solidShare(s, 0.46, 0.34, 0.62, 0.40), 0.01);
    EXPECT_LT(solidShare(s, 0.00, 0.00, 0.08, 0.08), 0.01);
    EXPECT_LT(solidShare(s, 0.92, 0.92, 1.00, 1.00), 0.01);
}

} // namespace
