/*
 * Finds cheaper ways to draw a quad with the same pixels, and keeps track in 16-pixel tiles of
 * what a frame need not draw. Picture::of gathers what the shortcuts read of a texture.
 * texelForTexel reduces a qualifying quad to whole texels, CellSplitter and CoverageSplitter cut
 * that into rectangles, and texelPiece turns these back into vertices. Coverage holds one bit per
 * tile and must be reset to the target's size before tiles are covered or asked about; its Tiles
 * ranges are what quadTileEffects and TileBoxes walk, row by row. Both splitters and TileBoxes
 * keep results in members that the next call overwrites.
 */
#include "engine/render/FillShortcuts.hpp"

#include "engine/render/Renderer.hpp"

#include <algorithm>
#include <cmath>

namespace engine::fill
{

namespace
{

// Exact, without tolerance: 12.0 passes and 12.001 does not. A quad that is a hair off merely
// misses the shortcut.
bool whole(float v) { return v == std::floor(v); }

// Upright: the left edge vertical, the bottom and top edges horizontal.
bool upright(const QuadVertex* v)
{
    // Says nothing of direction or size: a mirrored or empty quad passes too, and oneToOne is what
    // rejects those.
    return v[2].position.x == v[0].position.x && v[3].position.x == v[1].position.x &&
           v[1].position.y == v[0].position.y && v[3].position.y == v[2].position.y;
}

// The texture coordinates span an axis-aligned rectangle the way the
// positions do.
bool uprightTexture(const QuadVertex* v)
{
    // Fails for a picture turned by a quarter, where x changes along the left edge. Once it holds,
    // corners 0, 1 and 2 fix the whole rectangle, which texelSpan relies on.
    return v[2].texCoord.x == v[0].texCoord.x && v[3].texCoord.x == v[1].texCoord.x &&
           v[1].texCoord.y == v[0].texCoord.y && v[3].texCoord.y == v[2].texCoord.y;
}

bool oneColour(const QuadVertex* v)
{
    // Cut pieces carry the one colour on their new corners; with differing corners each cut would
    // need an interpolated colour.
    for (int i = 1; i < 4; ++i)
        if (!(v[i].color == v[0].color)) return false;
    return true;
}

// The quad's texel rectangle: u0, u1 across, vb (bottom) and vt (top) down.
struct TexelSpan {
    float u0, u1, vb, vt;
};
TexelSpan texelSpan(const QuadVertex* v, float w, float h)
{
    // For a picture 256 texels wide, x coordinates 0.25 and 0.75 give u0 = 64 and u1 = 192. Corner
    // 3 is not read, so the result describes the quad only if uprightTexture holds.
    return {v[0].texCoord.x * w, v[1].texCoord.x * w, v[0].texCoord.y * h, v[2].texCoord.y * h};
}

// A parallelogram: the fourth corner where the other three put it. `e` runs
// along the bottom edge, `f` up the left one.
bool parallelogram(const QuadVertex* v, Vec2& e, Vec2& f)
{
    e = {v[1].position.x - v[0].position.x, v[1].position.y - v[0].position.y};
    f = {v[2].position.x - v[0].position.x, v[2].position.y - v[0].position.y};
    // The hundredth of a pixel absorbs rounding in transformed corners. `e` and `f` are set even
    // when the answer is false.
    return std::fabs(v[0].position.x + e.x + f.x - v[3].position.x) <= 0.01f &&
           std::fabs(v[0].position.y + e.y + f.y - v[3].position.y) <= 0.01f;
}

// A coordinate made as k / w has to multiply back to exactly k; where float rounding prevents
// that, the quad is drawn the ordinary way.
bool wholeTexels(const TexelSpan& t) { return whole(t.u0) && whole(t.u1) && whole(t.vb) && whole(t.vt); }

// One texel per pixel, in the same direction (no flip, no scale).
bool oneToOne(const QuadVertex* v, const TexelSpan& t)
{
    const float x0 = v[0].position.x, x1 = v[1].position.x, yb = v[0].position.y, yt = v[2].position.y;
    // The position may be fractional: x from 10.5 to 74.5 showing texels 0 to 64 passes. The >
    // tests drop empty quads and those with swapped corners, whose differences are equal but
    // negative.
    return t.u1 - t.u0 == x1 - x0 && x1 > x0 && t.vb - t.vt == yb - yt && yb > yt;
}

} // namespace

Picture Picture::of(const Texture& texture)
{
    // Keeps a pointer to the texture's cell list, not a copy, so the list must outlive the
    // Picture.
    return {texture.pixelsWide(), texture.pixelsHigh(),  texture.visibleRect(),
            &texture.cellAlpha(), texture.cellColumns(), Texture::kCellSize};
}

bool isUpright(const QuadVertex* quad) { return upright(quad); }

bool isPlainQuad(const int* indices)
{
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    // Reads six indices, so the caller must have that many. The same two triangles listed in
    // another order are turned down, since the shortcuts count on this layout.
    return std::equal(indices, indices + 6, kQuad);
}

bool outsideTarget(const Vertex* vertices, int vertexCount, Size target)
{
    // No vertices means nothing to show, and the next line needs at least one.
    if (vertexCount == 0) return true;
    float minX = vertices[0].pos.x, maxX = minX, minY = vertices[0].pos.y, maxY = minY;
    for (int i = 1; i < vertexCount; ++i) {
        minX = std::min(minX, vertices[i].pos.x);
        maxX = std::max(maxX, vertices[i].pos.x);
        minY = std::min(minY, vertices[i].pos.y);
        maxY = std::max(maxY, vertices[i].pos.y);
    }
    // Tests the bounding box only, so a slanted shape passing just by a corner is still drawn. The
    // comparisons are strict: with a width of 800, a shape starting at exactly 800 is kept.
    return maxX < 0 || maxY < 0 || minX > target.width || minY > target.height;
}

bool pixelExact(const QuadVertex* v, const int* indices, float w, float h)
{
    if (!isPlainQuad(indices) || !upright(v)) return false;
    const float x0 = v[0].position.x, x1 = v[1].position.x, yb = v[0].position.y, yt = v[2].position.y;
    // Whole positions put pixel centres on texel centres: at x0 = 10 with u0 = 0, centre 10.5
    // samples 0.5, the middle of texel 0. At x0 = 10.25 it would sample 0.25, where linear
    // filtering mixes two texels.
    if (!whole(x0) || !whole(x1) || !whole(yb) || !whole(yt)) return false;
    const TexelSpan t = texelSpan(v, w, h);
    if (!uprightTexture(v) || !wholeTexels(t)) return false;
    return oneToOne(v, t);
}

// Linear filtering at a pixel cut off reads only clear texels, which leave
// the target as it was, and the pixels kept sample the same texels with the
// same weights.
bool trimToVisible(QuadVertex* v, const int* indices, const Picture& picture)
{
    const Texture::PixelRect visible = picture.visible;
    const float w = float(picture.width), h = float(picture.height);
    // True means the quad still has to be drawn, not that it was trimmed; quads that do not
    // qualify leave here untouched as well.
    if (visible.width == picture.width && visible.height == picture.height) return true;
    if (!isPlainQuad(indices) || !upright(v) || !uprightTexture(v) || !oneColour(v)) return true;
    const TexelSpan t = texelSpan(v, w, h);
    if (!wholeTexels(t) || !oneToOne(v, t)) return true;
    if (visible.width == 0 || visible.height == 0) return false;
    // The extra texel is kept because filtering also reads neighbours, so a pixel just outside the
    // visible rectangle can still pick up some of its colour. With visible.x = 10, a width of 20
    // and a quad showing texels 0 to 64, left is 9 and right is 31.
    const float left = std::max(t.u0, float(visible.x - 1)),
                right = std::min(t.u1, float(visible.x + visible.width + 1));
    const float top = std::max(t.vt, float(visible.y - 1)),
                bottom = std::min(t.vb, float(visible.y + visible.height + 1));
    if (left >= right || top >= bottom) return false;
    const float x0 = v[0].position.x, yt = v[2].position.y;
    // Each corner moves by as many pixels as texels are cut, which keeps the scale at one to one.
    // With x0 = 100, u0 = 0 and a cut to 9..31, the quad now runs from 109 to 131.
    const float nx0 = x0 + (left - t.u0), nx1 = x0 + (right - t.u0);
    const float nyt = yt + (top - t.vt), nyb = yt + (bottom - t.vt);
    v[0].position = {nx0, nyb};
    v[1].position = {nx1, nyb};
    v[2].position = {nx0, nyt};
    v[3].position = {nx1, nyt};
    v[0].texCoord = {left / w, bottom / h};
    v[1].texCoord = {right / w, bottom / h};
    v[2].texCoord = {left / w, top / h};
    v[3].texCoord = {right / w, top / h};
    return true;
}

bool texelForTexel(const QuadVertex* v, float w, float h, TexelQuad& q)
{
    if (!upright(v) || !uprightTexture(v) || !oneColour(v)) return false;
    const TexelSpan t = texelSpan(v, w, h);
    if (!wholeTexels(t) || !oneToOne(v, t)) return false;
    // The casts lose nothing, as wholeTexels has passed, while x and y keep their fraction. `q` is
    // written only on success, and the indices are left for the caller to check.
    q = {int(t.u0), int(t.u1), int(t.vt), int(t.vb), v[0].position.x, v[2].position.y, v[0].color};
    return true;
}

void texelPiece(const TexelQuad& q, int u0, int u1, int vt, int vb, float w, float h, QuadVertex out[4])
{
    // Each edge is computed from the quad's own corner, not from a neighbouring piece, so two
    // pieces sharing a cut get the identical float and leave no gap or overlap. With q.x = 10.5
    // and q.u0 = 32, texels 64 to 96 land on 42.5 to 74.5.
    const float x0 = q.x + float(u0 - q.u0), x1 = q.x + float(u1 - q.u0);
    const float yt = q.y + float(vt - q.vt), yb = q.y + float(vb - q.vt);
    const float s0 = float(u0) / w, s1 = float(u1) / w, tt = float(vt) / h, tb = float(vb) / h;
    out[0] = {{x0, yb}, q.color, {s0, tb}};
    out[1] = {{x1, yb}, q.color, {s1, tb}};
    out[2] = {{x0, yt}, q.color, {s0, tt}};
    out[3] = {{x1, yt}, q.color, {s1, tt}};
}

// Outside the box around the visible rectangle (one texel and one pixel
// more all round) linear filtering reads only clear texels. Worth a draw
// call of its own only for large quads that are mostly margin.
bool visibleClip(const QuadVertex* v, const Picture& picture, Size target, PixelBox& clip)
{
    const Texture::PixelRect visible = picture.visible;
    const float w = float(picture.width), h = float(picture.height);
    if (visible.width == picture.width && visible.height == picture.height) return false;
    // The quad as a parallelogram spanned by its texture rectangle.
    const TexelSpan t = texelSpan(v, w, h);
    const float u0 = t.u0, u1 = t.u1, vb = t.vb, vt = t.vt;
    Vec2 e, f;
    // An empty texture rectangle would divide by zero further down. Mirrored ones are allowed
    // here, and colours do not matter, since the vertices are left alone.
    if (!uprightTexture(v) || u0 == u1 || vb == vt || !parallelogram(v, e, f)) return false;
    const float ex = e.x, ey = e.y, fx = f.x, fy = f.y;
    const float area = std::fabs(ex * fy - ey * fx);
    if (area < 16384) return false;
    // The min and max put the sides in order for mirrored quads, where u0 is greater than u1.
    const float left = std::max(std::min(u0, u1), float(visible.x - 1));
    const float right = std::min(std::max(u0, u1), float(visible.x + visible.width + 1));
    const float top = std::max(std::min(vb, vt), float(visible.y - 1));
    const float bottom = std::min(std::max(vb, vt), float(visible.y + visible.height + 1));
    if (left >= right || top >= bottom) return false; // trimToVisible drops wholly clear quads
    // The mapping is affine, so the share of the texture rectangle kept is also the share of the
    // area on screen. A 32 x 32 visible part in the middle of 128 x 128 texels keeps 34 * 34 /
    // 16384, about 0.07, and is clipped.
    const float kept = (right - left) * (bottom - top) / std::fabs((u1 - u0) * (vb - vt));
    if (kept > 0.5f) return false;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (float tu : {left, right})
        for (float tv : {top, bottom}) {
            // Position of a texel as fractions along `e` and `f`. r counts from vb because `f`
            // runs from bottom to top; a mirrored picture needs no case of its own, as the sign
            // cancels in the division.
            const float s = (tu - u0) / (u1 - u0), r = (tv - vb) / (vt - vb);
            const float x = v[0].position.x + s * ex + r * fx, y = v[0].position.y + s * ey + r * fy;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    // Rounded outwards with a pixel to spare, then held to the target: minX = 40.3 gives 39 and
    // maxX = 80.2 gives 82.
    const int x0 = std::max(0, int(std::floor(minX)) - 1), y0 = std::max(0, int(std::floor(minY)) - 1);
    const int x1 = std::min(int(target.width), int(std::ceil(maxX)) + 1);
    const int y1 = std::min(int(target.height), int(std::ceil(maxY)) + 1);
    if (x1 <= x0 || y1 <= y0) return false;
    clip = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool CellSplitter::split(const QuadVertex* quad, const int* indices, const Picture& picture, bool blendsAlpha)
{
    // Cleared before the tests, so a false return leaves no pieces of the previous quad behind.
    m_pieces.clear();
    if (!picture.cells || picture.cells->empty() || !isPlainQuad(indices)) return false;
    const float w = float(picture.width), h = float(picture.height);
    TexelQuad q;
    if (!texelForTexel(quad, w, h, q)) return false;
    // A small picture is not worth its pieces' draw calls.
    constexpr int kLeastTexels = 128 * 128;
    // Counts the texels this quad shows, not the whole picture: 128 x 128 qualifies, 256 x 63 does
    // not.
    if ((q.u1 - q.u0) * (q.vb - q.vt) < kLeastTexels) return false;
    const int n = picture.cellSize;
    const std::vector<Texture::CellAlpha>& cells = *picture.cells;
    const int columns = picture.cellColumns;
    // Below full vertex alpha even an opaque texel lets the target show through, so its cell has
    // to be blended like the rest.
    const bool canReplace = blendsAlpha && q.color.a == 255;
    // Opaque cells first, then the others: pieces never overlap, so the
    // order does not matter, and each kind is one batch.
    for (int pass = 0; pass < 2; ++pass) {
        const bool opaquePass = pass == 0;
        // Without replacing, opaque cells are not told apart: the second pass takes every cell
        // that is not clear, and they join in common runs.
        if (opaquePass && !canReplace) continue;
        // A CPU rasteriser sorts each triangle into its tiles alone: runs of
        // like cells along a row go as one piece, and a row whose runs match
        // the row above extends that row's pieces.
        std::vector<Run>& runs = m_runs;
        std::vector<Run>& above = m_above;
        above.clear();
        int bandTop = q.vt;
        auto runsOf = [&](int cy, std::vector<Run>& out) {
            out.clear();
            // Starts at the cell holding the left edge. With cells of 64 texels, a quad showing
            // 100 to 300 visits cells 1 to 4; the outer two stick out and are cut back to the quad
            // in emit.
            for (int cx = q.u0 / n; cx * n < q.u1; ++cx) {
                const Texture::CellAlpha a = cells[size_t(cy) * size_t(columns) + size_t(cx)];
                if (a == Texture::CellAlpha::Clear) continue;
                const bool opaque = canReplace && a == Texture::CellAlpha::Opaque;
                if (opaque != opaquePass) continue;
                // `to` is one past the run's last cell, so it equals cx only if the cell just
                // before was taken. A skipped cell, clear or of the other pass, thus ends the run.
                if (!out.empty() && out.back().to == cx && out.back().opaque == opaque)
                    out.back().to = cx + 1;
                else
                    out.push_back({cx, cx + 1, opaque});
            }
        };
        auto emit = [&](const std::vector<Run>& band, int top, int bottom) {
            for (const Run& r : band) {
                // The reference holds only until the next emplace_back, which may move the list.
                CellPiece& piece = m_pieces.emplace_back();
                texelPiece(q, std::max(q.u0, r.from * n), std::min(q.u1, r.to * n), top, bottom, w, h,
                           piece.quad);
                piece.opaque = r.opaque;
            }
        };
        for (int cy = q.vt / n; cy * n < q.vb; ++cy) {
            runsOf(cy, runs);
            const int rowTop = std::max(q.vt, cy * n);
            // `above` holds the runs of the open band, which began at bandTop. Rows 0 and 1 with
            // run 0..4, then rows 2 and 3 with run 1..3, give two pieces of two rows each. A row
            // without runs closes the band, and emitting an empty band adds nothing.
            const bool same =
                runs.size() == above.size() &&
                std::equal(runs.begin(), runs.end(), above.begin(), [](const Run& x, const Run& y) {
                    return x.from == y.from && x.to == y.to && x.opaque == y.opaque;
                });
            if (!same) {
                emit(above, bandTop, rowTop);
                // The old band ends up in `runs`, which runsOf clears before filling, so the lists
                // trade storage instead of copying.
                std::swap(above, runs);
                bandTop = rowTop;
            }
        }
        // The last band has no differing row below to close it.
        emit(above, bandTop, q.vb);
    }
    return true;
}

float clippedTriangleArea(Vec2 a, Vec2 b, Vec2 c, float x0, float y0, float x1, float y1)
{
    // Sutherland-Hodgman against the box's four sides: at most seven corners.
    Vec2 poly[8] = {a, b, c}, next[8];
    int n = 3;
    // Walks the outline once per side, keeping corners inside and adding a point where an edge
    // crosses. The order of corners is preserved, which the area sum below depends on.
    auto clipSide = [&](auto inside, auto cut) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const Vec2 p = poly[i], q = poly[(i + 1) % n];
            const bool pin = inside(p), qin = inside(q);
            if (pin) next[m++] = p;
            // Cut only when the ends lie on different sides, so the divisor in atX or atY cannot
            // be zero.
            if (pin != qin) next[m++] = cut(p, q);
        }
        n = m;
        std::copy(next, next + m, poly);
    };
    auto atX = [](float x) {
        return [x](Vec2 p, Vec2 q) { return Vec2(x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)); };
    };
    auto atY = [](float y) {
        return [y](Vec2 p, Vec2 q) { return Vec2(p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y); };
    };
    clipSide([x0](Vec2 p) { return p.x >= x0; }, atX(x0));
    if (n) clipSide([x1](Vec2 p) { return p.x <= x1; }, atX(x1));
    if (n) clipSide([y0](Vec2 p) { return p.y >= y0; }, atY(y0));
    if (n) clipSide([y1](Vec2 p) { return p.y <= y1; }, atY(y1));
    float twice = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = poly[i], q = poly[(i + 1) % n];
        // The cross products add up to twice the area, with a sign set by the winding, hence the
        // fabs. Corners (0,0), (10,0), (0,10) in the box 0..5 by 0..5 leave a square of area 25.
        twice += p.x * q.y - q.x * p.y;
    }
    return std::fabs(twice) * 0.5f;
}

