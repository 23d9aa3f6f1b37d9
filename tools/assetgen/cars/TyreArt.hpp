// The tyres of the cars: the default tyre and fifteen fun designs for the
// accessories screen and the race, and the care screen's full, half-full and
// flat tyre. Device coordinates (y down), so other jobs (the tyre thumbnails)
// can draw the same tyres at any size.
#pragma once

#include <cairo.h>

namespace assetgen::cars
{

// Tyre `design` (0 = the default tyre, 1..15) centred on (cx, cy), outer
// radius `radius` including the outline. `sag` lowers the top of a tyre that
// lost air (pixels, the bottom stays on the floor) and bulges its bottom out.
void drawTyreDesign(cairo_t* cr, int design, double cx, double cy, double radius, double sag = 0);

} // namespace assetgen::cars
