#include "engine/scene/PageCurl.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine
{

namespace
{
// Direction of travel of the fold: from the bottom-right corner towards the
// left and a little up, so the fold line leans like a page lifted by its corner.
constexpr float kDirX = -1.0f, kDirY = 0.45f;
// Cylinder radius as a share of the distance the fold travels.
constexpr float kRadiusShare = 0.09f;
} // namespace

PageCurl::PageCurl(Size size, int columns, int rows)
    : m_size(size), m_columns(std::max(1, columns)), m_rows(std::max(1, rows))
{
    float len = std::sqrt(kDirX * kDirX + kDirY * kDirY);
    m_direction = Vec2(kDirX / len, kDirY / len);
    m_vertices.resize(size_t((m_columns + 1) * (m_rows + 1)));
    setProgress(0);
}

void PageCurl::setProgress(float p)
{
    p = std::clamp(p, 0.0f, 1.0f);
    m_progress = p;

    const Vec2 corner(m_size.width, 0);
    const Vec2 d = m_direction;
    const Vec2 n(-d.y, d.x);
    // Farthest reach of the page along d (the top-left corner).
    const float far = (Vec2(0, m_size.height) - corner).dot(d);
    m_radius = std::max(1.0f, far * kRadiusShare);
    const float r = m_radius;
    // Past `far + r` even the outermost line of the curl has left the page.
    const float s = p * (far + r + 1.0f);
    m_foldPoint = corner + d * s;
    const float halfTurn = kPi * r;

    for (int j = 0; j <= m_rows; ++j) {
        for (int i = 0; i <= m_columns; ++i) {
            PageCurlVertex& v = m_vertices[size_t(j * (m_columns + 1) + i)];
            const Vec2 flat(m_size.width * float(i) / float(m_columns),
                            m_size.height * float(j) / float(m_rows));
            v.uv = Vec2(float(i) / float(m_columns), 1.0f - float(j) / float(m_rows));
            const Vec2 rel = flat - corner;
            const float u = rel.dot(d); // distance from the corner along the travel
            const float w = rel.dot(n); // position along the fold line
            const float a = s - u;      // arc length already lifted
            float uProj = u;
            if (a <= 0) {
                v.z = 0;
                v.shade = 1;
                v.back = false;
            } else if (a < halfTurn) {
                const float phi = a / r;
                uProj = s - r * std::sin(phi);
                v.z = r * (1 - std::cos(phi));
                const float c = std::cos(phi);
                v.back = phi > kPi * 0.5f;
                // Light from above: the slant darkens; the back brightens
                // towards its top where it faces the light again.
                v.shade = v.back ? 0.72f + 0.28f * std::fabs(c) : 0.55f + 0.45f * c;
            } else {
                uProj = s + (a - halfTurn);
                v.z = 2 * r;
                v.back = true;
                v.shade = 1;
            }
            // Flat points keep their exact place (no rounding through the rotation).
            v.pos = a <= 0 ? flat : corner + d * uProj + n * w;
        }
    }

    m_triangles.clear();
    m_triangles.reserve(size_t(m_columns * m_rows * 2));
    const auto idx = [&](int i, int j) { return j * (m_columns + 1) + i; };
    const auto addTriangle = [&](int a, int b, int c, const Vec2& fa, const Vec2& fb, const Vec2& fc) {
        const auto& va = m_vertices[size_t(a)];
        const auto& vb = m_vertices[size_t(b)];
        const auto& vc = m_vertices[size_t(c)];
        // Seen from above, a triangle whose winding flipped shows its back.
        const float before = (fb.x - fa.x) * (fc.y - fa.y) - (fb.y - fa.y) * (fc.x - fa.x);
        const float after =
            (vb.pos.x - va.pos.x) * (vc.pos.y - va.pos.y) - (vb.pos.y - va.pos.y) * (vc.pos.x - va.pos.x);
        const bool back = (before > 0) != (after > 0) || (after == 0 && (va.back || vb.back || vc.back));
        const bool flat = va.z == 0 && vb.z == 0 && vc.z == 0 && !va.back && !vb.back && !vc.back;
        m_triangles.push_back({{a, b, c}, (va.z + vb.z + vc.z) / 3.0f, back, flat});
    };
    for (int j = 0; j < m_rows; ++j) {
        for (int i = 0; i < m_columns; ++i) {
            const Vec2 f00(m_size.width * float(i) / float(m_columns),
                           m_size.height * float(j) / float(m_rows));
            const Vec2 f10(m_size.width * float(i + 1) / float(m_columns), f00.y);
            const Vec2 f01(f00.x, m_size.height * float(j + 1) / float(m_rows));
            const Vec2 f11(f10.x, f01.y);
            addTriangle(idx(i, j), idx(i + 1, j), idx(i, j + 1), f00, f10, f01);
            addTriangle(idx(i, j + 1), idx(i + 1, j), idx(i + 1, j + 1), f01, f10, f11);
        }
    }
    // The flat part: the page rectangle clipped to the far side of the fold.
    m_flat.clear();
    const Vec2 rect[4] = {Vec2(0, 0), Vec2(m_size.width, 0), Vec2(m_size.width, m_size.height),
                          Vec2(0, m_size.height)};
    const auto side = [&](Vec2 q) { return (q - corner).dot(d) - s; }; // >= 0: flat
    for (int k = 0; k < 4; ++k) {
        const Vec2 a = rect[k], b = rect[(k + 1) % 4];
        const float sa = side(a), sb = side(b);
        if (sa >= 0) m_flat.push_back(a);
        if ((sa >= 0) != (sb >= 0)) m_flat.push_back(a + (b - a) * (sa / (sa - sb)));
    }
    if (m_flat.size() < 3) m_flat.clear();

    // Painter's order: the front (the flat page and the rising curl) first,
    // then the back, lowest first; the back lies above the front wherever they overlap.
    std::stable_sort(m_triangles.begin(), m_triangles.end(),
                     [](const PageCurlTriangle& x, const PageCurlTriangle& y) {
                         if (x.back != y.back) return !x.back;
                         return x.depth < y.depth;
                     });
}

Vec2 PageCurl::uvAt(Vec2 p) const { return Vec2(p.x / m_size.width, 1.0f - p.y / m_size.height); }

} // namespace engine