void Coverage::reset(int width, int height)
{
    // Rounded up so that a partial tile at the edge counts: 100 pixels make 7 columns, the last
    // reaching to 112, beyond the target.
    m_columns = std::max(0, (width + kTile - 1) / kTile);
    m_rows = std::max(0, (height + kTile - 1) / kTile);
    // Every row starts on a fresh word, so 100 columns take two words and a tile's bit is found
    // without regard to other rows.
    m_words = (m_columns + 63) / 64;
    m_bits.assign(size_t(m_words) * size_t(m_rows), 0);
}

void Coverage::cover(float x0, float y0, float x1, float y1)
{
    // Tile c's pixel centres run from c*T + 0.5 to c*T + T - 0.5; strictly
    // inside, so no tile rests on how a rasteriser breaks a tie on an edge.
    const float t = float(kTile);
    // The first tile whose first centre lies right of x0: 16 gives tile 1, but 16.5 gives tile 2,
    // because tile 1's first centre would sit on the edge. The end works likewise: x1 = 48 still
    // takes tile 2, x1 = 47.5 does not.
    const int c0 = std::max(0, int(std::floor((x0 - 0.5f) / t)) + 1);
    const int c1 = std::min(m_columns, int(std::ceil((x1 + 0.5f - t) / t)));
    const int r0 = std::max(0, int(std::floor((y0 - 0.5f) / t)) + 1);
    const int r1 = std::min(m_rows, int(std::ceil((y1 + 0.5f - t) / t)));
    if (c0 >= c1 || r0 >= r1) return;
    for (int w = c0 >> 6; w <= (c1 - 1) >> 6; ++w) {
        const int from = std::max(c0, w * 64) - w * 64, to = std::min(c1, w * 64 + 64) - w * 64;
        // Bits from..to-1 of word w; columns 60 to 69 set bits 60 to 63 of word 0 and bits 0 to 5
        // of word 1. A full word is a case of its own because shifting a 64-bit value by 64 is
        // undefined.
        const uint64_t mask =
            (to == 64 ? ~uint64_t(0) : ((uint64_t(1) << to) - 1)) & ~((uint64_t(1) << from) - 1);
        for (int r = r0; r < r1; ++r)
            m_bits[size_t(r) * size_t(m_words) + size_t(w)] |= mask;
    }
}

