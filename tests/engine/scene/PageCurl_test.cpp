/*
 * Checks the geometry of a curling page as plain numbers, with no renderer. Each test builds a
 * PageCurl over the same page, sets a progress from 0 to 1 where needed, and then reads the bent
 * vertices, the part still flat or the sorted triangles. Vertices are stored row by row from the
 * bottom, with one more per row than there are columns, and the index sums in the tests depend on
 * that layout.
 */
#include "engine/scene/PageCurl.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace
{

const Size kPage(1024, 768);

// Distance from the bottom-right corner, measured along the fold direction; the corner itself
// gives 0.
float along(const PageCurl& c, Vec2 p) { return (p - Vec2(kPage.width, 0)).dot(c.foldDirection()); }

TEST(PageCurl, AtTheStartThePageIsFlatAndWhole)
{
    PageCurl c(kPage, 16, 12);
    for (const auto& v : c.vertices()) {
        EXPECT_EQ(v.z, 0);
        EXPECT_FALSE(v.back);
        EXPECT_NEAR(v.pos.x, v.uv.x * kPage.width, 1e-2);
        // Texture v runs down from the top while positions run up, so v = 0 belongs to y = 768.
        EXPECT_NEAR(v.pos.y, (1 - v.uv.y) * kPage.height, 1e-2);
    }
    EXPECT_EQ(c.flatPolygon().size(), 4u);
}

TEST(PageCurl, TheBottomRightCornerLiftsFirst)
{
    PageCurl c(kPage, 16, 12);
    c.setProgress(0.1f);
    const auto& v = c.vertices();
    // 16 columns make 17 vertices per row: index 16 ends the bottom row, and 12 * 17 = 204 starts
    // the top one.
    const auto& bottomRight = v[16];          // (i = 16, j = 0)
    const auto& topLeft = v[size_t(12 * 17)]; // (i = 0, j = 12)
    EXPECT_TRUE(bottomRight.z > 0 || bottomRight.back);
    EXPECT_EQ(topLeft.z, 0);
    EXPECT_EQ(topLeft.pos, Vec2(0, kPage.height));
    // The lifted corner turned over towards the top left, inside the page.
    EXPECT_LT(bottomRight.pos.x, kPage.width);
    EXPECT_GT(bottomRight.pos.y, 0);
}

TEST(PageCurl, AtTheEndNothingCoversThePage)
{
    PageCurl c(kPage, 16, 12);
    c.setProgress(1);
    // The corner opposite the starting one sets the mark. Vertices at least this far along the
    // fold direction have left the page, give or take rounding.
    const float far = along(c, Vec2(0, kPage.height));
    for (const auto& v : c.vertices())
        EXPECT_GE(along(c, v.pos), far - 1e-2f);
    EXPECT_TRUE(c.flatPolygon().empty());
}

TEST(PageCurl, BendingKeepsThePaperItsSize)
{
    // The curl bends the page without stretching it: neighbouring vertices stay
    // (nearly: chords of small arcs) as far apart in 3D as on the flat page.
    PageCurl c(kPage, 64, 48);
    for (float p : {0.2f, 0.5f, 0.8f}) {
        c.setProgress(p);
        const auto& v = c.vertices();
        // Both sides come to 16 units, so the 3% tolerance is 0.48. It is needed because a
        // straight chord is shorter than the arc it spans.
        const float cellW = kPage.width / 64, cellH = kPage.height / 48;
        for (int j = 0; j <= 48; ++j) {
            for (int i = 0; i < 64; ++i) {
                const auto& a = v[size_t(j * 65 + i)];
                const auto& b = v[size_t(j * 65 + i + 1)];
                float dx = b.pos.x - a.pos.x, dy = b.pos.y - a.pos.y, dz = b.z - a.z;
                float d3 = std::sqrt(dx * dx + dy * dy + dz * dz);
                ASSERT_NEAR(d3, cellW, cellW * 0.03f) << "p " << p << " at " << i << "," << j;
            }
        }
        // Vertical spacing is sampled in column 10 alone, while the loop above covers every
        // horizontal neighbour.
        for (int j = 0; j < 48; ++j) {
            const auto& a = v[size_t(j * 65 + 10)];
            const auto& b = v[size_t((j + 1) * 65 + 10)];
            float dx = b.pos.x - a.pos.x, dy = b.pos.y - a.pos.y, dz = b.z - a.z;
            ASSERT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), cellH, cellH * 0.03f);
        }
    }
}

TEST(PageCurl, ShadesAndDrawingOrder)
{
    PageCurl c(kPage);
    c.setProgress(0.4f);
    bool anyBack = false, anyDark = false;
    for (const auto& v : c.vertices()) {
        EXPECT_GE(v.shade, 0);
        EXPECT_LE(v.shade, 1);
        EXPECT_GE(v.z, 0);
        // Paper rolled half way round a cylinder lies one diameter up, so twice the radius is the
        // ceiling.
        EXPECT_LE(v.z, 2 * c.radius() + 1e-3f);
        anyDark = anyDark || v.shade < 0.8f;
    }
    const auto& tris = c.triangles();
    // Checking neighbours is enough to prove the whole order: fronts first, then rising depth
    // within each side. Later triangles paint over earlier ones, so a wrong order would show.
    for (size_t i = 1; i < tris.size(); ++i) {
        ASSERT_FALSE(tris[i - 1].back && !tris[i].back) << "every front triangle before every back one";
        if (tris[i - 1].back == tris[i].back) {
            ASSERT_LE(tris[i - 1].depth, tris[i].depth);
        }
        anyBack = anyBack || tris[i].back;
    }
    // An unbent page would pass all the range checks above. These two flags prove that a curl was
    // really there.
    EXPECT_TRUE(anyBack);
    EXPECT_TRUE(anyDark);
}

} // namespace
