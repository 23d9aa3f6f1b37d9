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

struct D {
    double x, y;
};
D dv(Vec2 v) { return {v.x, v.y}; }
double dist(D a, D b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Rounded corner at v between the edges towards p and n, radius r (device).
void roundedVertex(cairo_t* cr, D p, D v, D n, double r, bool first)
{
    const double lp = dist(p, v), ln = dist(n, v);
    if (r <= 0.01 || lp < 1e-6 || ln < 1e-6) {
        if (first)
            cairo_move_to(cr, v.x, v.y);
        else
            cairo_line_to(cr, v.x, v.y);
        return;
    }
    const D u{(p.x - v.x) / lp, (p.y - v.y) / lp}, w{(n.x - v.x) / ln, (n.y - v.y) / ln};
    const double cosT = std::clamp(u.x * w.x + u.y * w.y, -1.0, 1.0);
    const double theta = std::acos(cosT); // inner angle
    if (theta < 1e-3 || theta > M_PI - 1e-3) {
        if (first)
            cairo_move_to(cr, v.x, v.y);
        else
            cairo_line_to(cr, v.x, v.y);
        return;
    }
    double t = r / std::tan(theta / 2);
    const double tMax = 0.5 * std::min(lp, ln);
    if (t > tMax) {
        r *= tMax / t;
        t = tMax;
    }
    const D t1{v.x + u.x * t, v.y + u.y * t}, t2{v.x + w.x * t, v.y + w.y * t};
    const double phi = M_PI - theta; // turning angle
    const double h = 4.0 / 3.0 * std::tan(phi / 4) * r;
    if (first)
        cairo_move_to(cr, t1.x, t1.y);
    else
        cairo_line_to(cr, t1.x, t1.y);
    cairo_curve_to(cr, t1.x - u.x * h, t1.y - u.y * h, t2.x - w.x * h, t2.y - w.y * h, t2.x, t2.y);
}

} // namespace

// ---------------------------------------------------------------- CarMap

double CarMap::stretch(double x) const
{
    if (x <= 0) return x;
    if (x >= kDesignWheelbase) return x - kDesignWheelbase + targetBase;
    return x * targetBase / kDesignWheelbase;
}

Vec2 CarMap::target(Vec2 c) const
{
    const Vec2 s{stretch(c.x) * scale, c.y * scale};
    const double cs = std::cos(tilt), sn = std::sin(tilt);
    return origin + Vec2{s.x * cs - s.y * sn, s.x * sn + s.y * cs};
}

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
    cairo_rotate(m_cr, -m_map.tilt);
    cairo_scale(m_cr, m_map.len(rx), m_map.len(ry));
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(m_cr);
    cairo_close_path(m_cr);
}

void Pen::rect(double x0, double y0, double x1, double y1, double r)
{
    roundPoly({{x0, y0, r}, {x1, y0, r}, {x1, y1, r}, {x0, y1, r}});
}

void Pen::arc(Vec2 c, double r, double a0Deg, double a1Deg)
{
    const Vec2 d = m_map.device(c);
    // Car-frame angles are counter-clockwise with y up; the device is y down.
    const double a0 = -(a0Deg * M_PI / 180.0) - m_map.tilt, a1 = -(a1Deg * M_PI / 180.0) - m_map.tilt;
    if (a1Deg >= a0Deg)
        cairo_arc_negative(m_cr, d.x, d.y, m_map.len(r), a0, a1);
    else
        cairo_arc(m_cr, d.x, d.y, m_map.len(r), a0, a1);
}

// ---------------------------------------------------------------- BodyShape

namespace
{
// The ends of a wheel opening on the sill, in device coordinates: the
// opening is a true circle in the picture even where the map stretches.
struct Opening {
    D centre, right, left;
    double radius;
};
Opening opening(const Pen& pen, const BodyShape& s, int wheel)
{
    const CarMap& m = pen.map();
    const double xc = wheel == 0 ? 0.0 : kDesignWheelbase;
    const double rr = m.len(s.wellRadius), sy = m.len(s.sill);
    const double a = std::sqrt(std::max(0.0, rr * rr - sy * sy));
    // In the stretched, unturned frame the sill stays a horizontal line.
    const double cxs = m.stretch(xc) * m.scale;
    auto dev = [&](double sx, double syy) {
        const double cs = std::cos(m.tilt), sn = std::sin(m.tilt);
        const Vec2 t = m.origin + Vec2{sx * cs - syy * sn, sx * sn + syy * cs};
        return D{t.x - m.canvasOrigin.x, m.canvasHeight - (t.y - m.canvasOrigin.y)};
    };
    return {dev(cxs, 0), dev(cxs + a, sy), dev(cxs - a, sy), rr};
}
void archOver(cairo_t* cr, const Opening& o)
{
    const double a0 = std::atan2(o.right.y - o.centre.y, o.right.x - o.centre.x);
    double a1 = std::atan2(o.left.y - o.centre.y, o.left.x - o.centre.x);
    while (a1 > a0)
        a1 -= 2 * M_PI;
    cairo_arc_negative(cr, o.centre.x, o.centre.y, o.radius, a0, a1);
}
} // namespace