Coverage::Tiles Coverage::touched(float x0, float y0, float x1, float y1) const
{
    // One pixel more on each side than the centres inside: ties either way.
    const float t = float(kTile);
    Tiles tiles;
    // A box from 16 to 32 gives columns 0 to 2, both neighbours included. For a box beyond the
    // target, the start can pass the end, which Tiles::empty() reports.
    tiles.c0 = std::max(0, int(std::floor((x0 - 1) / t)));
    tiles.c1 = std::min(m_columns, int(std::floor((x1 + 1) / t)) + 1);
    tiles.r0 = std::max(0, int(std::floor((y0 - 1) / t)));
    tiles.r1 = std::min(m_rows, int(std::floor((y1 + 1) / t)) + 1);
    return tiles;
}

void Coverage::coverTriangle(Vec2 a, Vec2 b, Vec2 c)
{
    const float t = float(kTile);
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    // A quick way out for small triangles. Missing a tile only costs drawing, whereas marking one
    // wrongly would lose pixels, so each test here errs towards uncovered.
    if (maxX - minX < t || maxY - minY < t) return;
    const int c0 = std::max(0, int(std::floor((minX - 0.5f) / t)) + 1);
    const int c1 = std::min(m_columns, int(std::ceil((maxX + 0.5f - t) / t)));
    const int r0 = std::max(0, int(std::floor((minY - 0.5f) / t)) + 1);
    const int r1 = std::min(m_rows, int(std::ceil((maxY + 0.5f - t) / t)));
    // Inside by a twentieth of a pixel from each edge, whichever way round.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // This is twice the triangle's area. Turning down slivers also rules out coinciding corners,
    // whose zero length would be divided by below.
    if (std::fabs(area) < 1) return;
    const float sign = area > 0 ? 1.0f : -1.0f;
    const Vec2 corners[3] = {a, b, c};
    float nx[3], ny[3], d[3];
    for (int e = 0; e < 3; ++e) {
        const Vec2 p = corners[e], q = corners[(e + 1) % 3];
        const float len = std::hypot(q.x - p.x, q.y - p.y);
        // Unit normal of the edge, turned by `sign` to point into the triangle for either winding,
        // so that `inside` needs only one comparison per edge.
        nx[e] = -(q.y - p.y) * sign / len;
        ny[e] = (q.x - p.x) * sign / len;
        d[e] = nx[e] * p.x + ny[e] * p.y + 0.05f;
    }
    auto inside = [&](float x, float y) {
        for (int e = 0; e < 3; ++e)
            if (nx[e] * x + ny[e] * y < d[e]) return false;
        return true;
    };
    for (int row = r0; row < r1; ++row)
        for (int col = c0; col < c1; ++col) {
            const float x0 = col * t + 0.5f, x1 = col * t + t - 0.5f;
            const float y0 = row * t + 0.5f, y1 = row * t + t - 0.5f;
            // A triangle is convex: with the four outermost centres inside, all the tile's centres
            // are. A tile crossed by the diagonal between a quad's two triangles lies wholly in
            // neither and stays uncovered.
            if (inside(x0, y0) && inside(x1, y0) && inside(x0, y1) && inside(x1, y1)) coverTile(col, row);
        }
}

