// The car jobs of the studio: every car picture the game loads, the bubble
// table for the care screen, and composition pictures for review.
#include "cars/Cars.hpp"

#include "cars/CareArt.hpp"
#include "cars/ScreenArt.hpp"
#include "cars/TyreArt.hpp"

#include "tables/Palettes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace assetgen
{

namespace
{

using namespace cars;
namespace fs = std::filesystem;

// Review pictures and generated tables live beside the assets, outside the
// manifest: <out>/contact/car_*.png and <out>/generated/.
std::string reviewPath(const std::string& outDir, const std::string& sub, const std::string& name)
{
    // Directories that already exist are no error, so each caller can ask for its path without
    // preparing anything. The directory is made before the path is returned, because neither an
    // output stream nor cairo's PNG writer creates one.
    fs::create_directories(outDir + "/" + sub);
    return outDir + "/" + sub + "/" + name;
}

// Binary mode keeps line ends the same on each platform, and an older file is replaced. The stream
// is tested after the write, which also catches a failed open, since a stream that did not open
// stays in the failed state.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) throw std::runtime_error("cannot write " + path);
}

void savePng(const Canvas& c, const std::string& path)
{
    // Cairo may still hold drawing back, so the surface is flushed before its pixels are written.
    // A failed write throws and so ends the job with the path in the message.
    cairo_surface_flush(c.surface());
    if (cairo_surface_write_to_png(c.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

// The care screen in one pose, at half size, with the fixed points marked.
void drawCarePose(cairo_t* cr, int car, int style, int fill, const Canvas& body, const Canvas& mask,
                  const std::array<std::unique_ptr<Canvas>, 4>& tyres,
                  const std::array<std::unique_ptr<Canvas>, 5>& dents, const std::vector<Vec2>& bubbles)
{
    // All numbers here are full-size screen pixels on a 1024 x 768 area; the caller has already
    // set the scale and the cell's position. Screen points have y up and cairo has y down, hence
    // the many 768 - y. The clip keeps a car or mask that reaches over the edge out of the
    // neighbouring cells.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 1024, 768);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.86, 0.90, 0.94);
    cairo_paint(cr);
    // The floor under the tyres.
    cairo_set_source_rgb(cr, 0.72, 0.74, 0.78);
    cairo_rectangle(cr, 0, 768 - 143, 1024, 143);
    cairo_fill(cr);
    // The order is the stacking: body, dirt over it, then tyres, dents and the marks. The body and
    // the mask have separate poses for the same style and fill.
    drawSprite(cr, body, careBodyPose(car, style, fill), 768);
    drawSprite(cr, mask, careOverlayPose(car, style, fill), 768, 0.9);
    for (Wheel w : {Wheel::Front, Wheel::Back}) {
        // The fill applies to the wheel that is flat in this style; the other one always gets the
        // full tyre. With the front wheel flat and the fill at half, the front tyre is the half
        // picture and the back tyre the full one.
        const int f = w == flatWheel(style) ? fill : kFillFull;
        drawSprite(cr, *tyres[f], {careTyre(style, w), {0.5, 0.5}, 0}, 768);
    }
    // A dent number without a place for this car and style gives an empty result and is skipped.
    // The four dent pictures are shared out by 1 + e % 4, so dents 1 to 7 use pictures 2, 3, 4, 1,
    // 2, 3 and 4, and slot 0 of the array is not touched.
    for (int e = 1; e <= 7; ++e)
        if (auto d = careDent(car, style, e)) drawSprite(cr, *dents[1 + (e % 4)], {*d, {0.5, 0.5}, 0}, 768);
    for (const Vec2& b : bubbles) {
        // Each mark starts a new path, because an arc added to an open path is joined to it by a
        // line. The fill keeps the path so that the same circle can be stroked.
        cairo_new_path(cr);
        cairo_arc(cr, b.x, 768 - b.y, 5, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.1, 0.4, 0.9, 1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    for (const Vec2& s : careStars(car)) {
        cairo_new_path(cr);
        star(cr, s.x, 768 - s.y, 9, 0.45, 0);
        cairo_set_source_rgba(cr, 1, 0.8, 0, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.3, 0.2, 0, 1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // The pump's point is marked with a 12 x 12 square, so that it cannot be mistaken for a round
    // bubble or a star.
    const Vec2 pump = carePumpPoint(car, style);
    cairo_new_path(cr);
    cairo_rectangle(cr, pump.x - 6, 768 - pump.y - 6, 12, 12);
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.6);
    cairo_fill(cr);
    char label[64];
    std::snprintf(label, sizeof label, "car %d  style %d  fill %d", car, style, fill);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 28);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
    cairo_move_to(cr, 20, 40);
    cairo_show_text(cr, label);
    cairo_restore(cr);
}

// The body, mask, tyres, dents and bubble points do not change between the six poses, so they are
// made once and each pose just places them again.
void careCheck(int car, const std::string& outDir)
{
    Overflow ov;
    auto body = drawCareBody(car, &ov);
    auto mask = drawDirtMask();
    std::array<std::unique_ptr<Canvas>, 4> tyres;
    // Tyres are stored under their fill value and dents under their picture number, which is how
    // the pose drawing looks them up. Slot 0 of the dents stays null.
    for (int f : {kFillFlat, kFillHalf, kFillFull})
        tyres[f] = drawCareTyre(f);
    std::array<std::unique_ptr<Canvas>, 5> dents;
    for (int k = 1; k <= 4; ++k)
        dents[k] = drawDent(k);
    const std::vector<Vec2> bubbles = careBubblePoints(car);
    Canvas sheet(1024, 1152);
    cairo_t* cr = sheet.cr();
    int i = 0;
    for (int style : {kStyleFrontFlat, kStyleBackFlat})
        for (int fill : {kFillFlat, kFillHalf, kFillFull}) {
            cairo_save(cr);
            // The sheet holds two columns of 512 and three rows of 384, which is its 1024 x 1152.
            // Cells fill row by row, with i / 2 as a whole-number division: the fourth pose, i =
            // 3, goes to column 1 of row 1, so a style's three fills do not share a row.
            cairo_translate(cr, (i % 2) * 512, (i / 2) * 384);
            cairo_scale(cr, 0.5, 0.5);
            drawCarePose(cr, car, style, fill, *body, *mask, tyres, dents, bubbles);
            cairo_restore(cr);
            ++i;
        }
    savePng(sheet, reviewPath(outDir, "contact", "car_care_" + std::to_string(car) + ".png"));
}

// The care body picture with every fixed point of the care screen mapped into
// it for all six poses: dents (red), stars (orange), the bubble box (blue),
// car 1's fixed bubbles (cyan) and the tyres (grey rings).
void careDesignView(int car, const std::string& outDir)
{
    Overflow ov;
    auto body = drawCareBody(car, &ov);
    // The margin around the picture keeps points visible that fall outside it, which is exactly
    // what this view has to reveal.
    const int m = 120;
    Canvas view(body->width() + 2 * m, body->height() + 2 * m);
    cairo_t* cr = view.cr();
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.8, 0.85, 0.9);
    cairo_rectangle(cr, m, m, body->width(), body->height());
    cairo_fill(cr);
    cairo_set_source_surface(cr, body->surface(), m, m);
    cairo_paint(cr);
    const double W = body->width(), H = body->height();
    // Turns a picture point with y up into a canvas point with y down and adds the margin: (0, 0),
    // the picture's lower left corner, lands at (120, H + 120).
    auto dev = [&](Vec2 q) { return Vec2{q.x + m, H - q.y + m}; };
    for (int style : {kStyleFrontFlat, kStyleBackFlat})
        for (int fill : {kFillFlat, kFillHalf, kFillFull}) {
            // The body stays still here and the screen's points move: each pose is applied
            // backwards through toPicture. A point of the screen can therefore appear up to six
            // times, and the spread of the copies shows how much room the outline must give it.
            const Pose p = careBodyPose(car, style, fill);
            auto dot = [&](Vec2 s, double r, double R, double G, double B) {
                const Vec2 d = dev(toPicture(p, W, H, s));
                cairo_new_path(cr);
                cairo_arc(cr, d.x, d.y, r, 0, 2 * M_PI);
                cairo_set_source_rgba(cr, R, G, B, 0.85);
                cairo_fill(cr);
            };
            // Style 1 is drawn in red and the other style in purple, so the two sets of dents can
            // be told apart where they lie close together.
            for (int e = 1; e <= 7; ++e)
                if (auto d = careDent(car, style, e))
                    dot(*d, 4, style == 1 ? 0.9 : 0.6, 0, style == 1 ? 0 : 0.6);
            for (const Vec2& s : careStars(car))
                dot(s, 3, 1, 0.6, 0);
            if (car == 1)
                for (const Vec2& s : kCar1FirstBubbles)
                    dot(s, 3, 0, 0.8, 1);
            for (Wheel w : {Wheel::Back, Wheel::Front}) {
                const Vec2 d = dev(toPicture(p, W, H, careTyre(style, w)));
                cairo_new_path(cr);
                // The tyre's radius is used as it stands, so one screen unit counts as one picture
                // pixel. Just the centre goes through the pose.
                cairo_arc(cr, d.x, d.y, kCareTyreRadius, 0, 2 * M_PI);
                cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 0.35);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
            // All four corners are mapped one by one and joined by lines, because a tilted pose
            // turns the upright screen box into a slanted one that a plain rectangle could not
            // show.
            const BubbleArea& bs = kBubbleArea[car - 1];
            const Vec2 c[4] = {
                {bs.xMin, bs.yMin}, {bs.xMax, bs.yMin}, {bs.xMax, bs.yMax}, {bs.xMin, bs.yMax}};
            cairo_new_path(cr);
            for (int i = 0; i < 4; ++i) {
                const Vec2 d = dev(toPicture(p, W, H, c[i]));
                if (i == 0)
                    cairo_move_to(cr, d.x, d.y);
                else
                    cairo_line_to(cr, d.x, d.y);
            }
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 0, 0, 1, 0.3);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    // Points that miss the body in some pose (a dent needs body round its middle).
    int dentsOff = 0, starsOff = 0;
    std::string offList;
    for (int style : {kStyleFrontFlat, kStyleBackFlat})
        for (int fill : {kFillFlat, kFillHalf, kFillFull}) {
            const Pose p = careBodyPose(car, style, fill);
            // A dent is tested at its middle (k = -1) and at eight points 12 away, 45 degrees
            // apart. The first one where the body's alpha is below 250 counts the dent once for
            // this pose and ends the loop. Its entry reads d3s1f2 for dent 3, style 1, fill 2.
            for (int e = 1; e <= 7; ++e)
                if (auto d = careDent(car, style, e))
                    for (int k = -1; k < 8; ++k) {
                        const Vec2 o =
                            k < 0 ? Vec2{} : Vec2{std::cos(k * M_PI / 4) * 12, std::sin(k * M_PI / 4) * 12};
                        if (alphaAt(*body, toPicture(p, W, H, *d + o)) < 250) {
                            ++dentsOff;
                            offList += " d" + std::to_string(e) + "s" + std::to_string(style) + "f" +
                                       std::to_string(fill);
                            break;
                        }
                    }
            // Stars are tested at their middle alone. The entry gives the star's index from 0
            // without the pose, so the same star can appear up to six times, once for each pose in
            // which it misses.
            const auto stars = careStars(car);
            for (int i = 0; i < 10; ++i)
                if (alphaAt(*body, toPicture(p, W, H, stars[size_t(i)])) < 250) {
                    ++starsOff;
                    offList += " s" + std::to_string(i);
                }
        }
    const CareFit fit = careBodyFit(car);
    // Estimates how much taller the picture must be. Growth is shared by the anchor: a share ay of
    // it goes below and 1 - ay above, so each side's overflow plus 3 pixels is divided by its
    // share and the larger result wins. With ay 0.4, 5 over at the bottom and 0 at the top, that
    // is max(8 / 0.4, 3 / 0.6) = 20. The anchor must lie strictly between 0 and 1.
    const double ay = std::min(careBodyPlace(car, 1).anchor.y, careBodyPlace(car, 2).anchor.y);
    const double dH = std::max((3.0 + ov.bottom) / ay, (3.0 + ov.top) / (1 - ay));
    std::string label2;
    char label[400];
    std::snprintf(label, sizeof label,
                  "car %d  %dx%d  overflow L%d R%d B%d T%d  H->%d  res %.1f  dents off %d stars off %d", car,
                  int(W), int(H), ov.left, ov.right, ov.bottom, ov.top, int(std::ceil(H + dH)),
                  fit.maxResidual, dentsOff, starsOff);
    // The list of misses can grow long, so it is kept as a string of its own on a second line and
    // not put into the bounded label buffer.
    if (!offList.empty()) label2 = "off the body:" + offList;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 18);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
    cairo_move_to(cr, 10, 24);
    cairo_show_text(cr, label);
    cairo_move_to(cr, 10, 48);
    cairo_show_text(cr, label2.c_str());
    savePng(view, reviewPath(outDir, "contact", "car_design_" + std::to_string(car) + ".png"));
}

// The accessories screen at rest (parts at their table points with their
// starting tints, default tyres) and, below it, the race's view of the same
// car: the hand-off picture at half size over the 280 x 80 body box, with
// the race wheels (the tyre picture at 0.6).
void accessoriesCheck(int car, const std::string& outDir)
{
    Canvas sheet(1024, 768 + 420);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.93, 0.90, 0.86);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.75, 0.72, 0.70);
    cairo_rectangle(cr, 0, 768 - 132, 1024, 132);
    cairo_fill(cr);
    // Picture A of the hand-off: the layer strip 2048 x 768 with the parts.
    Canvas strip(2048, 768);
    // The offset is the part's lower left corner on the layer, y up, so its top edge on the canvas
    // is 768 - (o.y + height): a part 150 high at y 200 starts at canvas row 418. Parts are tinted
    // before they are pasted, because a tint changes the whole canvas it is given.
    for (Part part : kParts) {
        Vec2 o;
        auto pic = drawAccessoriesPart(car, part, &o);
        tintCanvas(*pic, defaultTint(car, part));
        cairo_t* sc = strip.cr();
        cairo_set_source_surface(sc, pic->surface(), o.x, 768 - (o.y + pic->height()));
        cairo_paint(sc);
        // At this moment the strip holds all parts but the window. It is copied to the screen
        // moved left by 1024, the start of the layer's visible part, and the tyres go on top. The
        // next round adds the window to the strip, which thus ends up complete and without tyres
        // for the race view.
        if (part == Part::Light) {
            // Tyres go between the light and the window on the screen (not in the hand-off).
            cairo_save(cr);
            cairo_rectangle(cr, 0, 0, 1024, 768);
            cairo_clip(cr);
            cairo_set_source_surface(cr, strip.surface(), -1024, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            auto tyre = drawMainTyre(0);
            for (Vec2 t : {accessoriesTyre(car, Wheel::Front), accessoriesTyre(car, Wheel::Back)})
                drawSprite(cr, *tyre, {t - Vec2{1024, 0}, {0.5, 0.5}, 0}, 768);
        }
    }
    {
        // The screen needs its own copy of the window, laid over the tyres. It is placed by its
        // centre point, less the 1024 of the layer's hidden part, where the strip used the corner.
        auto win = drawAccessoriesPart(car, Part::Window);
        tintCanvas(*win, defaultTint(car, Part::Window));
        drawSprite(cr, *win, {partPoint(car, Part::Window) - Vec2{1024, 0}, {0.5, 0.5}, 0}, 768);
    }
    // The race: My_Car.png is the strip at half size centred at (1024, 415.13);
    // the body's render puts that picture's centre at (240, 384); the body box
    // and wheels are centred on the render's middle. Shown at 1.4x.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 768, 1024, 420);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.80, 0.90, 0.98);
    cairo_paint(cr);
    // Cairo applies the last of these first: the render's middle (512, 384) moves to the origin,
    // is enlarged, and lands at (512, 968), which is 200 below the top of this panel.
    cairo_translate(cr, 512, 768 + 200);
    cairo_scale(cr, 1.4, 1.4);
    cairo_translate(cr, -512, -384);
    // A layer point (x, y) lands in the race render at (x / 2 - 272, y / 2 + ky).
    const double ky = 415.13 - 192;
    cairo_save(cr);
    // On the strip a layer height y is row 768 - y, and at half size 384 - y / 2. Adding 768 - ky
    // - 384 makes it 768 - (y / 2 + ky), the flipped race height. The body's centre, layer point
    // (1568, 321.74), thus comes out at (512, 384), the middle of the render.
    cairo_translate(cr, -272, 768 - ky - 384);
    cairo_scale(cr, 0.5, 0.5);
    cairo_set_source_surface(cr, strip.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    const RaceWheels& rw = raceWheels(car);
    auto tyre = drawMainTyre(0);
    for (Wheel w : {Wheel::Front, Wheel::Back}) {
        // The same formula as raceWheel, but in race points about the middle of the render, so
        // without the doubling to layer units. With an offset of 0 the front wheel would be 2.5 x
        // 32 = 80 to the right, at x 592. A change to the formula must be made in both places.
        const double x = 512 + (w == Wheel::Front ? (2.5 + rw.f) : -(2.5 + rw.r)) * kRacePtm;
        const double y = 384 + (rw.d - 1.759114101437141) * kRacePtm;
        cairo_save(cr);
        cairo_translate(cr, x, 768 - y);
        // The tyre is scaled about the wheel's point: its 200 pixels shrink to 120, and the shift
        // by minus 100 puts the picture's middle on the point. The green circle of radius 60
        // should then run along the edge of the picture.
        cairo_scale(cr, kRaceTyreScale, kRaceTyreScale);
        cairo_set_source_surface(cr, tyre->surface(), -kMainTyreSize / 2.0, -kMainTyreSize / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_arc(cr, x, 768 - y, 60, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0.6, 0, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // The body box is 280 x 80 about the render's middle, x 372 to 652 and y 344 to 424. It is
    // symmetric about that middle, so the flip of y makes no difference to it.
    cairo_rectangle(cr, 512 - 140, 384 - 40, 280, 80);
    cairo_set_source_rgba(cr, 1, 0, 0, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The exhaust point the smoke leaves from.
    cairo_new_path(cr);
    cairo_arc(cr, 380, 768 - 354, 4, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.9, 0.3, 0);
    cairo_fill(cr);
    cairo_restore(cr);
    savePng(sheet, reviewPath(outDir, "contact", "car_accessories_" + std::to_string(car) + ".png"));
}

// The layer strip of the hand-off: the six parts at their table points with
// their starting tints (2048 x 768, y down).
std::unique_ptr<Canvas> drawHandOffStrip(int car)
{
    // The strip begins transparent and receives the parts in the order of the part list, static
    // first and window last, so each covers the ones before it. The caller owns the result.
    auto strip = std::make_unique<Canvas>(2048, 768);
    for (Part part : kParts) {
        Vec2 o;
        auto pic = drawAccessoriesPart(car, part, &o);
        tintCanvas(*pic, defaultTint(car, part));
        cairo_set_source_surface(strip->cr(), pic->surface(), o.x, 768 - (o.y + pic->height()));
        cairo_paint(strip->cr());
    }
    return strip;
}

// The race's view of the car, enlarged: My_Car.png as the hand-off holds it
// (the parts at half size) over the 280 x 80 body box. On top with the race
// wheels at their points in front of it; below the body alone with the race
// wheels (green) and the accessories tyres (orange) outlined, to show the
// openings hold both.
void raceCheck(int car, const std::string& outDir)
{
    auto strip = drawHandOffStrip(car);
    // The strip is reduced to its real race size first and enlarged afterwards, so the view shows
    // the detail that is left at half size and not the sharper full-size parts.
    Canvas half(1024, 384);
    cairo_scale(half.cr(), 0.5, 0.5);
    cairo_set_source_surface(half.cr(), strip->surface(), 0, 0);
    cairo_paint(half.cr());
    // The view covers race points x0..x0+w, y0..y0+h (y up), drawn at `zoom`.
    const double x0 = 282, y0 = 250, w = 460, h = 340, zoom = 2;
    const double ky = 415.13 - 192; // a layer point (x, y) is race point (x / 2 - 272, y / 2 + ky)
    // Takes a layer point with y up to view units with y down, before the zoom. The body's centre
    // (1568, 321.74) is race point (512, 384) and becomes (512 - 282, 250 + 340 - 384) = (230,
    // 206).
    auto at = [&](Vec2 layer) { return Vec2{layer.x / 2 - 272 - x0, y0 + h - (layer.y / 2 + ky)}; };
    Canvas sheet(int(w * zoom), int(2 * h * zoom));
    cairo_t* cr = sheet.cr();
    auto tyre = drawMainTyre(0);
    for (int panel = 0; panel < 2; ++panel) {
        cairo_save(cr);
        // The panel is moved before the zoom is set, so its offset is in sheet pixels: the second
        // one starts at 340 x 2 = 680. The background and clip use the same pixels, while
        // everything after the scale is in view units.
        cairo_translate(cr, 0, panel * h * zoom);
        cairo_rectangle(cr, 0, 0, w * zoom, h * zoom);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0.80, 0.90, 0.98);
        cairo_paint(cr);
        cairo_scale(cr, zoom, zoom);
        // The picture is placed by the strip's upper left corner, layer point (0, 768), which
        // becomes about (-554, -17). The clip cuts off what lies outside the view.
        const Vec2 o = at({0, 768});
        cairo_set_source_surface(cr, half.surface(), o.x, o.y);
        cairo_paint(cr);
        for (Wheel wh : {Wheel::Back, Wheel::Front}) {
            const Vec2 p = at(raceWheel(car, wh));
            // The first panel shows the tyre pictures and goes on to the next wheel; the outlines
            // below it are for the second panel.
            if (panel == 0) {
                cairo_save(cr);
                cairo_translate(cr, p.x, p.y);
                cairo_scale(cr, kRaceTyreScale, kRaceTyreScale);
                cairo_set_source_surface(cr, tyre->surface(), -kMainTyreSize / 2.0, -kMainTyreSize / 2.0);
                cairo_paint(cr);
                cairo_restore(cr);
                continue;
            }
            cairo_new_path(cr);
            // Radii are held in layer units, so they are halved for this view: 120 becomes 60 for
            // the race wheel and 99 becomes 49.5 for the accessories tyre.
            cairo_arc(cr, p.x, p.y, kRaceWheelRadius / 2, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0, 0.7, 0, 0.9);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            const Vec2 a = at(accessoriesTyre(car, wh));
            cairo_arc(cr, a.x, a.y, kMainTyreRadius / 2, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 0.5, 0, 0.9);
            const double dash[] = {3, 2};
            // Dashes belong to the context and not to the path, so they are switched off again
            // after the stroke. Otherwise the next wheel and the body box would be dashed as well.
            cairo_set_dash(cr, dash, 2, 0);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        // The corner is the body's centre moved left and up by the half extents. These are in
        // layer units, twice the size of race points, so the half extent of 280 x 80 is also the
        // full box in race points and can serve directly as width and height.
        const Vec2 box = at(kRaceBodyCentre + Vec2{-kRaceBodyHalfExtent.x, kRaceBodyHalfExtent.y});
        cairo_rectangle(cr, box.x, box.y, kRaceBodyHalfExtent.x, kRaceBodyHalfExtent.y);
        cairo_set_source_rgba(cr, 1, 0, 0, 0.6);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    const std::string label = "car " + std::to_string(car) + "  race";
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 22);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
    cairo_move_to(cr, 16, 32);
    cairo_show_text(cr, label.c_str());
    savePng(sheet, reviewPath(outDir, "contact", "car_race_" + std::to_string(car) + ".png"));
}

// Every car's back light under each of the fifteen light colours, as the
// accessories screen shows it: the car at rest with its starting paint, the
// light part multiplied by the colour, the glass on top, at screen size (one
// layer unit a pixel). A row per car, a column per colour (the swatch above
// it): along a row, every lamp must read as a different colour.
void backLightTints(const std::string& outDir)
{
    constexpr int kMargin = 26, kGap = 8, kHead = 44, kSide = 70;
    // One car split into three layers: the parts that look the same in each column are merged in
    // the base, while the light and the window stay apart. The light gets a new colour in each
    // column and the window has to go over it.
    struct Row {
        Canvas base{2048, 768};
        std::unique_ptr<Canvas> light, window;
        Vec2 lightAt, windowAt;             // canvas top-left corners on the strip (y down)
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // the lamp's opaque box on the strip
    };
    std::vector<std::unique_ptr<Row>> rows;
    int cellW = 0;
    for (int car = 1; car <= kCarCount; ++car) {
        auto row = std::make_unique<Row>();
        for (Part part : kParts) {
            Vec2 o;
            auto pic = drawAccessoriesPart(car, part, &o);
            const Vec2 at{o.x, 768 - (o.y + pic->height())};
            if (part == Part::Light) {
                row->light = std::move(pic), row->lightAt = at;
                continue;
            }
            if (part == Part::Window) {
                row->window = std::move(pic), row->windowAt = at;
                continue;
            }
            tintCanvas(*pic, defaultTint(car, part));
            cairo_set_source_surface(row->base.cr(), pic->surface(), at.x, at.y);
            cairo_paint(row->base.cr());
        }
        // The bounds are in the light picture's own pixels, so its place on the strip is added
        // below, with a margin that shows some of the car around the lamp. Without an opaque pixel
        // there would be no cell to show, so that case throws.
        int x0, y0, x1, y1;
        if (!opaqueBounds(*row->light, x0, y0, x1, y1))
            throw std::runtime_error("car " + std::to_string(car) + " has no back light");
        row->x0 = int(row->lightAt.x) + x0 - kMargin, row->x1 = int(row->lightAt.x) + x1 + kMargin;
        row->y0 = int(row->lightAt.y) + y0 - kMargin, row->y1 = int(row->lightAt.y) + y1 + kMargin;
        // The widest lamp sets the width of all columns. That keeps each colour under its swatch
        // in every row, while the row heights may differ.
        cellW = std::max(cellW, row->x1 - row->x0);
        rows.push_back(std::move(row));
    }
    int height = kHead;
    for (const auto& r : rows)
        height += r->y1 - r->y0 + kGap;
    const int n = tables::Light_Palette_Count;
    // The column width and the height are known only after all cars have been measured, which is
    // why the rows are collected first and the sheet is made here.
    Canvas sheet(kSide + n * (cellW + kGap), height);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.93, 0.90, 0.86);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 20);
    for (int i = 0; i < n; ++i) {
        const Rgb t = rgb(tables::Light_Palette[i]);
        cairo_rectangle(cr, kSide + i * (cellW + kGap) + 6, 8, cellW - 12, kHead - 16);
        cairo_set_source_rgb(cr, t.r / 255.0, t.g / 255.0, t.b / 255.0);
        cairo_fill(cr);
    }
    int top = kHead;
    for (int car = 1; car <= kCarCount; ++car) {
        Row& r = *rows[size_t(car - 1)];
        const int h = r.y1 - r.y0;
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
        cairo_move_to(cr, 10, top + h / 2.0 + 8);
        cairo_show_text(cr, ("car " + std::to_string(car)).c_str());
        for (int i = 0; i < n; ++i) {
            // Each colour starts from a fresh copy of the light, because the tint changes the
            // canvas itself. Tinting the original would multiply each colour into the ones before
            // it, and the lamps would grow darker from column to column.
            Canvas lit(r.light->width(), r.light->height());
            cairo_set_source_surface(lit.cr(), r.light->surface(), 0, 0);
            cairo_paint(lit.cr());
            tintCanvas(lit, rgb(tables::Light_Palette[i]));
            // A car whose cell is narrower than the column is centred in it: a cell of 80 in a
            // column of 100 starts 10 to the right.
            const double cx = kSide + i * (cellW + kGap) + (cellW - (r.x1 - r.x0)) / 2.0;
            cairo_save(cr);
            cairo_rectangle(cr, cx, top, r.x1 - r.x0, h);
            cairo_clip(cr);
            // The strip point (x0, y0) is moved to the cell's corner, so base, light and window
            // can all be pasted at their strip positions and stay aligned. The clip then leaves
            // just the area around the lamp.
            cairo_translate(cr, cx - r.x0, top - r.y0);
            for (const auto& [pic, at] : {std::pair<const Canvas*, Vec2>{&r.base, {0, 0}},
                                          {&lit, r.lightAt},
                                          {r.window.get(), r.windowAt}}) {
                cairo_set_source_surface(cr, pic->surface(), at.x, at.y);
                cairo_paint(cr);
            }
            cairo_restore(cr);
        }
        top += h + kGap;
    }
    savePng(sheet, reviewPath(outDir, "contact", "back_light_tints.png"));
}

// The parts that must keep off the wheels (paint, lamps, glass) laid out on
// the layer strip (2048 x 768, y down).
Canvas paintStrip(int car)
{
    // The static part is left out, so it does not count against a wheel's room. The parts are not
    // tinted, since the measurement reads nothing but their alpha.
    Canvas strip(2048, 768);
    for (Part part : {Part::Front, Part::Centre, Part::Back, Part::Light, Part::Window}) {
        Vec2 o;
        auto pic = drawAccessoriesPart(car, part, &o);
        cairo_set_source_surface(strip.cr(), pic->surface(), o.x, 768 - (o.y + pic->height()));
        cairo_paint(strip.cr());
    }
    return strip;
}

// The least distance from the rim of the wheel (layer point, radius) to an
// opaque pixel of `strip` near it; negative when they overlap.
double wheelRoom(const Canvas& strip, Vec2 centre, double radius)
{
    // The pixels are read directly from memory, so cairo must finish its drawing first. Rows are
    // stride bytes apart, and a pixel has four bytes with its alpha at offset 3.
    cairo_surface_flush(strip.surface());
    const unsigned char* data = cairo_image_surface_get_data(strip.surface());
    const int stride = cairo_image_surface_get_stride(strip.surface());
    // The search covers a square 40 beyond the rim, cut to the strip, and the room also starts at
    // 40. A result of 40 therefore means that nothing was found that near, not an exact distance.
    const double reach = radius + 40;
    double room = 40;
    // Distances are taken from pixel centres, with y turned up again. Pixels with an alpha of 64
    // or less are passed over, so faint edge smoothing does not count as paint. For a radius of
    // 120, a pixel 115 from the centre gives -5, an overlap of 5.
    for (int y = std::max(0, int(768 - centre.y - reach)); y < std::min(768, int(768 - centre.y + reach));
         ++y)
        for (int x = std::max(0, int(centre.x - reach)); x < std::min(2048, int(centre.x + reach)); ++x)
            if (data[y * stride + x * 4 + 3] > 64)
                room = std::min(room, std::hypot(x + 0.5 - centre.x, 768 - (y + 0.5) - centre.y) - radius);
    return room;
}

// The solved layouts and how well they hold, for review: care body sizes and
// the tyre-under-opening residuals of every pose; the accessories parts'
// picture sizes; how far the race wheels sit from the accessories openings.
std::string geometryReport()
{
    std::string r = "# Care bodies: picture size, openings (picture px, y up), residual of each tyre top\n"
                    "# against its opening (style, fill, wheel: dx dy), largest |residual|.\n";
    // One buffer serves all the lines: each is formatted with its size as the limit and appended
    // before the next overwrites it. A longer line would be cut off, so added columns need a look
    // at this size.
    char b[256];
    for (int car = 1; car <= kCarCount; ++car) {
        const CareFit f = careBodyFit(car);
        std::snprintf(b, sizeof b,
                      "car %d: %d x %d, back opening (%.1f, %.1f), front (%.1f, %.1f), max %.1f px\n", car,
                      careBodyWidth(car), kCareBodyHeight[car - 1], f.backArch.x, f.backArch.y, f.frontArch.x,
                      f.frontArch.y, f.maxResidual);
        r += b;
        for (const TyreSample& s : f.samples) {
            std::snprintf(b, sizeof b, "    style %d fill %d %s: %+5.1f %+5.1f\n", s.style, s.fill,
                          s.wheel == Wheel::Back ? "back " : "front", s.residual.x, s.residual.y);
            r += b;
        }
    }
    r += "\n# Accessories parts: picture sizes (centred on the table points)\n";
    for (int car = 1; car <= kCarCount; ++car) {
        r += "car " + std::to_string(car) + ":";
        for (Part part : kParts) {
            // The sizes come from really drawing each part, so the report gives what the pictures
            // are and not what a table says. This makes the report one of the slower jobs here.
            auto pic = drawAccessoriesPart(car, part);
            std::snprintf(b, sizeof b, " %s %dx%d", partPictureName(car, part).c_str(), pic->width(),
                          pic->height());
            r += b;
        }
        r += "\n";
    }
    r += "\n# Race wheels (layer units, radius 120) against the accessories tyres (radius 100): offset in x, "
         "y; then the room each wheel has in its opening: the least distance from its rim to the paint,\n"
         "# lamps and glass (negative: they cover the wheel by that much)\n";
    for (int car = 1; car <= kCarCount; ++car) {
        // The offsets are race wheel minus accessories tyre: a positive x means that the race
        // wheel sits further right on the layer, a positive y that it sits higher.
        const Vec2 db = raceWheel(car, Wheel::Back) - accessoriesTyre(car, Wheel::Back);
        const Vec2 df = raceWheel(car, Wheel::Front) - accessoriesTyre(car, Wheel::Front);
        // The strip is drawn once for each car and measured four times, for two wheels at two
        // radii. A wheel can have room on the accessories screen and still be covered in the race,
        // where it is larger and at another point.
        const Canvas paint = paintStrip(car);
        std::snprintf(
            b, sizeof b,
            "car %d: back %+6.1f %+6.1f   front %+6.1f %+6.1f   room: race back %+6.1f front %+6.1f, "
            "accessories back %+6.1f front %+6.1f\n",
            car, db.x, db.y, df.x, df.y, wheelRoom(paint, raceWheel(car, Wheel::Back), kRaceWheelRadius),
            wheelRoom(paint, raceWheel(car, Wheel::Front), kRaceWheelRadius),
            wheelRoom(paint, accessoriesTyre(car, Wheel::Back), kMainTyreRadius),
            wheelRoom(paint, accessoriesTyre(car, Wheel::Front), kMainTyreRadius));
        r += b;
    }
    return r;
}

} // namespace

// Adds one job for each picture or group of pictures. The jobs capture the car number and the
// output directory by value, so they do not depend on this function's variables when they run.
// Game pictures go through the job's output object, while the check pictures and text files ignore
// it and write to their own paths.
void registerCarAssets(Studio& studio)
{
    const std::string outDir = studio.outDir();
    for (int car = 1; car <= kCarCount; ++car) {
        // A drawing that reaches over the edge of its care picture would be cut off unseen, so
        // this job throws before it writes the file. The message gives the excess on each side,
        // which tells how far the outline or the picture size has to change.
        studio.add("car care body " + std::to_string(car), [car](Output& out) {
            Overflow ov;
            auto c = drawCareBody(car, &ov);
            if (!ov.fits())
                throw std::runtime_error("car " + std::to_string(car) +
                                         " does not fit its care picture (left " + std::to_string(ov.left) +
                                         ", right " + std::to_string(ov.right) + ", bottom " +
                                         std::to_string(ov.bottom) + ", top " + std::to_string(ov.top) + ")");
            out.png("AIRPUMP_CAR" + std::to_string(car) + "_IPAD.png", *c);
        });
        studio.add("car care check " + std::to_string(car),
                   [car, outDir](Output&) { careCheck(car, outDir); });
        studio.add("car design view " + std::to_string(car),
                   [car, outDir](Output&) { careDesignView(car, outDir); });
    }
    for (int car = 1; car <= kCarCount; ++car) {
        // One job writes all six parts of a car, under the names that partPictureName gives, which
        // for the light and the window come from a table.
        studio.add("car parts " + std::to_string(car), [car](Output& out) {
            for (Part part : kParts)
                out.png(partPictureName(car, part), *drawAccessoriesPart(car, part));
        });
        studio.add("car accessories check " + std::to_string(car),
                   [car, outDir](Output&) { accessoriesCheck(car, outDir); });
        studio.add("car race check " + std::to_string(car),
                   [car, outDir](Output&) { raceCheck(car, outDir); });
    }
    studio.add("car back light tints", [outDir](Output&) { backLightTints(outDir); });
    for (int page = 1; page <= kCarCount; ++page) {
        // The selection's page-to-car mapping: page 1 shows car 3 and page 3 car 1.
        const int car = page == 1 ? 3 : page == 3 ? 1 : page;
        // The file is named after the page but shows the mapped car: LevelSelection_Car_1.png
        // holds car 3, LevelSelection_Car_3.png holds car 1, and page 5 shows car 5.
        studio.add("car selection " + std::to_string(page), [page, car](Output& out) {
            out.png("LevelSelection_Car_" + std::to_string(page) + ".png", *drawSelectionCar(car));
        });
    }
    studio.add("car main screen", [](Output& out) { out.png("MAINSCREEN_Car.png", *drawMainScreenCar()); });
    // Design 0 is the default tyre and has a name of its own; designs 1 to 15 carry their number
    // in the file name.
    studio.add("car main tyres", [](Output& out) {
        out.png("MAIN_TYRE_IPAD_DEFAULT.png", *drawMainTyre(0));
        for (int d = 1; d <= kTyreDesigns; ++d)
            out.png("MAIN_TYRE" + std::to_string(d) + "_IPAD.png", *drawMainTyre(d));
    });
    // The number in the file name runs against the fill value: a fill of 3 is written as
    // AIRPUMP_TYRE1_IPAD.png and a fill of 1 as AIRPUMP_TYRE3_IPAD.png.
    studio.add("car care tyres", [](Output& out) {
        for (int f : {kFillFlat, kFillHalf, kFillFull})
            out.png("AIRPUMP_TYRE" + std::to_string(4 - f) + "_IPAD.png", *drawCareTyre(f));
    });
    studio.add("car dents", [](Output& out) {
        for (int k = 1; k <= 4; ++k)
            out.png("Main_Dent_" + std::to_string(k) + ".png", *drawDent(k));
    });
    // The drawing takes no car number, and the care check lays this one mask over each car,
    // although the file name mentions car 1.
    studio.add("car dirt mask", [](Output& out) { out.png("MASK_CAR1_IPAD.png", *drawDirtMask()); });
    studio.add("car geometry report", [outDir](Output&) {
        writeText(reviewPath(outDir, "generated", "car_geometry.txt"), geometryReport());
    });
    // This writes a C++ header, not a picture. It goes to the generated directory beside the
    // geometry report and replaces the file of the previous run.
    studio.add("car bubble points", [outDir](Output&) {
        writeText(reviewPath(outDir, "generated", "BubblePoints.hpp"), bubblePointsHeader());
    });
}

} // namespace assetgen
