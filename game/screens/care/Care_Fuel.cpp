/*
 * Builds, opens, closes and runs the fuel overlay, whose sprites are created once from a table of
 * rows and afterwards only placed and parked. A tap on the start button marks the tank filled at
 * once and starts the level, the needle and the pouring pictures, with a delayed call on the stage
 * layer for the finish. Closing cuts all of that short and sets the end state by hand, so
 * reopening a filled tank goes straight to the finished look. Nothing in this class sets the tank
 * back to empty.
 */
#include "game/screens/care/Care_Fuel.hpp"

#include "game/app/Sounds.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

using namespace engine;

namespace
{

// Creation order is drawing order (all at one z).
constexpr Tank_Row kFuelRows[] = {
    {"CV_FF_FLAT_SCALABLE.jpg", {512, 384}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DESIGN1.png", {400, 363}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DEISIGN2.png", {452, 513}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DEISIGN3.png", {617, 461}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_fuel_start_buytton.png", {340, 460}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_Tank1.png", {581, 410}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_Main_Fual_2.png", {765, 37}, Tank_Scale::Level, Tank_Foot},
    {"CV_Fual_Fill_Animations30.png", {587, 403}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_Tank2.png", {581, 410}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_Tank3.png", {581, 410}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DESIGN5.png", {595, 120}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DESIGN6.png", {25, 365}, Tank_Scale::Uniform, Tank_Centre},
    {"CV_FF_DESIGN7.png", {20, 361}, Tank_Scale::Uniform, Tank_Centre},
    {"CV_FF_DESIGN8.png", {792, 654}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DESIGN9.png", {805, 680}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DESIGN10.png", {816, 630}, Tank_Scale::Screen, Tank_Foot},
    {"CV_FF_DESIGN11.png", {958, 677}, Tank_Scale::Screen, Tank_Centre},
    {"BACK_BUTTON.png", {107, 650}, Tank_Scale::Screen, Tank_Centre},
    {"Fual_TAP_TO_FILL.png", {523, 323}, Tank_Scale::Screen, Tank_Centre},
};
// Each value is a row's position in kFuelRows and, equally, the sprite's position in
// Fuel_View_Sprites. Inserting or moving a row shifts the ones after it, so these numbers must
// follow.
enum FuelRowIndex {
    kTapButton = 4,
    kLevel = 6,
    kFill = 7,
    kGear0 = 11,
    kGear1 = 12,
    kNeedle = 15,
    kBack = 17,
    kLabel = 18,
};

// The named rows are where the members expect them.
static_assert(Same_Name(kFuelRows[kTapButton].file, "CV_FF_fuel_start_buytton.png"));
static_assert(Same_Name(kFuelRows[kLevel].file, "CV_FF_Main_Fual_2.png"));
static_assert(Same_Name(kFuelRows[kFill].file, "CV_Fual_Fill_Animations30.png"));
static_assert(Same_Name(kFuelRows[kGear0].file, "CV_FF_DESIGN6.png"));
static_assert(Same_Name(kFuelRows[kGear1].file, "CV_FF_DESIGN7.png"));
static_assert(Same_Name(kFuelRows[kNeedle].file, "CV_FF_DESIGN10.png"));
static_assert(Same_Name(kFuelRows[kBack].file, "BACK_BUTTON.png"));
static_assert(Same_Name(kFuelRows[kLabel].file, "Fual_TAP_TO_FILL.png"));

// Same picture as the kFill row, so going back to it restores what the sprite showed before the
// pour.
constexpr const char* kFillRestFrame = "CV_Fual_Fill_Animations30.png";
constexpr float kEmptyLevelY = 0.25f;
constexpr float kFullLevelX = 1.05f; // at the end of the rise
// A factor on Avg_Scale(), used by both the rise and the close, so an interrupted fill ends at the
// same height as a finished one.
constexpr float kFullLevelY = 0.8f;
constexpr float kNeedleFull = 25;
constexpr float kButtonPressDepth = 15;
constexpr float kRiseDelay = 1.5f;
constexpr float kRiseSeconds = 4.0f;
// The rise ends at 1.5 + 4.0 = 5.5 s, which is when the gears and stars start. Change the delay or
// the length of the rise and this has to change with it.
constexpr float kCircleDelay = 5.5f;

} // namespace