void BodyShape::path(Pen& pen) const
{
    cairo_t* cr = pen.cr();
    const CarMap& m = pen.map();
    const Opening back = opening(pen, *this, 0), front = opening(pen, *this, 1);
    const size_t n = upper.size();
    std::vector<D> d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = dv(m.device({upper[i].x, upper[i].y}));
    for (size_t i = 0; i < n; ++i) {
        const D prev = i == 0 ? back.left : d[i - 1];
        const D next = i + 1 == n ? front.right : d[i + 1];
        roundedVertex(cr, prev, d[i], next, m.len(upper[i].r), i == 0);
    }
    cairo_line_to(cr, front.right.x, front.right.y);
    archOver(cr, front);
    cairo_line_to(cr, back.right.x, back.right.y);
    archOver(cr, back);
    cairo_close_path(cr);
}

void BodyShape::wellPath(Pen& pen, int wheel) const
{
    const Opening o = opening(pen, *this, wheel);
    cairo_move_to(pen.cr(), o.right.x, o.right.y);
    archOver(pen.cr(), o);
    cairo_close_path(pen.cr());
}

// ---------------------------------------------------------------- CarArt

CarArt::CarArt(int car, const CarMap& map, const std::array<cairo_t*, 6>& layers)
    : m_car(car), m_map(map), m_layers(layers)
{
}

void CarArt::clipRegion(Pen& pen, Part p) const
{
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
    cairo_clip(pen.cr());
}

void CarArt::body(const BodyShape& shape, Split backSplit, Split frontSplit)
{
    m_shape = shape;
    m_back = backSplit;
    m_front = frontSplit;
    const double outlineW = lw(line::normal + 1);
    const Vec2 bt = m_map.device({kDesignWheelbase / 2, bandTop}),
               bb = m_map.device({kDesignWheelbase / 2, bandBottom});

    // Static base: the whole body, so a seam between paint regions never shows a gap.
    {
        Pen pen = this->pen(Part::Static);
        cairo_t* c = pen.cr();
        shape.path(pen);
        fillShaded(c, kPaintBase.darker(0.15), bt.y, bb.y);
        outline(c, outlineW);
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
    cairo_pattern_destroy(g);
    cairo_save(c);
    cairo_clip_preserve(c);
    const double w = x1 - x0, h = y1 - y0;
    cairo_set_source_rgba(c, 1, 1, 1, 0.75);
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

void CarArt::lamp(const PathFn& path)
{
    Pen pen = this->pen(Part::Light);
    cairo_t* c = pen.cr();
    cairo_new_path(c);
    path(pen);
    double x0, y0, x1, y1;
    cairo_path_extents(c, &x0, &y0, &x1, &y1);
    fillRadial(c, Color::hex(0xFAFAFA), x0 + (x1 - x0) * 0.35, y0 + (y1 - y0) * 0.3,
               std::max(x1 - x0, y1 - y0), 0.1);
    outline(c, lw(line::thin));
    // A small shine that the tint turns into a lighter spot.
    cairo_new_path(c);
    ellipse(c, x0 + (x1 - x0) * 0.35, y0 + (y1 - y0) * 0.32, (x1 - x0) * 0.14, (y1 - y0) * 0.12);
    cairo_set_source_rgba(c, 1, 1, 1, 0.9);
    cairo_fill(c);
}

void CarArt::seam(const std::vector<RPt>& pts, double width)
{
    onPaint([&](Pen& pen, Part) {
        pen.roundLine(pts);
        outline(pen.cr(), lw(width), palette::ink.alpha(0.8));
    });
}

void CarArt::handle(Vec2 c, double w, double h)
{
    onPaint([&](Pen& pen, Part) {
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
        cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
        cairo_fill(c);
        cairo_restore(c);
    }
}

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
    cairo_clip(c);
    shape(Part::Static, path, base, outlineWidth, 0.1);
    cairo_restore(c);
}

// ---------------------------------------------------------------- composition

CarLayers drawCarLayers(int car, const CarMap& map, int width, int height)
{
    CarLayers layers;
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
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            uint32_t v;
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
        tintCanvas(c, defaultTint(car, p));
        cairo_set_source_surface(cr, c.surface(), 0, 0);
        cairo_paint(cr);
    };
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
    x0 = canvas.width(), y0 = canvas.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (data[y * stride + x * 4 + 3] > threshold) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    return x1 >= 0;
}

} // namespace assetgen::cars
