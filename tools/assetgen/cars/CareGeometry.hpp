// Where the care screen puts the pieces of a car, and how a care body picture
// has to be laid out so that those pieces meet.
//
// The care screen places the body, the dirt overlay, the two tyres and the
// dents at fixed design points (tables below, as the game uses them). One body
// picture serves both tyre styles and every inflation step, so the picture's
// size and the position of its wheel openings are solved for here (fitCareBody)
// rather than chosen by eye. Header-only: the studio draws with it and the
// asset tests check the drawn pictures with it.
//
// Conventions: design points and picture points are y-up (origin bottom left,
// as the game uses them); picture points are pixels of the unscaled picture.
// Rotations are in degrees, positive clockwise on screen.
#pragma once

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

inline constexpr int kCarCount = 10;

// Tyre styles as the game numbers them: 1 = the right-hand (front) tyre is
// flat, 2 = the left-hand (back) tyre is flat.
inline constexpr int kStyleFrontFlat = 1;
inline constexpr int kStyleBackFlat = 2;
// Inflation steps of the flat tyre (the game's air fill state).
inline constexpr int kFillFlat = 1, kFillHalf = 2, kFillFull = 3;

enum class Wheel { Back, Front };

// ---------------------------------------------------------------- tables

struct CareBodyRow {
    Vec2 point2, overlay2, anchor2; // back tyre flat
    Vec2 point1, overlay1, anchor1; // front tyre flat
};

// Body point, overlay point and anchor per car (index car - 1).
inline constexpr std::array<CareBodyRow, kCarCount> kCareBody = {{
    {{718, 240}, {713, 240}, {0.75, 0.21}, {347, 228}, {341, 228}, {0.29, 0.21}},
    {{749, 237}, {749, 237}, {0.75, 0.21}, {347, 228}, {341, 228}, {0.25, 0.21}},
    {{701, 242}, {701, 242}, {0.73, 0.14}, {351, 242}, {351, 242}, {0.3, 0.15}},
    {{701, 242}, {701, 242}, {0.73, 0.14}, {338, 242}, {338, 242}, {0.3, 0.15}},
    {{786, 245}, {786, 245}, {0.78, 0.18}, {345, 245}, {345, 245}, {0.23, 0.18}},
    {{786, 245}, {786, 245}, {0.78, 0.18}, {345, 245}, {345, 245}, {0.23, 0.18}},
    {{785, 245}, {785, 245}, {0.75, 0.23}, {345, 245}, {345, 245}, {0.2, 0.23}},
    {{748, 249}, {748, 249}, {0.8, 0.21}, {345, 249}, {345, 249}, {0.3, 0.21}},
    {{748, 249}, {748, 249}, {0.8, 0.25}, {345, 249}, {345, 249}, {0.3, 0.25}},
    {{704, 253}, {704, 253}, {0.7, 0.22}, {345, 253}, {345, 253}, {0.25, 0.22}},
}};

// The body's raw corrections (window pixels, equal to design points on the
// 1024 x 768 window the game fixes), in the order the screen applies them.
inline Vec2 careBodyCorrection(int car, int style)
{
    Vec2 d{};
    if (car == 4) d.x += 15;
    if (car != 7 && car != 9 && car != 10) d.y += 100;
    if (style == kStyleBackFlat) {
        if (car != 3 && car != 9 && car != 10) d.x -= 15;
        if (car == 4) d.x += 15;
        if (car == 7) d.x -= 45;
        if (car == 10) d.x -= 10;
    }
    return d;
}

// Tyre centres after the screen's corrections.
inline Vec2 careTyre(int style, Wheel wheel)
{
    if (style == kStyleFrontFlat) return wheel == Wheel::Front ? Vec2{714 - 25, 237} : Vec2{346 + 10, 249};
    return wheel == Wheel::Front ? Vec2{724 + 13, 237} : Vec2{356 + 20, 249};
}

// The wheel that goes flat in a style.
inline Wheel flatWheel(int style) { return style == kStyleFrontFlat ? Wheel::Front : Wheel::Back; }

