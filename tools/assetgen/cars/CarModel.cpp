#include "cars/CarModel.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace assetgen::cars
{

namespace
{

// Paint layers are light grey, not white: a tint multiplies the art, so the
// shading's light side (white) still shows as a highlight of the tint colour.
const Color kPaintBase = Color::hex(0xE4E6EA);
const Color kWell = Color::hex(0x2A2631);
// Back lights: light greys, so the chosen colour keeps its own hue and brightness.
const Color kLampLens = Color::hex(0xECEEF1);
const Color kLampRim = Color::hex(0xCDD2D9);

// A point already in device pixels, y down; the path geometry below works on these once the map
// has been applied.
struct D {
    double x, y;
};
D dv(Vec2 v) { return {v.x, v.y}; }
double dist(D a, D b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Rounded corner at v between the edges towards p and n, radius r (device).
void roundedVertex(cairo_t* cr, D p, D v, D n, double r, bool first)
{
    const double lp = dist(p, v), ln = dist(n, v);
    // No radius, or a neighbour on top of the corner, gives a plain corner. The length tests also
    // keep the divisions below away from zero.
    if (r <= 0.01 || lp < 1e-6 || ln < 1e-6) {
        if (first)
            cairo_move_to(cr, v.x, v.y);
        else
            cairo_line_to(cr, v.x, v.y);
        return;
    }
    const D u{(p.x - v.x) / lp, (p.y - v.y) / lp}, w{(n.x - v.x) / ln, (n.y - v.y) / ln};
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    const double cosT = std::clamp(u.x * w.x + u.y * w.y, -1.0, 1.0);
    const double theta = std::acos(cosT); // inner angle
    // An edge folding back on itself would send the tangent distance below towards infinity, and a
    // straight run has nothing to round, so both get a plain point.
    if (theta < 1e-3 || theta > M_PI - 1e-3) {
        if (first)
            cairo_move_to(cr, v.x, v.y);
        else
            cairo_line_to(cr, v.x, v.y);
        return;
    }
    // Distance from the corner to where the rounding touches each edge. At a right angle tan(45°)
    // is 1, so it equals r.
    double t = r / std::tan(theta / 2);
    const double tMax = 0.5 * std::min(lp, ln);
    // A corner may use at most half of its shorter edge, so the roundings at both ends of an edge
    // can't overlap. With r = 10 at a right angle and edges of 12 and 30, t = 10 exceeds 6, and
    // both t and r drop to 6.
    if (t > tMax) {
        r *= tMax / t;
        t = tMax;
    }
    const D t1{v.x + u.x * t, v.y + u.y * t}, t2{v.x + w.x * t, v.y + w.y * t};
    const double phi = M_PI - theta; // turning angle
    // Control-point distance that makes one cubic Bézier follow a circular arc of angle phi; for a
    // quarter turn it is about 0.552 r.
    const double h = 4.0 / 3.0 * std::tan(phi / 4) * r;
    if (first)
        cairo_move_to(cr, t1.x, t1.y);
    else
        cairo_line_to(cr, t1.x, t1.y);
    // u and w point away from the corner, so subtracting them moves both control points from the
    // tangent points towards it.
    cairo_curve_to(cr, t1.x - u.x * h, t1.y - u.y * h, t2.x - w.x * h, t2.y - w.y * h, t2.x, t2.y);
}

} // namespace

// ---------------------------------------------------------------- CarMap

double CarMap::stretch(double x) const
{
    // Only the part between the wheels changes length; the overhangs are shifted whole. With
    // targetBase = 400, x = -50 stays -50, the middle 173.63 becomes 200, and 357.26, ten past the
    // front wheel, becomes 410.
    if (x <= 0) return x;
    if (x >= kDesignWheelbase) return x - kDesignWheelbase + targetBase;
    return x * targetBase / kDesignWheelbase;
}

// The order matters: stretch along the car's own axis, scale, turn about the back wheel's centre,
// then move that centre to `origin`. Turning first would make the stretch skew the car.
Vec2 CarMap::target(Vec2 c) const
{
    const Vec2 s{stretch(c.x) * scale, c.y * scale};
    const double cs = std::cos(tilt), sn = std::sin(tilt);
    return origin + Vec2{s.x * cs - s.y * sn, s.x * sn + s.y * cs};
}

// Flips y as well as shifting: a target point 30 above the canvas's bottom edge lands at y = 170
// on a canvas 200 high.
Vec2 CarMap::device(Vec2 c) const
{
    const Vec2 t = target(c);
    return {t.x - canvasOrigin.x, canvasHeight - (t.y - canvasOrigin.y)};
}

// ---------------------------------------------------------------- Pen

void Pen::move(Vec2 p)
{
    const Vec2 d = m_map.device(p);
    cairo_move_to(m_cr, d.x, d.y);
}
void Pen::line(Vec2 p)
{
    const Vec2 d = m_map.device(p);
    cairo_line_to(m_cr, d.x, d.y);
}
void Pen::curve(Vec2 c1, Vec2 c2, Vec2 p)
{
    const Vec2 a = m_map.device(c1), b = m_map.device(c2), d = m_map.device(p);
    cairo_curve_to(m_cr, a.x, a.y, b.x, b.y, d.x, d.y);
}

// Neighbours wrap round, so the first corner is rounded like the rest and the path starts at its
// tangent point. Fewer than three points add nothing to the path.
void Pen::roundPoly(const std::vector<RPt>& pts)
{
    const size_t n = pts.size();
    if (n < 3) return;
    std::vector<D> d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = dv(m_map.device({pts[i].x, pts[i].y}));
    for (size_t i = 0; i < n; ++i)
        roundedVertex(m_cr, d[(i + n - 1) % n], d[i], d[(i + 1) % n], m_map.len(pts[i].r), i == 0);
    cairo_close_path(m_cr);
}

// The two end points are used as they are and their radii are ignored; fewer than two points add
// nothing.
void Pen::roundLine(const std::vector<RPt>& pts)
{
    const size_t n = pts.size();
    if (n < 2) return;
    std::vector<D> d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = dv(m_map.device({pts[i].x, pts[i].y}));
    cairo_move_to(m_cr, d[0].x, d[0].y);
    for (size_t i = 1; i + 1 < n; ++i)
        roundedVertex(m_cr, d[i - 1], d[i], d[i + 1], m_map.len(pts[i].r), false);
    cairo_line_to(m_cr, d[n - 1].x, d[n - 1].y);
}

void Pen::circle(Vec2 c, double r)
{
    const Vec2 d = m_map.device(c);
    // Without a new subpath cairo would join the current point to the start of the circle with a
    // line.
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, d.x, d.y, m_map.len(r), 0, 2 * M_PI);
    cairo_close_path(m_cr);
}

void Pen::ellipse(Vec2 c, double rx, double ry)
{
    const Vec2 d = m_map.device(c);
    cairo_new_sub_path(m_cr);
    cairo_save(m_cr);
    cairo_translate(m_cr, d.x, d.y);
    // Cairo's positive angles turn clockwise on a y-down canvas, while tilt is counter-clockwise,
    // hence the minus sign.
    cairo_rotate(m_cr, -m_map.tilt);
    cairo_scale(m_cr, m_map.len(rx), m_map.len(ry));
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    // The path keeps its device coordinates when the matrix is restored, so a later stroke has an
    // even width instead of one scaled by rx and ry.
    cairo_restore(m_cr);
    cairo_close_path(m_cr);
}

void Pen::rect(double x0, double y0, double x1, double y1, double r)
{
    roundPoly({{x0, y0, r}, {x1, y0, r}, {x1, y1, r}, {x0, y1, r}});
}

// Starts no new subpath, so an existing current point is joined to the arc's start by a line; this
// lets an arc continue an outline.
void Pen::arc(Vec2 c, double r, double a0Deg, double a1Deg)
{
    const Vec2 d = m_map.device(c);
    // Car-frame angles are counter-clockwise with y up; the device is y down.
    const double a0 = -(a0Deg * M_PI / 180.0) - m_map.tilt, a1 = -(a1Deg * M_PI / 180.0) - m_map.tilt;
    // Flipping y reverses the sense of turning: 0 to 90 degrees becomes 0 to -90 in device angles
    // (with no tilt), a quarter from the right up to the top, which needs the negative direction.
    if (a1Deg >= a0Deg)
        cairo_arc_negative(m_cr, d.x, d.y, m_map.len(r), a0, a1);
    else
        cairo_arc(m_cr, d.x, d.y, m_map.len(r), a0, a1);
}

// ---------------------------------------------------------------- BodyShape

namespace
{
using Poly = std::vector<D>;

// Twice the signed area of triangle o, a, b: zero when the points are in line, with the sign
// telling on which side of o-a the point b lies.
double cross(D o, D a, D b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Where the sill meets a circle of radius `radius` (car frame) round a wheel,
// in device coordinates. In the stretched, unturned frame the sill stays a
// horizontal line, so the ends are found there and then turned.
struct SillEnds {
    D centre, right, left;
    double radius;
};
SillEnds sillEnds(const CarMap& m, const BodyShape& s, int wheel, double radius)
{
    const double xc = wheel == 0 ? 0.0 : kDesignWheelbase;
    const double rr = m.len(radius), sy = m.len(s.sill);
    // Half the chord the circle cuts from the sill line: radius 114 and sill 30 at scale 1 give
    // sqrt(12996 - 900), about 110. A circle that doesn't reach the sill gives 0, and both ends
    // fall together.
    const double a = std::sqrt(std::max(0.0, rr * rr - sy * sy));
    const double cxs = m.stretch(xc) * m.scale;
    // Does what CarMap::device() does after the stretch. These points are built from an already
    // stretched centre, so sending them through device() would stretch them twice and spoil the
    // circle.
    auto dev = [&](double sx, double syy) {
        const double cs = std::cos(m.tilt), sn = std::sin(m.tilt);
        const Vec2 t = m.origin + Vec2{sx * cs - syy * sn, sx * sn + syy * cs};
        return D{t.x - m.canvasOrigin.x, m.canvasHeight - (t.y - m.canvasOrigin.y)};
    };
    return {dev(cxs, 0), dev(cxs + a, sy), dev(cxs - a, sy), rr};
}

// The upper profile, its first and last corners rounded towards the sill ends.
void upperProfile(cairo_t* cr, const CarMap& m, const BodyShape& s, D backEnd, D frontEnd)
{
    const size_t n = s.upper.size();
    std::vector<D> d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = dv(m.device({s.upper[i].x, s.upper[i].y}));
    for (size_t i = 0; i < n; ++i) {
        // The sill ends only give the outer corners a direction to round towards; they are not
        // added to the path here, so the caller has to draw on to them.
        const D prev = i == 0 ? backEnd : d[i - 1];
        const D next = i + 1 == n ? frontEnd : d[i + 1];
        roundedVertex(cr, prev, d[i], next, m.len(s.upper[i].r), i == 0);
    }
}

// A round opening's arch from its right end over the top to its left end.
void archOver(cairo_t* cr, const SillEnds& o)
{
    // With the sill above the wheel centre, 30 against radius 114, the arch runs from about -15 to
    // -165 degrees through -90, the top on a y-down canvas. With the sill as far below, the left
    // end starts at 165 and is brought down to -195, so the arc still goes over the top.
    const double a0 = std::atan2(o.right.y - o.centre.y, o.right.x - o.centre.x);
    double a1 = std::atan2(o.left.y - o.centre.y, o.left.x - o.centre.x);
    while (a1 > a0)
        a1 -= 2 * M_PI;
    cairo_arc_negative(cr, o.centre.x, o.centre.y, o.radius, a0, a1);
}

// Decides between exact cairo arcs and the polygon cut; one extra wheel is enough to send the
// whole body through the cut.
bool plainOpenings(const CarMap& m) { return !m.alsoHold[0] && !m.alsoHold[1]; }

// The body before its openings are cut, flattened: the upper profile, then
// along the sill between the ends of the round openings (taken a unit inside
// each circle, so no cut ever runs exactly along an edge). Edges are split
// into short pieces so an opening never passes between two vertices.
Poly silhouette(const CarMap& m, const BodyShape& s)
{
    const SillEnds back = sillEnds(m, s, 0, s.wellRadius - 1), front = sillEnds(m, s, 1, s.wellRadius - 1);
    // This context only flattens curves into line segments. Nothing is painted and a path isn't
    // limited by its surface, so one pixel is enough.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_tolerance(cr, 0.02);
    upperProfile(cr, m, s, back.left, front.right);
    cairo_line_to(cr, front.right.x, front.right.y);
    cairo_line_to(cr, back.left.x, back.left.y);
    cairo_close_path(cr);
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    Poly poly;
    // Each path element is a header followed by its points, and header.length counts both, so the
    // step goes from header to header. Close elements carry no point and are skipped.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t& h = flat->data[i];
        if (h.header.type != CAIRO_PATH_MOVE_TO && h.header.type != CAIRO_PATH_LINE_TO) continue;
        const D q{flat->data[i + 1].point.x, flat->data[i + 1].point.y};
        if (poly.empty() || dist(poly.back(), q) > 1e-6) poly.push_back(q);
    }
    cairo_path_destroy(flat);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // Closing a path can leave a further move back to its start; dropping that repeat avoids a
    // zero-length last edge.
    if (poly.size() > 1 && dist(poly.front(), poly.back()) < 1e-6) poly.pop_back();
    Poly fine;
    for (size_t i = 0; i < poly.size(); ++i) {
        const D a = poly[i], b = poly[(i + 1) % poly.size()];
        // Pieces are at most 2 pixels long: an edge of 5 becomes three of about 1.67. Only each
        // piece's start is stored, as the next edge supplies the end.
        const int k = std::max(1, int(std::ceil(dist(a, b) / 2)));
        for (int j = 0; j < k; ++j)
            fine.push_back({a.x + (b.x - a.x) * j / k, a.y + (b.y - a.y) * j / k});
    }
    return fine;
}

// The opening round one wheel: the hull of the drawing's circle and the
// map's extra wheel, if any (device coordinates, positive turn), and its box.
struct Opening {
    Poly edge;
    double x0, y0, x1, y1;
};
Opening openingHull(const CarMap& m, const BodyShape& s, int wheel)
{
    // The drawing's own wheel goes through the map. The extra one is already in target units, so
    // it gets just the canvas shift and y flip, and its radius isn't scaled.
    std::vector<std::pair<D, double>> discs = {
        {dv(m.device({wheel == 0 ? 0.0 : kDesignWheelbase, 0})), m.len(s.wellRadius)}};
    if (const std::optional<Disc>& e = m.alsoHold[size_t(wheel)])
        discs.push_back(
            {{e->centre.x - m.canvasOrigin.x, m.canvasHeight - (e->centre.y - m.canvasOrigin.y)}, e->radius});
    // One-degree steps keep the polygon within about 0.004 pixels of a circle of radius 114.
    constexpr int kSteps = 360;
    Poly pts;
    for (const auto& [c, r] : discs)
        for (int k = 0; k < kSteps; ++k) {
            const double t = 2 * M_PI * k / kSteps;
            pts.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
        }
    // The hull is built as two monotone chains, which need the points ordered by x, then by y.
    std::sort(pts.begin(), pts.end(), [](D a, D b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    Poly hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Drops the last point while it fails to make a positive turn; testing for <= 0 also
        // removes points in line and duplicates.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    // The second chain walks back from the last point but one. `lower` stops it from removing
    // points of the first chain.
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    // The second chain ends on the starting point again, so that repeat is dropped.
    hull.resize(k - 1);
    Opening o{hull, 1e300, 1e300, -1e300, -1e300};
    for (const D& q : hull)
        o.x0 = std::min(o.x0, q.x), o.y0 = std::min(o.y0, q.y), o.x1 = std::max(o.x1, q.x),
        o.y1 = std::max(o.y1, q.y);
    return o;
}

bool insideConvex(const Opening& o, D q)
{
    // Most points are far from the opening: its bounding box settles them.
    if (q.x < o.x0 || q.x > o.x1 || q.y < o.y0 || q.y > o.y1) return false;
    // Relies on the hull's positive turn: a point is inside only if it is strictly on the positive
    // side of each edge. A point exactly on the edge counts as outside.
    for (size_t i = 0; i < o.edge.size(); ++i)
        if (cross(o.edge[i], o.edge[(i + 1) % o.edge.size()], q) <= 0) return false;
    return true;
}

// Counts the edges crossed by a ray going right from q; an odd count means inside. Comparing with
// > at both ends counts a vertex at the ray's height once and skips horizontal edges, so the
// division never meets a zero height.
bool insidePoly(const Poly& p, D q)
{
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < p[j].x + (p[i].x - p[j].x) * (q.y - p[j].y) / (p[i].y - p[j].y))
            in = !in;
    return in;
}

// Where the segment from `out` (outside the opening) to `in` crosses its edge.
D crossing(const Opening& o, D out, D in)
{
    // Halves the segment 40 times, which brings a 2-pixel piece down to about 2e-12. A convex
    // opening has just one crossing between an outside and an inside point, so the search can't
    // settle on a wrong one.
    for (int k = 0; k < 40; ++k) {
        const D mid{(out.x + in.x) / 2, (out.y + in.y) / 2};
        (insideConvex(o, mid) ? in : out) = mid;
    }
    return in;
}

// The edge of `o` nearest to q, and how far along it q lies.
std::pair<size_t, double> onEdge(const Poly& o, D q)
{
    size_t best = 0;
    double bestD = 1e300, bestT = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        const D a = o[i], b = o[(i + 1) % o.size()];
        const double l2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        // Projects q onto the edge and clamps to its ends; an edge of no length counts as its
        // start point.
        const double t =
            l2 > 0 ? std::clamp(((q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y)) / l2, 0.0, 1.0) : 0;
        const double dd = dist(q, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        if (dd < bestD) best = i, bestD = dd, bestT = t;
    }
    return {best, bestT};
}

// The stretch of the opening's edge from e to x (both on it) that runs
// through the body `p`, e and x included.
Poly edgeInside(const Opening& opening, D e, D x, const Poly& p)
{
    const Poly& o = opening.edge;
    const size_t m = o.size();
    const auto [ie, te] = onEdge(o, e);
    const auto [ix, tx] = onEdge(o, x);
    // Number of hull vertices passed going forwards from e to x. With 360 vertices, from edge 358
    // to edge 2 it is 4: 359, 0, 1 and 2. The backward route takes the other 356.
    size_t count = (ix + m - ie) % m;
    // Both points share an edge but x lies before e, so going forwards means passing the whole
    // hull.
    if (count == 0 && te > tx) count = m;
    Poly fwd{e}, bwd{e};
    for (size_t k = 1; k <= count; ++k)
        fwd.push_back(o[(ie + k) % m]);
    for (size_t k = 0; k < m - count; ++k)
        bwd.push_back(o[(ie + m - k) % m]);
    fwd.push_back(x);
    bwd.push_back(x);
    auto middleInside = [&](const Poly& a) {
        // One sample decides for the route: its middle point, or the midpoint of e and x when no
        // vertex lies between them.
        const D q = a.size() > 2 ? a[a.size() / 2] : D{(e.x + x.x) / 2, (e.y + x.y) / 2};
        return insidePoly(p, q);
    };
    const bool f = middleInside(fwd), b = middleInside(bwd);
    // If the sample doesn't tell the routes apart, the one with fewer points is taken.
    if (f != b) return f ? fwd : bwd;
    return fwd.size() <= bwd.size() ? fwd : bwd;
}

// Cuts the convex opening `o` out of the body `p`: every run of the body's
// edge inside the opening is replaced by the opening's edge inside the body.
// The pieces cut away are the wells.
Poly carve(const Poly& p, const Opening& o, std::vector<Poly>* wells)
{
    const size_t n = p.size();
    size_t start = 0;
    // Starting at a vertex outside the opening means no run is already under way, so each one is
    // found whole in a single trip round. A body without such a vertex is returned unchanged.
    while (start < n && insideConvex(o, p[start]))
        ++start;
    if (start == n) return p;
    auto at = [&](size_t i) { return p[(start + i) % n]; };
    Poly out;
    for (size_t i = 0; i < n;) {
        out.push_back(at(i));
        if (!insideConvex(o, at(i + 1))) {
            ++i;
            continue;
        }
        Poly run{crossing(o, at(i), at(i + 1))};
        size_t j = i + 1;
        // Ends at the latest when the index wraps to the starting vertex, which is known to be
        // outside.
        while (insideConvex(o, at(j)))
            run.push_back(at(j++));
        // The outside point has to be the first argument, so the order is reversed on leaving the
        // opening.
        run.push_back(crossing(o, at(j), at(j - 1)));
        const Poly edge = edgeInside(o, run.front(), run.back(), p);
        out.insert(out.end(), edge.begin(), edge.end());
        if (wells) {
            Poly w = run;
            // Closes the well by going back along the opening's edge. The first and last points
            // are left out because the run already holds both crossings.
            w.insert(w.end(), edge.rbegin() + 1, edge.rend() - 1);
            wells->push_back(std::move(w));
        }
        i = j;
    }
    return out;
}

Poly cutBody(const CarMap& m, const BodyShape& s, std::array<std::vector<Poly>, 2>* wells)
{
    Poly body = silhouette(m, s);
    // The front opening is cut from a body that has already lost the back one, so an area both
    // openings cover is reported as a back well only.
    for (int w = 0; w < 2; ++w)
        body = carve(body, openingHull(m, s, w), wells ? &(*wells)[size_t(w)] : nullptr);
    return body;
}

// Drops the points that lie on a straight run (the short pieces the cut
// needed), so outlines keep few joins.
Poly simplified(const Poly& p)
{
    Poly out;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        // Measures from the last point kept, not the last one seen, so a slow bend adds up until a
        // point is kept. The cross product over the distance a-c is how far b lies off that line,
        // so the limit is about 0.0001 pixels.
        const D a = out.empty() ? p[(i + n - 1) % n] : out.back(), b = p[i], c = p[(i + 1) % n];
        if (std::abs(cross(a, b, c)) > 1e-4 * std::max(1.0, dist(a, c))) out.push_back(b);
    }
    return out;
}

void emit(cairo_t* cr, const Poly& poly)
{
    const Poly p = simplified(poly);
    if (p.empty()) return;
    cairo_move_to(cr, p[0].x, p[0].y);
    for (size_t i = 1; i < p.size(); ++i)
        cairo_line_to(cr, p[i].x, p[i].y);
    cairo_close_path(cr);
}
} // namespace

void BodyShape::path(Pen& pen) const
{
    const CarMap& m = pen.map();
    cairo_t* cr = pen.cr();
    if (!plainOpenings(m)) {
        emit(cr, cutBody(m, *this, nullptr));
        return;
    }
    // Order of the outline: over the top from back to front, down to the front sill end, back over
    // the front arch, along the sill and over the back arch; closing joins its left end to the
    // first upper corner. `upper` therefore has to run from back to front.
    const SillEnds back = sillEnds(m, *this, 0, wellRadius), front = sillEnds(m, *this, 1, wellRadius);
    upperProfile(cr, m, *this, back.left, front.right);
    cairo_line_to(cr, front.right.x, front.right.y);
    archOver(cr, front);
    cairo_line_to(cr, back.right.x, back.right.y);
    archOver(cr, back);
    cairo_close_path(cr);
}

// The plain well is the part of the circle above the sill, closed by the sill line. With an extra
// wheel both openings are cut again on each call, and one wheel may yield several pieces, each its
// own closed subpath.
void BodyShape::wellPath(Pen& pen, int wheel) const
{
    if (plainOpenings(pen.map())) {
        const SillEnds o = sillEnds(pen.map(), *this, wheel, wellRadius);
        cairo_move_to(pen.cr(), o.right.x, o.right.y);
        archOver(pen.cr(), o);
        cairo_close_path(pen.cr());
        return;
    }
    std::array<std::vector<Poly>, 2> wells;
    cutBody(pen.map(), *this, &wells);
    for (const Poly& w : wells[size_t(wheel)])
        emit(pen.cr(), w);
}

// ---------------------------------------------------------------- CarArt

CarArt::CarArt(int car, const CarMap& map, const std::array<cairo_t*, 6>& layers)
    : m_car(car), m_map(map), m_layers(layers)
{
}

void CarArt::clipRegion(Pen& pen, Part p) const
{
    // Extends the split line through its two points to height y, so they must differ in height.
    // For a = (100, 0) and b = (120, 200) it gives 40 at y = -600 and 220 at y = 1200.
    auto xAt = [](const Split& s, double y) {
        return s.a.x + (s.b.x - s.a.x) * (y - s.a.y) / (s.b.y - s.a.y);
    };
    const double y0 = -600, y1 = 1200;
    std::vector<RPt> poly;
    if (p == Part::Back)
        poly = {{kFarLeft, y0}, {xAt(m_back, y0), y0}, {xAt(m_back, y1), y1}, {kFarLeft, y1}};
    else if (p == Part::Centre)
        poly = {{xAt(m_back, y0), y0}, {xAt(m_front, y0), y0}, {xAt(m_front, y1), y1}, {xAt(m_back, y1), y1}};
    else
        poly = {{xAt(m_front, y0), y0}, {kFarRight, y0}, {kFarRight, y1}, {xAt(m_front, y1), y1}};
    pen.roundPoly(poly);
    // Narrows the current clip and uses up the path, so callers wrap this in cairo_save and
    // cairo_restore; otherwise the region would limit later drawing on the layer.
    cairo_clip(pen.cr());
}

void CarArt::body(const BodyShape& shape, Split backSplit, Split frontSplit)
{
    // Kept for onPaint(), clipRegion() and band(). They must be set before the region loop and the
    // seams below, which already depend on them.
    m_shape = shape;
    m_back = backSplit;
    m_front = frontSplit;
    const double outlineW = lw(line::normal + 1);
    // Only the heights are used. They are taken midway between the wheels, so on a tilted car the
    // shading band fits the middle.
    const Vec2 bt = m_map.device({kDesignWheelbase / 2, bandTop}),
               bb = m_map.device({kDesignWheelbase / 2, bandBottom});

    // Static base: the whole body, so a seam between paint regions never shows a gap.
    {
        Pen pen = this->pen(Part::Static);
        cairo_t* c = pen.cr();
        shape.path(pen);
        fillShaded(c, kPaintBase.darker(0.15), bt.y, bb.y);
        outline(c, outlineW);
        // The wells go on the static layer. The body path leaves the openings out, so the paint
        // layers are not filled there and the wells show through.
        for (int w = 0; w < 2; ++w) {
            shape.wellPath(pen, w);
            setColor(c, kWell);
            cairo_fill_preserve(c);
            outline(c, outlineW);
        }
    }
    for (Part p : {Part::Back, Part::Centre, Part::Front}) {
        Pen pen = this->pen(p);
        cairo_t* c = pen.cr();
        cairo_save(c);
        // The entire outline is stroked in each region and the clip keeps that region's share, so
        // no outline appears along the split itself.
        clipRegion(pen, p);
        shape.path(pen);
        fillShaded(c, kPaintBase, bt.y, bb.y, 0.16);
        outline(c, outlineW);
        cairo_restore(c);
    }
    // Seams where the regions meet.
    for (const Split& s : {backSplit, frontSplit})
        if (s.a.x > kFarLeft && s.a.x < kFarRight) seam({{s.a.x, s.a.y}, {s.b.x, s.b.y}}, line::thin);
}

// Calls `fn` three times, once per paint layer, so it should draw the same thing each time and let
// the clip pick the part. A detail lying across a split is thus shared between two layers and
// still lines up.
void CarArt::onPaint(const std::function<void(Pen&, Part)>& fn)
{
    for (Part p : {Part::Back, Part::Centre, Part::Front}) {
        Pen pen = this->pen(p);
        cairo_t* c = pen.cr();
        cairo_save(c);
        clipRegion(pen, p);
        m_shape.path(pen);
        cairo_clip(c);
        cairo_new_path(c);
        fn(pen, p);
        cairo_restore(c);
    }
}

void CarArt::shape(Part p, const PathFn& path, const Color& base, double outlineWidth, double shade)
{
    Pen pen = this->pen(p);
    cairo_t* c = pen.cr();
    cairo_new_path(c);
    path(pen);
    double x0, y0, x1, y1;
    // The path's own box sets the shading range, so each shape runs through the full shading over
    // its own height, whatever its size.
    cairo_path_extents(c, &x0, &y0, &x1, &y1);
    fillShaded(c, base, y0, y1, shade);
    if (outlineWidth > 0)
        outline(c, lw(outlineWidth));
    else
        cairo_new_path(c);
}

void CarArt::glass(const PathFn& path)
{
    Pen pen = this->pen(Part::Window);
    cairo_t* c = pen.cr();
    cairo_new_path(c);
    path(pen);
    double x0, y0, x1, y1;
    cairo_path_extents(c, &x0, &y0, &x1, &y1);
    // Light glass (tintable) with a darker lower edge and a diagonal shine.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.97, 0.99, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.80, 0.88, 0.95);
    cairo_set_source(c, g);
    cairo_fill_preserve(c);
    // The context holds its own reference to the pattern as its source, so ours can be released
    // here.
    cairo_pattern_destroy(g);
    cairo_save(c);
    cairo_clip_preserve(c);
    const double w = x1 - x0, h = y1 - y0;
    cairo_set_source_rgba(c, 1, 1, 1, 0.75);
    // Two slanted streaks placed by the glass's box: at a width of 100 they start 18 and 42 from
    // the left and are 8 and 4 wide. They run 2 pixels past the top and bottom so that the clip
    // trims their ends.
    for (double k : {0.18, 0.42}) {
        const double x = x0 + w * k;
        cairo_new_path(c);
        cairo_move_to(c, x, y1 + 2);
        cairo_line_to(c, x + h * 0.55, y0 - 2);
        cairo_line_to(c, x + h * 0.55 + w * (k < 0.3 ? 0.08 : 0.04), y0 - 2);
        cairo_line_to(c, x + w * (k < 0.3 ? 0.08 : 0.04), y1 + 2);
        cairo_close_path(c);
        cairo_fill(c);
    }
    cairo_restore(c);
    outline(c, lw(line::normal));
}

void CarArt::lamp(const PathFn& large, const PathFn& compact)
{
    const PathFn& path = m_map.compactLamps ? compact : large;
    // The game multiplies this layer by the chosen colour, so every tone here
    // is a shade of that colour: a pale grey housing rim, a near-white lens
    // and a white shine. Nothing dark but the outline, or two colours would
    // look alike.
    Pen pen = this->pen(Part::Light);
    cairo_t* c = pen.cr();
    cairo_new_path(c);
    path(pen);
    double x0, y0, x1, y1;
    cairo_path_extents(c, &x0, &y0, &x1, &y1);
    const double w = x1 - x0, h = y1 - y0, m = std::min(w, h);
    fillRadial(c, kLampLens, x0 + w * 0.38, y0 + h * 0.3, std::max(w, h) * 0.9, 0.06);
    cairo_save(c);
    cairo_clip_preserve(c);
    // The rim: the outline's path stroked wide inside the lamp.
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(c, 2 * std::max(lw(2.5), m * 0.13));
    setColor(c, kLampRim);
    cairo_stroke_preserve(c);
    // The shine, which the colour turns into its brightest spot: a streak
    // down the upper part of the lens, on the side the light comes from.
    cairo_new_path(c);
    const double sx = x0 + w * 0.5 - m * 0.16, sy = y0 + std::min(h * 0.4, m * 0.9);
    ellipse(c, sx, sy, m * 0.12, std::min(h * 0.24, m * 0.55));
    cairo_set_source_rgba(c, 1, 1, 1, 0.95);
    cairo_fill(c);
    cairo_restore(c);
    cairo_new_path(c);
    path(pen);
    outline(c, lw(line::thin));
}

void CarArt::seam(const std::vector<RPt>& pts, double width)
{
    // The clip in onPaint() trims the line to the body, so a seam's end points may lie beyond the
    // outline.
    onPaint([&](Pen& pen, Part) {
        pen.roundLine(pts);
        outline(pen.cr(), lw(width), palette::ink.alpha(0.8));
    });
}

void CarArt::handle(Vec2 c, double w, double h)
{
    onPaint([&](Pen& pen, Part) {
        // A radius of half the height gives round ends; the default 34 by 10 handle gets radius 5.
        pen.rect(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2, h / 2);
        setColor(pen.cr(), kPaintBase.darker(0.25));
        cairo_fill_preserve(pen.cr());
        outline(pen.cr(), lw(line::thin));
    });
}

void CarArt::cutPaint(const PathFn& path)
{
    for (Part p : {Part::Back, Part::Centre, Part::Front}) {
        Pen pen = this->pen(p);
        cairo_t* c = pen.cr();
        cairo_save(c);
        cairo_new_path(c);
        path(pen);
        // CLEAR turns the covered pixels transparent whatever the source colour. The restore below
        // brings back the normal operator; without it later drawing on the layer would erase too.
        cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
        cairo_fill(c);
        cairo_restore(c);
    }
}

// Has to come after body(), which would otherwise paint over the hole. Anything drawn later on the
// paint layers at the same place hides the fixture again.
void CarArt::fixture(const PathFn& path, const Color& base, double outlineWidth, double shadeAmount)
{
    cutPaint(path);
    shape(Part::Static, path, base, outlineWidth, shadeAmount);
}

void CarArt::band(const PathFn& path, const Color& base, double outlineWidth)
{
    cutPaint(path);
    Pen pen = this->pen(Part::Static);
    cairo_t* c = pen.cr();
    cairo_save(c);
    cairo_new_path(c);
    m_shape.path(pen);
    // shape() makes its own Pen but on the same context, so this clip still holds while it draws.
    cairo_clip(c);
    shape(Part::Static, path, base, outlineWidth, 0.1);
    cairo_restore(c);
}

// ---------------------------------------------------------------- composition

CarLayers drawCarLayers(int car, const CarMap& map, int width, int height)
{
    CarLayers layers;
    // Borrowed contexts, valid as long as `layers` owns the canvases. Their index is the numeric
    // value of Part, which composeCar() also uses to pick a canvas.
    std::array<cairo_t*, 6> crs{};
    for (size_t i = 0; i < 6; ++i) {
        layers.canvas[i] = std::make_unique<Canvas>(width, height);
        crs[i] = layers.canvas[i]->cr();
    }
    CarArt art(car, map, crs);
    drawCar(art);
    return layers;
}

void tintCanvas(Canvas& canvas, Rgb tint)
{
    if (tint.r == 255 && tint.g == 255 && tint.b == 255) return;
    cairo_surface_t* s = canvas.surface();
    // Pending cairo drawing has to reach the pixels before they are read directly, and the surface
    // is marked dirty afterwards so cairo notices the changes.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            uint32_t v;
            // Copies the pixel as one 32-bit value with alpha in the top byte, without assuming
            // anything about alignment.
            std::memcpy(&v, data + y * stride + x * 4, 4);
            const uint32_t a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
            // Premultiplied channels scale the same way as straight ones.
            const uint32_t nr = (r * uint32_t(tint.r) + 127) / 255, ng = (g * uint32_t(tint.g) + 127) / 255,
                           nb = (b * uint32_t(tint.b) + 127) / 255;
            v = (a << 24) | (nr << 16) | (ng << 8) | nb;
            std::memcpy(data + y * stride + x * 4, &v, 4);
        }
    cairo_surface_mark_dirty(s);
}

