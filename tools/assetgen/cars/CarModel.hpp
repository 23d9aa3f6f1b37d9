// The ten cars as drawings in one "car frame", and the machinery that puts a
// drawing onto any picture the game loads.
//
// Car frame: y up, origin at the centre of the back wheel, x towards the
// front wheel, which sits at (kDesignWheelbase, 0); wheels have radius
// kDesignTyreRadius. A CarMap takes the frame to a picture: it may stretch the
// part between the wheels (the screens put the wheels at slightly different
// distances), turn it slightly (the wheels are not always level) and scale it.
// Only corner points are stretched: roundings, circles and the wheel openings
// are built after mapping, so they stay round.
//
// Every car is drawn as the six layers of the accessories screen (static area,
// front, centre, back, light, window). The paintable layers (front, centre,
// back, light, window) are drawn light so the game's tint shows; other
// screens show the layers composed with the car's starting tints.
#pragma once

#include "AccessoriesGeometry.hpp"
#include "Studio.hpp"
#include "Style.hpp"

#include <cairo.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace assetgen::cars
{

inline constexpr double kDesignWheelbase = 347.26;
inline constexpr double kDesignTyreRadius = 100;
inline constexpr double kWellRadius = 114; // wheel openings: tyre plus room for the screens' offsets
inline constexpr double kRaceWellRoom = 8; // room round a race wheel in its opening, layer units

// A circle in target units.
struct Disc {
    Vec2 centre;
    double radius = 0;
};

struct CarMap {
    double targetBase = kDesignWheelbase; // wheelbase in target units, before `scale`
    double scale = 1;                     // target units per car-frame unit
    Vec2 origin;                          // back wheel centre, target units (y up)
    double tilt = 0;                      // radians, counter-clockwise
    Vec2 canvasOrigin;                    // target point at the canvas's bottom-left corner
    double canvasHeight = 0;              // canvas height in target units (= pixels)
    // A wheel the opening must hold as well as the drawing's own (0 back, 1
    // front): the race puts its larger wheels elsewhere on the same pictures.
    std::array<std::optional<Disc>, 2> alsoHold;
    // Draw each car's compact back lights (the care body: its foam points were
    // fitted to the body's outline with those lamps).
    bool compactLamps = false;

    double stretch(double x) const;
    Vec2 target(Vec2 c) const;
    Vec2 device(Vec2 c) const; // canvas pixels, y down
    double len(double d) const { return d * scale; }
};

// A corner of a rounded outline: position and rounding radius.
struct RPt {
    double x, y, r = 0;
};

// Builds paths in the car frame on a cairo context (device coordinates).
class Pen
{
  public:
    Pen(cairo_t* cr, const CarMap& map) : m_cr(cr), m_map(map) {}
    cairo_t* cr() const { return m_cr; }
    const CarMap& map() const { return m_map; }

    void move(Vec2 p);
    void line(Vec2 p);
    void curve(Vec2 c1, Vec2 c2, Vec2 p);
    void close() { cairo_close_path(m_cr); }
    // Closed polygon with rounded corners.
    void roundPoly(const std::vector<RPt>& pts);
    // Open polyline with rounded inner corners (for seams and trims).
    void roundLine(const std::vector<RPt>& pts);
    void circle(Vec2 c, double r);
    void ellipse(Vec2 c, double rx, double ry);
    void rect(double x0, double y0, double x1, double y1, double r = 0);
    // Arc around c (car frame) from angle a0 to a1 (degrees, counter-clockwise, y up).
    void arc(Vec2 c, double r, double a0Deg, double a1Deg);
    double lw(double w) const { return m_map.len(w); }

  private:
    cairo_t* m_cr;
    const CarMap& m_map;
};

using PathFn = std::function<void(Pen&)>;

// The body outline: an upper profile from the back bottom corner over the
// roof to the front bottom corner, closed along the sill, with an opening cut
// round each wheel: a circle, or where the map adds a wheel, the hull of both
// circles (which may bite into the body's end).
struct BodyShape {
    std::vector<RPt> upper;
    double sill = 30;
    double wellRadius = kWellRadius;
    void path(Pen& pen) const;
    // Just the openings (for the dark wheel wells): the body cut away there.
    void wellPath(Pen& pen, int wheel) const; // 0 back, 1 front
};

// A paintable region: the part of the car between two split lines, each
// given by two car-frame points (bottom, top) and extended.
struct Split {
    Vec2 a, b;
};
inline constexpr double kFarLeft = -2000, kFarRight = 2000;

// The six layers of one car drawn through one map.
class CarArt
{
  public:
    CarArt(int car, const CarMap& map, const std::array<cairo_t*, 6>& layers);
    int car() const { return m_car; }
    const CarMap& map() const { return m_map; }
    cairo_t* cr(Part p) const { return m_layers[size_t(p)]; }
    Pen pen(Part p) const { return Pen(cr(p), m_map); }
    double lw(double w) const { return m_map.len(w); }

    // The body: static base (so no gap ever shows), dark wheel wells, and the
    // three paint regions split at `backSplit` and `frontSplit`, each with its
    // share of the outline. Set `bandTop` / `bandBottom` first: the shading band.
    void body(const BodyShape& shape, Split backSplit, Split frontSplit);
    // Draws `fn` into every paint layer, clipped to that layer's region and the body.
    void onPaint(const std::function<void(Pen&, Part)>& fn);
    // Fills and outlines a shape on one layer with the style's shading.
    void shape(Part p, const PathFn& path, const Color& base, double outline = line::normal,
               double shade = 0.18);
    // Glass for the window layer: light, with a soft highlight.
    void glass(const PathFn& path);
    // A back light on the light layer (light art; the game tints it):
    // `path`, or `compact` where the map asks for compact lamps.
    void lamp(const PathFn& path, const PathFn& compact);
    // A seam line drawn on every paint layer.
    void seam(const std::vector<RPt>& pts, double width = line::thin);
    // A door handle on the paint layers.
    void handle(Vec2 c, double w = 34, double h = 10);
    // Removes a shape from every paint layer (a bumper or trim that the
    // static area shows through).
    void cutPaint(const PathFn& path);
    // A fixed part on the body (bumper, grille, headlamp...): drawn on the
    // static layer and cut out of the paint so it shows.
    void fixture(const PathFn& path, const Color& base, double outline = line::normal, double shade = 0.18);
    // A fixed band on the body (a stripe, a checker row): a fixture clipped to the body.
    void band(const PathFn& path, const Color& base, double outline = line::thin);
    // The car-frame heights between which the paint is shaded light to dark.
    double bandTop = 300, bandBottom = 0;

  private:
    void clipRegion(Pen& pen, Part p) const;
    int m_car;
    const CarMap& m_map;
    std::array<cairo_t*, 6> m_layers;
    BodyShape m_shape;
    Split m_back{{kFarLeft, 0}, {kFarLeft, 1}}, m_front{{kFarRight, 0}, {kFarRight, 1}};
};

// Draws car `car` (1..10).
void drawCar(CarArt& art);

// ------------------------------------------------------------ composition

// The six layers of a car drawn on canvases of one size through `map`.
struct CarLayers {
    std::array<std::unique_ptr<Canvas>, 6> canvas;
};
CarLayers drawCarLayers(int car, const CarMap& map, int width, int height);

// Multiplies a canvas by a tint, as the game's sprite colour does.
void tintCanvas(Canvas& canvas, Rgb tint);

// Composes the layers with the car's starting tints, in the accessories
// drawing order; `between` runs after the light and before the window (the
// tyres go there).
void composeCar(Canvas& out, int car, CarLayers& layers, const std::function<void(cairo_t*)>& between = {});

// Opaque bounding box of a canvas, in pixels (x0, y0, x1, y1 with y down);
// false when empty.
bool opaqueBounds(const Canvas& canvas, int& x0, int& y0, int& x1, int& y1, uint8_t threshold = 8);

} // namespace assetgen::cars
