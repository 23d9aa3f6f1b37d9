// The gesture hints' hand: one white-gloved cartoon hand with the index finger
// pointing, and the marks that say what it does (a tap's ripple, a drag's
// dotted way). Every "what to do" picture draws these, so a child who cannot
// read meets the same hand wherever the game asks for a tap or a drag.
#pragma once

#include "Style.hpp"

namespace assetgen
{

// Where a hand stands: its index fingertip, its length from the fingertip to
// the end of the cuff (pixels), its tilt (degrees clockwise; 0 points up) and
// whether it is a left hand (thumb on the right).
struct HandPose {
    double tipX = 0, tipY = 0, size = 80, tiltDeg = 0;
    bool left = false;
};

struct HandPoint {
    double x = 0, y = 0;
};

// The middle of the back of the hand: always glove, whatever the pose.
HandPoint handPalm(const HandPose& pose);

// Draws the hand. `lift` > 0 shows it hovering: its shadow falls that many
// pixels down and to the side, as if the finger were above the screen.
void pointingHand(cairo_t* cr, const HandPose& pose, double lift = 0);

// Rings spreading from a touch at (cx, cy), the outermost of `radius`.
void tapRipple(cairo_t* cr, double cx, double cy, double radius, int rings = 2);

// White dots with the ink outline along a cubic curve from (x0, y0) to
// (x3, y3): the way a drag goes. The last dot is left out so an arrow head or
// the hand can stand there.
void dottedCurve(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                 double y3, double dotR, double spacing);

// The hands of the hint pictures, shared with the asset tests that check each
// picture really holds its hand.
namespace hint_hand
{
// "touchtoopen.png": above the button; "touchtoopen2.png": pressing it.
inline constexpr HandPose touchHover{92, 14, 70, -12};
inline constexpr HandPose touchPress{80, 32, 62, -12};
// The oil's tap stands up and right of its label, the fuel's start button left.
inline constexpr HandPose oilTap{316, 28, 80, 22};
inline constexpr HandPose fuelTap{84, 28, 80, -22, true};
inline constexpr HandPose tapChange{84, 34, 76, -10};
inline constexpr HandPose dragSet{150, 40, 68, 20};
inline constexpr HandPose dragFill{150, 38, 72, 24};
// The ripple round every tapping fingertip.
inline constexpr double ripple = 26;
} // namespace hint_hand

} // namespace assetgen