// Dent positions, entries 1..7; nullopt for a dent that waits off screen.
inline std::optional<Vec2> careDent(int car, int style, int entry)
{
    using P = std::array<Vec2, 7>;
    static constexpr std::array<P, kCarCount> common = {{
        {{{515.89, 417.88},
          {522.05, 392.92},
          {433.04, 432.8},
          {358.32, 451.82},
          {371.27, 497.73},
          {445.04, 382.95},
          {532.91, 321.99}}},
        {{{543.94, 408.89},
          {557.88, 357.98},
          {479.09, 349.95},
          {501.95, 414.89},
          {406.13, 418.86},
          {327.34, 421.86},
          {249.35, 378.89}}},
        {{{571.83, 387.89},
          {488.01, 411.89},
          {558.85, 469.77},
          {672.67, 487.76},
          {766.54, 468.79},
          {458.01, 463.77},
          {371.27, 487.76}}},
        {{{385.22, 471.79},
          {438.07, 408.89},
          {276.43, 394.86},
          {305.29, 444.8},
          {505.03, 443.83},
          {525.94, 377.92},
          {567.93, 391.94}}},
        {{{694.72, 430.85},
          {667.8, 359.92},
          {571.99, 319.07},
          {561.94, 431.83},
          {439.04, 447.8},
          {353.28, 459.79},
          {263.46, 428.83}}},
        {{{594.85, 434.83},
          {288.26, 393.89},
          {267.35, 455.82},
          {576.85, 373.95},
          {489.95, 422.83},
          {417.16, 465.79},
          {267.35, 426.88}}},
        {{{621.76, 398.92},
          {530.97, 351.98},
          {435.15, 365.92},
          {350.2, 393.89},
          {301.4, 425.83},
          {505.03, 422.83},
          {674.78, 425.83}}},
        {{{716.61, 420.88},
          {616.9, 358.95},
          {553.02, 276.1},
          {530.97, 399.89},
          {436.12, 378.89},
          {384.24, 429.8},
          {303.34, 416.83}}},
        {{{324.26, 441.8},
          {388.13, 438.8},
          {453.15, 374.92},
          {545.88, 362.92},
          {538.91, 362.92},
          {472.12, 417.88},
          {606.84, 413.83}}},
        {{{281.29, 408.89},
          {358.3, 417.88},
          {453.15, 388.94},
          {522.05, 430.85},
          {535.99, 351.01},
          {646.73, 366.98},
          {611.87, 417.88}}},
    }};
    if (car < 1 || car > kCarCount || entry < 1 || entry > 7) return std::nullopt;
    const int i = entry - 1;
    if (style == kStyleBackFlat) {
        // Rows that differ with the back tyre flat (the table above holds the
        // front-flat rows of cars 3, 4, 6 and 9).
        if (car == 3) {
            static constexpr P c3 = {{{371.27, 387.89},
                                      {488.01, 411.89},
                                      {558.85, 469.77},
                                      {240.44, 487.76},
                                      {293.29, 468.79},
                                      {458.01, 463.77},
                                      {0, 0}}};
            if (entry == 7) return std::nullopt;
            return c3[i];
        }
        if (car == 6) {
            static constexpr P c6 = {{{594.85, 434.83},
                                      {288.26, 393.89},
                                      {267.35, 455.82},
                                      {576.85, 373.95},
                                      {489.95, 422.83},
                                      {417.16, 465.79},
                                      {267.35, 426.88}}};
            return c6[i];
        }
        if (car == 9) {
            static constexpr P c9 = {{{324.26, 441.8},
                                      {388.13, 438.8},
                                      {453.15, 374.92},
                                      {545.88, 362.92},
                                      {538.91, 362.92},
                                      {472.12, 417.88},
                                      {606.84, 413.83}}};
            return c9[i];
        }
    } else {
        if (car == 4 && entry == 7) return Vec2{624.84, 391.94};
        if (car == 6) {
            static constexpr P c6 = {{{594.85, 434.83},
                                      {267.35, 393.89},
                                      {288.26, 455.82},
                                      {576.85, 373.95},
                                      {489.95, 422.83},
                                      {417.16, 465.79},
                                      {267.35, 426.88}}};
            return c6[i];
        }
        if (car == 9) {
            static constexpr P c9 = {{{324.26, 441.8},
                                      {388.13, 438.8},
                                      {453.15, 374.92},
                                      {545.88, 362.92},
                                      {648.84, 362.92},
                                      {472.12, 417.88},
                                      {538.91, 413.83}}};
            return c9[i];
        }
    }
    return common[car - 1][i];
}

