/*
 * Checks the geometry that lets a renderer draw less: recognising quads that put one texel on each
 * pixel, cutting away clear margins, splitting pictures by opaque and clear cells, and leaving out
 * tiles already covered. The helpers build quads with a known mapping and pictures with known
 * alpha, and the tests hand them to the functions of engine::fill. Where the answer is a set of
 * pieces, tiles or boxes, it is replayed and hits are counted, so that gaps and overlaps both
 * fail. The quad helpers share one vertex order: bottom-left, bottom-right, top-left, top-right.
 */
#include "engine/render/FillShortcuts.hpp"

#include "engine/render/Renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace engine;
using namespace engine::fill;

namespace
{

// Two triangles that share the edge between corners 1 and 2. pixelExact and CellSplitter::split
// are expected to refuse the same triangles listed in another order.
constexpr int kQuad[6] = {0, 1, 2, 2, 1, 3};

// Texels [u0, u1) x [vt, vb) of a picture, rows from the top.
struct Texels {
    // The bounds may be reversed: u0 above u1 gives a mirrored quad, vt above vb an upside-down
    // one.
    float u0, vt, u1, vb;
};

// An upright quad whose top-left corner is at `at` (output pixels, y down),
// `size` pixels large, showing `t` of a `picture`-sized picture.
std::array<QuadVertex, 4> upright(Vec2 at, Vec2 size, Texels t, Vec2 picture, Color4B c = {})
{
    const float x0 = at.x, x1 = at.x + size.x, yt = at.y, yb = at.y + size.y;
    // Texel bounds become fractions of the picture: texel 16 of 64 gives 0.25. The picture sizes
    // in these tests are powers of two, so such divisions are exact and results can be compared
    // with EXPECT_EQ.
    const float s0 = t.u0 / picture.x, s1 = t.u1 / picture.x, tt = t.vt / picture.y, tb = t.vb / picture.y;
    return {
        {{{x0, yb}, c, {s0, tb}}, {{x1, yb}, c, {s1, tb}}, {{x0, yt}, c, {s0, tt}}, {{x1, yt}, c, {s1, tt}}}};
}

// The picture's whole texels drawn at `scale`, turned `degrees` about `centre`.
std::array<QuadVertex, 4> turned(Vec2 centre, Vec2 picture, float scale, float degrees)
{
    // With y pointing down, a positive angle turns the quad clockwise on screen. A negative scale
    // negates both coordinates of each corner, which is a half turn and not a mirror image.
    const float rad = degrees * 3.14159265f / 180, cs = std::cos(rad), sn = std::sin(rad);
    // Same corner order as upright: +0.5 lies lower on screen, so the bottom-left corner comes
    // first. uvs follows that order, with v = 1 at the bottom.
    const Vec2 corners[4] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    std::array<QuadVertex, 4> q{};
    for (int k = 0; k < 4; ++k) {
        const float px = corners[k].x * picture.x * scale, py = corners[k].y * picture.y * scale;
        q[size_t(k)] = {{centre.x + px * cs - py * sn, centre.y + px * sn + py * cs}, {}, uvs[k]};
    }
    return q;
}

Picture pictureOf(int w, int h, Texture::PixelRect visible)
{
    // Sets the size and the visible rectangle and leaves the other fields at their defaults; Wall
    // fills in the cell fields afterwards.
    Picture p;
    p.width = w;
    p.height = h;
    p.visible = visible;
    return p;
}

TEST(FillShortcutsTest, PixelExactOnlyForWholeTexelsOneToOneOnWholePixels)
{
    const Vec2 pic{128, 64};
    // The same two triangles as kQuad with their corners in another order, so the area drawn is
    // identical and the refusal rests on the indices alone.
    const int otherOrder[6] = {0, 2, 1, 1, 2, 3};
    struct Case {
        const char* what;
        std::array<QuadVertex, 4> quad;
        const int* indices;
        bool exact;
    };
    // Offsets of 0.5 and 0.25 leave the pixel grid, 256 pixels for 128 texels changes the scale,
    // and texels 0.5 to 64.5 keep the scale but start in the middle of a texel.
    const Case cases[] = {
        {"the whole picture on whole pixels", upright({10, 20}, {128, 64}, {0, 0, 128, 64}, pic), kQuad,
         true},
        {"a part of it, whole texels", upright({0, 0}, {32, 16}, {64, 8, 96, 24}, pic), kQuad, true},
        {"half a pixel across", upright({10.5f, 20}, {128, 64}, {0, 0, 128, 64}, pic), kQuad, false},
        {"a quarter pixel down", upright({10, 20.25f}, {128, 64}, {0, 0, 128, 64}, pic), kQuad, false},
        {"scaled up", upright({10, 20}, {256, 128}, {0, 0, 128, 64}, pic), kQuad, false},
        {"mirrored", upright({10, 20}, {128, 64}, {128, 0, 0, 64}, pic), kQuad, false},
        {"upside down", upright({10, 20}, {128, 64}, {0, 64, 128, 0}, pic), kQuad, false},
        {"between texels", upright({10, 20}, {64, 32}, {0.5f, 0, 64.5f, 32}, pic), kQuad, false},
        {"other indices", upright({10, 20}, {128, 64}, {0, 0, 128, 64}, pic), otherOrder, false},
        {"turned", turned({200, 200}, pic, 1, 30), kQuad, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pixelExact(c.quad.data(), c.indices, pic.x, pic.y), c.exact);
    }
}

TEST(FillShortcutsTest, TrimmingCutsAQuadToTheVisibleRectangleAndOneTexelAround)
{
    const Vec2 pic{64, 64};
    struct Case {
        const char* what;
        Texture::PixelRect visible;
        std::array<QuadVertex, 4> quad;
        bool drawn;
        // When cut, the quad afterwards is upright(at, size, texels); else as it was.
        bool cut;
        // Read when cut is true; the uncut rows leave them empty and are compared with the quad
        // they started from.
        Vec2 at, size;
        Texels texels;
    };
    // PixelRect is x, y, width, height, so {16, 8, 32, 40} shows texels 16 to 48 across and 8 to
    // 48 down. One texel more on each side gives 15 to 49 and 7 to 49, which is 34 by 42, and the
    // corner moves from 100, 50 to 115, 57. The extra texel stops at the picture's edge: {0, 0,
    // 10, 64} is cut to 0 to 11 across and stays 0 to 64 down.
    const Case cases[] = {
        {"margins all round",
         {16, 8, 32, 40},
         upright({100, 50}, {64, 64}, {0, 0, 64, 64}, pic),
         true,
         true,
         {115, 57},
         {34, 42},
         {15, 7, 49, 49}},
        {"between pixels, the same steps",
         {16, 8, 32, 40},
         upright({100.5f, 50.25f}, {64, 64}, {0, 0, 64, 64}, pic),
         true,
         true,
         {115.5f, 57.25f},
         {34, 42},
         {15, 7, 49, 49}},
        {"visible up to the edge",
         {0, 0, 10, 64},
         upright({0, 0}, {64, 64}, {0, 0, 64, 64}, pic),
         true,
         true,
         {0, 0},
         {11, 64},
         {0, 0, 11, 64}},
        {"a part of the picture",
         {16, 8, 32, 40},
         upright({0, 0}, {16, 16}, {40, 40, 56, 56}, pic),
         true,
         true,
         {0, 0},
         {9, 9},
         {40, 40, 49, 49}},
        {"a part wholly in the margin",
         {16, 8, 32, 40},
         upright({0, 0}, {8, 8}, {56, 56, 64, 64}, pic),
         false,
         false,
         {},
         {},
         {}},
        {"a wholly clear picture",
         {0, 0, 0, 0},
         upright({0, 0}, {64, 64}, {0, 0, 64, 64}, pic),
         false,
         false,
         {},
         {},
         {}},
        {"no margins",
         {0, 0, 64, 64},
         upright({0, 0}, {64, 64}, {0, 0, 64, 64}, pic),
         true,
         false,
         {},
         {},
         {}},
        {"scaled",
         {16, 8, 32, 40},
         upright({0, 0}, {128, 128}, {0, 0, 64, 64}, pic),
         true,
         false,
         {},
         {},
         {}},
        {"turned", {16, 8, 32, 40}, turned({200, 200}, pic, 1, 30), true, false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // trimToVisible rewrites the vertices in place, so it gets a copy and the case keeps the
        // original to compare with.
        std::array<QuadVertex, 4> q = c.quad;
        EXPECT_EQ(trimToVisible(q.data(), kQuad, pictureOf(64, 64, c.visible)), c.drawn);
        // A false result means that nothing is to be drawn, so the vertices left behind are not
        // looked at.
        if (!c.drawn) continue;
        const std::array<QuadVertex, 4> want = c.cut ? upright(c.at, c.size, c.texels, pic) : c.quad;
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(q[k].position.x, want[k].position.x) << k;
            EXPECT_EQ(q[k].position.y, want[k].position.y) << k;
            EXPECT_EQ(q[k].texCoord.x, want[k].texCoord.x) << k;
            EXPECT_EQ(q[k].texCoord.y, want[k].texCoord.y) << k;
        }
    }
}

TEST(FillShortcutsTest, ATrimmedQuadOfManyColoursIsLeftAsItWas)
{
    std::array<QuadVertex, 4> q = upright({0, 0}, {64, 64}, {0, 0, 64, 64}, {64, 64});
    // With one corner red the colour varies over the quad, and moved corners would need colours
    // worked out anew. In one colour the visible 8 by 8 texels would leave a 10 by 10 quad; here
    // the result is still true, because the quad has to be drawn, but nothing is cut.
    q[3].color = {255, 0, 0, 255};
    const std::array<QuadVertex, 4> before = q;
    EXPECT_TRUE(trimToVisible(q.data(), kQuad, pictureOf(64, 64, {16, 16, 8, 8})));
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(q[k].position.x, before[k].position.x);
        EXPECT_EQ(q[k].texCoord.x, before[k].texCoord.x);
    }
}