void Care_Fuel::CV_Create_FualChange_View(const Care_Stage& stage)
{
    // Must come first: the members below are plain pointers into the list it returns.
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
    Open_View(kFuelRows, Fuel_View_Sprites, Fuel_Tap_Label, {523, 323});

    // An empty tank needs nothing more. A filled one skips the pour and shows its finish right
    // away, even if the last closing interrupted it.
    if (Fuel_Fill_State == Tank_Fill::Empty) return;
    Scatter_Stars(Fuel_Star_Effects);
    Fuel_Gear_Spin();
    Fuel_Tap_Label->setTextureFile("Fual_TANK_IS_FULL.png");
}

void Care_Fuel::CV_Close_FualChange_View()
{
    for (Sprite* sprite : Fuel_View_Sprites)
        Care_Park(sprite);
    for (Sprite* star : Fuel_Star_Effects)
        Care_Park(star);
    // The pour starts only after a tap has set Filled, so an empty tank has none to cut short.
    if (Fuel_Fill_State == Tank_Fill::Filled) {
        Stop_Own_Actions(Fuel_Needle);
        // Stopping alone would leave the needle wherever it was: closed 3.5 s after the tap, it is
        // 2 s into its 4 s swing. Setting the angle finishes it.
        Fuel_Needle->setRotation(kNeedleFull);
        Stop_Own_Actions(Fuel_Level);
        const float avg = Stage().Avg_Scale();
        Fuel_Level->setScale(avg, kFullLevelY * avg);
        // The finish still to come goes with the overlay; what other
        // activities have pending on the layer (a pump step) stays.
        Stop_Own_Actions(Stage().layer);
        // Stop first, then set the picture, or a running animation would put its next frame over
        // it.
        Stop_Own_Actions(Fuel_Fill_Sprite);
        Fuel_Fill_Sprite->setTextureFile(kFillRestFrame);
        for (Sprite* gear : Fuel_Gears)
            Stop_Own_Actions(gear);
    }
}

void Care_Fuel::Touch_Ended(Vec2 p)
{
    // The state check makes the fill a one-time event: further taps do nothing, during the pour or
    // after it.
    if (!Stage_Hit(Fuel_Tap_Button, p) || Fuel_Fill_State != Tank_Fill::Empty) return;
    const Care_Stage& stage = Stage();
    const float avg = stage.Avg_Scale();

    Sounds::Play_Sound(2);
    Fuel_Fill_State = Tank_Fill::Filled;
    // Pressed in until the overlay closes; the picture stays.
    Fuel_Tap_Button->setPosition(stage.Design(340, 460 + kButtonPressDepth));
    // Level and needle share one delay and one duration, so they move together; the pouring
    // pictures start without the delay.
    Run(Fuel_Level, Sequence::create(DelayTime::create(kRiseDelay),
                                     ScaleTo::create(kRiseSeconds, kFullLevelX * avg, kFullLevelY * avg)));
    Run(Fuel_Needle,
        Sequence::create(DelayTime::create(kRiseDelay), RotateTo::create(kRiseSeconds, kNeedleFull)));
    Run(Fuel_Fill_Sprite,
        Animate::create(Animation::create(Frame_Names("CV_Fual_Fill_Animations", 30, 20), 0.15f).get()));
    Run_Later(kCircleDelay, [this] { CV_Fual_Cirle_Animation(); });
}

void Care_Fuel::CV_Fual_Cirle_Animation()
{
    Fuel_Gear_Spin();
    // The pour pictures may still be running at this point, so they are stopped before the rest
    // frame goes in.
    Stop_Own_Actions(Fuel_Fill_Sprite);
    Fuel_Fill_Sprite->setTextureFile(kFillRestFrame);
    Scatter_Stars(Fuel_Star_Effects);
}

void Care_Fuel::Fuel_Gear_Spin()
{
    for (Sprite* gear : Fuel_Gears)
        Spin(gear, -360);
}