int Coverage::coveredCount(const Tiles& tiles) const
{
    // covered() does no range check, so `tiles` must lie within the grid, as the ranges from
    // touched do.
    int count = 0;
    for (int r = tiles.r0; r < tiles.r1; ++r)
        for (int c = tiles.c0; c < tiles.c1; ++c)
            count += covered(c, r) ? 1 : 0;
    return count;
}

Coverage::Tiles Coverage::uncoveredBox(const Tiles& tiles) const
{
    // Starts inside out, so the first uncovered tile sets all four sides and a range without one
    // stays empty. In columns 2 to 5 with only 4 uncovered, the box becomes 4..5; it may enclose
    // covered tiles lying between uncovered ones.
    Tiles box{tiles.c1, tiles.r1, tiles.c0, tiles.r0};
    for (int r = tiles.r0; r < tiles.r1; ++r)
        for (int c = tiles.c0; c < tiles.c1; ++c)
            if (!covered(c, r)) {
                box.c0 = std::min(box.c0, c);
                box.c1 = std::max(box.c1, c + 1);
                box.r0 = std::min(box.r0, r);
                box.r1 = std::max(box.r1, r + 1);
            }
    return box;
}

bool CoverageSplitter::split(const TexelQuad& q, float w, float h, const Coverage& coverage)
{
    m_pieces.clear();
    // Cuts at T*k + o, o = x - round(x): whole texels from the quad's corner,
    // and each band [T*k + o, T*(k+1) + o) holds the pixel centres of tile k
    // alone. At |o| == 1/2 a centre would sit on a cut.
    const float ox = q.x - std::round(q.x), oy = q.y - std::round(q.y);
    // q.x = 10.3 gives cuts at 16.3 and 32.3, each between two centres; 10.5 rounds to 11, gives
    // -0.5 and is refused.
    if (std::fabs(ox) >= 0.5f || std::fabs(oy) >= 0.5f) return false;
    const int t = Coverage::kTile;
    const int rx = int(std::round(q.x)), ry = int(std::round(q.y));
    // Texel u sits at pixel q.x + (u - q.u0): tile column k starts at texel
    // q.u0 + t*k - rx.
    const int width = q.u1 - q.u0, height = q.vb - q.vt;
    // Division rounding down, where int division rounds towards zero: pixel -1 belongs to tile -1,
    // not 0, and -17 to tile -2.
    auto firstTile = [](int offset) {
        constexpr int n = Coverage::kTile;
        return offset >= 0 ? offset / n : -((-offset + n - 1) / n);
    };
    // What lies beyond the target cannot show: pieces keep to its tiles.
    const int k0 = std::max(0, firstTile(rx)),
              k1 = std::min(coverage.columns(), firstTile(rx + width - 1) + 1);
    const int j0 = std::max(0, firstTile(ry)), j1 = std::min(coverage.rows(), firstTile(ry + height - 1) + 1);
    // Wholly beyond the target: a success without pieces, so nothing is drawn.
    if (k0 >= k1 || j0 >= j1) return true;
    auto coveredAt = [&](int k, int j) { return coverage.covered(k, j); };
    // With rx = 10 and texels 0 to 64, column 1 starts at texel 6 and column 2 at 22; column 0
    // would start at -10 and column 5 at 70, which the clamp brings back to 0 and 64.
    auto uOf = [&](int k) { return std::clamp(q.u0 + t * k - rx, q.u0, q.u1); };
    auto vOf = [&](int j) { return std::clamp(q.vt + t * j - ry, q.vt, q.vb); };
    auto runsOf = [&](int j, std::vector<Run>& out) {
        out.clear();
        for (int k = k0; k < k1; ++k) {
            if (coveredAt(k, j)) continue;
            if (!out.empty() && out.back().to == k)
                out.back().to = k + 1;
            else
                out.push_back({k, k + 1});
        }
    };
    auto emit = [&](const std::vector<Run>& band, int top, int bottom) {
        for (const Run& r : band) {
            CellPiece& piece = m_pieces.emplace_back();
            texelPiece(q, uOf(r.from), uOf(r.to), top, bottom, w, h, piece.quad);
            // The picture's alpha is not looked at here, so no piece can be claimed opaque.
            piece.opaque = false;
        }
    };
    m_above.clear();
    int bandTop = vOf(j0);
    for (int j = j0; j < j1; ++j) {
        runsOf(j, m_runs);
        const int rowTop = vOf(j);
        const bool same =
            m_runs.size() == m_above.size() &&
            std::equal(m_runs.begin(), m_runs.end(), m_above.begin(),
                       [](const Run& a, const Run& b) { return a.from == b.from && a.to == b.to; });
        // Rows with equal runs share one band. A fully covered row has no runs, so it closes the
        // band above and leaves a gap.
        if (!same) {
            emit(m_above, bandTop, rowTop);
            std::swap(m_above, m_runs);
            bandTop = rowTop;
        }
    }
    emit(m_above, bandTop, vOf(j1));
    return true;
}