TEST(FillShortcutsTest, APieceOfATexelForTexelQuadKeepsEachTexelOnItsPixel)
{
    const Vec2 pic{256, 128};
    TexelQuad q;
    // The quad starts between pixels, yet 200 by 100 pixels show 200 by 100 texels, so it
    // qualifies. pixelExact would refuse it, since that also asks for whole pixels.
    ASSERT_TRUE(
        texelForTexel(upright({10.5f, 20.25f}, {200, 100}, {40, 20, 240, 120}, pic).data(), pic.x, pic.y, q));
    EXPECT_EQ(q.u0, 40);
    EXPECT_EQ(q.u1, 240);
    EXPECT_EQ(q.vt, 20);
    EXPECT_EQ(q.vb, 120);
    QuadVertex piece[4];
    // The bounds go in as left, right, top, bottom. The piece starts 64 - 40 = 24 texels across
    // and 64 - 20 = 44 down, so its corner is at 34.5, 64.25 and keeps the quad's fractions of a
    // pixel.
    texelPiece(q, 64, 128, 64, 100, pic.x, pic.y, piece);
    const std::array<QuadVertex, 4> want =
        upright({10.5f + 24, 20.25f + 44}, {64, 36}, {64, 64, 128, 100}, pic);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(piece[k].position.x, want[k].position.x) << k;
        EXPECT_EQ(piece[k].position.y, want[k].position.y) << k;
        EXPECT_EQ(piece[k].texCoord.x, want[k].texCoord.x) << k;
        EXPECT_EQ(piece[k].texCoord.y, want[k].texCoord.y) << k;
    }
    // Two pixels for each texel, so the call refuses.
    EXPECT_FALSE(texelForTexel(upright({0, 0}, {400, 200}, {40, 20, 240, 120}, pic).data(), pic.x, pic.y, q));
}

