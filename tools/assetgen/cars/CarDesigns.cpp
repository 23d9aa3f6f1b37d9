// The ten cars. Each is drawn in the car frame (CarModel.hpp): back wheel at
// (0, 0), front wheel at (L, 0), wheel radius 100, y up. The outlines were
// shaped around the care screen's fixed points (dents, bubbles, stars) as the
// care fit maps them into this frame, with room to spare for the offsets
// between the tyre styles; CarsGeometry tests hold them to it.
#include "cars/CarModel.hpp"

namespace assetgen::cars {

namespace {

constexpr double L = kDesignWheelbase;

const Color kBumper = Color::hex(0xC9D1DA);
const Color kHeadlamp = Color::hex(0xFFF4B8);
const Color kGrille = Color::hex(0x5A6270);
const Color kTrim = Color::hex(0x7D8794);

void rect(Pen& p, double x0, double y0, double x1, double y1, double r) { p.rect(x0, y0, x1, y1, r); }

// ---------------------------------------------------------------- 1: hatchback
// A tall, friendly family hatchback: sloping back door, long roof, short nose.
void hatchback(CarArt& a) {
    BodyShape b;
    b.sill = 30;
    b.upper = {{-160, 14, 14}, {-172, 66, 34}, {-122, 252, 60}, {-88, 296, 44}, {322, 298, 60},
               {424, 208, 26}, {486, 194, 28}, {496, 112, 30}, {490, 14, 14}};
    a.bandTop = 298;
    a.bandBottom = 10;
    a.body(b, {{64, 0}, {64, 300}}, {{330, 0}, {312, 300}});
    a.seam({{-4, 34, 0}, {-4, 196, 0}});
    a.seam({{312, 34, 0}, {312, 150, 20}, {368, 196, 0}});
    a.handle({10, 172});
    a.handle({246, 172});
    // Bumpers and fixed lamps.
    a.fixture([](Pen& p) { rect(p, -178, 4, -112, 44, 16); }, kBumper);
    a.fixture([](Pen& p) { rect(p, 436, 4, 502, 44, 16); }, kBumper);
    a.fixture([](Pen& p) { p.roundPoly({{462, 128, 10}, {498, 128, 10}, {496, 168, 10}, {466, 172, 10}}); }, kHeadlamp);
    a.fixture([](Pen& p) { rect(p, 470, 62, 500, 104, 8); }, kGrille, line::thin);
    // Windows.
    a.glass([](Pen& p) { p.roundPoly({{-114, 198, 12}, {-90, 268, 18}, {-16, 268, 12}, {-16, 198, 10}}); });
    a.glass([](Pen& p) { p.roundPoly({{6, 198, 10}, {6, 268, 12}, {182, 268, 12}, {182, 198, 10}}); });
    a.glass([](Pen& p) { p.roundPoly({{204, 198, 10}, {204, 268, 12}, {318, 268, 16}, {384, 198, 14}}); });
    // Tail lamp.
    a.lamp([](Pen& p) { p.roundPoly({{-176, 108, 10}, {-150, 108, 10}, {-140, 168, 10}, {-162, 172, 10}}); });
}

}  // namespace

void drawCar(CarArt& art) {
    switch (art.car()) {
    default: hatchback(art); break;
    }
}

}  // namespace assetgen::cars