void composeCar(Canvas& out, int car, CarLayers& layers, const std::function<void(cairo_t*)>& between)
{
    cairo_t* cr = out.cr();
    auto put = [&](Part p) {
        Canvas& c = *layers.canvas[size_t(p)];
        // Tints the layer itself, not a copy, so composing the same layers twice applies the tint
        // twice.
        tintCanvas(c, defaultTint(car, p));
        cairo_set_source_surface(cr, c.surface(), 0, 0);
        cairo_paint(cr);
    };
    // Painted from the bottom up: the paint covers the static base except where it was cut away,
    // and the window goes over whatever `between` drew.
    put(Part::Static);
    put(Part::Front);
    put(Part::Centre);
    put(Part::Back);
    put(Part::Light);
    if (between) between(cr);
    put(Part::Window);
}

bool opaqueBounds(const Canvas& canvas, int& x0, int& y0, int& x1, int& y1, uint8_t threshold)
{
    cairo_surface_flush(canvas.surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    // Starts with an inside-out box so the first hit sets all four sides. If no pixel passes, x1
    // stays -1 and the result is false.
    x0 = canvas.width(), y0 = canvas.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (data[y * stride + x * 4 + 3] > threshold) {
                // Both corners are inclusive, so the width is x1 - x0 + 1. Alpha must exceed the
                // threshold: with 8, a pixel of alpha 8 is ignored and one of 9 counts.
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    return x1 >= 0;
}

} // namespace assetgen::cars
