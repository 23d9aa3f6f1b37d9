#include "Track.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace assetgen::track
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

} // namespace

// The track is described by its slope: a list of steps "turn to this slope, then
// hold it this long". How fast a turn may be follows from the car: the race car
// accelerates at about 13 m/s^2 up to Box2D's speed limit of 120 m/s, and over
// a crest of radius R it stays on the ground only while v^2 / R < g (30 m/s^2).
// In the air the motors turn the body: the accelerator nose up, the brake (the
// wheels stopped at once) nose down. A child may come to any point at any
// speed up to the fastest, which is the accelerator held from right in front of
// the buffer, so every crest is made wide enough for that speed, with a margin,
// and every dip gentle enough not to throw the car off its wheels as it leaves.
// A car braked hard at more than about 80 m/s topples over any swell, however
// gentle, so the hills stand early, where no car is that fast yet, and the rest
// of the track is flat.
namespace
{
constexpr double kG = 30;            // m/s^2
constexpr double kAccel = 13.2;      // the car's acceleration on the flat, m/s^2
constexpr double kVmax = 120;        // Box2D's translation limit at 60 Hz, m/s
constexpr double kCrestMargin = 1.5; // crest radius over the radius where the car would lift
constexpr double kDipMargin = 0.3;   // dip radius over the same radius (a dip presses the car down)
constexpr double kDipRadius = 900;   // points, the sharpest dip at any speed
constexpr double kStartY = 200;
constexpr double kDx = 4;            // integration step, points
constexpr double kFastestFrom = 150; // the car's centre against the buffer

// The fastest a car can be at (x, y), squared, from rest against the buffer.
double speedSquaredAt(double x, double y)
{
    const double v2 = 2 * kAccel * std::max(0.0, x - kFastestFrom) / 32 + 2 * kG * (kStartY - y) / 32;
    return std::clamp(v2, 100.0, kVmax * kVmax);
}

struct Knot {
    double x, y, slope;
}; // slope in radians at x
struct Step {
    double slopeDeg, hold;
};

// Appends the profile of `steps` to `k`, starting from its last knot. Crests
// are kCrestMargin times wider than the radius where the car would lift.
void integrate(std::vector<Knot>& k, const std::vector<Step>& steps)
{
    double x = k.back().x, y = k.back().y, slope = k.back().slope;
    auto advance = [&](double to) {
        y += std::tan(slope) * kDx;
        x += kDx;
        slope = to;
        k.push_back({x, y, slope});
    };
    for (const Step& s : steps) {
        const double target = s.slopeDeg * kPi / 180;
        const double turn = target - slope;
        if (std::fabs(turn) > 1e-9) {
            // Cosine-eased turn: its sharpest bend is turn * pi / (2 L).
            const double lift = speedSquaredAt(x, y) / kG * 32; // points
            const double radius = turn < 0 ? kCrestMargin * lift : std::max(kDipRadius, kDipMargin * lift);
            const double len = std::max(160.0, std::fabs(turn) * kPi * radius / 2);
            const double a = slope, x0 = x;
            while (x < x0 + len - 1e-9) {
                const double t = std::min(1.0, (x + kDx - x0) / len);
                advance(a + turn * (0.5 - 0.5 * std::cos(kPi * t)));
            }
        }
        const double end = x + s.hold;
        while (x < end - 1e-9)
            advance(target);
    }
}

// A feature: a list of steps whose last hold is chosen so the feature ends at
// height `endRise` above where it began (found by bisection).
struct Feature {
    std::vector<Step> steps;
    double endRise;
};

void addFeature(std::vector<Knot>& k, Feature f)
{
    const double y0 = k.back().y;
    double lo = 0, hi = 12000;
    auto endY = [&](double hold) {
        std::vector<Knot> trial = {k.back()};
        f.steps.back().hold = hold;
        integrate(trial, f.steps);
        integrate(trial, {{0, 0}});
        return trial.back().y;
    };
    // The last step's slope decides which way its hold moves the end height.
    const bool rising = f.steps.back().slopeDeg > 0;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        const bool tooHigh = endY(mid) > y0 + f.endRise;
        if (tooHigh == rising)
            hi = mid;
        else
            lo = mid;
    }
    f.steps.back().hold = std::round(lo / kDx) * kDx;
    integrate(k, f.steps);
    integrate(k, {{0, 0}});
    if (std::getenv("ASSETGEN_TRACK_DEBUG"))
        std::fprintf(stderr, "feature ends at x %.0f y %.1f (wanted %.1f), last hold %.0f\n", k.back().x,
                     k.back().y, y0 + f.endRise, f.steps.back().hold);
}

Feature hill(double slope, double top) { return {{{slope, top}, {-slope, 0}}, 0}; }

const std::vector<Knot>& profile()
{
    static const std::vector<Knot> knots = [] {
        std::vector<Knot> k = {{track::kStartX, kStartY, 0}};
        auto flat = [&](double len) { integrate(k, {{0, len}}); };
        flat(700 - track::kStartX); // the start, from the buffer on
        // Three hills, each gentler than the one before as the car gets faster.
        addFeature(k, hill(6, 200));
        flat(300);
        addFeature(k, hill(5, 300));
        flat(200);
        addFeature(k, hill(4, 300));
        flat(track::kEndX + 64 - k.back().x); // flat through the finish to the end wall
        return k;
    }();
    return knots;
}
} // namespace

double groundY(double x)
{
    const auto& k = profile();
    if (x <= k.front().x) return k.front().y;
    if (x >= k.back().x) return k.back().y;
    const size_t i = size_t((x - k.front().x) / kDx);
    const Knot& a = k[std::min(i, k.size() - 2)];
    const Knot& b = k[std::min(i, k.size() - 2) + 1];
    const double t = (x - a.x) / (b.x - a.x);
    return a.y + (b.y - a.y) * t;
}

std::vector<Vertex> groundVertices()
{
    std::vector<Vertex> v;
    for (double x = kStartX; x <= kEndX + 0.5; x += kSegment)
        v.push_back({x, std::round(groundY(x) * 100) / 100});
    return v;
}

std::vector<Decoration> decorations()
{
    std::vector<Decoration> d;
    d.push_back({"Track_Start.png", 250, 24, 1.0, 0});
    // Trees, bushes and rocks along the way, spaced irregularly but fixed.
    const char* kinds[] = {"Track_Tree.png", "Track_Bush.png", "Track_Tree2.png", "Track_Rock.png",
                           "Track_Bush.png"};
    const double sinks[] = {30, 16, 30, 14, 16};
    int k = 0;
    for (double x = 900; x < 32600; x += 420 + 180 * ((k * 7) % 5)) {
        d.push_back({kinds[k % 5], x, sinks[k % 5], 0.8 + 0.1 * ((k * 3) % 4), 0});
        ++k;
    }
    // Arrow signs that show the way, flags that get closer together towards the
    // finish, and balloons at every quarter of the race.
    for (double x = 3000; x < 32000; x += 4000)
        d.push_back({"Track_Sign_Arrow.png", x + 150, 26, 1.0, 0});
    for (double x = 6000, gap = 3000; x < 32600; x += gap, gap = std::max(900.0, gap * 0.85))
        d.push_back({"Track_Flag.png", x, 30, 1.0, 0});
    for (double x : {8250.0, 16500.0, 24750.0, 32400.0})
        d.push_back({"Track_Balloons.png", x, 30, 1.0, 0});
    return d;
}

} // namespace assetgen::track