bool quadTileEffects(const QuadVertex* v, const Picture& picture, bool clearKeeps, bool opaqueReplaces,
                     bool allReplaces, const Coverage::Tiles& tiles, std::vector<TileEffect>& out)
{
    out.clear();
    if (!uprightTexture(v) || picture.width <= 0 || picture.height <= 0) return false;
    for (int k = 0; k < 4; ++k)
        if (v[k].texCoord.x < 0 || v[k].texCoord.x > 1 || v[k].texCoord.y < 0 || v[k].texCoord.y > 1)
            return false;
    Vec2 e, f;
    if (!parallelogram(v, e, f)) return false;
    const float ex = e.x, ey = e.y, fx = f.x, fy = f.y;
    const float det = ex * fy - ey * fx;
    // The signed area in pixels, which is divided by below.
    if (std::fabs(det) < 1) return false;
    const float w = float(picture.width), h = float(picture.height);
    const TexelSpan t = texelSpan(v, w, h);
    const bool cells = picture.cells && !picture.cells->empty();
    const int n = picture.cellSize, columns = picture.cellColumns;
    const int cellRows = cells ? int(picture.cells->size()) / std::max(1, columns) : 0;
    // Across the quad: s along its bottom edge, r up its left one, 0..1
    // inside; both affine in the pixel's position.
    const float sx = fy / det, sy = -fx / det, rx = -ey / det, ry = ex / det;
    // The values of s and r at pixel position (0, 0), from which each tile is reached by adding
    // steps.
    const float s00 = -(v[0].position.x * sx + v[0].position.y * sy);
    const float r00 = -(v[0].position.x * rx + v[0].position.y * ry);
    const float tile = float(Coverage::kTile);
    // Inside or outside by a twentieth of a pixel at least: more than any
    // rasteriser's rounding, so no tile rests on how it breaks a tie.
    const float sIn = 0.05f / std::hypot(ex, ey), rIn = 0.05f / std::hypot(fx, fy);
    // One entry per tile, row by row from the range's top-left; each path through the loop must
    // push exactly one, or later entries would belong to the wrong tiles.
    out.reserve(size_t(tiles.count()));
    for (int row = tiles.r0; row < tiles.r1; ++row)
        for (int col = tiles.c0; col < tiles.c1; ++col) {
            // The tile's outermost pixel centres; the quad is convex, so
            // they bound what every centre of the tile does.
            const float xs[2] = {col * tile + 0.5f, col * tile + tile - 0.5f};
            const float ys[2] = {row * tile + 0.5f, row * tile + tile - 0.5f};
            // Affine: the extremes are at the corners, by the signs of the steps.
            const float sA = s00 + sx * (sx < 0 ? xs[1] : xs[0]), sB = s00 + sx * (sx < 0 ? xs[0] : xs[1]);
            const float sMin = sA + sy * (sy < 0 ? ys[1] : ys[0]), sMax = sB + sy * (sy < 0 ? ys[0] : ys[1]);
            const float rA = r00 + rx * (rx < 0 ? xs[1] : xs[0]), rB = r00 + rx * (rx < 0 ? xs[0] : xs[1]);
            const float rMin = rA + ry * (ry < 0 ? ys[1] : ys[0]), rMax = rB + ry * (ry < 0 ? ys[0] : ys[1]);
            // Wholly beyond one side of the quad. A tile just off a slanted corner may fail this
            // test though it lies outside; it then goes on as if touched.
            if (sMax < -sIn || sMin > 1 + sIn || rMax < -rIn || rMin > 1 + rIn) {
                out.push_back(TileEffect::Nothing);
                continue;
            }
            const bool inside = sMin > sIn && sMax < 1 - sIn && rMin > rIn && rMax < 1 - rIn;
            // Here the texels make no difference, so a picture without cells can give this answer
            // too.
            if (allReplaces) {
                out.push_back(inside ? TileEffect::Replaces : TileEffect::Some);
                continue;
            }
            // Without cells, or where neither clear nor opaque texels could change the answer, the
            // lookup is skipped.
            if (!cells || (!clearKeeps && !(opaqueReplaces && inside))) {
                out.push_back(TileEffect::Some);
                continue;
            }
            // The texels sampled there, within the picture (clamped: more
            // cells looked at, never fewer).
            const float sa = std::clamp(sMin, 0.0f, 1.0f), sb = std::clamp(sMax, 0.0f, 1.0f);
            const float ra = std::clamp(rMin, 0.0f, 1.0f), rb = std::clamp(rMax, 0.0f, 1.0f);
            const float u0 = t.u0 + sa * (t.u1 - t.u0), u1 = t.u0 + sb * (t.u1 - t.u0);
            const float v0 = t.vb + ra * (t.vt - t.vb), v1 = t.vb + rb * (t.vt - t.vb);
            // The min and max serve mirrored quads. The clamp matters at the far edge: u = 256 in
            // a picture of four 64-texel columns gives 4, one past the last.
            const int cx0 = std::clamp(int(std::floor(std::min(u0, u1) / float(n))), 0, columns - 1);
            const int cx1 = std::clamp(int(std::floor(std::max(u0, u1) / float(n))), 0, columns - 1);
            const int cy0 = std::clamp(int(std::floor(std::min(v0, v1) / float(n))), 0, cellRows - 1);
            const int cy1 = std::clamp(int(std::floor(std::max(v0, v1) / float(n))), 0, cellRows - 1);
            bool allClear = true, allOpaque = true;
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx) {
                    const Texture::CellAlpha a = (*picture.cells)[size_t(cy) * size_t(columns) + size_t(cx)];
                    allClear = allClear && a == Texture::CellAlpha::Clear;
                    allOpaque = allOpaque && a == Texture::CellAlpha::Opaque;
                }
            // Clear texels change nothing wherever the quad's edge runs, so this needs no
            // `inside`; replacing does, since centres beyond the edge keep what was there.
            if (clearKeeps && allClear)
                out.push_back(TileEffect::Nothing);
            else if (opaqueReplaces && inside && allOpaque)
                out.push_back(TileEffect::Replaces);
            else
                out.push_back(TileEffect::Some);
        }
    return true;
}

