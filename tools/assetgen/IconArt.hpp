// The desktop icon's drawing for other families: the same scene, full bleed.
#pragma once

#include <cairo.h>

namespace assetgen
{

// The icon's scene on a square of `pixels` filled to its edges with the sky:
// no tile corners or frame, and the car and the garage door shrunk into the
// central circle (40 % of the side in radius) that any launcher mask keeps.
void drawFullBleedIcon(cairo_t* cr, double pixels);

} // namespace assetgen