// The ten celebration stars over each car.
inline constexpr std::array<std::array<Vec2, 10>, kCarCount> kCareStars = {{
    {{{320.2, 507.7},
      {301.4, 418.86},
      {426.07, 395.92},
      {466.12, 486.71},
      {524.97, 357.98},
      {540.05, 289.07},
      {634.73, 375.89},
      {611.87, 461.82},
      {712.71, 475.76},
      {832.53, 391.94}}},
    {{{247.41, 434.83},
      {391.21, 417.88},
      {459.15, 351.98},
      {500, 423.88},
      {558.85, 345.98},
      {641.86, 330.01},
      {591.93, 460.77},
      {677.69, 436.85},
      {798.48, 405.89},
      {855.39, 361.95}}},
    {{{244.33, 470.74},
      {384.24, 535.67},
      {415.21, 445.85},
      {364.3, 362.92},
      {553.99, 396.89},
      {535.99, 551.64},
      {678.67, 492.71},
      {764.6, 502.68},
      {780.65, 428.83},
      {648.84, 412.86}}},
    {{{248.38, 449.82},
      {274.32, 400.86},
      {394.13, 516.7},
      {421.21, 421.86},
      {533.89, 369.98},
      {581.88, 454.77},
      {651.75, 457.77},
      {791.51, 436.85},
      {725.68, 376.95},
      {526.92, 339.98}}},
    {{{223.41, 448.77},
      {260.38, 374.92},
      {395.11, 451.77},
      {481.03, 351.98},
      {543.94, 533.64},
      {617.87, 452.82},
      {648.84, 373.95},
      {724.71, 459.79},
      {833.5, 471.79},
      {898.35, 417.88}}},
    {{{264.43, 485.74},
      {267.35, 400.86},
      {429.15, 465.79},
      {550.91, 360.98},
      {576.85, 532.67},
      {652.73, 487.76},
      {649.81, 398.92},
      {736.71, 445.85},
      {855.39, 451.77},
      {914.4, 357.98}}},
    {{{284.37, 451.77},
      {360.25, 405.89},
      {442.12, 443.83},
      {504.06, 342.01},
      {644.78, 340.96},
      {582.85, 418.86},
      {599.87, 490.76},
      {723.58, 434.83},
      {699.74, 367.95},
      {859.44, 401.92}}},
    {{{278.37, 427.86},
      {365.27, 368.92},
      {461.09, 346.95},
      {472.12, 492.71},
      {594.85, 456.8},
      {613.82, 506.73},
      {633.76, 366.98},
      {542.97, 291.1},
      {716.61, 452.82},
      {797.51, 387.89}}},
    {{{281.29, 457.77},
      {359.28, 425.83},
      {452.01, 423.88},
      {494, 513.7},
      {623.87, 515.73},
      {621.76, 408.89},
      {581.88, 327.01},
      {648.84, 369.98},
      {700.72, 459.79},
      {788.59, 381.89}}},
    {{{255.35, 454.77},
      {266.38, 355.95},
      {409.21, 382.95},
      {441.15, 516.7},
      {586.9, 488.73},
      {545.88, 385.95},
      {523.02, 287.05},
      {632.79, 360.98},
      {656.78, 454.77},
      {794.59, 378.89}}},
}};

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
inline constexpr int kBubbleCapacity = 100;
// Car 1's first five bubbles are fixed; they trace the car's back.
inline constexpr std::array<Vec2, 5> kCar1FirstBubbles = {{
    {325.23, 511.68},
    {307.23, 455.82},
    {281.29, 409.86},
    {264.43, 351.98},
    {245.46, 291.1},
}};

// Where the foot pump stands next to the flat tyre.
inline Vec2 carePumpPoint(int car, int style)
{
    static constexpr std::array<std::array<Vec2, 2>, kCarCount> t = {{
        {{{607, 254}, {227, 262}}},
        {{{633, 255}, {227, 266}}},
        {{{582, 268}, {228, 265}}},
        {{{578, 270}, {231, 267}}},
        {{{668, 271}, {229, 266}}},
        {{{666, 271}, {227, 269}}},
        {{{657, 272}, {225, 271}}},
        {{{630, 266}, {228, 270}}},
        {{{630, 270}, {228, 269}}},
        {{{590, 267}, {223, 269}}},
    }};
    return t[car - 1][style == kStyleFrontFlat ? 0 : 1];
}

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
    const CareBodyRow& r = kCareBody[car - 1];
    const bool s1 = style == kStyleFrontFlat;
    return {(s1 ? r.point1 : r.point2) + careBodyCorrection(car, style), s1 ? r.anchor1 : r.anchor2,
            careLean(style, fill)};
}

// The dirt overlay keeps the table point: it gets the body's anchor and lean
// but none of its raw corrections.
inline Pose careOverlayPose(int car, int style, int fill)
{
    const CareBodyRow& r = kCareBody[car - 1];
    const bool s1 = style == kStyleFrontFlat;
    return {s1 ? r.overlay1 : r.overlay2, s1 ? r.anchor1 : r.anchor2, careLean(style, fill)};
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
