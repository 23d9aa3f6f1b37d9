/*
 * Fills the fuel tank once and shows it full on later openings. A tap marks the tank as filled,
 * starts timed actions on the level, the needle and the filling picture, and schedules a finish
 * with turning gears and sparkles. Closing cuts all this short and sets resting values directly,
 * so a rise that was interrupted still reopens as a full tank. Opening, closing and tapping all
 * branch on Fuel_Fill_State, and the view must be created first because they use its sprites.
 */
#include "game/screens/care/Care_Fuel.hpp"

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
constexpr const auto& kFuelRows = tables::Fuel_Rows;
// These indices pick sprites out of the list Create_View returns in table order. The asserts below
// turn a moved or renamed row into a compile error, where otherwise the wrong sprite would be
// animated.
enum FuelRowIndex {
    kTapButton = tables::Fuel_TapButton_Row,
    kLevel = tables::Fuel_Level_Row,
    kFill = tables::Fuel_Fill_Row,
    kGear0 = tables::Fuel_Gear0_Row,
    kGear1 = tables::Fuel_Gear1_Row,
    kNeedle = tables::Fuel_Needle_Row,
    kBack = tables::Fuel_Back_Row,
    kLabel = tables::Fuel_Label_Row,
};

// The named rows are where the members expect them.
static_assert(Same_Name(kFuelRows[kTapButton].picture, "CV_FF_fuel_start_buytton.png"));
static_assert(Same_Name(kFuelRows[kLevel].picture, "CV_FF_Main_Fual_2.png"));
static_assert(Same_Name(kFuelRows[kFill].picture, "CV_Fual_Fill_Animations30.png"));
static_assert(Same_Name(kFuelRows[kGear0].picture, "CV_FF_DESIGN6.png"));
static_assert(Same_Name(kFuelRows[kGear1].picture, "CV_FF_DESIGN7.png"));
static_assert(Same_Name(kFuelRows[kNeedle].picture, "CV_FF_DESIGN10.png"));
static_assert(Same_Name(kFuelRows[kBack].picture, "BACK_BUTTON.png"));
static_assert(Same_Name(kFuelRows[kLabel].picture, "Fual_TAP_TO_FILL.png"));

constexpr const char* kFillRestFrame = "CV_Fual_Fill_Animations30.png";
constexpr float kEmptyLevelY = 0.25f;
// Both full-level values are factors of the average scale: at an average of 0.5 the rise ends at
// 0.525 by 0.4.
constexpr float kFullLevelX = 1.05f; // at the end of the rise
constexpr float kFullLevelY = 0.8f;
constexpr float kNeedleFull = 25;
constexpr float kButtonPressDepth = float(tables::Fuel_Button_Press_Depth);
constexpr float kRiseDelay = 1.5f;
constexpr float kRiseSeconds = 4.0f;
// Equals the 1.5 s delay plus the 4 s rise, so the finish comes just as level and needle arrive;
// change the three together.
constexpr float kCircleDelay = 5.5f;

} // namespace

void Care_Fuel::CV_Create_FualChange_View(const Care_Stage& stage)
{
    Fuel_View_Sprites = Create_View(stage, kFuelRows, kEmptyLevelY, kBack, kLabel, Fuel_Star_Effects);
    Fuel_Tap_Button = Fuel_View_Sprites[kTapButton];
    Fuel_Level = Fuel_View_Sprites[kLevel];
    Fuel_Fill_Sprite = Fuel_View_Sprites[kFill];
    Fuel_Gears = {Fuel_View_Sprites[kGear0], Fuel_View_Sprites[kGear1]};
    Fuel_Needle = Fuel_View_Sprites[kNeedle];
    Fuel_Back_Button = Fuel_View_Sprites[kBack];
    Fuel_Tap_Label = Fuel_View_Sprites[kLabel];
    Fuel_View_State = Tank_View::Built;
}

void Care_Fuel::CV_Open_FualChange_View()
{
    // The start button comes back up with every opening, even on a full tank.
    Open_View(kFuelRows, Fuel_View_Sprites, Fuel_Tap_Label, kFuelRows[kLabel].open);

    if (Fuel_Fill_State == Tank_Fill::Empty) return;
    Scatter_Stars(Fuel_Star_Effects);
    Fuel_Gear_Spin();
    Fuel_Tap_Label->setTextureFile(tables::Fuel_Full_Label_Picture);
}

void Care_Fuel::CV_Close_FualChange_View()
{
    for (Sprite* sprite : Fuel_View_Sprites)
        Care_Park(sprite);
    for (Sprite* star : Fuel_Star_Effects)
        Care_Park(star);
    if (Fuel_Fill_State == Tank_Fill::Filled) {
        // Each action is stopped before its end value is set, or a rise still running would
        // overwrite the value on its next step.
        Stop_Own_Actions(Fuel_Needle);
        Fuel_Needle->setRotation(kNeedleFull);
        Stop_Own_Actions(Fuel_Level);
        const float avg = Stage().Avg_Scale();
        Fuel_Level->setScale(avg, kFullLevelY * avg);
        // The finish still to come goes with the overlay; what other
        // activities have pending on the layer (a pump step) stays.
        Stop_Own_Actions(Stage().layer);
        Stop_Own_Actions(Fuel_Fill_Sprite);
        Fuel_Fill_Sprite->setTextureFile(kFillRestFrame);
        for (Sprite* gear : Fuel_Gears)
            Stop_Own_Actions(gear);
    }
}

void Care_Fuel::Touch_Ended(Vec2 p)
{
    if (!Stage_Hit(Fuel_Tap_Button, p) || Fuel_Fill_State != Tank_Fill::Empty) return;
    const Care_Stage& stage = Stage();
    const float avg = stage.Avg_Scale();

    Sounds::Play_Sound(2);
    // Set at the tap, not at the end of the rise: further taps are ignored from here on, and
    // closing halfway already counts as full.
    Fuel_Fill_State = Tank_Fill::Filled;
    // Pressed in until the overlay closes; the picture stays.
    Fuel_Tap_Button->setPosition(stage.Design(float(kFuelRows[kTapButton].open.x),
                                              float(kFuelRows[kTapButton].open.y) + kButtonPressDepth));
    Run(Fuel_Level, Sequence::create(DelayTime::create(kRiseDelay),
                                     ScaleTo::create(kRiseSeconds, kFullLevelX * avg, kFullLevelY * avg)));
    Run(Fuel_Needle,
        Sequence::create(DelayTime::create(kRiseDelay), RotateTo::create(kRiseSeconds, kNeedleFull)));
    Run(Fuel_Fill_Sprite,
        Animate::create(Animation::create(Frame_Names("CV_Fual_Fill_Animations", 30, 20), 0.15f).get()));
    // This call is what closing cancels on the layer; left pending, it would scatter the sparkles
    // over the care screen after the overlay had gone.
    Run_Later(kCircleDelay, [this] { CV_Fual_Cirle_Animation(); });
}

void Care_Fuel::CV_Fual_Cirle_Animation()
{
    Fuel_Gear_Spin();
    // The animation has to stop first, or its next frame would replace the resting picture.
    Stop_Own_Actions(Fuel_Fill_Sprite);
    Fuel_Fill_Sprite->setTextureFile(kFillRestFrame);
    Scatter_Stars(Fuel_Star_Effects);
}

// Started either by the finish or by reopening a filled tank. Closing stops the gears and any
// pending finish, so the two do not stack. The negative angle turns them counter-clockwise.
void Care_Fuel::Fuel_Gear_Spin()
{
    for (Sprite* gear : Fuel_Gears)
        Spin(gear, -360);
}
