// The race track's shape: one smooth ground profile from the start to past the
// end wall, sampled into straight segments. The level document, its ground
// pictures and the compositions are all made from this one description.
//
// Units: race layer points (32 points = 1 metre), y up, x along the track.
#pragma once

#include "tables/RaceScreen.hpp"

#include <string>
#include <vector>

namespace assetgen::track
{

inline constexpr double kSegment = 64;  // ground segment length along x
inline constexpr double kStartX = -256; // ground starts left of the left end wall
inline constexpr double kEndX = 35200;  // ... and ends right of the end wall at 34592
inline constexpr double kFinishX = tables::Race_Finish_Line.at.x;
inline constexpr double kEndWallX = 34592;
inline constexpr double kWorldTop = 1536;  // boundaries rectangle: y 0 .. kWorldTop
inline constexpr double kTileHeight = 640; // the earth reaches this far below the surface

// A padded buffer in front of the left end wall, smooth (friction 0): a
// reversing car's spinning rear wheel would climb the wall itself and tip the
// car over onto its roof; against the buffer it only spins.
inline constexpr double kBufferX = 9.6; // the wall's face: the buffer's left edge
inline constexpr double kBufferWidth = 48;
inline constexpr double kBufferBottom = 150; // below the ground
inline constexpr double kBufferTop = 600;    // above any car that can reach it

// Surface height at x.
double groundY(double x);

struct Vertex {
    double x, y;
};
// Surface vertices from kStartX to kEndX every kSegment, left to right.
std::vector<Vertex> groundVertices();

// A decoration standing on the ground (no body).
struct Decoration {
    std::string picture;
    double x;    // centre x
    double sink; // how far its bottom edge sits below the surface
    double scale;
    int z;
};
std::vector<Decoration> decorations();

} // namespace assetgen::track
