/*
 * Builds, opens, closes and runs the oil overlay, driven by a table of rows and a fill state that
 * goes from empty to filled on the first tap. That tap starts the level, a marker sliding up its
 * scale and the filling pictures, and leaves a delayed call on the stage layer to spin the gears
 * and scatter the stars. Closing stops these actions. Opening then reads the fill state to decide
 * where the marker stands and whether the finish is shown at once.
 */
#include "game/screens/care/Care_Oil.hpp"

#include "game/app/Sounds.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

using namespace engine;

namespace
{

// Creation order is drawing order (all at one z).
constexpr Tank_Row kOilRows[] = {
    {"CV_OF_BG_SCALEBLE.jpg", {512, 384}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_ACCE_DESIGN1.png", {430, 391}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_ACCE_DESIGN2.png", {406, 526}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_SHADOW2.png", {178, 243}, Tank_Scale::Uniform, Tank_Centre},
    {"CV_OF_OBJECT_2.png", {173, 243}, Tank_Scale::Uniform, Tank_Centre},
    {"CV_OF_SHADOW.png", {540, 209}, Tank_Scale::Uniform, Tank_Centre},
    {"CV_OF_OBJECT.png", {535, 209}, Tank_Scale::Uniform, Tank_Centre},
    {"CV_OF_ACCE_DESIGN5.png", {459, 376}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_ACCE_DESIGN7.png", {749, 441}, Tank_Scale::Screen, Tank_Centre},
    {"Main_Oil.png", {891, 80}, Tank_Scale::Level, Tank_Foot},
    {"CV_Oil_Fill_Animation35.png", {750, 450}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OV_ACCE_DESIGN77.png", {749, 441}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OV_ACCE_DESIGN777.png", {749, 441}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_SCALE_LINE.png", {754, 250}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_SCALE_BUTTON.png", {762, 150}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_ACCE_DESIGN6.png", {708, 492}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_BUTTON_ON.png", {715, 619}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_ACCE_DESIGN10-YELLOW-BAR.png", {512, 384}, Tank_Scale::Screen, Tank_Centre},
    {"BACK_BUTTON.png", {105, 650}, Tank_Scale::Screen, Tank_Centre},
    {"OIL_TAP_TO_FILL.png", {524, 514}, Tank_Scale::Screen, Tank_Centre},
};
// Positions in kOilRows, and so in Oil_View_Sprites as well. Each shadow row comes just before its
// gear, which puts the shadow underneath, because creation order is drawing order.
enum OilRowIndex {
    kShadow0 = 3,
    kGear0 = 4,
    kShadow1 = 5,
    kGear1 = 6,
    kLevel = 9,
    kFill = 10,
    kScaleButton = 14,
    kTapButton = 16,
    kBack = 18,
    kLabel = 19,
};

// The named rows are where the members expect them.
static_assert(Same_Name(kOilRows[kShadow0].file, "CV_OF_SHADOW2.png"));
static_assert(Same_Name(kOilRows[kGear0].file, "CV_OF_OBJECT_2.png"));
static_assert(Same_Name(kOilRows[kShadow1].file, "CV_OF_SHADOW.png"));
static_assert(Same_Name(kOilRows[kGear1].file, "CV_OF_OBJECT.png"));
static_assert(Same_Name(kOilRows[kLevel].file, "Main_Oil.png"));
static_assert(Same_Name(kOilRows[kFill].file, "CV_Oil_Fill_Animation35.png"));
static_assert(Same_Name(kOilRows[kScaleButton].file, "CV_OF_SCALE_BUTTON.png"));
static_assert(Same_Name(kOilRows[kTapButton].file, "CV_OF_BUTTON_ON.png"));
static_assert(Same_Name(kOilRows[kBack].file, "BACK_BUTTON.png"));
static_assert(Same_Name(kOilRows[kLabel].file, "OIL_TAP_TO_FILL.png"));

// Same picture as the kFill row, so the sprite returns to its look from before the filling.
constexpr const char* kFillRestFrame = "CV_Oil_Fill_Animation35.png";
constexpr float kEmptyLevelY = 0.05f;
constexpr float kFullLevelY = 0.9f;
constexpr float kMarkerEmptyY = 150;
// Design height of the marker on a full tank. The tap reaches it by adding 250 to kMarkerEmptyY
// (150 + 250 = 400), so the three numbers must be changed together.
constexpr float kMarkerFullY = 400;
constexpr float kRiseDelay = 2.5f;
constexpr float kRiseSeconds = 4.0f;
// Equals kRiseDelay + kRiseSeconds (2.5 + 4.0), so the gears and stars start as the level and
// marker arrive.
constexpr float kCircleDelay = 6.5f;

} // namespace

void Care_Oil::CV_Create_OilChange_View(const Care_Stage& stage)
{
    Oil_View_Sprites = Create_View(stage, kOilRows, kEmptyLevelY, kBack, kLabel, Oil_Star_Effects);
    // Shadow and gear share an index in these two arrays; Oil_Gear_Spin relies on that to turn
    // each pair the same way.
    Oil_Gear_Shadows = {Oil_View_Sprites[kShadow0], Oil_View_Sprites[kShadow1]};
    Oil_Gears = {Oil_View_Sprites[kGear0], Oil_View_Sprites[kGear1]};
    Oil_Level = Oil_View_Sprites[kLevel];
    Oil_Fill_Sprite = Oil_View_Sprites[kFill];
    Oil_Scale_Button = Oil_View_Sprites[kScaleButton];
    Oil_Tap_Button = Oil_View_Sprites[kTapButton];
    Oil_Back_Button = Oil_View_Sprites[kBack];
    Oil_Tap_Label = Oil_View_Sprites[kLabel];
    Oil_View_State = Tank_View::Built;
}

void Care_Oil::CV_Open_OilChange_View()
{
    Open_View(kOilRows, Oil_View_Sprites, Oil_Tap_Label, {524, 514});

    // The marker is placed on every opening, since closing parks it with the other sprites and a
    // stopped slide leaves no usable position.
    if (Oil_Fill_State == Tank_Fill::Empty) {
        Oil_Scale_Button->setPosition(Stage().Design(762, kMarkerEmptyY));
        return;
    }
    Oil_Scale_Button->setPosition(Stage().Design(762, kMarkerFullY));
    Scatter_Stars(Oil_Star_Effects);
    Oil_Gear_Spin();
    Oil_Tap_Label->setTextureFile("OIL_TANK_IS_FULL.png");
}

void Care_Oil::CV_Close_OilChange_View()
{
    for (Sprite* sprite : Oil_View_Sprites)
        Care_Park(sprite);
    // Parking moves the sprites but does not end their actions. Without these stops the marker's
    // slide would go on changing its position while it is parked.
    if (Oil_Fill_State == Tank_Fill::Filled) {
        // Whatever of the filling is still to come jumps to its end; the gears
        // stop and the sparkles of a pending finish are cancelled (reopening
        // shows them).
        Stop_Own_Actions(Oil_Scale_Button);
        Stop_Own_Actions(Oil_Fill_Sprite);
        // The delayed finish waits on the layer, not on a sprite of the overlay, so it needs its
        // own stop. Otherwise it would scatter the stars after the overlay has closed.
        Stop_Own_Actions(Stage().layer);
        Oil_Fill_Sprite->setTextureFile(kFillRestFrame);
        Stop_Own_Actions(Oil_Level);
        Oil_Level->setScale(Stage().Avg_Scale());
        for (Sprite* gear : Oil_Gears)
            Stop_Own_Actions(gear);
        for (Sprite* shadow : Oil_Gear_Shadows)
            Stop_Own_Actions(shadow);
    }
    for (Sprite* star : Oil_Star_Effects)
        Care_Park(star);
}

void Care_Oil::Touch_Ended(Vec2 p)
{
    // Only an empty tank reacts, so a second tap cannot start another rise or move the marker a
    // further 250 up.
    if (!Stage_Hit(Oil_Tap_Button, p) || Oil_Fill_State != Tank_Fill::Empty) return;
    const float avg = Stage().Avg_Scale();

    Sounds::Play_Sound(2);
    Oil_Tap_Button->setTextureFile("CV_OF_BUTTON_OFF.png");
    Run(Oil_Level, Sequence::create(DelayTime::create(kRiseDelay),
                                    ScaleTo::create(kRiseSeconds, avg, kFullLevelY * avg)));
    Oil_Fill_State = Tank_Fill::Filled;
    // The slide's target is worked out from where the marker stands now, so the overlay must have
    // been opened first: that puts it at design height 150.
    const Vec2 marker = Oil_Scale_Button->getPosition();
    Run(Oil_Scale_Button,
        Sequence::create(DelayTime::create(kRiseDelay),
                         MoveTo::create(kRiseSeconds, Vec2(marker.x, marker.y + 250 * Stage().scaleY))));
    // Closing before the 6.5 s are over cancels this call; the next opening shows the gears and
    // stars itself.
    Run_Later(kCircleDelay, [this] { CV_Oil_Cirle_Animation(); });
    Run(Oil_Fill_Sprite,
        Animate::create(Animation::create(Frame_Names("CV_Oil_Fill_Animation", 35, 20), 0.15f).get()));
}

void Care_Oil::CV_Oil_Cirle_Animation()
{
    Oil_Gear_Spin();
    Oil_Fill_Sprite->setTextureFile(kFillRestFrame);
    Scatter_Stars(Oil_Star_Effects);
}

void Care_Oil::Oil_Gear_Spin()
{
    // The first gear and its shadow turn one way, the second pair the other. A shadow given a
    // different angle from its gear would drift out of step with it.
    Spin(Oil_Gear_Shadows[0], 360);
    Spin(Oil_Gears[0], 360);
    Spin(Oil_Gear_Shadows[1], -360);
    Spin(Oil_Gears[1], -360);
}
