// Where the care screen puts the pieces of a car, and how a care body picture
// has to be laid out so that those pieces meet.
//
// The care screen places the body, the dirt overlay, the two tyres and the
// dents at fixed design points (the game's tables in tables/). One body
// picture serves both tyre styles and every inflation step, so the picture's
// size and the position of its wheel openings are solved for here (fitCareBody)
// rather than chosen by eye. Header-only: the studio draws with it and the
// asset tests check the drawn pictures with it.
//
// Conventions: design points and picture points are y-up (origin bottom left,
// as the game uses them); picture points are pixels of the unscaled picture.
// Rotations are in degrees, positive clockwise on screen.
#pragma once

#include "tables/CareActivities.hpp"
#include "tables/CareCar.hpp"

#include <array>
#include <cmath>
#include <optional>

namespace assetgen::cars
{

struct Vec2 {
    double x = 0, y = 0;
};
constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
inline double length(Vec2 a) { return std::hypot(a.x, a.y); }

// Turns a y-up vector clockwise on screen by `deg` degrees.
inline Vec2 turnClockwise(Vec2 v, double deg)
{
    const double t = deg * M_PI / 180.0, c = std::cos(t), s = std::sin(t);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

inline constexpr int kCarCount = tables::Car_Count;

// Tyre styles as the game numbers them: 1 = the right-hand (front) tyre is
// flat, 2 = the left-hand (back) tyre is flat.
inline constexpr int kStyleFrontFlat = 1;
inline constexpr int kStyleBackFlat = 2;
// Inflation steps of the flat tyre (the game's air fill state).
inline constexpr int kFillFlat = 1, kFillHalf = 2, kFillFull = 3;

enum class Wheel { Back, Front };

// ---------------------------------------------------------------- tables

// The game's tables (tables/) in the studio's vector type.
inline Vec2 vec(tables::Design_Point p) { return {p.x, p.y}; }
inline Vec2 vec(tables::Anchor_Point p) { return {p.x, p.y}; }
inline Vec2 vec(tables::Raw_Shift p) { return {p.x, p.y}; }

inline const tables::Care_Body_Place& careBodyPlace(int car, int style)
{
    return tables::Care_Body[car - 1][style - 1];
}

// The body's raw shift (window pixels, equal to design points on the 1024 x
// 768 window the game fixes).
inline Vec2 careBodyCorrection(int car, int style)
{
    return vec(tables::Care_Body_Shift[car - 1][style - 1]);
}

// Tyre centres after the screen's shifts.
inline Vec2 careTyre(int style, Wheel wheel)
{
    const tables::Care_Tyre_Pair& pair = tables::Care_Tyres[style - 1];
    const tables::Care_Tyre_Place& t = wheel == Wheel::Front ? pair.front : pair.back;
    return vec(t.point) + vec(t.shift);
}

// The wheel that goes flat in a style.
inline Wheel flatWheel(int style) { return style == kStyleFrontFlat ? Wheel::Front : Wheel::Back; }

// Dent positions, entries 1..7; nullopt for a dent that waits off screen.
inline std::optional<Vec2> careDent(int car, int style, int entry)
{
    if (car < 1 || car > kCarCount || entry < 1 || entry > tables::Dent_Count) return std::nullopt;
    const tables::Design_Point p = tables::Care_Dent_Points[car - 1][style - 1][entry - 1];
    if (p == tables::No_Dent) return std::nullopt;
    return vec(p);
}

// The ten celebration stars over a car.
inline std::array<Vec2, tables::Care_Star_Count> careStars(int car)
{
    std::array<Vec2, tables::Care_Star_Count> s;
    for (int i = 0; i < tables::Care_Star_Count; ++i)
        s[size_t(i)] = vec(tables::Care_Star_Points[car - 1][i]);
    return s;
}

// How many foam bubbles each car carries, and the box the points keep to.
struct BubbleArea {
    int count;
    double xMin, xMax, yMin, yMax;
};
inline constexpr std::array<BubbleArea, kCarCount> kBubbleArea = {{
    {54, 245, 840, 124, 512},
    {53, 218, 876, 113, 470},
    {56, 209, 834, 149, 550},
    {53, 228, 823, 143, 509},
    {56, 223, 895, 151, 521},
    {68, 207, 902, 142, 559},
    {60, 234, 910, 135, 485},
    {55, 244, 879, 148, 574},
    {53, 244, 852, 150, 507},
    {50, 236, 840, 151, 538},
}};
// Car 1's first five bubbles are fixed; they trace the car's back.
inline constexpr std::array<Vec2, 5> kCar1FirstBubbles = {{
    {325.23, 511.68},
    {307.23, 455.82},
    {281.29, 409.86},
    {264.43, 351.98},
    {245.46, 291.1},
}};

// Where the foot pump stands next to the flat tyre.
inline Vec2 carePumpPoint(int car, int style) { return vec(tables::Care_Pump_Points[car - 1][style - 1]); }

// ---------------------------------------------------------------- poses

// A sprite's placement: position (design point), anchor (fractions of the
// picture), rotation (degrees clockwise).
struct Pose {
    Vec2 position;
    Vec2 anchor;
    double rotation = 0;
};

// The lean of the body for a style and an inflation step: +-2 degrees while
// flat, half of it after one pump step, level when full.
inline double careLean(int style, int fill)
{
    const double full = style == kStyleFrontFlat ? 2.0 : -2.0;
    return full * (kFillFull - fill) / 2.0;
}

inline Pose careBodyPose(int car, int style, int fill)
{
    const tables::Care_Body_Place& r = careBodyPlace(car, style);
    return {vec(r.body) + careBodyCorrection(car, style), vec(r.anchor), careLean(style, fill)};
}

// The dirt overlay keeps the table point: it gets the body's anchor and lean
// but none of its raw corrections.
inline Pose careOverlayPose(int car, int style, int fill)
{
    const tables::Care_Body_Place& r = careBodyPlace(car, style);
    return {vec(r.overlay), vec(r.anchor), careLean(style, fill)};
}

// Picture point (y up, pixels) of a picture of size w x h to design point.
inline Vec2 toScreen(const Pose& p, double w, double h, Vec2 q)
{
    return p.position + turnClockwise(q - Vec2{p.anchor.x * w, p.anchor.y * h}, p.rotation);
}
inline Vec2 toPicture(const Pose& p, double w, double h, Vec2 s)
{
    return turnClockwise(s - p.position, -p.rotation) + Vec2{p.anchor.x * w, p.anchor.y * h};
}

// ---------------------------------------------------------------- tyres

// The care tyre pictures ("AIRPUMP_TYRE1..3_IPAD.png"): one canvas size (wide
// enough for a flat tyre's bulge), the wheel centred, the full tyre's radius.
// A tyre that lost air keeps its bottom on the floor and loses
// `kCareTyreSag[fill]` pixels at the top: about what the body's 2 degree lean
// lowers the opening over it.
inline constexpr int kCareTyreWidth = 260, kCareTyreHeight = 224;
inline constexpr double kCareTyreRadius = 100;
inline constexpr std::array<double, 4> kCareTyreSag = {0, 12, 6, 0}; // by fill state 1..3

// ---------------------------------------------------------------- the fit

// One observation of a tyre under the body: the top of the tyre as drawn (its
// centre raised by the radius minus the sag of its inflation step), in
// picture coordinates of the car's body picture.
struct TyreSample {
    int style, fill;
    Wheel wheel;
    Vec2 top;      // in the picture
    Vec2 residual; // top minus the opening's top (after the fit)
};

// The solved layout of a care body picture.
struct CareFit {
    double width = 0;  // picture width that lines the openings up in both styles
    double height = 0; // picture height used for the fit (given)
    Vec2 backArch;     // centre of the back wheel opening, picture pixels
    Vec2 frontArch;
    std::array<TyreSample, 12> samples{};
    double maxResidual = 0; // largest |residual| (x or y)

    // The car's own frame: origin at the back opening, x towards the front
    // opening, y up. The body leans with its wheels in the picture.
    double wheelbase() const { return length(frontArch - backArch); }
    double tilt() const { return std::atan2(frontArch.y - backArch.y, frontArch.x - backArch.x); }
    Vec2 carToPicture(Vec2 c) const
    {
        const double t = tilt(), cs = std::cos(t), sn = std::sin(t);
        return backArch + Vec2{c.x * cs - c.y * sn, c.x * sn + c.y * cs};
    }
    Vec2 pictureToCar(Vec2 q) const
    {
        const Vec2 d = q - backArch;
        const double t = tilt(), cs = std::cos(t), sn = std::sin(t);
        return {d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
    }
};

inline Vec2 careTyreTop(int style, int fill, Wheel wheel)
{
    const bool flat = wheel == flatWheel(style);
    const double sag = flat ? kCareTyreSag[fill] : 0.0;
    return careTyre(style, wheel) + Vec2{0, kCareTyreRadius - sag};
}

// Solves the picture width and the two openings. Every sample (2 styles x 3
// inflation steps x 2 wheels) maps the tyre's top into the picture; the
// opening of each wheel goes to the mean of its samples and the width
// minimises the squared spread in x. The width enters x linearly through the
// anchor, so this is a closed-form least-squares fit. Pass `width` > 0 to keep
// a given width (the picture's whole pixels) and only place the openings.
inline CareFit fitCareBody(int car, double height, double width = 0)
{
    CareFit fit;
    fit.height = height;
    // With width 0 the anchor's x offset vanishes: x = anchor.x * W + base.
    struct Raw {
        int style, fill;
        Wheel wheel;
        double ax;
        Vec2 base;
    };
    std::array<Raw, 12> raw{};
    int n = 0;
    for (int style : {kStyleFrontFlat, kStyleBackFlat})
        for (int fill : {kFillFlat, kFillHalf, kFillFull})
            for (Wheel wheel : {Wheel::Back, Wheel::Front}) {
                const Pose p = careBodyPose(car, style, fill);
                raw[n++] = {style, fill, wheel, p.anchor.x,
                            toPicture(p, 0, height, careTyreTop(style, fill, wheel))};
            }
    if (width > 0) {
        fit.width = width;
    } else {
        double num = 0, den = 0;
        for (Wheel wheel : {Wheel::Back, Wheel::Front}) {
            double ma = 0, mb = 0;
            int k = 0;
            for (const Raw& r : raw)
                if (r.wheel == wheel) ma += r.ax, mb += r.base.x, ++k;
            ma /= k, mb /= k;
            for (const Raw& r : raw)
                if (r.wheel == wheel) num += (r.ax - ma) * (r.base.x - mb), den += (r.ax - ma) * (r.ax - ma);
        }
        fit.width = den > 0 ? -num / den : 0;
    }
    for (Wheel wheel : {Wheel::Back, Wheel::Front}) {
        Vec2 m{};
        int k = 0;
        for (const Raw& r : raw)
            if (r.wheel == wheel) m = m + Vec2{r.ax * fit.width + r.base.x, r.base.y}, ++k;
        m = m * (1.0 / k);
        (wheel == Wheel::Back ? fit.backArch : fit.frontArch) = m - Vec2{0, kCareTyreRadius};
    }
    for (int i = 0; i < 12; ++i) {
        const Raw& r = raw[i];
        const Vec2 top{r.ax * fit.width + r.base.x, r.base.y};
        const Vec2 arch = (r.wheel == Wheel::Back ? fit.backArch : fit.frontArch) + Vec2{0, kCareTyreRadius};
        fit.samples[i] = {r.style, r.fill, r.wheel, top, top - arch};
        fit.maxResidual =
            std::fmax(fit.maxResidual, std::fmax(std::fabs(top.x - arch.x), std::fabs(top.y - arch.y)));
    }
    return fit;
}

// The care body pictures' sizes: the width is the solved one in whole pixels;
// the height is the art's choice (tall enough for the car's roof and sill with
// the anchor where the table puts it), checked by the studio when it draws.
inline constexpr std::array<int, kCarCount> kCareBodyHeight = {494, 489, 782, 775, 644,
                                                               644, 372, 565, 459, 417};

inline int careBodyWidth(int car)
{
    return int(std::lround(fitCareBody(car, kCareBodyHeight[car - 1]).width));
}

// The fit the pictures are drawn with.
inline CareFit careBodyFit(int car) { return fitCareBody(car, kCareBodyHeight[car - 1], careBodyWidth(car)); }

} // namespace assetgen::cars