bool TileBoxes::make(const std::vector<uint8_t>& draw, const Coverage::Tiles& tiles, int most)
{
    return makeInSteps(draw, tiles, most, 1);
}

bool TileBoxes::makeCheapest(const std::vector<uint8_t>& draw, const Coverage::Tiles& tiles,
                             const Coverage::Tiles& around, int most, double boxPixels)
{
    // Stays empty unless some step beats the single box, and is then what the last swap hands to
    // boxes().
    m_chosen.clear();
    if (!around.empty()) {
        const int t = Coverage::kTile;
        // The price to beat. Two marked tiles at the ends of a ten-tile row cost 2560 + boxPixels
        // as one box and 512 + 2 * boxPixels as two, so splitting wins while boxPixels is under
        // 2048.
        double best = double(around.c1 - around.c0) * t * double(around.r1 - around.r0) * t + boxPixels;
        for (int step = 1; step <= 8; step *= 2) {
            // Over the limit at one step, a coarser one may still fit, so the search goes on. A
            // lone box holds every marked tile and so cannot be smaller than a tight `around`.
            if (!makeInSteps(draw, tiles, most, step) || m_boxes.size() < 2) continue;
            double cost = 0;
            for (const PixelBox& b : m_boxes)
                cost += double(b.width) * b.height + boxPixels;
            // Strictly less: on a tie the single box, or the finer step found earlier, stays.
            if (cost < best) {
                best = cost;
                m_chosen.swap(m_boxes);
            }
        }
    }
    m_boxes.swap(m_chosen);
    return !m_boxes.empty();
}

