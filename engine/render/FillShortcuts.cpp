#include "engine/render/FillShortcuts.hpp"

#include "engine/render/Renderer.hpp"

#include <algorithm>
#include <cmath>

namespace engine::fill
{

namespace
{

bool whole(float v) { return v == std::floor(v); }

// Upright: the left edge vertical, the bottom and top edges horizontal.
bool upright(const QuadVertex* v)
{
    return v[2].position.x == v[0].position.x && v[3].position.x == v[1].position.x &&
           v[1].position.y == v[0].position.y && v[3].position.y == v[2].position.y;
}

// The texture coordinates span an axis-aligned rectangle the way the
// positions do.
bool uprightTexture(const QuadVertex* v)
{
    return v[2].texCoord.x == v[0].texCoord.x && v[3].texCoord.x == v[1].texCoord.x &&
           v[1].texCoord.y == v[0].texCoord.y && v[3].texCoord.y == v[2].texCoord.y;
}

bool oneColour(const QuadVertex* v)
{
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
    return {v[0].texCoord.x * w, v[1].texCoord.x * w, v[0].texCoord.y * h, v[2].texCoord.y * h};
}

bool wholeTexels(const TexelSpan& t) { return whole(t.u0) && whole(t.u1) && whole(t.vb) && whole(t.vt); }

// One texel per pixel, in the same direction (no flip, no scale).
bool oneToOne(const QuadVertex* v, const TexelSpan& t)
{
    const float x0 = v[0].position.x, x1 = v[1].position.x, yb = v[0].position.y, yt = v[2].position.y;
    return t.u1 - t.u0 == x1 - x0 && x1 > x0 && t.vb - t.vt == yb - yt && yb > yt;
}

} // namespace

Picture Picture::of(const Texture& texture)
{
    return {texture.pixelsWide(), texture.pixelsHigh(), texture.visibleRect(), &texture.cellAlpha(),
            texture.cellColumns()};
}

bool isPlainQuad(const int* indices)
{
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    return std::equal(indices, indices + 6, kQuad);
}

bool outsideTarget(const Vertex* vertices, int vertexCount, Size target)
{
    if (vertexCount == 0) return true;
    float minX = vertices[0].pos.x, maxX = minX, minY = vertices[0].pos.y, maxY = minY;
    for (int i = 1; i < vertexCount; ++i) {
        minX = std::min(minX, vertices[i].pos.x);
        maxX = std::max(maxX, vertices[i].pos.x);
        minY = std::min(minY, vertices[i].pos.y);
        maxY = std::max(maxY, vertices[i].pos.y);
    }
    return maxX < 0 || maxY < 0 || minX > target.width || minY > target.height;
}

bool pixelExact(const QuadVertex* v, const int* indices, float w, float h)
{
    if (!isPlainQuad(indices) || !upright(v)) return false;
    const float x0 = v[0].position.x, x1 = v[1].position.x, yb = v[0].position.y, yt = v[2].position.y;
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
    if (visible.width == picture.width && visible.height == picture.height) return true;
    if (!isPlainQuad(indices) || !upright(v) || !uprightTexture(v) || !oneColour(v)) return true;
    const TexelSpan t = texelSpan(v, w, h);
    if (!wholeTexels(t) || !oneToOne(v, t)) return true;
    if (visible.width == 0 || visible.height == 0) return false;
    const float left = std::max(t.u0, float(visible.x - 1)),
                right = std::min(t.u1, float(visible.x + visible.width + 1));
    const float top = std::max(t.vt, float(visible.y - 1)),
                bottom = std::min(t.vb, float(visible.y + visible.height + 1));
    if (left >= right || top >= bottom) return false;
    const float x0 = v[0].position.x, yt = v[2].position.y;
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
    q = {int(t.u0), int(t.u1), int(t.vt), int(t.vb), v[0].position.x, v[2].position.y, v[0].color};
    return true;
}

void texelPiece(const TexelQuad& q, int u0, int u1, int vt, int vb, float w, float h, QuadVertex out[4])
{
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
    if (!uprightTexture(v) || u0 == u1 || vb == vt) return false;
    const float ex = v[1].position.x - v[0].position.x, ey = v[1].position.y - v[0].position.y;
    const float fx = v[2].position.x - v[0].position.x, fy = v[2].position.y - v[0].position.y;
    if (std::fabs(v[0].position.x + ex + fx - v[3].position.x) > 0.01f ||
        std::fabs(v[0].position.y + ey + fy - v[3].position.y) > 0.01f)
        return false;
    const float area = std::fabs(ex * fy - ey * fx);
    if (area < 16384) return false;
    const float left = std::max(std::min(u0, u1), float(visible.x - 1));
    const float right = std::min(std::max(u0, u1), float(visible.x + visible.width + 1));
    const float top = std::max(std::min(vb, vt), float(visible.y - 1));
    const float bottom = std::min(std::max(vb, vt), float(visible.y + visible.height + 1));
    if (left >= right || top >= bottom) return false; // trimToVisible drops wholly clear quads
    const float kept = (right - left) * (bottom - top) / std::fabs((u1 - u0) * (vb - vt));
    if (kept > 0.5f) return false;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (float tu : {left, right})
        for (float tv : {top, bottom}) {
            const float s = (tu - u0) / (u1 - u0), r = (tv - vb) / (vt - vb);
            const float x = v[0].position.x + s * ex + r * fx, y = v[0].position.y + s * ey + r * fy;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    const int x0 = std::max(0, int(std::floor(minX)) - 1), y0 = std::max(0, int(std::floor(minY)) - 1);
    const int x1 = std::min(int(target.width), int(std::ceil(maxX)) + 1);
    const int y1 = std::min(int(target.height), int(std::ceil(maxY)) + 1);
    if (x1 <= x0 || y1 <= y0) return false;
    clip = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool CellSplitter::split(const QuadVertex* quad, const int* indices, const Picture& picture, bool blendsAlpha)
{
    m_pieces.clear();
    if (!picture.cells || picture.cells->empty() || !isPlainQuad(indices)) return false;
    const float w = float(picture.width), h = float(picture.height);
    TexelQuad q;
    if (!texelForTexel(quad, w, h, q)) return false;
    const int n = Texture::kCellSize;
    if ((q.u1 - q.u0) * (q.vb - q.vt) < 4 * n * n) return false; // a few cells at least
    const std::vector<Texture::CellAlpha>& cells = *picture.cells;
    const int columns = picture.cellColumns;
    const bool canReplace = blendsAlpha && q.color.a == 255;
    // Opaque cells first, then the others: pieces never overlap, so the
    // order does not matter, and each kind is one batch.
    for (int pass = 0; pass < 2; ++pass) {
        const bool opaquePass = pass == 0;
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
            for (int cx = q.u0 / n; cx * n < q.u1; ++cx) {
                const Texture::CellAlpha a = cells[size_t(cy) * size_t(columns) + size_t(cx)];
                if (a == Texture::CellAlpha::Clear) continue;
                const bool opaque = canReplace && a == Texture::CellAlpha::Opaque;
                if (opaque != opaquePass) continue;
                if (!out.empty() && out.back().to == cx && out.back().opaque == opaque)
                    out.back().to = cx + 1;
                else
                    out.push_back({cx, cx + 1, opaque});
            }
        };
        auto emit = [&](const std::vector<Run>& band, int top, int bottom) {
            for (const Run& r : band) {
                CellPiece& piece = m_pieces.emplace_back();
                texelPiece(q, std::max(q.u0, r.from * n), std::min(q.u1, r.to * n), top, bottom, w, h,
                           piece.quad);
                piece.opaque = r.opaque;
            }
        };
        for (int cy = q.vt / n; cy * n < q.vb; ++cy) {
            runsOf(cy, runs);
            const int rowTop = std::max(q.vt, cy * n);
            const bool same =
                runs.size() == above.size() &&
                std::equal(runs.begin(), runs.end(), above.begin(), [](const Run& x, const Run& y) {
                    return x.from == y.from && x.to == y.to && x.opaque == y.opaque;
                });
            if (!same) {
                emit(above, bandTop, rowTop);
                std::swap(above, runs);
                bandTop = rowTop;
            }
        }
        emit(above, bandTop, q.vb);
    }
    return true;
}

} // namespace engine::fill
