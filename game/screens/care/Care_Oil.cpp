/*
 * Runs the oil overlay as a one-way switch from empty to filled. Creation builds the sprites
 * through Care_Tank from the picture table and names the ones that move; it has to run before any
 * open, tap or close. A tap marks the tank filled at once and starts timed actions for the bar,
 * the marker, the pouring frames and the finish. Opening and closing read that state: opening lays
 * out the empty or the finished machine, closing cancels what the tap started.
 */
#include "game/screens/care/Care_Oil.hpp"

#include "game/app/Sounds.hpp"
#include "tables/CareTanks.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

using namespace engine;

namespace
{

// The overlay's pictures in creation order, which is drawing order (all at one z).
constexpr const auto& kOilRows = tables::Oil_Rows;
// Positions of the named rows; they index both kOilRows and Oil_View_Sprites, since Create_View
// returns one sprite per row in table order.
enum OilRowIndex {
    kShadow0 = tables::Oil_Shadow0_Row,
    kGear0 = tables::Oil_Gear0_Row,
    kShadow1 = tables::Oil_Shadow1_Row,
    kGear1 = tables::Oil_Gear1_Row,
    kLevel = tables::Oil_Level_Row,
    kFill = tables::Oil_Fill_Row,
    kScaleButton = tables::Oil_ScaleButton_Row,
    kTapButton = tables::Oil_TapButton_Row,
    kBack = tables::Oil_Back_Row,
    kLabel = tables::Oil_Label_Row,
};

// The named rows are where the members expect them.
static_assert(Same_Name(kOilRows[kShadow0].picture, "CV_OF_SHADOW2.png"));
static_assert(Same_Name(kOilRows[kGear0].picture, "CV_OF_OBJECT_2.png"));
static_assert(Same_Name(kOilRows[kShadow1].picture, "CV_OF_SHADOW.png"));
static_assert(Same_Name(kOilRows[kGear1].picture, "CV_OF_OBJECT.png"));
static_assert(Same_Name(kOilRows[kLevel].picture, "Main_Oil.png"));
static_assert(Same_Name(kOilRows[kFill].picture, "CV_Oil_Fill_Animation35.png"));
static_assert(Same_Name(kOilRows[kScaleButton].picture, "CV_OF_SCALE_BUTTON.png"));
static_assert(Same_Name(kOilRows[kTapButton].picture, "CV_OF_BUTTON_ON.png"));
static_assert(Same_Name(kOilRows[kBack].picture, "BACK_BUTTON.png"));
static_assert(Same_Name(kOilRows[kLabel].picture, "OIL_TAP_TO_FILL.png"));

constexpr const char* kFillRestFrame = "CV_Oil_Fill_Animation35.png";
// Vertical scale of the bar as a share of the average scale: 5 % when empty, 90 % at the end of
// the rise.
constexpr float kEmptyLevelY = 0.05f;
constexpr float kFullLevelY = 0.9f;
constexpr float kMarkerEmptyY = float(tables::Oil_Marker_Empty_Y);
constexpr float kMarkerFullY = float(tables::Oil_Marker_Full_Y);
constexpr float kRiseDelay = 2.5f;
constexpr float kRiseSeconds = 4.0f;
// Has to equal kRiseDelay + kRiseSeconds (2.5 + 4.0 = 6.5), so that the gears start as the bar and
// marker arrive.
constexpr float kCircleDelay = 6.5f;

} // namespace

void Care_Oil::CV_Create_OilChange_View(const Care_Stage& stage)
{
    Oil_View_Sprites = Create_View(stage, kOilRows, kEmptyLevelY, kBack, kLabel, Oil_Star_Effects);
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
    Open_View(kOilRows, Oil_View_Sprites, Oil_Tap_Label, kOilRows[kLabel].open);

    if (Oil_Fill_State == Tank_Fill::Empty) {
        // Open_View has just put the marker at its table point; this moves it to the empty mark,
        // where the tap's relative rise starts.
        Oil_Scale_Button->setPosition(Stage().Design(float(kOilRows[kScaleButton].open.x), kMarkerEmptyY));
        return;
    }
    Oil_Scale_Button->setPosition(Stage().Design(float(kOilRows[kScaleButton].open.x), kMarkerFullY));
    Scatter_Stars(Oil_Star_Effects);
    // Closing stopped the gears, so a full tank has to start them again.
    Oil_Gear_Spin();
    Oil_Tap_Label->setTextureFile(tables::Oil_Full_Label_Picture);
}

void Care_Oil::CV_Close_OilChange_View()
{
    for (Sprite* sprite : Oil_View_Sprites)
        Care_Park(sprite);
    if (Oil_Fill_State == Tank_Fill::Filled) {
        // Whatever of the filling is still to come jumps to its end; the gears
        // stop and the sparkles of a pending finish are cancelled (reopening
        // shows them).
        Stop_Own_Actions(Oil_Scale_Button);
        Stop_Own_Actions(Oil_Fill_Sprite);
        // Cancels the finish queued by Run_Later, which would otherwise scatter the sparkles over
        // the window after the overlay has gone.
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
    if (!Stage_Hit(Oil_Tap_Button, p) || Oil_Fill_State != Tank_Fill::Empty) return;
    const float avg = Stage().Avg_Scale();

    Sounds::Play_Sound(2);
    Oil_Tap_Button->setTextureFile(tables::Oil_Tap_Button_Off_Picture);
    Run(Oil_Level, Sequence::create(DelayTime::create(kRiseDelay),
                                    ScaleTo::create(kRiseSeconds, avg, kFullLevelY * avg)));
    // Set at the tap, not at the end of the rise: a second tap within the 6.5 s is ignored, and an
    // overlay closed midway reopens as full.
    Oil_Fill_State = Tank_Fill::Filled;
    const Vec2 marker = Oil_Scale_Button->getPosition();
    Run(Oil_Scale_Button,
        Sequence::create(DelayTime::create(kRiseDelay),
                         MoveTo::create(kRiseSeconds, Vec2(marker.x, marker.y + 250 * Stage().scaleY))));
    Run_Later(kCircleDelay, [this] { CV_Oil_Cirle_Animation(); });
    // Frames 35 down to 20 are 16 pictures of 0.15 s, 2.4 s in all, so the pouring ends just
    // before the bar starts to rise at 2.5 s.
    Run(Oil_Fill_Sprite,
        Animate::create(Animation::create(Frame_Names("CV_Oil_Fill_Animation", 35, 20), 0.15f).get()));
}

void Care_Oil::CV_Oil_Cirle_Animation()
{
    Oil_Gear_Spin();
    // The pouring ran down to frame 20; this puts the resting picture back.
    Oil_Fill_Sprite->setTextureFile(kFillRestFrame);
    Scatter_Stars(Oil_Star_Effects);
}

void Care_Oil::Oil_Gear_Spin()
{
    Spin(Oil_Gear_Shadows[0], 360);
    Spin(Oil_Gears[0], 360);
    Spin(Oil_Gear_Shadows[1], -360);
    Spin(Oil_Gears[1], -360);
}