TEST(FillShortcutsTest, AClipHoldsWhatCanShowOfALargeQuadThatIsMostlyMargin)
{
    const Vec2 pic{128, 128};
    const Texture::PixelRect margin{48, 48, 32, 32}; // the middle sixteenth
    struct Case {
        const char* what;
        Texture::PixelRect visible;
        std::array<QuadVertex, 4> quad;
        bool clipped;
    };
    // Scale 4 makes a quad of 512 pixels of which the middle 128 by 128 can show, which is worth a
    // clip. Scale 0.5 makes one of only 64 pixels. The quad centred at 5000 has its left edge at
    // 5000 - 256 = 4744, past the 1024 wide target.
    const Case cases[] = {
        {"scaled", margin, turned({512, 384}, pic, 4, 0), true},
        {"scaled and turned", margin, turned({512, 384}, pic, 5.3f, 30), true},
        {"half turned by a negative scale", margin, turned({512, 384}, pic, -4.1f, 0), true},
        {"small", margin, turned({512, 384}, pic, 0.5f, 0), false},
        {"mostly visible", {8, 8, 112, 112}, turned({512, 384}, pic, 4, 0), false},
        {"no margins", {0, 0, 128, 128}, turned({512, 384}, pic, 4, 0), false},
        {"beyond the target", margin, turned({5000, 384}, pic, 4, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelBox clip;
        ASSERT_EQ(visibleClip(c.quad.data(), pictureOf(128, 128, c.visible), {1024, 768}, clip), c.clipped);
        if (!c.clipped) continue;
        // Every corner of the visible rectangle (and the texel around it)
        // lies inside the clip; the clip is much smaller than the quad.
        const QuadVertex* v = c.quad.data();
        // e runs along the bottom edge, where u rises, and f up the left edge, where v falls. A
        // texel's position is then the first corner plus a share of each, whatever the angle.
        const Vec2 e = v[1].position - v[0].position, f = v[2].position - v[0].position;
        for (float tu : {float(c.visible.x - 1), float(c.visible.x + c.visible.width + 1)})
            for (float tv : {float(c.visible.y - 1), float(c.visible.y + c.visible.height + 1)}) {
                // t is measured from the bottom, so the row is flipped: tv = 47 of 128 gives 81 /
                // 128.
                const float s = tu / pic.x, t = (pic.y - tv) / pic.y;
                const Vec2 p = v[0].position + e * s + f * t;
                EXPECT_GE(p.x, float(clip.x));
                EXPECT_LE(p.x, float(clip.x + clip.width));
                EXPECT_GE(p.y, float(clip.y));
                EXPECT_LE(p.y, float(clip.y + clip.height));
            }
        // The cross product gives the quad's area at any angle. At scale 4 that is 512 * 512 =
        // 262144, and the clip must stay under half of it.
        const float area = std::fabs(e.x * f.y - e.y * f.x);
        EXPECT_LT(float(clip.width * clip.height), area / 2);
    }
}

TEST(FillShortcutsTest, AClipStaysInsideTheTarget)
{
    PixelBox clip;
    // The quad is centred on the target's corner and spans -512 to 512. The visible texels with
    // one around them, 47 to 81, land on -136 to 136, so the clip has to be cut at 0 and still
    // keep what is left.
    ASSERT_TRUE(visibleClip(turned({0, 0}, {128, 128}, 8, 0).data(), pictureOf(128, 128, {48, 48, 32, 32}),
                            {1024, 768}, clip));
    EXPECT_EQ(clip.x, 0);
    EXPECT_EQ(clip.y, 0);
    EXPECT_GT(clip.width, 0);
    EXPECT_GT(clip.height, 0);
}

// A 256 x 256 wall of 4 x 4 cells: `rows` spells each row of cells,
// '#' opaque, '.' clear, '~' mixed.
struct Wall {
    std::vector<Texture::CellAlpha> cells;
    Picture picture;
    explicit Wall(const char* rows)
    {
        // One character for each cell, row by row from the top; anything other than '#' and '.'
        // counts as mixed. The fields set below assume 16 of them.
        for (const char* c = rows; *c; ++c)
            cells.push_back(*c == '#'   ? Texture::CellAlpha::Opaque
                            : *c == '.' ? Texture::CellAlpha::Clear
                                        : Texture::CellAlpha::Mixed);
        picture = pictureOf(256, 256, {0, 0, 256, 256});
        // The picture points at this object's own vector, so the Wall must outlive its use, and a
        // copied Wall would still point at the first one's cells.
        picture.cells = &cells;
        picture.cellColumns = 4;
        picture.cellSize = 64;
    }
    // Cells lie row by row: texel 200, 70 is in column 3 of row 1, index 1 * 4 + 3 = 7. Both
    // coordinates must be within 0 to 255.
    Texture::CellAlpha at(int u, int v) const { return cells[size_t(v / 64 * 4 + u / 64)]; }
};

TEST(FillShortcutsTest, CellPiecesCoverEachShownCellOnceAndLeaveClearOnesOut)
{
    const Vec2 pic{256, 256};
    struct Case {
        const char* what;
        const char* cells;
        std::array<QuadVertex, 4> quad;
        // False stands for a quad that is added to the target, where no piece may be marked
        // opaque.
        bool blendsAlpha;
        size_t pieces; // runs of like cells and rows alike merged
    };
    const Color4B half{255, 255, 255, 128};
    // The door wall reads ####, #..#, #..#, ####: the top, a left and a right post each merged
    // over two rows, and the bottom make 4. Mixed corners break the outer rows into three runs
    // each, hence 3 + 2 + 3 = 8. The last case shows texels 30 to 200 by 50 to 200, which still
    // touch all 16 cells, so it gives 4 as well.
    const Case cases[] = {
        {"a wall around a door", "#####..##..#####", upright({10, 20}, {256, 256}, {0, 0, 256, 256}, pic),
         true, 4},
        {"the same between pixels", "#####..##..#####",
         upright({10.5f, 20.75f}, {256, 256}, {0, 0, 256, 256}, pic), true, 4},
        {"at half opacity", "#####..##..#####", upright({10, 20}, {256, 256}, {0, 0, 256, 256}, pic, half),
         true, 4},
        {"added, not blended", "#####..##..#####", upright({10, 20}, {256, 256}, {0, 0, 256, 256}, pic),
         false, 4},
        {"mixed edges", "~##~#..##..#~##~", upright({0, 0}, {256, 256}, {0, 0, 256, 256}, pic), true, 8},
        {"wholly opaque", "################", upright({0, 0}, {256, 256}, {0, 0, 256, 256}, pic), true, 1},
        {"wholly clear", "................", upright({0, 0}, {256, 256}, {0, 0, 256, 256}, pic), true, 0},
        {"a part cut across cells", "#####..##..#####", upright({0, 0}, {170, 150}, {30, 50, 200, 200}, pic),
         true, 4},
    };
    // One splitter serves all the cases, so a split must drop the pieces of the one before: the
    // wholly clear wall expects 0 right after the opaque one's 1.
    CellSplitter splitter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Wall wall(c.cells);
        ASSERT_TRUE(splitter.split(c.quad.data(), kQuad, wall.picture, c.blendsAlpha));
        // A piece may replace the target when the quad is blended by alpha and its own alpha is
        // 255. At 128, or when adding, even opaque cells must mix with what is already there.
        const bool canReplace = c.blendsAlpha && c.quad[0].color.a == 255;
        TexelQuad whole;
        ASSERT_TRUE(texelForTexel(c.quad.data(), pic.x, pic.y, whole));
        std::vector<int> covered(256 * 256, 0);
        bool seenBlended = false;
        for (const CellPiece& piece : splitter.pieces()) {
            // Each piece keeps the texels on the pixels they had.
            TexelQuad p;
            ASSERT_TRUE(texelForTexel(piece.quad, pic.x, pic.y, p));
            EXPECT_EQ(p.x, whole.x + float(p.u0 - whole.u0));
            EXPECT_EQ(p.y, whole.y + float(p.vt - whole.vt));
            EXPECT_TRUE(p.color == c.quad[0].color);
            // Opaque pieces come first, and only when they may replace.
            if (!piece.opaque) seenBlended = true;
            EXPECT_FALSE(piece.opaque && (seenBlended || !canReplace));
            int misjudged = 0;
            for (int v = p.vt; v < p.vb; ++v)
                for (int u = p.u0; u < p.u1; ++u) {
                    ++covered[size_t(v * 256 + u)];
                    // Wrong in both directions: a piece marked opaque over a cell that is not, and
                    // a blended piece over a cell that could have replaced. Summing first gives
                    // one failure for a piece instead of one for each texel.
                    misjudged += piece.opaque != (canReplace && wall.at(u, v) == Texture::CellAlpha::Opaque);
                }
            EXPECT_EQ(misjudged, 0) << "piece at texel " << p.u0 << "," << p.vt;
        }
        EXPECT_EQ(splitter.pieces().size(), c.pieces);
        int wrong = 0;
        for (int v = 0; v < 256; ++v)
            for (int u = 0; u < 256; ++u) {
                // A texel inside the quad whose cell is not clear must be covered once; clear
                // cells and texels outside the part shown must stay at 0.
                const bool shown = u >= whole.u0 && u < whole.u1 && v >= whole.vt && v < whole.vb &&
                                   wall.at(u, v) != Texture::CellAlpha::Clear;
                wrong += covered[size_t(v * 256 + u)] != (shown ? 1 : 0);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(FillShortcutsTest, OnlyLargeTexelForTexelQuadsOfPicturesWithCellsAreSplit)
{
    const Vec2 pic{256, 256};
    const Wall wall("#####..##..#####");
    // The same wall without its cell pointer, to show that size and placement alone do not
    // suffice.
    Picture noCells = wall.picture;
    noCells.cells = nullptr;
    const int otherOrder[6] = {0, 2, 1, 1, 2, 3};
    struct Case {
        const char* what;
        std::array<QuadVertex, 4> quad;
        const int* indices;
        const Picture* picture;
    };
    // 100 by 100 is 10000 texels, less than four cells of 64 by 64, which make 16384. The other
    // quads are large enough and are refused for another reason.
    const Case cases[] = {
        {"fewer than four cells' worth", upright({0, 0}, {100, 100}, {0, 0, 100, 100}, pic), kQuad,
         &wall.picture},
        {"scaled", upright({0, 0}, {512, 512}, {0, 0, 256, 256}, pic), kQuad, &wall.picture},
        {"turned", turned({300, 300}, pic, 1, 10), kQuad, &wall.picture},
        {"other indices", upright({0, 0}, {256, 256}, {0, 0, 256, 256}, pic), otherOrder, &wall.picture},
        {"no cells", upright({0, 0}, {256, 256}, {0, 0, 256, 256}, pic), kQuad, &noCells},
    };
    CellSplitter splitter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(splitter.split(c.quad.data(), c.indices, *c.picture, true));
        EXPECT_TRUE(splitter.pieces().empty());
    }
}

TEST(FillShortcutsTest, OutsideTheTargetOnlyWhatCannotShow)
{
    struct Case {
        const char* what;
        Vec2 from, to; // a box's corners, target units
        bool outside;
    };
    // y points up in these units: below is negative, above is past 768. A box touching the edge at
    // 1024 is not outside. The last box has all four corners off the target and still spans it, so
    // finding no corner inside proves nothing; the corners must lie beyond the same side.
    const Case cases[] = {
        {"inside", {10, 10}, {50, 50}, false},
        {"across the left edge", {-20, 10}, {5, 50}, false},
        {"touching the right edge", {1024, 10}, {1100, 50}, false},
        {"beside, left", {-60, 10}, {-1, 50}, true},
        {"beside, right", {1025, 10}, {1100, 50}, true},
        {"below", {10, -90}, {50, -0.5f}, true},
        {"above", {10, 769}, {50, 800}, true},
        {"around the whole target", {-10, -10}, {2000, 2000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vertex v[4] = {{c.from, {}, {0, 1}},
                             {{c.to.x, c.from.y}, {}, {1, 1}},
                             {{c.from.x, c.to.y}, {}, {0, 0}},
                             {c.to, {}, {1, 0}}};
        EXPECT_EQ(outsideTarget(v, 4, {1024, 768}), c.outside);
    }
    // No vertices means nothing to show, and the pointer may then be null.
    EXPECT_TRUE(outsideTarget(nullptr, 0, {1024, 768}));
}

TEST(FillShortcutsTest, ATileIsCoveredOnlyWhenEveryPixelCentreOfItIsInside)
{
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        std::vector<std::array<int, 2>> covered; // columns, rows
    };
    // Tile 1 holds the centres 16.5 to 31.5. A left edge at 15.9 takes them all in, while one at
    // 16.5 lies on the first centre, which does not count as inside. A right edge at 47.4 misses
    // the centre at 47.5 and so loses tile 2.
    const Case cases[] = {
        {"on the tile grid", 16, 0, 48, 16, {{1, 0}, {2, 0}}},
        {"a hair beyond it", 15.9f, -0.1f, 48.4f, 16.3f, {{1, 0}, {2, 0}}},
        {"a pixel centre on the edge", 16.5f, 0, 48, 16, {{2, 0}}},
        {"short of a centre", 16, 0, 47.4f, 16, {{1, 0}}},
        {"smaller than a tile", 3, 3, 14, 14, {}},
        {"beyond the target", -100, -100, 40, 20, {{0, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Coverage coverage;
        // 64 by 32 pixels make 4 columns and 2 rows of 16 pixel tiles; the box that reaches beyond
        // the target has to be limited to them.
        coverage.reset(64, 32);
        coverage.cover(c.x0, c.y0, c.x1, c.y1);
        int count = 0;
        for (int r = 0; r < coverage.rows(); ++r)
            for (int k = 0; k < coverage.columns(); ++k)
                count += coverage.covered(k, r) ? 1 : 0;
        // The count rules out extra tiles; the loop after it makes sure that the marked ones are
        // the right ones.
        EXPECT_EQ(count, int(c.covered.size()));
        for (const auto& tile : c.covered)
            EXPECT_TRUE(coverage.covered(tile[0], tile[1])) << tile[0] << "," << tile[1];
    }
}

TEST(FillShortcutsTest, ATriangleCoversTheTilesWhollyInsideIt)
{
    Coverage coverage;
    coverage.reset(128, 128);
    coverage.coverTriangle({0, 0}, {128, 0}, {0, 128}); // the upper-left half
    for (int r = 0; r < coverage.rows(); ++r)
        for (int k = 0; k < coverage.columns(); ++k) {
            // Inside when its far corner (the pixel centre furthest out) is.
            const float far = (k * 16 + 15.5f) + (r * 16 + 15.5f);
            // The sum is 16 * (k + r) + 31, which is 127 for k + r = 6 and 143 for 7, so tiles
            // with k + r up to 6 are covered. The slack of 0.1 falls between the two and changes
            // no outcome.
            EXPECT_EQ(coverage.covered(k, r), far < 128 - 0.1f) << k << "," << r;
        }
    Coverage other;
    other.reset(128, 128);
    other.coverTriangle({0, 0}, {0, 128}, {128, 0}); // wound the other way
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(other.covered(k, r), coverage.covered(k, r));
}

TEST(FillShortcutsTest, CoveragePiecesLeaveOutOnlyCoveredPixelsAndShareTheirEdges)
{
    const Vec2 pic{256, 256};
    struct Case {
        const char* what;
        Vec2 at; // the quad's top-left corner
        bool splits;
    };
    // The quad's texel edges have the same fraction of a pixel as its corner. At 20.5 they lie on
    // the pixel centres, where rounding could give a centre to either side; 0.5625 and 0.4375 are
    // a sixteenth away and still split.
    const Case cases[] = {
        {"on whole pixels", {20, 12}, true},
        {"a quarter pixel off", {20.25f, 12.75f}, true},
        {"just short of half a pixel either way", {19.5625f, 12.4375f}, true},
        {"texel edges between pixel centres", {20.5f, 12}, false},
    };
    Coverage coverage;
    coverage.reset(320, 288);
    coverage.cover(64, 48, 160, 112); // a block inside the quad
    // 200 is halfway through the tile row that starts at 192, so the covered rows begin at 208.
    coverage.cover(0, 200, 320, 288); // its bottom rows
    coverage.cover(240, 0, 320, 288); // its right-hand side
    CoverageSplitter splitter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto quad = upright(c.at, {240, 240}, {8, 8, 248, 248}, pic);
        TexelQuad whole;
        ASSERT_TRUE(texelForTexel(quad.data(), pic.x, pic.y, whole));
        ASSERT_EQ(splitter.split(whole, pic.x, pic.y, coverage), c.splits);
        if (!c.splits) continue;
        EXPECT_LT(splitter.pieces().size(), 12u);
        // Every pixel centre of the quad lies in one piece at most, sampling
        // the texel it did; one in none lies in a covered tile.
        std::vector<int> drawn(320 * 288, 0);
        for (const CellPiece& piece : splitter.pieces()) {
            TexelQuad p;
            ASSERT_TRUE(texelForTexel(piece.quad, pic.x, pic.y, p));
            EXPECT_EQ(p.x, whole.x + float(p.u0 - whole.u0));
            EXPECT_EQ(p.y, whole.y + float(p.vt - whole.vt));
            for (int y = 0; y < 288; ++y)
                for (int x = 0; x < 320; ++x) {
                    const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                    const float x1 = p.x + float(p.u1 - p.u0), y1 = p.y + float(p.vb - p.vt);
                    // Left and top edges count, right and bottom do not, so a centre on an edge
                    // shared by two pieces belongs to one of them.
                    if (cx >= p.x && cx < x1 && cy >= p.y && cy < y1) ++drawn[size_t(y * 320 + x)];
                }
        }
        // twice counts pixels drawn by more than one piece, lost those neither drawn nor covered,
        // and kept those drawn although their tile is covered. Some of the last are allowed,
        // because pieces are cut at whole texels, which need not fall on tile edges.
        int twice = 0, lost = 0, kept = 0;
        for (int y = 0; y < 288; ++y)
            for (int x = 0; x < 320; ++x) {
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                const bool inQuad = cx >= c.at.x && cx < c.at.x + 240 && cy >= c.at.y && cy < c.at.y + 240;
                const int n = drawn[size_t(y * 320 + x)];
                twice += n > 1;
                lost += inQuad && n == 0 && !coverage.covered(x / 16, y / 16);
                kept += inQuad && n == 1 && coverage.covered(x / 16, y / 16);
                EXPECT_FALSE(!inQuad && n > 0);
            }
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(lost, 0);
        EXPECT_LT(kept, 240 * 3); // at most a pixel's row or column along each cut
    }
}

TEST(FillShortcutsTest, ATurnedQuadIsNothingOnlyWhereItReadsClearTexelsAndReplacesOnlyWhereOpaque)
{
    const Vec2 pic{256, 256};
    const Wall wall("#####..##..#####");
    const auto quad = turned({200, 180}, pic, 0.9f, 23);
    Coverage grid;
    // 25 by 23 tiles, 575 in all. The turned quad is about 302 pixels across, from 49 to 351, so
    // it lies wholly within the grid with a margin on every side.
    grid.reset(400, 368);
    const Coverage::Tiles tiles{0, 0, grid.columns(), grid.rows()};
    std::vector<TileEffect> effects;
    ASSERT_TRUE(quadTileEffects(quad.data(), wall.picture, true, true, false, tiles, effects));
    ASSERT_EQ(int(effects.size()), tiles.count());
    // The inverse of the quad's mapping, to see what each pixel centre reads.
    const Vec2 o = quad[0].position, e = quad[1].position - o, f = quad[2].position - o;
    const float det = e.x * f.y - e.y * f.x;
    int nothing = 0, replaces = 0;
    for (int r = 0; r < grid.rows(); ++r)
        for (int k = 0; k < grid.columns(); ++k) {
            // Effects are stored row by row over the tiles asked for.
            const TileEffect effect = effects[size_t(r * grid.columns() + k)];
            nothing += effect == TileEffect::Nothing;
            replaces += effect == TileEffect::Replaces;
            for (int y = r * 16; y < r * 16 + 16; ++y)
                for (int x = k * 16; x < k * 16 + 16; ++x) {
                    const float dx = float(x) + 0.5f - o.x, dy = float(y) + 0.5f - o.y;
                    // Solves centre = o + e * s + f * t by Cramer's rule; det is the quad's signed
                    // area, which is not zero here.
                    const float s = (dx * f.y - dy * f.x) / det, t = (e.x * dy - e.y * dx) / det;
                    const bool inside = s >= 0 && s < 1 && t >= 0 && t < 1;
                    // t grows upwards while texel rows count down, hence 1 - t. The clamp keeps u
                    // and v within the wall for centres outside the quad too.
                    const int u = std::clamp(int(s * 256), 0, 255),
                              v = std::clamp(int((1 - t) * 256), 0, 255);
                    // Nothing and Replaces must hold for every pixel centre of the tile. Other
                    // answers are not checked, since claiming less than is true only costs
                    // drawing.
                    if (effect == TileEffect::Nothing) {
                        EXPECT_TRUE(!inside || wall.at(u, v) == Texture::CellAlpha::Clear) << x << "," << y;
                    } else if (effect == TileEffect::Replaces) {
                        EXPECT_TRUE(inside && wall.at(u, v) == Texture::CellAlpha::Opaque) << x << "," << y;
                    }
                }
        }
    // A function that made no claims would pass the loop above, so a minimum of each answer is
    // asked for.
    EXPECT_GT(nothing, 100); // the margin around it and the door's middle
    EXPECT_GT(replaces, 20);
    // Drawn without blending it replaces all of itself, clear texels too.
    ASSERT_TRUE(quadTileEffects(quad.data(), wall.picture, false, false, true, tiles, effects));
    EXPECT_GT(std::count(effects.begin(), effects.end(), TileEffect::Replaces), replaces);
    // Not a parallelogram: no answer.
    auto bent = quad;
    bent[3].position.x += 5;
    EXPECT_FALSE(quadTileEffects(bent.data(), wall.picture, true, true, false, tiles, effects));
}

TEST(FillShortcutsTest, TileBoxesHoldEachMarkedTileOnce)
{
    // First column and row, then the end column and row, which are left out. Index 0 of draw is
    // therefore tile 2, 1, whose corner is at pixel 32, 16.
    const Coverage::Tiles tiles{2, 1, 8, 6}; // 6 columns, 5 rows
    const char* rows = "##..##"
                       "##..##"
                       "######"
                       "......"
                       "..##..";
    std::vector<uint8_t> draw;
    for (const char* c = rows; *c; ++c)
        draw.push_back(*c == '#');
    TileBoxes boxes;
    ASSERT_TRUE(boxes.make(draw, tiles, 12));
    EXPECT_EQ(boxes.boxes().size(), 4u); // two columns of two rows, a full row, one run
    std::vector<int> held(draw.size(), 0);
    // Boxes are in pixels and lie on tile edges, so steps of 16 visit each tile once; x = 32 is
    // tile column 2, which is column 0 of draw.
    for (const PixelBox& b : boxes.boxes())
        for (int y = b.y; y < b.y + b.height; y += 16)
            for (int x = b.x; x < b.x + b.width; x += 16)
                ++held[size_t((y / 16 - tiles.r0) * 6 + (x / 16 - tiles.c0))];
    // Comparing with 0 or 1 checks both rules: marked tiles are held once, the others not at all.
    for (size_t i = 0; i < draw.size(); ++i)
        EXPECT_EQ(held[i], draw[i]) << i;
    // Four boxes are needed and 3 allowed, so the call fails and leaves none behind.
    EXPECT_FALSE(boxes.make(draw, tiles, 3));
    EXPECT_TRUE(boxes.boxes().empty());
    // In blocks of tiles instead: fewer boxes, every marked tile in one,
    // none outside the tiles, none twice. (The marked tiles reach every side.)
    ASSERT_TRUE(boxes.makeCheapest(draw, tiles, tiles, 3, 0));
    EXPECT_LE(boxes.boxes().size(), 3u);
    std::fill(held.begin(), held.end(), 0);
    for (const PixelBox& b : boxes.boxes())
        for (int y = b.y; y < b.y + b.height; y += 16)
            for (int x = b.x; x < b.x + b.width; x += 16) {
                // This has to stop the test on failure, since the index below would run outside
                // held.
                ASSERT_TRUE(x / 16 >= tiles.c0 && x / 16 < tiles.c1 && y / 16 >= tiles.r0 &&
                            y / 16 < tiles.r1);
                ++held[size_t((y / 16 - tiles.r0) * 6 + (x / 16 - tiles.c0))];
            }
    for (size_t i = 0; i < draw.size(); ++i) {
        // A coarser box may take in unmarked tiles, so for those once is allowed as well as not at
        // all.
        EXPECT_LE(held[i], 1) << i;
        if (draw[i]) {
            EXPECT_EQ(held[i], 1) << i;
        }
    }
    EXPECT_FALSE(boxes.makeCheapest(draw, tiles, tiles, 0, 0));
    // Boxes dear enough: the one around them all is cheaper.
    EXPECT_FALSE(boxes.makeCheapest(draw, tiles, tiles, 12, 16 * 16 * 30));
    // The last argument is a charge for each box. At 16 * 16 a box costs as much as one tile, so
    // 16 marked tiles in 4 boxes come to 20, less than the 30 tiles of the single box.
    ASSERT_TRUE(boxes.makeCheapest(draw, tiles, tiles, 12, 16 * 16));
    EXPECT_EQ(boxes.boxes().size(), 4u) << "in tiles: 4 boxes of 16 tiles against one of 30";
}

TEST(FillShortcutsTest, ATrianglesAreaIsClippedToTheBox)
{
    struct Case {
        const char* what;
        Vec2 a, b, c;
        float area;
    };
    // The second triangle has an area of 800. Cut at x = 0, what stays is a right triangle with
    // sides of 20, so 200. The last one's long side runs along x + y = 2000, far beyond the box,
    // so the whole box is filled.
    const Case cases[] = {
        {"inside", {10, 10}, {30, 10}, {10, 30}, 200},
        {"half out to the left", {-20, 0}, {20, 0}, {-20, 40}, 200},
        {"wholly out", {-50, -50}, {-10, -50}, {-50, -10}, 0},
        {"around the box", {-1000, -1000}, {3000, -1000}, {-1000, 3000}, 100 * 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(clippedTriangleArea(c.a, c.b, c.c, 0, 0, 100, 50), c.area, 0.01);
    }
}

} // namespace
