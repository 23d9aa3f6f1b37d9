// Buttons and icons shared by the studio's screens: one look for everything a
// child presses (a round or rounded, brightly coloured, glossy button with a
// thick dark outline and a white pictogram).
#pragma once

#include "Studio.hpp"
#include "Style.hpp"

#include <functional>
#include <string>

namespace assetgen
{

enum class Icon {
    Home,
    Car,
    Share,
    ShareArrow,
    Message,
    Mail,
    Save,
    Back,
    Play,
    Replay,
    SoundOn,
    SoundOff,
    Menu,
    Close,
    Next,
    Prev,
    Check,
    Brush,
    Shower,
    Dent,
    Vacuum,
    Pump,
    Oil,
    Fuel,
    Tyre,
    Light,
    Window,
    Spray,
    Magic,
    Pedal
};

// Draws the pictogram centred on (cx, cy) fitting a square of `size`: white
// (or `fill`) shapes with the ink outline.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, const Color& fill = palette::white);

// A round glossy button: disc of radius r filled with `base`, outline, gloss, icon.
void roundButton(cairo_t* cr, double cx, double cy, double r, const Color& base, Icon icon,
                 double iconScale = 1.0);
// A rounded-rectangle glossy button.
void pillButton(cairo_t* cr, double x, double y, double w, double h, const Color& base);

// A canvas of w x h with one round button filling it (margin for the outline).
Canvas roundButtonCanvas(int size, const Color& base, Icon icon, double iconScale = 1.0);
// A 150 x 150 button hanging from a chain: a glossy disc (centre and radius
// below) with an optional pictogram drawn by `icon(cr, cx, cy, size)`, under a
// hanger of two links. The chain runs through the top ring when it crosses the
// picture near y 8-20 and through the lower link near y 58-60 (where the top
// ring is above the window edge): the screens hang their buttons at both.
inline constexpr double kHangingDiscX = 75, kHangingDiscY = 100, kHangingDiscR = 46;
Canvas hangingButton(const Color& base, const std::function<void(cairo_t*, double, double, double)>& icon);

// A rounded tag with a label, e.g. "TAP TO FILL", filling a w x h canvas.
Canvas labelSign(int w, int h, const std::string& text, const Color& base,
                 const Color& textColor = palette::white);

// A simple side-view toy car (not one of the ten cars): for icons and decorations.
void toyCar(cairo_t* cr, double cx, double cy, double width, const Color& body);

// A plain tyre: black rubber ring, grey hub, bolts; radius r.
void simpleTyre(cairo_t* cr, double cx, double cy, double r, const Color& hub = palette::steel);

// A gear wheel with `teeth` teeth.
void gear(cairo_t* cr, double cx, double cy, double outer, double inner, int teeth, double holeR);

} // namespace assetgen
