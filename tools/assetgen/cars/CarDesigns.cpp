// The ten cars. Each is drawn in the car frame (CarModel.hpp): back wheel at
// (0, 0), front wheel at (L, 0), wheel radius 100, y up. The outlines were
// shaped around the care screen's fixed points (dents, bubbles, stars) as the
// care fit maps them into this frame, with room to spare for the offsets
// between the tyre styles; CarsGeometry tests hold them to it.
#include "cars/CarModel.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace assetgen::cars
{

namespace
{

// The x of the front wheel's centre. The jeep's flares take their position from it, but the
// outlines, bumpers, windows and lamps below are plain numbers in the same frame, so a different
// wheelbase would move the flares and leave the rest of each drawing where it is.
constexpr double L = kDesignWheelbase;

const Color kBumper = Color::hex(0xC9D1DA);
const Color kHeadlamp = Color::hex(0xFFF4B8);
const Color kGrille = Color::hex(0x5A6270);
const Color kTrim = Color::hex(0x7D8794);

// Takes two opposite corners and a corner radius, not a corner and a size: rect(p, 118, 112, 144,
// 258, 2) is 26 wide and 146 high. With y up, y0 is the lower edge.
void rect(Pen& p, double x0, double y0, double x1, double y1, double r) { p.rect(x0, y0, x1, y1, r); }

// True on the accessories pictures, which the race shows with its own, larger
// wheels: a bumper the race wheel would nearly cover is drawn slim there, so
// the wheel hides it whole instead of leaving a sliver beside it.
bool raceShown(const CarArt& a) { return a.map().alsoHold[0] || a.map().alsoHold[1]; }

// Shared pieces.
void bumper(CarArt& a, double x0, double x1, double y0 = 4, double y1 = 44)
{
    // The corner radius follows the height, so a slimmer bumper keeps its look. The default height
    // of 40 gives 40 / 2.4 = 16.7, a little under the 20 that would make the ends full half
    // circles; a bumper from 4 to 30 gives 10.8.
    a.fixture([=](Pen& p) { rect(p, x0, y0, x1, y1, (y1 - y0) / 2.4); }, kBumper);
}
void roundHeadlamp(CarArt& a, Vec2 c, double r)
{
    // The white glint is placed by the lamp's radius, up and to the left. For r = 20 it is a disc
    // of radius 6 moved by (-6, 6), so its far edge is about 14.5 from the lamp's centre and stays
    // inside the rim. It comes second because it lies on top of the lamp.
    a.fixture([=](Pen& p) { p.circle(c, r); }, kHeadlamp);
    a.fixture([=](Pen& p) { p.circle(c + Vec2{-r * 0.3, r * 0.3}, r * 0.3); }, palette::white, 0);
}
void gloss(CarArt& a, const std::vector<RPt>& strip)
{
    // A white strip at 45 percent lets the paint below show through, so it has to come after the
    // body is painted. The callback holds the strip by reference, and the callers pass a temporary
    // list, so it is valid for the length of this call and must not be kept for later.
    a.onPaint([&](Pen& p, Part) {
        p.roundPoly(strip);
        cairo_set_source_rgba(p.cr(), 1, 1, 1, 0.45);
        cairo_fill(p.cr());
    });
}

// ---------------------------------------------------------------- 1: hatchback
// A tall, friendly family hatchback: sloping back door, long roof, short nose.
void hatchback(CarArt& a)
{
    BodyShape b;
    b.sill = 30;
    // The points run from the bottom of the tail up the back, along the roof and down the nose,
    // each as x, y and corner radius. The first and last share one height (14 here), as in all ten
    // cars; the edge between them along the bottom is not in the list.
    b.upper = {{-160, 14, 14}, {-172, 66, 34}, {-122, 252, 60}, {-86, 296, 50}, {318, 298, 70},
               {420, 210, 30}, {478, 196, 30}, {488, 112, 30},  {484, 14, 14}};
    // In all ten cars bandTop equals the highest y of the outline (298 here) and bandBottom lies 2
    // to 4 below its lowest point (10 against 14). Both are set before the body call, so a change
    // to the roof needs the same change here.
    a.bandTop = 298;
    a.bandBottom = 10;
    // The two lines divide the paint: what lies behind the first is the back part, what lies ahead
    // of the second is the front, and the centre is between them. Each line is given by two points
    // and may lean, as the second does from x 330 at the bottom to x 312 at y 300.
    a.body(b, {{64, 0}, {64, 300}}, {{330, 0}, {312, 300}});
    gloss(a, {{-60, 280, 8}, {300, 282, 8}, {296, 272, 5}, {-56, 270, 5}});
    a.seam({{-4, 34, 0}, {-4, 194, 0}});
    a.seam({{312, 34, 0}, {312, 150, 20}, {370, 194, 0}});
    a.handle({10, 172});
    a.handle({246, 172});
    bumper(a, -178, -112);
    bumper(a, 430, 490);
    a.fixture(
        [](Pen& p) {
            p.roundPoly({{454, 130, 10}, {488, 130, 10}, {486, 168, 10}, {458, 172, 10}});
        },
        kHeadlamp);
    a.fixture([](Pen& p) { rect(p, 462, 62, 490, 104, 8); }, kGrille, line::thin);
    // The three panes share the lower edge y 198 and the upper edge y 268, and the gaps of 22
    // between them (-16 to 6 and 182 to 204) are the door pillars. The lower edge stays above the
    // door seams, which end at 194.
    a.glass([](Pen& p) { p.roundPoly({{-114, 198, 12}, {-90, 268, 18}, {-16, 268, 12}, {-16, 198, 10}}); });
    a.glass([](Pen& p) { p.roundPoly({{6, 198, 10}, {6, 268, 12}, {182, 268, 12}, {182, 198, 10}}); });
    a.glass([](Pen& p) { p.roundPoly({{204, 198, 10}, {204, 268, 12}, {316, 268, 18}, {384, 198, 14}}); });
    // A lamp is given as two paths, the whole lamp and a smaller area inside it near the tail. The
    // outer path begins at x -177, while the body's straight back edge is near -161 at that
    // height, so the lamp stands out behind the car.
    a.lamp(
        [](Pen& p) {
            p.roundPoly({{-177, 108, 10}, {-130, 108, 12}, {-118, 188, 12}, {-152, 194, 12}});
        },
        [](Pen& p) {
            p.roundPoly({{-176, 108, 10}, {-150, 108, 10}, {-140, 168, 10}, {-162, 172, 10}});
        });
}

// ---------------------------------------------------------------- 2: sports car
// Long and low with a bubble cabin, a rear wing and a racing number.
void sportsCar(CarArt& a)
{
    BodyShape b;
    b.sill = 30;
    b.upper = {{-162, 14, 14}, {-172, 90, 30}, {-164, 206, 24}, {-60, 212, 40}, {40, 258, 80},
               {250, 262, 80}, {400, 214, 40}, {500, 176, 40},  {514, 120, 26}, {510, 14, 14}};
    a.bandTop = 262;
    a.bandBottom = 10;
    // The second line leans forward going up, from x 320 to x 350, opposite to the hatchback's.
    // Its upper point at y 300 is above the roof at 262, so the line crosses the whole height of
    // the body.
    a.body(b, {{40, 0}, {30, 300}}, {{320, 0}, {350, 300}});
    gloss(a, {{60, 250, 8}, {240, 252, 8}, {238, 244, 4}, {64, 242, 4}});
    // Side stripe and the racing number.
    a.onPaint([](Pen& p, Part) {
        p.roundPoly({{-170, 120, 0}, {520, 120, 0}, {520, 134, 0}, {-170, 134, 0}});
        cairo_set_source_rgba(p.cr(), 1, 1, 1, 0.85);
        cairo_fill(p.cr());
    });
    // The disc spans y 136 to 196 and so clears the stripe, whose top is 134. The digit drawn on
    // it next is a polygon and needs no font; its farthest corner, (194, 184), is about 25.5 from
    // the disc's centre, inside the radius of 30.
    a.fixture([](Pen& p) { p.circle({176, 166}, 30); }, palette::white, line::thin);
    a.fixture(
        [](Pen& p) {
            // A chunky "7" for the number disc.
            p.roundPoly({{160, 184, 2},
                         {194, 184, 2},
                         {194, 176, 2},
                         {178, 146, 3},
                         {168, 146, 3},
                         {182, 176, 2},
                         {160, 176, 2}});
        },
        palette::ink, 0);
    // The seam stops at y 132, below the number disc's lowest point at 136, so no line runs into
    // the disc.
    a.seam({{176, 34, 0}, {176, 132, 0}});
    a.handle({120, 196}, 30, 8);
    // Side vent behind the front wheel.
    a.fixture(
        [](Pen& p) {
            p.roundPoly({{-100, 150, 8}, {-50, 150, 8}, {-60, 176, 8}, {-100, 176, 8}});
        },
        kGrille, line::thin);
    bumper(a, -174, -116, 4, 40);
    bumper(a, 452, 516, 4, 40);
    a.fixture(
        [](Pen& p) {
            p.roundPoly({{452, 152, 12}, {506, 136, 10}, {510, 160, 10}, {466, 176, 12}});
        },
        kHeadlamp);
    // The rear wing on two struts.
    a.shape(
        Part::Static,
        [](Pen& p) {
            rect(p, -148, 200, -136, 236, 4);
            rect(p, -112, 200, -100, 236, 4);
        },
        kTrim, line::thin);
    // The blade is drawn after the struts so that it hides their tops: the struts end at y 236 and
    // the blade's lower edge is at 232 to 234. A blade moved higher than 236 would float free of
    // them.
    a.shape(
        Part::Static,
        [](Pen& p) {
            p.roundPoly({{-170, 232, 8}, {-84, 234, 8}, {-88, 252, 8}, {-166, 250, 8}});
        },
        palette::ink.lighter(0.2));
    a.glass([](Pen& p) { p.roundPoly({{-20, 206, 12}, {52, 246, 30}, {168, 246, 12}, {168, 206, 10}}); });
    a.glass([](Pen& p) { p.roundPoly({{188, 206, 10}, {188, 246, 12}, {244, 248, 30}, {346, 206, 14}}); });
    a.lamp(
        [](Pen& p) {
            p.roundPoly({{-172, 150, 8}, {-106, 150, 10}, {-112, 188, 10}, {-166, 192, 8}});
        },
        [](Pen& p) {
            p.roundPoly({{-172, 150, 8}, {-150, 150, 8}, {-150, 190, 8}, {-166, 192, 8}});
        });
}

// ---------------------------------------------------------------- 3: school bus
// A big yellow box with a row of windows, rub rails and a stop sign.
void schoolBus(CarArt& a)
{
    BodyShape b;
    b.sill = 32;
    b.upper = {{-186, 16, 16}, {-194, 300, 50}, {-150, 338, 50},
               {420, 340, 60}, {462, 210, 30},  {470, 16, 16}};
    a.bandTop = 340;
    a.bandBottom = 12;
    a.body(b, {{40, 0}, {40, 400}}, {{300, 0}, {300, 400}});
    gloss(a, {{-150, 328, 8}, {400, 330, 8}, {400, 320, 5}, {-150, 318, 5}});
    // Both rails run from x -196 to 470, across the full length of the outline (-194 to 470), so
    // they reach both ends of the bus.
    for (double y : {150.0, 178.0})
        a.seam({{-196, y, 0}, {470, y, 0}}, line::normal);
    // Text is placed in canvas pixels, not through the pen. The map turns the design point (110,
    // 318) into a canvas point, the origin moves there and turns by minus the tilt because canvas
    // y points down, and lw scales the design lengths. Save and restore keep this transform away
    // from whatever is drawn next on the same context.
    a.onPaint([](Pen& p, Part) {
        cairo_t* cr = p.cr();
        const Vec2 c = p.map().device({110, 318});
        cairo_save(cr);
        cairo_translate(cr, c.x, c.y);
        cairo_rotate(cr, -p.map().tilt);
        label(cr, "SCHOOL BUS", 0, 0, p.lw(24), palette::ink, palette::ink, p.lw(300), p.lw(1));
        cairo_restore(cr);
    });
    bumper(a, -200, -130, 4, 40);
    bumper(a, 420, 476, 4, 40);
    roundHeadlamp(a, {452, 80}, 16);
    a.fixture([](Pen& p) { rect(p, 436, 110, 470, 150, 6); }, kGrille, line::thin);
    // The stop sign arm, folded against the side.
    a.fixture(
        [](Pen& p) {
            // Starting at 22.5 degrees and stepping by 45 gives the octagon flat sides at the top,
            // bottom, left and right. The first corner is (-140 + 24.0, 112 + 9.9), about (-116,
            // 122); starting at 0 would stand the sign on a corner.
            std::vector<RPt> oct;
            for (int i = 0; i < 8; ++i) {
                const double t = (22.5 + 45 * i) * M_PI / 180;
                oct.push_back({-140 + std::cos(t) * 26, 112 + std::sin(t) * 26, 3});
            }
            p.roundPoly(oct);
        },
        palette::red, line::thin);
    // The white bar is centred on the sign's middle, (-140, 112), and has to be drawn after the
    // red octagon. Moving the sign means moving both.
    a.fixture([](Pen& p) { rect(p, -150, 108, -130, 116, 2); }, palette::white, 0);
    // The windows start at x -160, -78, 4, 86 and 168, each 66 wide with 16 between them. The last
    // ends at 234, which leaves room for the two door panes that begin at 258; a sixth window
    // would start at 250 and run into them.
    for (int i = 0; i < 5; ++i) {
        const double x0 = -160 + i * 82;
        a.glass([=](Pen& p) { rect(p, x0, 206, x0 + 66, 296, 14); });
    }
    a.glass([](Pen& p) { rect(p, 258, 190, 296, 296, 10); });
    a.glass([](Pen& p) { rect(p, 302, 190, 340, 296, 10); });
    a.glass([](Pen& p) { p.roundPoly({{372, 206, 12}, {372, 300, 16}, {420, 302, 20}, {452, 220, 14}}); });
    // A tall cluster beside the folded stop arm, and a marker pill on the roof corner.
    a.lamp([](Pen& p) { rect(p, -202, 50, -172, 196, 12); }, [](Pen& p) { rect(p, -202, 96, -180, 140, 8); });
    // The radius of 11 is half the height of 22, which makes the rectangle a pill. The inner
    // circle has the same radius and the same middle height, 316, so it fills the pill from its
    // lower to its upper edge.
    a.lamp([](Pen& p) { rect(p, -186, 305, -134, 327, 11); }, [](Pen& p) { p.circle({-170, 316}, 11); });
}

// ---------------------------------------------------------------- 4: jeep
// Square and sturdy: flat hood, round lamps, fender flares and a spare wheel.
void jeep(CarArt& a)
{
    BodyShape b;
    b.sill = 36;
    // This car's wheel openings are 2 larger than the shared radius. The flares below are rings
    // around the same wheel centres, so the two belong together.
    b.wellRadius = kWellRadius + 2;
    b.upper = {{-158, 16, 10}, {-164, 268, 30}, {-140, 292, 30}, {292, 294, 30},
               {318, 242, 14}, {452, 240, 20},  {462, 200, 12},  {464, 16, 10}};
    a.bandTop = 294;
    a.bandBottom = 12;
    a.body(b, {{40, 0}, {40, 400}}, {{300, 0}, {316, 400}});
    gloss(a, {{-130, 284, 6}, {280, 286, 6}, {280, 278, 4}, {-130, 276, 4}});
    a.seam({{160, 40, 0}, {160, 232, 0}});
    a.handle({130, 196});
    a.handle({280, 196});
    // Fender flares over both wheels.
    for (double cx : {0.0, L}) {
        a.fixture(
            [=](Pen& p) {
                // The outer arc runs from front to back and the inner one returns from back to
                // front, so that closing the path gives one curved band. The different end angles
                // cut its ends at a slant: the outer arc starts at y 18.6 and the inner one stops
                // at y 23.7. The inner radius of 114 leaves 14 around a wheel of 100.
                p.arc({cx, 0}, 134, 8, 172);
                p.arc({cx, 0}, 114, 168, 12);
                p.close();
            },
            palette::ink.lighter(0.25), line::thin);
    }
    bumper(a, -172, -112, 4, 44);
    bumper(a, 420, 476, 4, 44);
    a.fixture([](Pen& p) { rect(p, 444, 96, 468, 226, 6); }, kGrille, line::thin);
    for (double y : {120.0, 150.0, 180.0, 208.0})
        a.fixture([=](Pen& p) { rect(p, 448, y - 4, 464, y + 4, 3); }, palette::ink.lighter(0.1), 0);
    // The lamp comes after the grille and its slats because it overlaps them: it reaches x 456,
    // while the grille begins at 444 and the slats at 448. Drawn earlier, it would be cut by their
    // edges.
    roundHeadlamp(a, {436, 206}, 20);
    // The spare wheel on the back door, low enough to leave the lamp room above it.
    a.shape(
        Part::Static,
        [](Pen& p) {
            // The tyre's top is at 140 + 46 = 186, just under the lamp's lower edge at 190. Its
            // left side at x -220 is the farthest this car reaches backwards, well beyond the
            // bumper at -172, so a larger spare wheel makes the whole car longer.
            p.circle({-174, 140}, 46);
        },
        palette::tyre, line::normal);
    a.shape(
        Part::Static,
        [](Pen& p) {
            p.circle({-174, 140}, 22);
        },
        palette::steel, line::thin);
    a.glass([](Pen& p) { rect(p, -140, 198, -30, 272, 12); });
    a.glass([](Pen& p) { rect(p, -14, 198, 148, 272, 12); });
    a.glass([](Pen& p) { p.roundPoly({{172, 198, 10}, {172, 272, 12}, {282, 272, 12}, {300, 198, 10}}); });
    a.lamp([](Pen& p) { rect(p, -170, 190, -142, 256, 8); },
           [](Pen& p) { rect(p, -170, 216, -150, 256, 6); });
}

// ---------------------------------------------------------------- 5: delivery truck
// A tall cargo box with a parcel on its side, and a round-nosed cab.
void deliveryTruck(CarArt& a)
{
    BodyShape b;
    b.sill = 30;
    // The radius of 0 at (300, 282) keeps a sharp corner where the cargo box drops to the cab
    // roof. The division between centre and front paint and the heavy seam below both stand at x
    // 300, on this join, and must move with it.
    b.upper = {{-156, 14, 12}, {-164, 200, 26}, {-164, 316, 26}, {298, 320, 14}, {300, 282, 0},
               {470, 280, 40}, {526, 196, 26},  {532, 110, 20},  {530, 14, 12}};
    a.bandTop = 320;
    a.bandBottom = 10;
    a.body(b, {{-70, 0}, {-70, 400}}, {{300, 0}, {300, 400}});
    gloss(a, {{-126, 306, 6}, {280, 308, 6}, {280, 298, 4}, {-126, 296, 4}});
    a.seam({{300, 34, 0}, {300, 318, 0}}, line::normal);
    a.seam({{-160, 52, 0}, {298, 52, 0}});
    a.seam({{440, 40, 0}, {440, 228, 0}});
    a.handle({410, 190});
    // The parcel: a brown box with tape, the mark of a delivery van.
    a.fixture([](Pen& p) { rect(p, 46, 110, 216, 260, 12); }, Color::hex(0xC98B4E));
    // The tape and the bow are centred on x 131, the middle of the box (46 to 216). The tape stays
    // 2 inside the box at the top and bottom, and the bow's points lie in pairs 27 and 35 to
    // either side of 131.
    a.fixture([](Pen& p) { rect(p, 118, 112, 144, 258, 2); }, Color::hex(0xF0D7A0), line::thin);
    a.fixture(
        [](Pen& p) {
            p.roundPoly(
                {{131, 258, 4}, {96, 284, 10}, {104, 298, 8}, {131, 272, 4}, {158, 298, 8}, {166, 284, 10}});
        },
        palette::red, line::thin);
    bumper(a, -166, -108, 4, 42);
    bumper(a, 486, 536, 4, 42);
    roundHeadlamp(a, {514, 120}, 17);
    a.fixture([](Pen& p) { rect(p, 500, 58, 534, 96, 8); }, kGrille, line::thin);
    a.glass([](Pen& p) { p.roundPoly({{340, 196, 12}, {340, 264, 14}, {458, 264, 30}, {500, 196, 14}}); });
    a.lamp([](Pen& p) { rect(p, -166, 80, -118, 200, 12); }, [](Pen& p) { rect(p, -166, 80, -148, 130, 6); });
    a.lamp([](Pen& p) { rect(p, -166, 264, -128, 304, 10); },
           [](Pen& p) { rect(p, -166, 280, -150, 300, 5); });
}

// ---------------------------------------------------------------- 6: camper van
// A round-shouldered van with a striped pop-up roof.
void camperVan(CarArt& a)
{
    BodyShape b;
    b.sill = 30;
    b.upper = {{-154, 14, 12}, {-160, 250, 50}, {-116, 314, 60}, {390, 316, 80},
               {518, 238, 40}, {532, 150, 30},  {530, 14, 12}};
    a.bandTop = 316;
    a.bandBottom = 10;
    a.body(b, {{40, 0}, {40, 400}}, {{290, 0}, {310, 400}});
    // The classic two-tone: a white waist band all round.
    a.band(
        [](Pen& p) {
            // The band runs from x -200 to 600, well past the outline's -160 and 532, so it does
            // not have to follow the curve of the tail or the nose. The door seam ends at 166,
            // just below the band's lower edge at 168.
            p.roundPoly({{-200, 168, 0}, {600, 168, 0}, {600, 190, 0}, {-200, 190, 0}});
        },
        palette::white);
    a.seam({{160, 34, 0}, {160, 166, 0}});
    a.handle({130, 150});
    // Pop-up roof: a striped tent on the roof.
    a.shape(
        Part::Static,
        [](Pen& p) {
            // The tent starts at y 306, below the roof line at 314 to 316, so the two overlap and
            // no gap can show between them.
            p.roundPoly({{-70, 306, 10}, {-50, 346, 14}, {290, 346, 14}, {320, 306, 10}});
        },
        palette::cream);
    for (int i = 0; i < 6; ++i) {
        // Stripes 26 wide start every 58, from -52 to 238, so the last ends at 264, inside the
        // tent. The first is the tight one: near y 340 the tent's slanted side is at x -53, one
        // unit from the stripe.
        const double x0 = -52 + i * 58;
        a.shape(
            Part::Static,
            [=](Pen& p) {
                p.roundPoly({{x0, 312, 2}, {x0 + 26, 312, 2}, {x0 + 26, 340, 2}, {x0, 340, 2}});
            },
            palette::orange, 0);
    }
    // The tent's shape is drawn again with a clear fill, which adds nothing but the outline. The
    // stripes come so close to the slanted side that they cover part of the first outline, and
    // this restores it. The points must stay the same as those of the first tent shape.
    a.shape(
        Part::Static,
        [](Pen& p) {
            p.roundPoly({{-70, 306, 10}, {-50, 346, 14}, {290, 346, 14}, {320, 306, 10}});
        },
        palette::cream.alpha(0), line::normal);
    // On the pictures that the race shows, this back bumper is 26 high instead of 38 and begins 4
    // further in. The front bumper is the same on both kinds of picture.
    bumper(a, raceShown(a) ? -160 : -164, -106, 4, raceShown(a) ? 30 : 42);
    bumper(a, 478, 532, 4, 42);
    roundHeadlamp(a, {508, 122}, 17);
    // A round badge on the nose.
    a.fixture([](Pen& p) { p.circle({514, 206}, 13); }, palette::white, line::thin);
    a.glass([](Pen& p) { rect(p, -130, 206, -40, 290, 18); });
    a.glass([](Pen& p) { rect(p, -24, 206, 90, 290, 18); });
    a.glass([](Pen& p) { rect(p, 106, 206, 220, 290, 18); });
    a.glass([](Pen& p) { p.roundPoly({{240, 206, 14}, {240, 290, 18}, {390, 292, 40}, {470, 206, 16}}); });
    a.lamp([](Pen& p) { rect(p, -166, 90, -124, 200, 10); }, [](Pen& p) { rect(p, -166, 90, -148, 140, 6); });
}

// ---------------------------------------------------------------- 7: pickup
// A cab at the front and an open load bed with crates at the back.
void pickup(CarArt& a)
{
    BodyShape b;
    b.sill = 34;
    // The tail ends at x -112 to -115, just 12 to 15 behind the rear tyre's edge at -100. That is
    // why the back bumper and the lamp of this car are so narrow.
    b.upper = {{-112, 14, 10}, {-115, 226, 14}, {150, 228, 0},  {158, 282, 24}, {292, 282, 34},
               {346, 228, 20}, {476, 212, 24},  {484, 150, 24}, {484, 14, 10}};
    a.bandTop = 282;
    a.bandBottom = 12;
    // Crates peeking out of the bed (behind the bed wall).
    a.shape(
        Part::Static, [](Pen& p) { rect(p, -90, 200, -10, 262, 6); }, Color::hex(0xC98B4E));
    // Both crates come before the body call, so the bed wall can cover their lower parts. They
    // start at y 200 and the wall's top is at about 227, which leaves roughly 35 of the first
    // crate and 23 of this one in sight.
    a.shape(
        Part::Static, [](Pen& p) { rect(p, 0, 200, 90, 250, 6); }, palette::lime);
    a.body(b, {{140, 0}, {140, 400}}, {{336, 0}, {336, 400}});
    a.seam({{-116, 206, 0}, {138, 206, 0}});
    // This dark rail spans y 218 to 232 and so covers the top edge of the bed wall from the tail
    // to just short of the cab.
    a.band([](Pen& p) { rect(p, -110, 218, 144, 232, 0); }, palette::ink.lighter(0.25), 0);
    a.seam({{236, 40, 0}, {236, 220, 0}});
    a.handle({216, 196});
    gloss(a, {{176, 272, 6}, {280, 272, 6}, {280, 264, 4}, {176, 264, 4}});
    bumper(a, raceShown(a) ? -118 : -120, -66, 4, raceShown(a) ? 32 : 42);
    bumper(a, 436, 488, 4, 42);
    a.fixture(
        [](Pen& p) {
            p.roundPoly({{448, 160, 10}, {482, 160, 10}, {480, 198, 10}, {452, 200, 10}});
        },
        kHeadlamp);
    a.fixture([](Pen& p) { rect(p, 454, 70, 484, 140, 6); }, kGrille, line::thin);
    a.glass([](Pen& p) { p.roundPoly({{172, 208, 8}, {172, 268, 12}, {284, 268, 18}, {324, 208, 12}}); });
    a.lamp(
        [](Pen& p) {
            p.roundPoly({{-119, 86, 8}, {-92, 86, 8}, {-92, 196, 8}, {-120, 196, 8}});
        },
        [](Pen& p) { rect(p, -120, 150, -104, 196, 6); });
}

// ---------------------------------------------------------------- 8: ice-cream van
// A cheerful van with a serving hatch, a striped awning and a cone on top.
void iceCreamVan(CarArt& a)
{
    BodyShape b;
    b.sill = 20;
    b.upper = {{-138, 12, 12}, {-146, 272, 40}, {-98, 300, 50}, {296, 302, 70},
               {420, 204, 30}, {470, 184, 24},  {478, 100, 24}, {475, 12, 12}};
    a.bandTop = 302;
    a.bandBottom = 8;
    a.body(b, {{40, 0}, {40, 400}}, {{300, 0}, {300, 400}});
    gloss(a, {{-90, 288, 6}, {280, 290, 6}, {280, 282, 4}, {-90, 280, 4}});
    a.seam({{330, 30, 0}, {330, 190, 0}});
    a.handle({360, 176});
    // Awning over the hatch.
    for (int i = 0; i < 6; ++i) {
        // Six pieces 40 wide cover x -40 to 200, pink on even counts and white on odd ones. Each
        // hangs to a point at its middle: the sides end at y 268 and the point at 256, 6 above the
        // hatch glass, whose top is 250.
        const double x0 = -40 + i * 40;
        a.fixture(
            [=](Pen& p) {
                p.roundPoly(
                    {{x0, 292, 2}, {x0 + 40, 292, 2}, {x0 + 40, 268, 2}, {x0 + 20, 256, 4}, {x0, 268, 2}});
            },
            i % 2 ? palette::white : palette::pink, line::thin);
    }
    // The big cone on the roof: the sign of an ice-cream van.
    a.shape(
        Part::Static,
        [](Pen& p) {
            p.roundPoly({{130, 294, 5}, {166, 350, 4}, {94, 350, 4}});
        },
        Color::hex(0xE2B06A));
    a.shape(
        Part::Static,
        [](Pen& p) {
            // The scoop follows the cone and hides its flat rim at y 350, since its lower curve
            // dips below 346. Its upper curve peaks at 346 + 0.75 x 56 = 388, and the cherry,
            // which starts at 385, sits on it. The cherry's top at 403 is the highest point of the
            // ten cars, so it decides how much height this one needs.
            p.move({90, 346});
            p.curve({84, 402}, {176, 402}, {170, 346});
            p.curve({150, 336}, {110, 336}, {90, 346});
            p.close();
        },
        palette::pink);
    a.shape(
        Part::Static,
        [](Pen& p) {
            p.circle({134, 394}, 9);
        },
        palette::red, line::thin);
    // A cone picture on the side, under the counter.
    a.fixture(
        [](Pen& p) {
            p.roundPoly({{40, 140, 4}, {80, 140, 4}, {60, 60, 6}});
        },
        Color::hex(0xE2B06A), line::thin);
    // The scoop is 48 wide over a cone 40 wide, so drawn second it hides the cone's flat top. Its
    // own top at y 164 is covered in turn by the counter, which begins at 158 and is drawn later.
    a.fixture([](Pen& p) { p.circle({60, 140}, 24); }, palette::pink.lighter(0.2), line::thin);
    a.fixture(
        [](Pen& p) {
            p.roundPoly({{110, 140, 4}, {150, 140, 4}, {130, 60, 6}});
        },
        Color::hex(0xE2B06A), line::thin);
    a.fixture([](Pen& p) { p.circle({130, 140}, 24); }, Color::hex(0x8B5A2B), line::thin);
    bumper(a, -152, -96, 4, 40);
    bumper(a, 430, 482, 4, 40);
    roundHeadlamp(a, {458, 150}, 16);
    a.fixture([](Pen& p) { rect(p, 450, 60, 480, 110, 8); }, kGrille, line::thin);
    a.glass([](Pen& p) { rect(p, -30, 172, 200, 250, 14); });
    a.glass([](Pen& p) { p.roundPoly({{250, 196, 12}, {250, 270, 14}, {300, 272, 30}, {380, 196, 14}}); });
    // The counter under the hatch.
    a.fixture([](Pen& p) { rect(p, -40, 158, 210, 174, 6); }, palette::white, line::thin);
    a.lamp([](Pen& p) { rect(p, -152, 80, -112, 200, 10); }, [](Pen& p) { rect(p, -152, 80, -132, 130, 6); });
}

// ---------------------------------------------------------------- 9: police car
// A saloon with a light bar on the roof and a white POLICE door band.
void policeCar(CarArt& a)
{
    BodyShape b;
    b.sill = 30;
    b.upper = {{-150, 14, 12}, {-158, 120, 30}, {-152, 234, 30}, {-52, 240, 24}, {40, 302, 50},
               {286, 304, 50}, {392, 214, 26},  {452, 188, 26},  {460, 110, 26}, {456, 14, 12}};
    a.bandTop = 304;
    a.bandBottom = 10;
    // No back region on this car: its back part is the light bar.
    a.body(b, {{kFarLeft, 0}, {kFarLeft, 1}}, {{336, 0}, {356, 400}});
    gloss(a, {{60, 292, 6}, {270, 294, 6}, {270, 286, 4}, {60, 284, 4}});
    // White door band with the word and a star badge.
    a.fixture(
        [](Pen& p) {
            p.roundPoly({{-40, 122, 0}, {330, 122, 0}, {330, 182, 0}, {-40, 182, 0}});
        },
        palette::white, line::thin);
    {
        // The word goes straight onto the canvas of the static part and must follow the white
        // band, or the band would cover it. It is centred at y 152, the middle of the band (122 to
        // 182), and turned with the car's tilt.
        cairo_t* cr = a.cr(Part::Static);
        const Vec2 c = a.map().device({150, 152});
        cairo_save(cr);
        cairo_translate(cr, c.x, c.y);
        cairo_rotate(cr, -a.map().tilt);
        label(cr, "POLICE", 0, 0, a.lw(38), palette::blue, palette::ink, a.lw(260), a.lw(3));
        cairo_restore(cr);
    }
    a.fixture(
        [](Pen& p) {
            // Ten corners 36 degrees apart alternate between radius 22 and radius 10, which gives
            // five points. The first, at 90 degrees, is the upper tip (-104, 192); the next is the
            // notch near (-109.9, 178.1).
            std::vector<RPt> st;
            for (int i = 0; i < 10; ++i) {
                const double t = (90 + 36 * i) * M_PI / 180, r = i % 2 ? 10 : 22;
                st.push_back({-104 + std::cos(t) * r, 170 + std::sin(t) * r, 2});
            }
            p.roundPoly(st);
        },
        palette::yellow, line::thin);
    // The door seam is split in two, 34 to 120 and 184 to 236, so it does not cross the white band
    // and its word.
    a.seam({{120, 34, 0}, {120, 120, 0}});
    a.seam({{120, 184, 0}, {120, 236, 0}});
    a.handle({90, 208});
    a.handle({300, 208});
    bumper(a, -166, -104, 4, 40);
    bumper(a, 408, 464, 4, 40);
    a.fixture(
        [](Pen& p) {
            p.roundPoly({{422, 140, 10}, {458, 140, 10}, {456, 178, 10}, {426, 180, 10}});
        },
        kHeadlamp);
    a.fixture([](Pen& p) { rect(p, 432, 64, 462, 110, 8); }, kGrille, line::thin);
    a.glass([](Pen& p) { p.roundPoly({{-20, 240, 10}, {50, 290, 24}, {160, 290, 12}, {160, 240, 10}}); });
    a.glass([](Pen& p) { p.roundPoly({{180, 240, 10}, {180, 290, 12}, {282, 290, 24}, {344, 240, 12}}); });
    a.lamp([](Pen& p) { rect(p, -164, 160, -130, 226, 8); },
           [](Pen& p) { rect(p, -164, 160, -144, 210, 6); });
    // The light bar keeps its own colours (red and blue).
    Pen bar = a.pen(Part::Back);
    // The light bar is drawn on the canvas of the back part, in the place that a painted region
    // takes on the other cars. The helper below clears the old path first, because a leftover one
    // would be filled again in the new colour.
    cairo_t* cr = bar.cr();
    auto paint = [&](const PathFn& f, const Color& c) {
        cairo_new_path(cr);
        f(bar);
        paintShape(cr, c, a.lw(line::normal));
    };
    // The base plate comes first and the two domes overlap its top by 2 (310 against 312), so they
    // seem to stand in it. The base starts at y 300, below the roof line at 302 to 304, which
    // closes the gap to the car.
    paint([](Pen& p) { rect(p, 90, 300, 240, 312, 4); }, palette::darkGrey);
    paint([](Pen& p) { rect(p, 96, 310, 164, 342, 14); }, palette::red);
    paint([](Pen& p) { rect(p, 166, 310, 234, 342, 14); }, palette::blue);
    for (double x : {116.0, 186.0}) {
        cairo_new_path(cr);
        bar.rect(x, 326, x + 26, 336, 5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_fill(cr);
    }
}

// ---------------------------------------------------------------- 10: taxi
// A hatchback taxi with a roof sign and a checker band.
void taxi(CarArt& a)
{
    BodyShape b;
    b.sill = 28;
    b.upper = {{-152, 14, 12}, {-160, 120, 30}, {-150, 232, 44}, {-40, 294, 60}, {212, 296, 50},
               {376, 196, 26}, {452, 180, 26},  {460, 100, 26},  {456, 14, 12}};
    a.bandTop = 296;
    a.bandBottom = 10;
    a.body(b, {{40, 0}, {40, 400}}, {{300, 0}, {320, 400}});
    gloss(a, {{-30, 284, 6}, {200, 286, 6}, {200, 278, 4}, {-30, 276, 4}});
    // Checker band: two rows of squares.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 30; ++i) {
            // Thirty squares of 21 run from x -160 to 470, past the nose at 460. A square is dark
            // when row plus column is even, so the second row is shifted by one: square (0, 0) is
            // dark and (1, 0) is white. They have no outline, so neighbours meet edge to edge.
            const double x0 = -160 + i * 21, y0 = 134 + row * 14;
            const bool dark = (i + row) % 2 == 0;
            a.band(
                [=](Pen& p) {
                    p.roundPoly({{x0, y0, 0}, {x0 + 21, y0, 0}, {x0 + 21, y0 + 14, 0}, {x0, y0 + 14, 0}});
                },
                dark ? palette::ink : palette::white, 0);
        }
    // These two lines frame the checker band at its lower edge, 134, and its upper edge, 134 + 2 x
    // 14 = 162. They come after the squares, which would cover them, and the door seam below
    // leaves the same space free.
    a.seam({{-162, 134, 0}, {470, 134, 0}});
    a.seam({{-162, 162, 0}, {470, 162, 0}});
    a.seam({{160, 34, 0}, {160, 132, 0}});
    a.seam({{160, 164, 0}, {160, 230, 0}});
    a.handle({130, 206});
    a.handle({290, 200});
    // Roof sign.
    a.shape(
        Part::Static,
        [](Pen& p) {
            p.roundPoly({{54, 292, 6}, {150, 292, 6}, {144, 326, 10}, {60, 326, 10}});
        },
        palette::yellow);
    {
        // The text point (102, 309) is the exact middle of the sign, which spans x 54 to 150 and y
        // 292 to 326. It is drawn after the sign on the same static canvas, with the same turn by
        // the tilt as the car.
        cairo_t* cr = a.cr(Part::Static);
        const Vec2 c = a.map().device({102, 309});
        cairo_save(cr);
        cairo_translate(cr, c.x, c.y);
        cairo_rotate(cr, -a.map().tilt);
        label(cr, "TAXI", 0, 0, a.lw(24), palette::ink, palette::ink, a.lw(76), a.lw(0.5));
        cairo_restore(cr);
    }
    bumper(a, -166, -104, 4, 40);
    bumper(a, 408, 464, 4, 40);
    a.fixture(
        [](Pen& p) {
            p.roundPoly({{420, 148, 10}, {458, 148, 10}, {456, 176, 10}, {424, 178, 10}});
        },
        kHeadlamp);
    a.fixture([](Pen& p) { rect(p, 430, 60, 462, 112, 8); }, kGrille, line::thin);
    a.glass([](Pen& p) { p.roundPoly({{-126, 176, 12}, {-80, 266, 26}, {-6, 272, 12}, {-6, 176, 10}}); });
    a.glass([](Pen& p) { p.roundPoly({{12, 176, 10}, {12, 272, 14}, {150, 274, 12}, {150, 176, 10}}); });
    a.glass([](Pen& p) { p.roundPoly({{170, 176, 10}, {170, 274, 12}, {214, 274, 30}, {326, 176, 12}}); });
    a.lamp(
        [](Pen& p) {
            p.roundPoly({{-166, 170, 9}, {-134, 170, 9}, {-118, 230, 9}, {-158, 232, 9}});
        },
        [](Pen& p) {
            p.roundPoly({{-166, 170, 8}, {-148, 170, 8}, {-140, 220, 8}, {-158, 222, 8}});
        });
}

} // namespace

// Picks the design by the car's number and lets it draw onto whatever picture the art object
// stands for, so one design serves different screens. A number outside 1 to 10 throws, which stops
// the job instead of leaving an empty picture.
void drawCar(CarArt& art)
{
    switch (art.car()) {
    case 1:
        hatchback(art);
        break;
    case 2:
        sportsCar(art);
        break;
    case 3:
        schoolBus(art);
        break;
    case 4:
        jeep(art);
        break;
    case 5:
        deliveryTruck(art);
        break;
    case 6:
        camperVan(art);
        break;
    case 7:
        pickup(art);
        break;
    case 8:
        iceCreamVan(art);
        break;
    case 9:
        policeCar(art);
        break;
    case 10:
        taxi(art);
        break;
    default:
        throw std::invalid_argument("no car " + std::to_string(art.car()));
    }
}

} // namespace assetgen::cars
