// The point types of the shared tables. Values are doubles so that they hold
// the numbers exactly as written: the studio draws from them as they are, the
// game narrows them to its float positions.
#pragma once

namespace tables
{

// A design point: 1024 x 768 design units, origin bottom left, y up.
struct Design_Point {
    double x;
    double y;
    friend constexpr bool operator==(const Design_Point&, const Design_Point&) = default;
};

// A sprite's anchor: fractions of its picture, (0, 0) bottom left.
struct Anchor_Point {
    double x;
    double y;
    friend constexpr bool operator==(const Anchor_Point&, const Anchor_Point&) = default;
};

// A shift in unscaled window pixels (y up), added after a design point was scaled.
struct Raw_Shift {
    double x;
    double y;
    friend constexpr bool operator==(const Raw_Shift&, const Raw_Shift&) = default;
};

// A picture and where it lies.
struct Placed_Picture {
    const char* picture;
    Design_Point at;
};

inline constexpr int Car_Count = 10;

} // namespace tables
