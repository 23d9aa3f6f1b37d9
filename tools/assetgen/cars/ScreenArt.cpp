#include "cars/ScreenArt.hpp"

#include "cars/TyreArt.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen::cars
{

namespace
{

// A map that draws only what one layer needs: the other layers go to a
// one-pixel canvas.
std::unique_ptr<Canvas> drawOneLayer(int car, Part part, const CarMap& map, int w, int h)
{
    std::array<std::unique_ptr<Canvas>, 6> canvases;
    std::array<cairo_t*, 6> crs{};
    for (size_t i = 0; i < 6; ++i) {
        canvases[i] = std::make_unique<Canvas>(Part(i) == part ? w : 1, Part(i) == part ? h : 1);
        crs[i] = canvases[i]->cr();
    }
    CarArt art(car, map, crs);
    drawCar(art);
    return std::move(canvases[size_t(part)]);
}

// Extents of the whole drawn car in the car frame (tyres included).
struct Extent {
    double x0, y0, x1, y1;
};
Extent carExtent(int car)
{
    CarMap m;
    m.origin = {400, 300};
    m.canvasOrigin = {0, 0};
    m.canvasHeight = 900;
    CarLayers layers = drawCarLayers(car, m, 1200, 900);
    Canvas all(1200, 900);
    composeCar(all, car, layers);
    int x0, y0, x1, y1;
    opaqueBounds(all, x0, y0, x1, y1, 0);
    // Device (y down) back to the car frame; the tyres reach 100 below the axle.
    return {x0 - 400.0, std::min(-kDesignTyreRadius, 900 - y1 - 300.0), x1 + 1 - 400.0, 900 - y0 - 300.0};
}

// A whole car with its default tyres and a soft floor shadow.
std::unique_ptr<Canvas> drawWholeCar(int car, const CarMap& map, int w, int h)
{
    auto out = std::make_unique<Canvas>(w, h);
    cairo_t* cr = out->cr();
    const Vec2 b = map.device({0, 0}), f = map.device({kDesignWheelbase, 0});
    const double r = map.len(kDesignTyreRadius);
    floorShadow(cr, (b.x + f.x) / 2, (b.y + f.y) / 2 + r * 0.92, (f.x - b.x) / 2 + r * 1.5, r * 0.16, 0.3);
    CarLayers layers = drawCarLayers(car, map, w, h);
    composeCar(*out, car, layers, [&](cairo_t* c) {
        drawTyreDesign(c, 0, b.x, b.y, r);
        drawTyreDesign(c, 0, f.x, f.y, r);
    });
    return out;
}

} // namespace

CarMap accessoriesMap(int car)
{
    const Vec2 back = accessoriesTyre(car, Wheel::Back), front = accessoriesTyre(car, Wheel::Front);
    CarMap m;
    m.origin = back;
    m.targetBase = length(front - back);
    m.tilt = std::atan2(front.y - back.y, front.x - back.x);
    m.scale = 1;
    for (Wheel w : {Wheel::Back, Wheel::Front})
        m.alsoHold[w == Wheel::Back ? 0 : 1] = Disc{raceWheel(car, w), kRaceWheelRadius + kRaceWellRoom};
    return m;
}

std::unique_ptr<Canvas> drawAccessoriesPart(int car, Part part, Vec2* origin)
{
    // Measure on a canvas that holds the whole visible strip and more.
    CarMap m = accessoriesMap(car);
    m.canvasOrigin = {900, -200};
    m.canvasHeight = 1200;
    auto probe = drawOneLayer(car, part, m, 1300, 1200);
    int x0, y0, x1, y1;
    const Vec2 c = partPoint(car, part);
    double hx = 8, hy = 8;
    if (opaqueBounds(*probe, x0, y0, x1, y1, 0)) {
        const double lx0 = m.canvasOrigin.x + x0, lx1 = m.canvasOrigin.x + x1 + 1;
        const double ly1 = m.canvasOrigin.y + m.canvasHeight - y0,
                     ly0 = m.canvasOrigin.y + m.canvasHeight - (y1 + 1);
        hx = std::max({hx, c.x - lx0, lx1 - c.x}) + 1;
        hy = std::max({hy, c.y - ly0, ly1 - c.y}) + 1;
    }
    const int w = 2 * int(std::ceil(hx)), h = 2 * int(std::ceil(hy));
    m.canvasOrigin = {c.x - w / 2.0, c.y - h / 2.0};
    m.canvasHeight = h;
    if (origin) *origin = m.canvasOrigin;
    return drawOneLayer(car, part, m, w, h);
}

std::unique_ptr<Canvas> drawMainTyre(int design)
{
    auto c = std::make_unique<Canvas>(kMainTyreSize, kMainTyreSize);
    drawTyreDesign(c->cr(), design, kMainTyreSize / 2.0, kMainTyreSize / 2.0, kMainTyreRadius);
    return c;
}

std::unique_ptr<Canvas> drawSelectionCar(int car)
{
    // One scale for all ten, so the bus stays bigger than the sports car.
    static const std::array<Extent, kCarCount> ext = [] {
        std::array<Extent, kCarCount> e{};
        for (int i = 0; i < kCarCount; ++i)
            e[size_t(i)] = carExtent(i + 1);
        return e;
    }();
    double scale = 10;
    for (const Extent& e : ext)
        scale = std::min(
            {scale, (kSelectionWidth - 16) / (e.x1 - e.x0), (kSelectionHeight - 30) / (e.y1 - e.y0)});
    const Extent& e = ext[size_t(car - 1)];
    CarMap m;
    m.scale = scale;
    m.canvasHeight = kSelectionHeight;
    // Centred across; tyres on a floor line 18 pixels above the bottom.
    m.origin = {kSelectionWidth / 2.0 - (e.x0 + e.x1) / 2 * scale, 18 + kDesignTyreRadius * scale};
    return drawWholeCar(car, m, kSelectionWidth, kSelectionHeight);
}

std::unique_ptr<Canvas> drawMainScreenCar()
{
    const Extent e = carExtent(kMainScreenCar);
    const double scale =
        std::min((kMainCarWidth - 12) / (e.x1 - e.x0), (kMainCarHeight - 16) / (e.y1 - e.y0));
    CarMap m;
    m.scale = scale;
    m.canvasHeight = kMainCarHeight;
    m.origin = {kMainCarWidth / 2.0 - (e.x0 + e.x1) / 2 * scale, 10 + kDesignTyreRadius * scale};
    return drawWholeCar(kMainScreenCar, m, kMainCarWidth, kMainCarHeight);
}

} // namespace assetgen::cars
