// Geometry of the studio's tools and buttons, computed on the generated
// pictures at the game's table points: every dust piece, foam bubble and dent
// can be reached by its tool within the tool's limits, tools are drawn around
// their hit points, and everything a child presses is at least 80 units across.
#include "AssetShelf.hpp"
#include "tools/assetgen/Compose.hpp"
#include "tools/assetgen/Manifest.hpp"

#include "tables/BubblePoints.hpp"
#include "tables/CareActivities.hpp"
#include "tables/CareCar.hpp"
#include "tables/FrontScreens.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace assetgen;

const std::string kDir = GARAGE_TEST_ASSETS;
constexpr double kEdge = 10; // a finger stays this far inside the window

struct Size {
    double w = 0, h = 0;
};
Size sizeOf(const std::string& name)
{
    FileInfo info;
    EXPECT_EQ(checkFile(kDir + "/" + name, &info), "") << name;
    return {double(info.width), double(info.height)};
}

struct Box {
    double x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
// The bounding box of a sprite of `s` at (x, y) with anchor and scale (design, y up).
Box boxAt(Size s, double x, double y, double ax = 0.5, double ay = 0.5, double sx = 1, double sy = 1)
{
    return {x - ax * s.w * sx, y - ay * s.h * sy, x + (1 - ax) * s.w * sx, y + (1 - ay) * s.h * sy};
}

using assettest::shelf;
// Alpha of a picture at a device pixel (y down).
int alphaAt(const std::string& name, int x, int y)
{
    cairo_surface_t* s = shelf().get(name);
    if (!s) return 0;
    cairo_surface_flush(s);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s))
        return 0;
    uint32_t v;
    std::memcpy(&v, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
    return int(v >> 24);
}
// Extent of the opaque pixels (alpha > 128).
Size opaqueExtent(const std::string& name)
{
    cairo_surface_t* s = shelf().get(name);
    if (!s) return {};
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alphaAt(name, x, y) > 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? Size{} : Size{double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

// ------------------------------------------------------------------ interior

// Can the vacuum tip (the pipe's anchor + the tip offset) touch the dust at
// `dust` while the head (at the pipe's height) stays below design y 400 and
// the finger holding the pipe, grabbed at its resting place, stays in the
// window?
bool vacuumReaches(const Box& dust)
{
    const Size pipe = sizeOf("Inner_Clean_Pipe.png"), tip = sizeOf("red_point.png");
    const double restX = tables::Care_Interior_Pipe.x, restY = tables::Care_Interior_Pipe.y;
    const tables::Design_Point tipOffset = tables::Care_Interior_Tip_Offset;
    const tables::Anchor_Point anchor = tables::Care_Interior_Pipe_Anchor;
    for (double py = -700; py < 400; py += 2)
        for (double px = -300; px < 1300; px += 4) {
            if (!boxAt(tip, px + tipOffset.x, py + tipOffset.y).overlaps(dust)) continue;
            // Offsets of the finger from the pipe's anchor that lie on the pipe...
            double ox0 = -anchor.x * pipe.w, ox1 = (1 - anchor.x) * pipe.w, oy0 = -anchor.y * pipe.h,
                   oy1 = (1 - anchor.y) * pipe.h;
            // ... on the screen now, and on the screen when it was grabbed.
            ox0 = std::max({ox0, kEdge - px, kEdge - restX});
            ox1 = std::min({ox1, 1024 - kEdge - px, 1024 - kEdge - restX});
            oy0 = std::max({oy0, kEdge - py, kEdge - restY});
            oy1 = std::min({oy1, 768 - kEdge - py, 768 - kEdge - restY});
            if (ox0 <= ox1 && oy0 <= oy1) return true;
        }
    return false;
}

// A dust piece's point at the 1024 x 768 window, where a raw pixel is a design unit.
std::pair<double, double> dustAt(int piece)
{
    const tables::Care_Dust_Point& d = tables::Care_Dust_Points[piece];
    return {d.x, d.y + d.raw_y};
}

TEST(Interior, TheVacuumTipReachesEveryDustPiece)
{
    for (int i = 0; i < tables::Care_Dust_Count; ++i) {
        const auto [x, y] = dustAt(i);
        const std::string name = "INSIDEVIEW_DUST (" + std::to_string(i + 1) + ").png";
        EXPECT_TRUE(vacuumReaches(boxAt(sizeOf(name), x, y, 0.5, 0.5, 0.7, 0.7))) << name;
    }
}

TEST(Interior, TheCobwebHangsIntoTheWindow)
{
    // Dust 6 stands above the window's top edge; its picture reaches down into view.
    const auto [x, y] = dustAt(5);
    const Box b = boxAt(sizeOf("INSIDEVIEW_DUST (6).png"), x, y, 0.5, 0.5, 0.7, 0.7);
    EXPECT_GT(y, 768);
    EXPECT_LT(b.y0, 768 - 60) << "the cobweb must hang well into the window";
}

TEST(Interior, TheCleanerBodyCarriesTheWand)
{
    // The wand's foot (pipe anchor, 20 left of the body's centre) is inside the body's picture.
    const Size body = sizeOf("NEW_CLEANER1.png");
    EXPECT_GT(alphaAt("NEW_CLEANER1.png", int(body.w / 2 - 20), int(body.h / 2)), 128);
    // The pipe picture is opaque along the wand up to the tip.
    const Size pipe = sizeOf("Inner_Clean_Pipe.png");
    const double ax = 0.4 * pipe.w, ay = 0.5 * pipe.h;
    EXPECT_GT(alphaAt("Inner_Clean_Pipe.png", int(ax + 25), int(ay - 325 + 8)), 128)
        << "no nozzle at the tip";
    EXPECT_GT(alphaAt("Inner_Clean_Pipe.png", int(ax + 12), int(ay - 160)), 128) << "no wand halfway";
}

// ------------------------------------------------------------------ washing

std::vector<std::pair<double, double>> bubblesOf(int car)
{
    std::vector<std::pair<double, double>> v;
    for (int i = 0; i < tables::Bubble_Count[size_t(car)]; ++i)
        v.push_back({tables::Bubble_Points[size_t(car)][size_t(i)].x,
                     tables::Bubble_Points[size_t(car)][size_t(i)].y});
    return v;
}

TEST(Washing, TheSprayReachesEveryBubbleWhileTheShowerStaysLow)
{
    const Size spray = sizeOf("Shower_Touch.png"), bubble = sizeOf("Shampoo_Bubble.png");
    for (int car = 1; car <= 10; ++car) {
        ASSERT_GT(tables::Bubble_Count[size_t(car)], 0) << "car " << car;
        for (const auto& [bx, by] : bubblesOf(car)) {
            // The shower follows the finger only below design y 500.
            const double px = std::clamp(bx - 110, kEdge, 1024 - kEdge), py = std::clamp(by, kEdge, 499.0);
            EXPECT_TRUE(boxAt(spray, px + 110, py).overlaps(boxAt(bubble, bx, by)))
                << "car " << car << " bubble at " << bx << ", " << by;
        }
    }
}

TEST(Washing, TheBrushReachesEveryBubble)
{
    const Size brush = sizeOf("WASHING_BRUSH_IPAD.png"), bubble = sizeOf("Shampoo_Bubble.png");
    for (int car = 1; car <= 10; ++car)
        for (const auto& [bx, by] : bubblesOf(car)) {
            const double px = std::clamp(bx, kEdge, 1024 - kEdge), py = std::clamp(by, kEdge, 768 - kEdge);
            EXPECT_TRUE(boxAt(brush, px, py).overlaps(boxAt(bubble, bx, by))) << "car " << car;
        }
}

TEST(Washing, TheShowerIsHeldAtItsGripAndSpraysFromItsHead)
{
    const std::string name = "NEW_SHOWER_IPAD.png";
    const Size s = sizeOf(name);
    const double ax = 0.8 * s.w, ay = (1 - 0.9) * s.h; // device pixels of the anchor
    EXPECT_GT(alphaAt(name, int(ax), int(ay)), 128) << "the finger holds nothing";
    // The particles start 50 right, 30 up of the finger on screen; the sprite is
    // turned 20 degrees clockwise, so in the picture that point is turned back.
    const double t = 20 * M_PI / 180;
    const double ux = 50 * std::cos(t) - 30 * std::sin(t), uy = 50 * std::sin(t) + 30 * std::cos(t);
    const double ex = ax + ux, ey = ay - uy;
    double nearest = 1e9;
    for (int y = 0; y < int(s.h); ++y)
        for (int x = 0; x < int(s.w); ++x)
            if (alphaAt(name, x, y) > 128) nearest = std::min(nearest, std::hypot(x - ex, y - ey));
    EXPECT_LT(nearest, 40) << "the water would start far from the shower head";
}

// ------------------------------------------------------------------ dents, pump

TEST(Dents, TheBoltCanBeDraggedOntoEveryDent)
{
    const Size bolt = sizeOf("Dent_Remover_Bolt.png");
    EXPECT_GE(std::min(bolt.w, bolt.h), 40);
    for (int car = 1; car <= 10; ++car)
        for (int style = 1; style <= 2; ++style)
            for (const auto& [x, y] : tables::Care_Dent_Points[car - 1][style - 1]) {
                if (tables::Design_Point{x, y} == tables::No_Dent) continue; // never comes onto the car
                EXPECT_TRUE(x > kEdge && x < 1024 - kEdge && y > kEdge && y < 768 - kEdge) << car;
            }
}

TEST(Pump, TheHandleIsWhereItsHitAreaIs)
{
    // The hit area "hero.png" stands at pump + (-60, +110), stretched 1.8 times wide.
    const Size pump = sizeOf("AIRPUMP1_IPAD.png"), hero = sizeOf("hero.png");
    const Box area = boxAt(hero, -60, 110, 0.5, 0.5, 1.8, 1); // relative to the pump point
    int opaque = 0, total = 0;
    for (double y = area.y0; y < area.y1; y += 2)
        for (double x = area.x0; x < area.x1; x += 2) {
            ++total;
            if (alphaAt("AIRPUMP1_IPAD.png", int(pump.w / 2 + x), int(pump.h / 2 - y)) > 128) ++opaque;
        }
    EXPECT_GT(opaque, total / 5) << "little of the handle is inside its hit area";
    // The handle is drawn at the hit area's centre.
    EXPECT_GT(alphaAt("AIRPUMP1_IPAD.png", int(pump.w / 2 - 60), int(pump.h / 2 - 110)), 128);
}

// ------------------------------------------------------------------ screens

TEST(Screens, TheGarageBackgroundHoldsTwoRooms)
{
    const Size s = sizeOf("CARE_ACCE_VIEW_BG_LEVELED.png");
    EXPECT_EQ(s.w, 2048);
    EXPECT_EQ(s.h, 768);
    // The wash bay (left half) is cool blue, the paint shop (right half) warm.
    cairo_surface_t* bg = shelf().get("CARE_ACCE_VIEW_BG_LEVELED.png");
    ASSERT_NE(bg, nullptr);
    auto mean = [&](int x0, int x1, int shift) {
        double sum = 0;
        int n = 0;
        const unsigned char* d = cairo_image_surface_get_data(bg);
        const int stride = cairo_image_surface_get_stride(bg);
        for (int y = 150; y < 500; y += 5)
            for (int x = x0; x < x1; x += 5) {
                uint32_t v;
                std::memcpy(&v, d + y * stride + x * 4, 4);
                sum += (v >> shift) & 255;
                ++n;
            }
        return sum / n;
    };
    EXPECT_GT(mean(100, 900, 0), mean(1150, 1950, 0)) << "left half should be bluer";
    EXPECT_GT(mean(1150, 1950, 16), mean(100, 900, 16) - 10) << "right half should be warmer";
}

TEST(Screens, TheStartScreenWallMatchesTheBackground)
{
    // The upper wall repeats the background's pixels 6 right and 184 down.
    cairo_surface_t* wall = shelf().get("MAINSCREEN_upperwall.png");
    cairo_surface_t* bg = shelf().get("MAINSCREEN_Bg.png");
    ASSERT_TRUE(wall && bg);
    int differing = 0, compared = 0;
    for (int y = 0; y < cairo_image_surface_get_height(wall); y += 7)
        for (int x = 0; x < 1018; x += 7) {
            if (alphaAt("MAINSCREEN_upperwall.png", x, y) < 255) continue;
            uint32_t a, b;
            std::memcpy(
                &a, cairo_image_surface_get_data(wall) + y * cairo_image_surface_get_stride(wall) + x * 4, 4);
            std::memcpy(&b,
                        cairo_image_surface_get_data(bg) + (y + 184) * cairo_image_surface_get_stride(bg) +
                            (x + 6) * 4,
                        4);
            ++compared;
            for (int k = 0; k < 24; k += 8)
                if (std::abs(int((a >> k) & 255) - int((b >> k) & 255)) > 12) {
                    ++differing;
                    break;
                }
        }
    ASSERT_GT(compared, 1000);
    EXPECT_LT(differing, compared / 50);
}

TEST(Screens, TheShutterCoversTheButtonsAndLeavesWhenRolledUp)
{
    const tables::Placed_Picture& s = tables::Start_Shutter;
    const Box shutter = boxAt(sizeOf(s.picture), s.at.x, s.at.y);
    for (const tables::Placed_Picture& button : {tables::Start_Play, tables::Start_Sound}) {
        const char* name = button.picture;
        const Box b = boxAt(sizeOf(name), button.at.x, button.at.y);
        EXPECT_TRUE(shutter.x0 <= b.x0 + 8 && shutter.x1 >= b.x1 - 8 && shutter.y0 <= b.y0 + 8 &&
                    shutter.y1 >= b.y1 - 8)
            << name;
    }
    EXPECT_GT(shutter.y0 + 650, 768 - 40) << "the rolled-up shutter hangs into the view";
}

class ChildButtons : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ChildButtons, AreAtLeast80UnitsAcross)
{
    const Size e = opaqueExtent(GetParam());
    EXPECT_GE(std::min(e.w, e.h), 80) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    Assets, ChildButtons,
    ::testing::Values(
        "CV_MB_WASH.png", "CV_MB_DENT_REMOVER.png", "CV_MB_INSIDE_CLEAN.png", "CV_MB_AIR_PUMP.png",
        "CV_MB_OIL_FILL.png", "CV_MB_FUEL_FILL.png", "CV_MB_NEXT_BUTTON.png", "BACK_BUTTON.png",
        "CV_MM_PANEL_CLOSE.png", "CV_MM_PANEL_OPEN.png", "CV_MM_HOME.png", "CV_MM_CAR_SELECTION.png",
        "CV_MM_SHARE.png", "CV_MM_sound_ON.png", "CV_MM_sound_OFF.png", "MM_PANEL_CLOSE.png", "MM_HOME.png",
        "MM_SHARE.png", "Share_FACEBOOK.png", "Share_TWITTER.png", "Share_MAIL.png", "Share_SAVE.png",
        "Share_BACK.png", "MAINSCREEN_Play.png", "MAINSCREEN_soundon.png", "LevelSelection_next.png",
        "LevelSelection_pre.png", "LevelSelection_back.png", "LevelSelection_soundon.png",
        "Shower_Button_New.png", "CV_OF_BUTTON_ON.png", "CV_FF_fuel_start_buytton.png", "AV_BUTTON_TYRES.png",
        "AV_BUTTON_BACK_LIGHT.png", "AV_BUTTON_WINDOW_GLASS.png", "AV_BUTTON_COLOR.png",
        "AV_Object_Button_Anim_STATIC.png", "AV_BUTTON_GO_BTN.png", "PREV&NEXT_BTNS.png",
        "NEXT&PREV_BTNS.png", "Panel_CLOSE.png", "AV_TYRE_THUMB_MAIN.png", "Animated_Object_Thumb_1.png",
        "Button_Accelaration_1.png", "Button_Reverse_1.png", "Button_Brake_1.png", "Button_Race_HOME.png",
        "Button_Race_REPLAY.png", "Button_Race_SOUND_ON.png", "POPUP_HOME_BTN.png", "POPUP_REPLAY_BTN.png"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        std::string n = info.param;
        n = n.substr(0, n.rfind('.'));
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(Screens, TopMenuItemsFitTheirRow)
{
    // Items stand 100 units apart: neighbours must not overlap.
    for (const char* name : {"CV_MM_HOME.png", "CV_MM_SHARE.png", "MM_HOME.png"})
        EXPECT_LT(sizeOf(name).w, 100) << name;
}

TEST(Screens, ThumbnailLayersOfAnItemShareOneSize)
{
    const Size base = sizeOf("AV_TYRE_THUMB_MAIN.png");
    for (int i = 1; i <= 15; ++i) {
        const Size t = sizeOf("AV_TYRE_THUMB_TYRE" + std::to_string(i) + "_IPAD.png");
        EXPECT_EQ(t.w, base.w);
        EXPECT_EQ(t.h, base.h);
    }
    EXPECT_EQ(sizeOf("tyre_stand_up.png").w, base.w);
    EXPECT_EQ(sizeOf("AV_BACKLIGHT.png").w, sizeOf("AV_BACKLIGHT_GRAYSCALE.png").w);
    EXPECT_EQ(sizeOf("CHANGE_WINDOW_GLASS_THUM.png").h, sizeOf("GRAYSCAL_WINDOW_THUM.png").h);
    // Three items 250 apart fit side by side.
    EXPECT_LT(base.w, 250);
}

} // namespace
