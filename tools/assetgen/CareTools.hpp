// The care screen's tools and their pictograms: shower, brush, foam, vacuum,
// pump, dent remover. The tools are drawn around their hit points (the game
// places them by their anchors and tests their bounding boxes).
#pragma once

#include "Studio.hpp"

#include <cairo.h>

namespace assetgen
{

namespace tools
{
// Pictograms for the activity buttons: centred on (cx, cy), about `s` across.
void washIcon(cairo_t* cr, double cx, double cy, double s);
void dentIcon(cairo_t* cr, double cx, double cy, double s);
void vacuumIcon(cairo_t* cr, double cx, double cy, double s);
void pumpIcon(cairo_t* cr, double cx, double cy, double s);
void oilIcon(cairo_t* cr, double cx, double cy, double s);
void fuelIcon(cairo_t* cr, double cx, double cy, double s);

// Hand shower seen from the side, head at (hx, hy) facing right, handle
// running down-left; `scale` 1 = the care screen's size.
void handShower(cairo_t* cr, double hx, double hy, double scale);
} // namespace tools

void registerCareToolAssets(Studio& studio); // washing, pump, dent remover
void registerInteriorAssets(Studio& studio); // interior views, dust, vacuum
void registerRefillAssets(Studio& studio);   // oil and fuel overlays
void registerSparkleAssets(Studio& studio);  // stars and star effect frames

} // namespace assetgen
