// The share overlay: a backdrop filling the window, with a photo frame the
// snapshot is shown in, and five buttons. The game places them from here, the
// studio draws its contact sheet and the frame's pictures from here and the
// tour taps them.
#pragma once

#include "tables/TablePoints.hpp"

namespace tables
{

// In the window's middle (the game centres it in its own window).
inline constexpr Placed_Picture Share_Background{"BG_SHARE_SCREEN.jpg", {512, 384}};

// Along the bottom, then back in the upper left.
inline constexpr Placed_Picture Share_Facebook{"Share_FACEBOOK.png", {114, 140}};
inline constexpr Placed_Picture Share_Twitter{"Share_TWITTER.png", {382, 158}};
inline constexpr Placed_Picture Share_Mail{"Share_MAIL.png", {668, 152}};
inline constexpr Placed_Picture Share_Save{"Share_SAVE.png", {923, 140}};
inline constexpr Placed_Picture Share_Back{"Share_BACK.png", {284, 578}};

// The frame's picture area, which the snapshot (or the "not saved" picture)
// fills: its size, its centre, and its tilt in degrees as a sprite turns
// (negative: anticlockwise).
inline constexpr double Share_Photo_Width = 440;
inline constexpr double Share_Photo_Height = 250;
inline constexpr Design_Point Share_Photo_Centre{593, 473};
inline constexpr double Share_Photo_Rotation = -2.3;

} // namespace tables