bool TileBoxes::makeInSteps(const std::vector<uint8_t>& draw, const Coverage::Tiles& tiles, int most,
                            int step)
{
    m_boxes.clear();
    m_above.clear();
    const int t = Coverage::kTile, width = tiles.c1 - tiles.c0;
    // Rounded up: ten tiles in blocks of four make three blocks, the last only two tiles wide.
    const int blocks = (width + step - 1) / step;
    for (int row = tiles.r0; row < tiles.r1; row += step) {
        const int rows = std::min(step, tiles.r1 - row);
        // A block is marked when any of its tiles is.
        m_marked.assign(size_t(blocks), 0);
        for (int r = 0; r < rows; ++r) {
            // `draw` has one byte per tile of the range, counted from the range's own corner and
            // not the target's.
            const uint8_t* line = draw.data() + size_t(row + r - tiles.r0) * size_t(width);
            for (int k = 0; k < width; ++k)
                m_marked[size_t(k / step)] |= line[k];
        }
        m_runs.clear();
        for (int k = 0; k < blocks; ++k) {
            if (!m_marked[size_t(k)]) continue;
            if (!m_runs.empty() && m_runs.back().to == k)
                m_runs.back().to = k + 1;
            else
                m_runs.push_back({k, k + 1, 0});
        }
        const bool same =
            m_runs.size() == m_above.size() &&
            std::equal(m_runs.begin(), m_runs.end(), m_above.begin(),
                       [](const Run& a, const Run& b) { return a.from == b.from && a.to == b.to; });
        // The boxes above grow downwards. m_above is kept as it is, since its runs know their
        // boxes and the fresh m_runs do not.
        if (same) {
            for (const Run& r : m_above)
                m_boxes[r.box].height += rows * t;
            continue;
        }
        for (Run& r : m_runs) {
            // An index, not a pointer, because push_back may move the boxes.
            r.box = m_boxes.size();
            // Cuts a partial last block back to the range: with columns 2 to 11 in steps of 4,
            // block 2 covers tiles 10 and 11, so x = 160 and width = 32.
            const int from = tiles.c0 + r.from * step, to = std::min(tiles.c1, tiles.c0 + r.to * step);
            m_boxes.push_back({from * t, row * t, (to - from) * t, rows * t});
        }
        // The count only grows, so it can stop here; clearing keeps a partial set from being taken
        // for the whole.
        if (int(m_boxes.size()) > most) {
            m_boxes.clear();
            return false;
        }
        std::swap(m_above, m_runs);
    }
    return true;
}

} // namespace engine::fill
