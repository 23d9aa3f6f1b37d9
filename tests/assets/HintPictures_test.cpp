// The instruction hints must read without the words: each picture, at the size
// the game places it, holds the white-gloved hand where the studio draws it,
// and every tap hint shows its ripple round the fingertip.
#include "AssetShelf.hpp"
#include "tools/assetgen/Compose.hpp"
#include "tools/assetgen/HandArt.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace
{

using namespace assetgen;

using assettest::load;
using assettest::shelf;

// An opaque, nearly white pixel: the glove, or the ripple's ring.
bool whiteAt(cairo_surface_t* s, int x, int y)
{
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s))
        return false;
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    const int a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    return a >= 250 && r >= 200 && g >= 200 && b >= 200;
}

struct Hint {
    const char* name;
    int width, height; // as the game has always placed them
    HandPose hand;
    bool tap; // a ripple round the fingertip
};

const Hint kHints[] = {
    {"touchtoopen.png", 440, 96, hint_hand::touchHover, false},
    {"touchtoopen2.png", 440, 96, hint_hand::touchPress, true},
    {"OIL_TAP_TO_FILL.png", 400, 110, hint_hand::oilTap, true},
    {"Fual_TAP_TO_FILL.png", 400, 110, hint_hand::fuelTap, true},
    {"Hint_DRAG_&_SET.png", 380, 110, hint_hand::dragSet, false},
    {"Hint_TAP_TO_CHANGE.png", 380, 110, hint_hand::tapChange, true},
    {"Hint_DRAG_TO_FILL.png", 380, 110, hint_hand::dragFill, false},
};

TEST(HintPictures, KeepTheirSizes)
{
    for (const Hint& h : kHints) {
        SCOPED_TRACE(h.name);
        cairo_surface_t* s = load(h.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(cairo_image_surface_get_width(s), h.width);
        EXPECT_EQ(cairo_image_surface_get_height(s), h.height);
    }
}

// A patch a fifth of the hand's length across at the back of the hand is
// mostly opaque white glove (the stitching crosses it): the hand is drawn there
// at full size, not only words on a sign.
TEST(HintPictures, HoldTheHandWhereItIsDrawn)
{
    for (const Hint& h : kHints) {
        SCOPED_TRACE(h.name);
        cairo_surface_t* s = load(h.name);
        ASSERT_NE(s, nullptr);
        const HandPoint palm = handPalm(h.hand);
        const int half = int(h.hand.size * 0.1);
        int glove = 0, all = 0;
        for (int y = int(palm.y) - half; y <= int(palm.y) + half; ++y)
            for (int x = int(palm.x) - half; x <= int(palm.x) + half; ++x, ++all)
                glove += whiteAt(s, x, y);
        EXPECT_GE(glove, all * 0.7) << "palm at " << palm.x << "," << palm.y;
    }
}

// The ring's upper half, away from the hand below the fingertip, is white all
// round on a tap hint; the start label's first frame, the finger still above
// the button, has no ring there yet, so the two frames play a tap.
TEST(HintPictures, TapsShowTheirRipple)
{
    for (const Hint& h : kHints) {
        const bool hovering = std::string(h.name) == "touchtoopen.png";
        if (!h.tap && !hovering) continue;
        SCOPED_TRACE(h.name);
        cairo_surface_t* s = load(h.name);
        ASSERT_NE(s, nullptr);
        const HandPose& at = hovering ? hint_hand::touchPress : h.hand;
        int white = 0, all = 0;
        for (int deg = -150; deg <= -30; deg += 10, ++all) {
            const double a = deg * 3.14159265358979323846 / 180;
            white += whiteAt(s, int(std::lround(at.tipX + hint_hand::ripple * std::cos(a))),
                             int(std::lround(at.tipY + hint_hand::ripple * std::sin(a))));
        }
        if (hovering)
            EXPECT_LE(white, all / 3);
        else
            EXPECT_GE(white, all - 1);
    }
}

} // namespace
