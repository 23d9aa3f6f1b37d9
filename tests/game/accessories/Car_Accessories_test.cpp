/*
 * Plays the car decorating screen with simulated touches, then checks its state, its sprites and
 * the files it writes. The usual path is to open the screen for a car number, open a category from
 * its button, tap or drag a thumbnail, and close the panel before the next category. The fitted
 * tyres are kept in the globals Tyre1_Race_Tag and Tyre2_Race_Tag, which outlast a visit, so tests
 * that read them set them first and zero them again where a later test could be misled. The last
 * group reads the written pictures back and compares pixels, using one formula that maps layer
 * points to picture points.
 */
#include "tests/game/accessories/AccessoriesFixture.hpp"

#include "game/screens/accessories/Acce_Car.hpp"
#include "tables/Palettes.hpp"

#include "engine/platform/FileUtils.hpp"
#include "engine/platform/KeyValueStore.hpp"
#include "engine/render/Image.hpp"
#include "engine/ui/MenuItem.hpp"
#include "game/ui/Sharing_Screen.hpp"
#include "tests/engine/support/WriteFaultGuard.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

using namespace engine;

namespace
{

class Accessories : public AccessoriesFixture
{
  protected:
    // Holds pointers to members instead of sprites, so one static table serves whichever screen av
    // points at when a test applies it.
    struct Category_Case {
        const char* name;
        Sprite* Car_Accessories::*button;
        Car_Accessories::Category category;
        // The first thumbnail of the category.
        Sprite* (*thumb)(const Car_Accessories&);
    };
    // The order matters where a test uses an index: the GO test opens kCategories[state - 1] for
    // states 1 to 5.
    static const Category_Case kCategories[5];

    Acce_Category* category(Car_Accessories::Category c) const { return av->Category_Of(c); }

    // A picture left by an earlier GO also counts, so a test that hands over more than once must
    // remove the file before each try.
    bool handedOff() const { return std::filesystem::exists(dataFile("My_Car.png")); }
};

// The first thumbnails sit in members of different types, which one pointer-to-member type cannot
// reach. Lambdas without captures turn into the plain function pointer the struct holds.
const Accessories::Category_Case Accessories::kCategories[5] = {
    {"tyres", &Car_Accessories::AV_Button_Tyres, Car_Accessories::Category::Tyres,
     [](const Car_Accessories& a) { return a.Tyres.AV_Tyre_Thumb_Bg[0]; }},
    {"back light", &Car_Accessories::AV_Button_Back_Light, Car_Accessories::Category::Back_Light,
     [](const Car_Accessories& a) { return a.Back_Light.Thumb[0]; }},
    {"window glass", &Car_Accessories::AV_Button_Window_Glass, Car_Accessories::Category::Window_Glass,
     [](const Car_Accessories& a) { return a.Window_Glass.Thumb[0]; }},
    {"paint", &Car_Accessories::AV_Button_Color, Car_Accessories::Category::Color,
     [](const Car_Accessories& a) { return a.Paint.AV_Color_Spray1[0]; }},
    {"add-ons", &Car_Accessories::AV_Button_Object_Anim, Car_Accessories::Category::Objects,
     [](const Car_Accessories& a) { return a.Objects.AV_Object_Thumb[0]; }},
};

// Index i is also the index of the spray can: a drag from AV_Color_Spray1[1] must leave paint(1)
// on the car.
Color3B paint(int i) { return Acce_Color(tables::Paint_Palette[i]); }
// Back light and window glass share this palette, so thumbnail i of either one gives light(i).
Color3B light(int i) { return Acce_Color(tables::Light_Palette[i]); }

// The start of the touch decides, not its end. Each category is tried with a touch that slides in
// from outside and with one that slides out.
TEST_F(Accessories, ACategoryOpensWhenATouchThatBeganOnItsButtonEndsAnywhere)
{
    for (const auto& c : kCategories) {
        SCOPED_TRACE(c.name);
        open(3);
        Sprite* button = av->*c.button;
        // Read while the button is at rest, because opening a category moves it out of view.
        const Vec2 on = at(button);
        // Slid onto the button from elsewhere: nothing opens.
        game.down(500, 80);
        game.move(on.x, on.y);
        game.up(on.x, on.y);
        EXPECT_EQ(av->Panel_State, Car_Accessories::Panel::Closed);

        // Began on it, lifted far away: it opens.
        game.down(on.x, on.y);
        game.move(500, 80);
        game.up(500, 80);
        EXPECT_EQ(av->Panel_State, Car_Accessories::Panel::Open);
        EXPECT_EQ(av->AV_Current_Category, c.category);
        EXPECT_TRUE(onScreen(c.thumb(*av)));
        EXPECT_FALSE(onScreen(button)) << "the buttons are raised out of view";

        closePanel();
        EXPECT_EQ(av->Panel_State, Car_Accessories::Panel::Closed);
        EXPECT_EQ(av->AV_Current_Category, c.category) << "kept when the panel closes";
        EXPECT_FALSE(onScreen(c.thumb(*av)));
        EXPECT_TRUE(onScreen(button));
    }
}

// Walks from page 1 to page 5 and back, tapping once more at each end where the page button used
// to be.
TEST_F(Accessories, PagingStopsAtBothEndsAndAReopenedCategoryStartsOnPageOne)
{
    open(2);
    openCategory(av->AV_Button_Tyres);
    Acce_Tyres& tyres = av->Tyres;
    EXPECT_FALSE(onScreen(tyres.Page_Left));
    // Kept because the button is gone on the last page, and the tap that must do nothing needs its
    // old place.
    const Vec2 next = at(tyres.Page_Right);
    // Four taps lead from page 1 to page 5, and the previous button must be there from page 2 on.
    for (int page = 2; page <= 5; ++page) {
        game.tap(tyres.Page_Right);
        EXPECT_EQ(tyres.Page, page);
        EXPECT_TRUE(onScreen(tyres.Page_Left));
    }
    EXPECT_FALSE(onScreen(tyres.Page_Right)) << "no next button on the last page";
    EXPECT_TRUE(onScreen(tyres.AV_Tyre_Thumb[12]));
    EXPECT_FALSE(onScreen(tyres.AV_Tyre_Thumb[0]));
    // Taps the bare point, since a hidden button that still answered would push the page past 5.
    game.tap(next.x, next.y);
    EXPECT_EQ(tyres.Page, 5);

    // The same precaution for the other end: the place is read on page 5, while the previous
    // button still shows.
    const Vec2 previous = at(tyres.Page_Left);
    for (int page = 4; page >= 1; --page)
        game.tap(tyres.Page_Left);
    EXPECT_EQ(tyres.Page, 1);
    EXPECT_FALSE(onScreen(tyres.Page_Left));
    game.tap(previous.x, previous.y);
    EXPECT_EQ(tyres.Page, 1);
    EXPECT_TRUE(onScreen(tyres.AV_Tyre_Thumb[0]));

    // Leaves the category on page 3, so that page 1 after reopening can come only from a reset.
    game.tap(tyres.Page_Right);
    game.tap(tyres.Page_Right);
    closePanel();
    game.tap(av->AV_Button_Tyres);
    EXPECT_EQ(tyres.Page, 1);
    EXPECT_TRUE(onScreen(tyres.AV_Tyre_Thumb[0]));
    EXPECT_FALSE(onScreen(tyres.Page_Left));
}

// The second visit proves that what has been shown is remembered per visit: opening the screen
// again brings the hints back.
TEST_F(Accessories, EachHintShowsOncePerVisit)
{
    for (int visit = 0; visit < 2; ++visit) {
        open(4);
        for (const auto& c : kCategories) {
            SCOPED_TRACE(c.name);
            Acce_Category* cat = category(c.category);
            game.tap(av->*c.button);
            EXPECT_TRUE(onScreen(cat->Hint_Sprite)) << "visit " << visit;
            // A tap on a spare spot puts the hint away and leaves the panel open, so closePanel
            // still has something to close.
            game.tap(500, 80);
            EXPECT_FALSE(onScreen(cat->Hint_Sprite));
            closePanel();
            game.tap(av->*c.button);
            EXPECT_FALSE(onScreen(cat->Hint_Sprite)) << "not twice in a visit";
            closePanel();
        }
    }
}

TEST_F(Accessories, ATyreFitsOnlyOnceTheCarHasArrivedAndCanBeCarriedOnToTheOtherWheel)
{
    // Zero means no tyre fitted, so a tag that stays 0 shows that the drop was refused.
    Tyre1_Race_Tag = Tyre2_Race_Tag = 0;
    // The test does its own waiting here: 3 s is before the drop targets are placed at 5.2 s, and
    // 3 + 2.3 = 5.3 s is just after.
    open(6, false);
    game.wait(3);
    // Opened by a direct call because the category buttons are not down yet at 3 s; they are still
    // dropping in at 5.5 s.
    av->AV_Open_Category(Car_Accessories::Category::Tyres);
    drag(at(av->Tyres.AV_Tyre_Thumb_Bg[1]), at(av->Car.Car_Front_Tyre));
    EXPECT_EQ(Tyre1_Race_Tag, 0) << "the wheels' drop targets are placed at 5.2 s";
    game.wait(2.3);
    // Still rolling in the first 5.2 s above; now the second tyre goes on
    // the right wheel and on to the left one in one touch.
    const Vec2 from = at(av->Tyres.AV_Tyre_Thumb_Bg[1]);
    const Vec2 front = at(av->Car.Car_Front_Tyre), back = at(av->Car.Car_Back_Tyre);
    game.down(from.x, from.y);
    // Comes in from 30 units above the wheel and then onto its centre, with the finger still down.
    game.move(front.x, front.y + 30);
    game.move(front.x, front.y);
    // Tags count from 1 while thumbnails count from 0: thumbnail 1 gives tag 2 and the texture
    // MAIN_TYRE2_IPAD.png.
    EXPECT_EQ(Tyre1_Race_Tag, 2);
    EXPECT_EQ(av->Car.Car_Front_Tyre->textureFileName(), "MAIN_TYRE2_IPAD.png");
    EXPECT_EQ(Tyre2_Race_Tag, 0);
    // Passes between the wheels without lifting, so the second fit has to come from the tyre
    // already in hand.
    game.move((front.x + back.x) / 2, back.y);
    game.move(back.x, back.y);
    EXPECT_EQ(Tyre2_Race_Tag, 2);
    EXPECT_EQ(av->Car.Car_Back_Tyre->textureFileName(), "MAIN_TYRE2_IPAD.png");
    game.up(back.x, back.y);
    // After the lift the dragged copy is hidden, its thumbnail is back, and a selection of 0 means
    // that no tyre is held.
    EXPECT_FALSE(av->Tyres.AV_Tyre_Big[1]->isVisible());
    EXPECT_TRUE(av->Tyres.AV_Tyre_Thumb[1]->isVisible());
    EXPECT_EQ(av->Tyres.AV_Selected_Tyre, 0);
}

TEST_F(Accessories, TheWheelsShowTheTyresKeptFromAnEarlierVisit)
{
    // Set before the screen opens, since the wheels must wear the kept tyres from the start. Two
    // different tags, 3 and 15, also show up swapped wheels.
    Tyre1_Race_Tag = 3;
    Tyre2_Race_Tag = 15;
    open(1, false);
    EXPECT_EQ(av->Car.Car_Front_Tyre->textureFileName(), "MAIN_TYRE3_IPAD.png");
    EXPECT_EQ(av->Car.Car_Back_Tyre->textureFileName(), "MAIN_TYRE15_IPAD.png");
    // The globals outlast this test, so they go back to 0 for whichever one runs next.
    Tyre1_Race_Tag = Tyre2_Race_Tag = 0;
}

// Keeps one touch down across two moves over the same area, then paints again with a fresh touch.
TEST_F(Accessories, PaintReachesEachAreaOncePerTouch)
{
    open(5);
    openCategory(av->AV_Button_Color);
    Sprite* back = av->Car.Car_Back;
    const Vec2 can = at(av->Paint.AV_Color_Spray1[1]);
    const Vec2 onto = sprayOnto(back);
    // No lift yet: the colour, the glow and the spray animation are checked while the finger is
    // still down.
    game.down(can.x, can.y);
    game.move(onto.x, onto.y);
    EXPECT_EQ(back->getColor(), paint(1));
    EXPECT_LT(back->getOpacity(), 255) << "the fresh paint glows in";
    EXPECT_TRUE(onScreen(av->Paint.AV_Spray_Anim));
    // A marker colour set by hand. If the second move in the same touch painted again, paint(1)
    // would replace it.
    back->setColor({1, 2, 3});
    game.move(onto.x + 5, onto.y);
    EXPECT_EQ(back->getColor(), (Color3B{1, 2, 3})) << "once per touch";
    game.up(onto.x, onto.y);
    EXPECT_FALSE(onScreen(av->Paint.AV_Spray_Anim));
    // The glow has run out after 1.1 s and the opacity is back at 255.
    game.wait(1.1);
    EXPECT_EQ(back->getOpacity(), 255);

    drag(can, onto);
    EXPECT_EQ(back->getColor(), paint(1)) << "a new touch paints again";
}

// Car 9 is the exception among the ten cars: its front and centre take paint, its back does not.
TEST_F(Accessories, CarNinesBackKeepsItsColours)
{
    open(9);
    openCategory(av->AV_Button_Color);
    // Read before any spraying, because the back has to keep this very colour rather than some
    // fixed one.
    const Color3B before = av->Car.Car_Back->getColor();
    const Vec2 can = at(av->Paint.AV_Color_Spray1[2]);
    for (Sprite* area : {av->Car.Car_Front, av->Car.Car_Center, av->Car.Car_Back})
        drag(can, sprayOnto(area));
    EXPECT_EQ(av->Car.Car_Front->getColor(), paint(2));
    EXPECT_EQ(av->Car.Car_Center->getColor(), paint(2));
    EXPECT_EQ(av->Car.Car_Back->getColor(), before);
}

// Follows one add-on from thumbnail to car, across the car and off it, then places another to see
// how the numbering goes on.
TEST_F(Accessories, AnAddOnDraggedOffTheCarIsGoneForGood)
{
    open(7);
    openCategory(av->AV_Button_Object_Anim);
    const Vec2 body = at(av->Car.Car_Center);
    drag(at(av->Objects.AV_Object_Thumb[0]), body);
    ASSERT_EQ(av->Objects.AV_Object_Count, 1);
    // Placed takes the order of placing, from 0, and gives null once that add-on has been dragged
    // off.
    Sprite* addOn = av->Objects.Placed(0);
    ASSERT_NE(addOn, nullptr);
    EXPECT_EQ(GameHarness::centreOf(addOn), body);

    // Moved while it touches the body.
    drag(body, body + Vec2(40, 20));
    EXPECT_EQ(GameHarness::centreOf(addOn), body + Vec2(40, 20));

    // Dragged off: it leaves the screen and nothing can pick it again.
    drag(body + Vec2(40, 20), Vec2(30, 740));
    EXPECT_EQ(av->Objects.Placed(0), nullptr);
    game.tap(body + Vec2(40, 20));
    // A picked tag of 0 means that the touch found no add-on.
    EXPECT_EQ(av->Objects.AV_Picked_Object_Tag, 0);

    // The next add-on takes the next tag.
    drag(at(av->Objects.AV_Object_Thumb[1]), body);
    // The count covers add-ons ever placed, not those still on the car: it reaches 2 although the
    // first is gone. Slot 0 stays empty and the new one takes slot 1.
    EXPECT_EQ(av->Objects.AV_Object_Count, 2);
    EXPECT_NE(av->Objects.Placed(1), nullptr);
}

// A drop beside the car must leave no trace: the count stays 0, the dragged copy is hidden and the
// thumbnail shows again.
TEST_F(Accessories, AnAddOnLetGoOffTheCarIsNotPlaced)
{
    open(8);
    openCategory(av->AV_Button_Object_Anim);
    drag(at(av->Objects.AV_Object_Thumb[2]), Vec2(60, 60));
    EXPECT_EQ(av->Objects.AV_Object_Count, 0);
    EXPECT_FALSE(av->Objects.AV_Object_Hidden_Thumb[2]->isVisible());
    EXPECT_TRUE(av->Objects.AV_Object_Thumb[2]->isVisible());
}

// A tint needs the touch to begin on the colour, as a category button does. Both tint categories
// are tried, each on its own part of the car.
TEST_F(Accessories, ATintIsATapOnItsColour)
{
    open(3);
    openCategory(av->AV_Button_Back_Light);
    game.tap(av->Back_Light.Thumb[2]);
    EXPECT_EQ(av->Car.Car_Light->getColor(), light(2));
    closePanel();
    openCategory(av->AV_Button_Window_Glass);
    // A finger that only ends on a colour tints nothing.
    const Color3B glass = av->Car.Car_Window->getColor();
    const Vec2 thumb = at(av->Window_Glass.Thumb[1]);
    game.down(500, 80);
    game.up(thumb.x, thumb.y);
    EXPECT_EQ(av->Car.Car_Window->getColor(), glass);
    game.tap(thumb);
    EXPECT_EQ(av->Car.Car_Window->getColor(), light(1));
}

// One touch at a point shared by two buttons must act on the first only, though the close button
// arrives under the finger as the panel opens.
TEST_F(Accessories, ATouchThatOpensACategoryDoesNotAlsoCloseIt)
{
    open(1);
    // Back at rest after a close, the tyres button's lower left lies under
    // where the close button shows.
    openCategory(av->AV_Button_Back_Light);
    closePanel();
    // The panel is closed here, so this box is the parked one and has to be shifted to where the
    // button will stand.
    Rect close = GameHarness::worldBox(av->AV_Panel_Close);
    close.origin.x -= Panel_Park_Shift; // where it shows when open
    const Rect tyres = GameHarness::worldBox(av->AV_Button_Tyres);
    // The middle of the overlap on each axis, from the larger minimum to the smaller maximum.
    // Spans 100 to 200 and 150 to 300 overlap from 150 to 200, which gives 175.
    const Vec2 both((std::max(close.minX(), tyres.minX()) + std::min(close.maxX(), tyres.maxX())) / 2,
                    (std::max(close.minY(), tyres.minY()) + std::min(close.maxY(), tyres.maxY())) / 2);
    // If a new layout parts the two buttons, the point lies in neither overlap and the test would
    // prove nothing, so it stops here.
    ASSERT_TRUE(close.containsPoint(both) && tyres.containsPoint(both));

    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first opening" : "opened again");
        // Marks the place in the sound record, so that effects from opening and closing earlier
        // are not counted.
        const size_t mark = game.audioMark();
        game.tap(both);
        EXPECT_EQ(av->Panel_State, Car_Accessories::Panel::Open);
        EXPECT_EQ(av->AV_Current_Category, Car_Accessories::Category::Tyres);
        EXPECT_TRUE(onScreen(av->Tyres.AV_Tyre_Thumb[0]));
        EXPECT_EQ(onScreen(av->Tyres.Hint_Sprite), first) << "the hint over the open panel, once";
        EXPECT_EQ(game.effectsSince(mark), std::vector<std::string>{"Button_LevelSelect.mp3"}) << "one click";
        // Puts the first round's hint away before the panel is closed.
        game.tap(500, 80);
        closePanel();
    }
}

// A tap on a tint shrinks its thumbnail for a moment. Closing or paging in the middle of that must
// not leave it small, which is tried for two categories with three ways of stopping.
TEST_F(Accessories, AStoppedSqueezeLeavesATintThumbnailAtRest)
{
    const struct {
        const char* name;
        Acce_Tints Car_Accessories::*tints;
        Sprite* Car_Accessories::*button;
    } categories[] = {
        {"back light", &Car_Accessories::Back_Light, &Car_Accessories::AV_Button_Back_Light},
        {"window glass", &Car_Accessories::Window_Glass, &Car_Accessories::AV_Button_Window_Glass}};
    enum class Stop { Close, Next_Page, Previous_Page };
    const struct {
        const char* name;
        Stop stop;
    } stops[] = {{"closed", Stop::Close}, {"paged on", Stop::Next_Page}, {"paged back", Stop::Previous_Page}};
    for (const auto& c : categories) {
        for (const auto& s : stops) {
            SCOPED_TRACE(std::string(c.name) + ", " + s.name);
            open(2);
            openCategory(av->*c.button);
            Acce_Tints& tints = av->*c.tints;
            int item = 0;
            // Paging back needs a page to go back from, so this case moves to page 2 and taps a
            // colour there.
            if (s.stop == Stop::Previous_Page) {
                game.tap(tints.Page_Right);
                item = 3; // the first colour of page 2
            }
            game.tap(tints.Thumb[size_t(item)]);
            // Makes sure that the squeeze is under way; without it the stop that follows would
            // interrupt nothing.
            ASSERT_LT(tints.Thumb[size_t(item)]->getScaleX(), 1.0f) << "squeezing";
            if (s.stop == Stop::Close) closePanel();
            if (s.stop == Stop::Next_Page) game.tap(tints.Page_Right);
            if (s.stop == Stop::Previous_Page) game.tap(tints.Page_Left);
            game.wait(0.6); // any squeeze and shake would be over
            // The coloured thumbnail and its gray layer are separate sprites, so both have to be
            // back at full scale.
            for (const Sprite* layer : {tints.Thumb[size_t(item)], tints.Gray[size_t(item)]}) {
                EXPECT_FLOAT_EQ(layer->getScaleX(), 1.0f);
                EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);
            }
        }
    }
}

// Tags run upward from First_Tag in the order of placing and are not used again. The lookup by
// tag, the lookup by slot and the touch order must agree on them.
TEST_F(Accessories, PlacedAddOnsAreFoundByTheirTags)
{
    open(7);
    openCategory(av->AV_Button_Object_Anim);
    Acce_Objects& objects = av->Objects;
    const Vec2 body = at(av->Car.Car_Center);
    // Three on one spot: a touch there takes the one placed last.
    for (int k = 0; k < 3; ++k)
        drag(at(objects.AV_Object_Thumb[size_t(k)]), body);
    ASSERT_EQ(objects.AV_Object_Count, 3);
    for (int k = 0; k < 3; ++k) {
        Sprite* addOn = objects.Placed_By_Tag(Acce_Objects::First_Tag + k);
        ASSERT_NE(addOn, nullptr) << k;
        EXPECT_EQ(addOn->getTag(), Acce_Objects::First_Tag + k);
        // Add-ons are children of the screen itself, which is why getChildByTag on av can confirm
        // a removal further down.
        EXPECT_EQ(addOn->getParent(), av);
        EXPECT_EQ(objects.Placed(k), addOn);
    }
    // One tag below the range and one above it: both must give null, not a neighbouring add-on.
    EXPECT_EQ(objects.Placed_By_Tag(Acce_Objects::First_Tag - 1), nullptr);
    EXPECT_EQ(objects.Placed_By_Tag(Acce_Objects::First_Tag + 3), nullptr) << "not placed yet";

    // Takes the one on top, with tag First_Tag + 2, off the car; the two below stay where they
    // are.
    drag(body, Vec2(30, 740));
    EXPECT_EQ(objects.Placed_By_Tag(Acce_Objects::First_Tag + 2), nullptr) << "dragged off";
    EXPECT_EQ(av->getChildByTag(Acce_Objects::First_Tag + 2), nullptr);
    game.down(body.x, body.y);
    EXPECT_EQ(objects.AV_Picked_Object_Tag, Acce_Objects::First_Tag + 1) << "the next one down";
    game.up(body.x, body.y);

    // The freed tag First_Tag + 2 is not handed out again: the fourth add-on gets First_Tag + 3
    // and the count goes to 4.
    drag(at(objects.AV_Object_Thumb[3]), body);
    EXPECT_EQ(objects.AV_Object_Count, 4);
    ASSERT_NE(objects.Placed_By_Tag(Acce_Objects::First_Tag + 3), nullptr) << "the next tag";
    EXPECT_EQ(objects.Placed_By_Tag(Acce_Objects::First_Tag + 3)->getTag(), Acce_Objects::First_Tag + 3);
}

// Opening a category raises the buttons while their drop is still running, and the drop must not
// win afterwards.
TEST_F(Accessories, ACategoryOpenedWhileTheButtonsDropInKeepsThemRaised)
{
    open(2, false);
    game.wait(5.5); // the buttons are on their way down
    game.tap(av->AV_Button_Tyres);
    ASSERT_EQ(av->Panel_State, Car_Accessories::Panel::Open);
    // Time for a drop that was still running to bring the buttons back into view.
    game.wait(2);
    for (Sprite* button : {av->AV_Button_Tyres, av->AV_Button_Back_Light, av->AV_Button_Window_Glass,
                           av->AV_Button_Color, av->AV_Button_Object_Anim})
        EXPECT_FALSE(onScreen(button));
}

// GO must write the picture and lead to the race from seven states: 0 is untouched, 1 to 5 have a
// category open, and 6 has the top menu open.
TEST_F(Accessories, GoHandsTheCarOverInEveryPanelState)
{
    // Closed before anything was opened, each category open, the top menu open.
    for (int state = 0; state <= 6; ++state) {
        SCOPED_TRACE(state);
        open(10);
        // The round before left its picture here, and handedOff would take it for a new one.
        std::filesystem::remove(dataFile("My_Car.png"));
        if (state >= 1 && state <= 5) openCategory(av->*kCategories[state - 1].button);
        if (state == 6) {
            game.tap(av->Top_Toggle_Item);
            game.wait(1.5);
        }
        game.tap(av->AV_Button_Go);
        // Checked before the next frame: the picture has to be on disk before the race screen
        // takes over.
        EXPECT_TRUE(handedOff());
        game.frames(1);
        EXPECT_EQ(game.screenName(), "Race_Box2d");
    }
}

// A full disk or a folder that takes no files, whatever the game writes: the
// hand-off picture (GO), the share picture and the settings store each keep
// the last good file whole, leave no temporary behind, and say they failed.
TEST_F(Accessories, AFailedWriteKeepsEveryFileTheGameWritesWhole)
{
    // The two faults strike at different steps, one while bytes are written and the other when a
    // file is created. The reason is the system's text for the error number, which must turn up in
    // the log.
    struct Fault {
        const char* what;
        engine::WriteFault fault;
        const char* reason;
    };
    const Fault faults[] = {
        {"full disk", {.writeErrno = ENOSPC, .failAfterBytes = 4}, "No space left on device"},
        {"folder takes no files", {.createErrno = EROFS}, "Read-only file system"},
    };
    struct Target {
        const char* file;
        // Writes the file under the fault; true when the game says it was written.
        std::function<bool()> write;
    };
    const Target targets[] = {
        {"My_Car.png",
         [this] {
             // The tap returns no result, so the logged message is the sign that the hand-off
             // failed.
             game.tap(av->AV_Button_Go);
             game.frames(1);
             return !game.log().contains("the decorated car was not written");
         }},
        {"Image_Save.png",
         [this] {
             game.tap(av->Top_Toggle_Item);
             game.wait(1.5);
             game.tap(av->Share_Item);
             // The overlay is a child of the screen with no member to reach it by, so it is found
             // by its type.
             for (const auto& child : av->getChildren())
                 if (auto* share = dynamic_cast<Sharing_Screen*>(child.get())) return share->Snapshot_Written;
             ADD_FAILURE() << "no share overlay";
             // True counts as written, so a missing overlay also fails the check on the result.
             return true;
         }},
        {KeyValueStore::kFileName, [] { return KeyValueStore::instance().setIntegerForKey("monkey", 2); }},
    };
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // Sorted because a directory is listed in no fixed order, and two listings are compared as
    // they stand.
    auto names = [](const std::string& dir) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const Fault& f : faults) {
        for (const Target& target : targets) {
            SCOPED_TRACE(std::string(f.what) + ", " + target.file);
            // The settings store needs no screen, so only the two picture targets open one.
            if (target.file != std::string(KeyValueStore::kFileName)) open(3);
            // The last good file, unlike anything the game draws.
            const std::string path = dataFile(target.file);
            const std::string previous = std::string("the previous ") + target.file;
            {
                // The unnamed stream is destroyed at the end of the statement, which puts the text
                // on disk before anything reads it.
                std::ofstream(path, std::ios::binary) << previous;
            }
            KeyValueStore::instance().reload();
            // Listed after the previous file is in place, so any extra name later is something the
            // failed write left.
            const auto before = names(game.dataDir());
            // Errors from earlier rounds would otherwise satisfy the count at the end.
            game.log().clear();
            // A copy, because the table is const and the data folder is known only at run time.
            engine::WriteFault fault = f.fault;
            fault.folder = game.dataDir();
            bool written = true;
            {
                // The block ends the fault before the checks, so they and the next round work on
                // an ordinary disk.
                testsupport::WriteFaultGuard guard(fault);
                written = target.write();
            }
            EXPECT_FALSE(written) << "reported as written";
            EXPECT_EQ(bytes(path), previous) << "the previous file is whole";
            EXPECT_EQ(names(game.dataDir()), before) << "no temporary left behind";
            EXPECT_GE(game.log().count(engine::LogLevel::Error, f.reason), 1);
        }
    }
}

// GO and a category button are tapped where they stand beneath the overlay; neither may react.
TEST_F(Accessories, TheShareOverlayTakesEveryTouchWhileItIsOpen)
{
    open(4);
    game.tap(av->Top_Toggle_Item);
    game.wait(1.5);
    game.tap(av->Share_Item);
    // The share picture shows that the tap on the share item worked, so the overlay is up before
    // the taps below it are tried.
    ASSERT_TRUE(std::filesystem::exists(dataFile("Image_Save.png")));
    game.tap(av->AV_Button_Go);
    game.tap(av->AV_Button_Tyres);
    EXPECT_FALSE(handedOff());
    EXPECT_EQ(av->Panel_State, Car_Accessories::Panel::Closed);
}

// A touch the system cancels must clear up as a lift does; otherwise the spray, its sound or a
// dragged tyre would stay behind with no finger on the screen.
TEST_F(Accessories, ACancelledTouchEndsAsALiftedFingerDoes)
{
    open(6);
    openCategory(av->AV_Button_Color);
    const Vec2 can = at(av->Paint.AV_Color_Spray1[0]);
    game.down(can.x, can.y);
    game.move(500, 400);
    ASSERT_TRUE(onScreen(av->Paint.AV_Spray_Anim));
    const size_t mark = game.audioMark();
    game.cancel(500, 400);
    EXPECT_FALSE(onScreen(av->Paint.AV_Spray_Anim));
    // Either way of stopping will do: the check fails only if both lists are empty.
    EXPECT_FALSE(game.audioSince(mark, "stopEffect").empty() &&
                 game.audioSince(mark, "stopAllEffects").empty())
        << "the spray sound stops";
    EXPECT_EQ(av->Paint.AV_Selected_Color, 0);

    closePanel();
    openCategory(av->AV_Button_Tyres);
    const Vec2 tyre = at(av->Tyres.AV_Tyre_Thumb_Bg[0]);
    game.down(tyre.x, tyre.y);
    game.move(500, 450);
    ASSERT_TRUE(av->Tyres.AV_Tyre_Big[0]->isVisible());
    game.cancel(500, 450);
    EXPECT_FALSE(av->Tyres.AV_Tyre_Big[0]->isVisible());
    EXPECT_EQ(av->Tyres.AV_Selected_Tyre, 0);
}

// Tries the three ways out of the screen, the last two with a category open so that the panel has
// to give way to the top menu.
TEST_F(Accessories, TheBackKeyAndTheTopMenuLeadOff)
{
    open(1);
    game.back();
    // The new screen is in place a frame after the request, so its name is read only then.
    game.frames(1);
    EXPECT_EQ(game.screenName(), "Car_Select");

    const struct {
        const char* name;
        MenuItemImage* Car_Accessories::*item;
        const char* screen;
    } items[] = {{"home", &Car_Accessories::Home_Item, "Main_Screen"},
                 {"car selection", &Car_Accessories::Car_Selection_Item, "Car_Select"}};
    for (const auto& i : items) {
        SCOPED_TRACE(i.name);
        open(1);
        openCategory(av->AV_Button_Color);
        game.tap(av->Top_Toggle_Item);
        EXPECT_EQ(av->Panel_State, Car_Accessories::Panel::Closed) << "the panel folds away first";
        EXPECT_TRUE(onScreen(av->AV_Button_Color));
        game.wait(1.5);
        game.tap(av->*i.item);
        game.frames(1);
        EXPECT_EQ(game.screenName(), i.screen);
    }
}

// ---------------------------------------------------------------------------
// Every car takes every category with the generated art.

using OrderedJson = nlohmann::ordered_json;

// Searches depth first and returns the first match, or null. The pointer leads into the given
// tree, so the tree must outlive it. Each node needs a "children" entry, since reading a missing
// key of a const object is not allowed.
const OrderedJson* findNode(const OrderedJson& node, const std::function<bool(const OrderedJson&)>& match)
{
    if (match(node)) return &node;
    for (const OrderedJson& child : node["children"])
        if (const OrderedJson* found = findNode(child, match)) return found;
    return nullptr;
}

int countTexture(const OrderedJson& node, const std::string& texture)
{
    // A node without a picture may hold something other than a string here, so the type is tested
    // before the text is read.
    int n = node["texture"].is_string() && node["texture"].get<std::string>() == texture ? 1 : 0;
    for (const OrderedJson& child : node["children"])
        n += countTexture(child, texture);
    return n;
}

// Builds the same three-number array that the dump stores under "color", so the two compare
// directly.
OrderedJson colourOf(const Color3B& c) { return OrderedJson::array({c.r, c.g, c.b}); }

// Decorates each of the ten cars from all five categories in one visit, then reads the result from
// a dump of the node tree.
TEST_F(Accessories, EveryCarTakesTyresTintsPaintAndAnAddOn)
{
    for (int car = 1; car <= 10; ++car) {
        SCOPED_TRACE(car);
        Tyre1_Race_Tag = Tyre2_Race_Tag = 0;
        open(car);
        openCategory(av->AV_Button_Tyres);
        // Thumbnail 2 on the front wheel gives tag 3 and thumbnail 0 on the back wheel gives tag
        // 1, so mixed-up wheels would show.
        drag(at(av->Tyres.AV_Tyre_Thumb_Bg[2]), at(av->Car.Car_Front_Tyre));
        drag(at(av->Tyres.AV_Tyre_Thumb_Bg[0]), at(av->Car.Car_Back_Tyre));
        closePanel();
        openCategory(av->AV_Button_Back_Light);
        game.tap(av->Back_Light.Thumb[1]);
        closePanel();
        openCategory(av->AV_Button_Window_Glass);
        game.tap(av->Window_Glass.Thumb[2]);
        closePanel();
        openCategory(av->AV_Button_Color);
        // Needed for car 9, whose back refuses paint and must still have this colour at the end.
        const Color3B backBefore = av->Car.Car_Back->getColor();
        for (Sprite* area : {av->Car.Car_Front, av->Car.Car_Center, av->Car.Car_Back})
            drag(at(av->Paint.AV_Color_Spray1[0]), sprayOnto(area));
        closePanel();
        openCategory(av->AV_Button_Object_Anim);
        drag(at(av->Objects.AV_Object_Thumb[1]), at(av->Car.Car_Center));

        EXPECT_EQ(Tyre1_Race_Tag, 3);
        EXPECT_EQ(Tyre2_Race_Tag, 1);
        const OrderedJson dump = OrderedJson::parse(game.dump().document());
        const OrderedJson& root = dump["root"];
        EXPECT_EQ(countTexture(root, "MAIN_TYRE3_IPAD.png"), 2) << "the front wheel and its dragged copy";
        EXPECT_EQ(countTexture(root, "MAIN_TYRE1_IPAD.png"), 2) << "the back wheel and its dragged copy";
        // Finds a car part by its texture together with z 0, so another node with the same picture
        // at a different z is not taken for it.
        auto part = [&](const Sprite* s) {
            return findNode(root, [&](const OrderedJson& n) {
                return n["texture"] == s->textureFileName() && n["z"] == 0;
            });
        };
        ASSERT_NE(part(av->Car.Car_Light), nullptr);
        EXPECT_EQ((*part(av->Car.Car_Light))["color"], colourOf(light(1)));
        EXPECT_EQ((*part(av->Car.Car_Window))["color"], colourOf(light(2)));
        EXPECT_EQ((*part(av->Car.Car_Front))["color"], colourOf(paint(0)));
        EXPECT_EQ((*part(av->Car.Car_Center))["color"], colourOf(paint(0)));
        EXPECT_EQ((*part(av->Car.Car_Back))["color"], colourOf(car == 9 ? backBefore : paint(0)));
        EXPECT_NE(findNode(root, [](const OrderedJson& n) { return n["tag"] == 10000; }), nullptr);
    }
    Tyre1_Race_Tag = Tyre2_Race_Tag = 0;
}

// ---------------------------------------------------------------------------
// The hand-off picture and the share picture.

struct Picture_Box {
    // An empty box: the first pixel found replaces all four values. An image with no visible pixel
    // leaves right and bottom at -1.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Alpha is the lowest byte of a pixel, and any value above 0 counts, so soft edges belong to the
// box. Right and bottom name the last such pixel, not the one after it.
Picture_Box opaqueBox(const Image& image)
{
    Picture_Box box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixelRGBA(x, y) & 0xffu) != 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// A layer point of the car in the picture (rows from the top).
Vec2 inPicture(Vec2 layer) { return {512 + layer.x / 2, 768 - (415.13f - 192 + layer.y / 2)}; }

// Works out from the parts' own art where the car must lie in the picture, then hands over a
// second time with decorations and looks for the changes.
TEST_F(Accessories, MyCarIsTheDecoratedCarAtHalfSizeWithoutTyres)
{
    open(2);
    // Called directly so that the screen stays open; a tap on GO would leave for the race.
    av->Pass_Data();
    auto plain = Image::createFromFile(dataFile("My_Car.png"));
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->width(), 2048);
    ASSERT_EQ(plain->height(), 768);
    EXPECT_EQ(plain->pixelRGBA(0, 0) & 0xffu, 0u) << "transparent around the car";

    // The car lands where the formula puts it: the opaque box of its parts'
    // pictures, placed as the parts stand on the layer.
    Picture_Box expected;
    for (const Sprite* part : {av->Car.Car_Static_Area, av->Car.Car_Front, av->Car.Car_Center,
                               av->Car.Car_Back, av->Car.Car_Light, av->Car.Car_Window}) {
        auto art = Image::createFromFile(FileUtils::instance().fullPathForFilename(part->textureFileName()));
        ASSERT_TRUE(art);
        const Picture_Box own = opaqueBox(*art);
        const Rect box = part->getBoundingBox(); // unscaled, unturned parts
        // Layer y grows upward and image rows grow downward, so rows are taken off the box's top,
        // and the + 1 reaches the far edge of the last pixel. With minX 100, maxY 300, left 10 and
        // top 20, the layer point (110, 280) lands at x 512 + 55 = 567 and row 768 - (223.13 +
        // 140) = 404.87.
        const Vec2 low = inPicture({box.minX() + float(own.left), box.maxY() - float(own.bottom + 1)});
        const Vec2 high = inPicture({box.minX() + float(own.right + 1), box.maxY() - float(own.top)});
        expected.left = std::min(expected.left, int(low.x));
        expected.right = std::max(expected.right, int(high.x));
        expected.top = std::min(expected.top, int(high.y));
        expected.bottom = std::max(expected.bottom, int(low.y));
    }
    const Picture_Box seen = opaqueBox(*plain);
    // Two pixels of slack cover the cut to whole numbers, the halving, and expected right and
    // bottom edges that lie one past the last pixel.
    EXPECT_NEAR(seen.left, expected.left, 2);
    EXPECT_NEAR(seen.right, expected.right, 2);
    EXPECT_NEAR(seen.top, expected.top, 2);
    EXPECT_NEAR(seen.bottom, expected.bottom, 2);

    // No tyres: under the wheel's hub there is nothing.
    const Vec2 wheel = av->Car.Car_Front_Tyre->getPosition();
    // At half size, 60 layer units below the hub are 30 rows further down in the picture.
    const Vec2 underHub = inPicture(wheel - Vec2(0, 60));
    EXPECT_EQ(plain->pixelRGBA(int(underHub.x), int(underHub.y)) & 0xffu, 0u);

    // Paint and an add-on, then GO again: the new picture, not a cached copy.
    openCategory(av->AV_Button_Color);
    drag(at(av->Paint.AV_Color_Spray1[3]), sprayOnto(av->Car.Car_Center));
    closePanel();
    openCategory(av->AV_Button_Object_Anim);
    const Vec2 spot = at(av->Car.Car_Back) + Vec2(0, 30);
    drag(at(av->Objects.AV_Object_Thumb[0]), spot);
    ASSERT_EQ(av->Objects.AV_Object_Count, 1);
    // Both boxes are read before GO, because the tap leads away from the screen that owns these
    // sprites.
    const Rect centreBox = av->Car.Car_Center->getBoundingBox();
    const Rect addOnBox = av->Objects.Placed(0)->getBoundingBox();
    game.tap(av->AV_Button_Go); // and on to the race
    auto decorated = Image::createFromFile(dataFile("My_Car.png"));
    ASSERT_TRUE(decorated);
    // Pixels that changed inside a node's box in the picture.
    auto changedIn = [&](const Rect& box) {
        // The upper edge in the layer has the smaller row number, so rows run from high.y to
        // low.y.
        const Vec2 low = inPicture({box.minX(), box.minY()}), high = inPicture({box.maxX(), box.maxY()});
        int n = 0;
        for (int y = int(high.y); y < int(low.y); ++y)
            for (int x = int(low.x); x < int(high.x); ++x)
                n += decorated->pixelRGBA(x, y) != plain->pixelRGBA(x, y);
        return n;
    };
    EXPECT_GT(changedIn(centreBox), 2000) << "the paint is in the picture";
    EXPECT_GT(changedIn(addOnBox), 500) << "the add-on is in the picture";
}

// Fresh paint glows in through its opacity, which would make a picture taken at once look pale.
// One taken during the glow must equal one taken after it.
TEST_F(Accessories, TheHandOffDrawsFreshPaintAtItsFullStrength)
{
    open(4);
    openCategory(av->AV_Button_Color);
    drag(at(av->Paint.AV_Color_Spray1[5]), sprayOnto(av->Car.Car_Center));
    const uint8_t glowing = av->Car.Car_Center->getOpacity();
    ASSERT_LT(glowing, 255);
    av->Pass_Data();
    // Any change made to the opacity for the picture has to be undone, or the glow on the screen
    // would jump.
    EXPECT_EQ(av->Car.Car_Center->getOpacity(), glowing) << "the glow goes on on the screen";
    auto fresh = Image::createFromFile(dataFile("My_Car.png"));
    // Longer than the 1.1 s after which the paint test finds the glow finished.
    game.wait(1.2);
    av->Pass_Data();
    auto settled = Image::createFromFile(dataFile("My_Car.png"));
    ASSERT_TRUE(fresh && settled);
    int unlike = 0;
    for (int y = 0; y < fresh->height(); ++y)
        for (int x = 0; x < fresh->width(); ++x)
            unlike += fresh->pixelRGBA(x, y) != settled->pixelRGBA(x, y);
    EXPECT_EQ(unlike, 0);
}

// Checks the share picture twice: the hidden nodes get their visibility back, and the panel's band
// matches a window shot taken without them.
TEST_F(Accessories, TheSharePictureLeavesOutTheMenuGoThePanelAndItsThumbnails)
{
    open(3);
    openCategory(av->AV_Button_Tyres);
    game.tap(av->Tyres.Page_Right); // both page buttons on screen
    std::vector<Node*> leftOut{av->Top_Panel,          av->Top_Toggle_Item, av->Home_Item,
                               av->Car_Selection_Item, av->Share_Item,      av->Sound_Item,
                               av->AV_Button_Go,       av->AV_Thumbs_Panel, av->AV_Panel_Close};
    // The list type is spelled out because the five addresses have different class types, from
    // which no common one would be deduced.
    for (const Acce_Category* c : std::initializer_list<const Acce_Category*>{
             &av->Tyres, &av->Back_Light, &av->Window_Glass, &av->Paint, &av->Objects}) {
        const std::vector<Node*> nodes = c->Panel_Nodes();
        leftOut.insert(leftOut.end(), nodes.begin(), nodes.end());
    }
    // Some start hidden: each keeps its own visibility.
    av->Tyres.AV_Tyre_Thumb[4]->setVisible(false);
    std::vector<bool> before;
    for (Node* n : leftOut)
        before.push_back(n->isVisible());

    ASSERT_TRUE(av->Save_ScreenShot());
    // Compared before the test hides the same nodes itself for its second shot.
    for (size_t i = 0; i < leftOut.size(); ++i)
        EXPECT_EQ(leftOut[i]->isVisible(), before[i]) << "node " << i;
    auto shared = Image::createFromFile(dataFile("Image_Save.png"));
    ASSERT_TRUE(shared);
    ASSERT_EQ(shared->width(), 1024);
    ASSERT_EQ(shared->height(), 768);
    EXPECT_EQ(shared->pixelRGBA(5, 5) & 0xffu, 0xffu) << "no alpha";

    // What the window shows with those nodes hidden, and with them shown.
    auto withPanel = Image::createFromFile(game.shot("with_panel"));
    for (Node* n : leftOut)
        n->setVisible(false);
    auto withoutPanel = Image::createFromFile(game.shot("without_panel"));
    ASSERT_TRUE(withPanel && withoutPanel);
    // Compares the three colour bytes and skips alpha in the lowest one. A channel may be off by
    // up to 8: 100 against 108 passes, 100 against 109 differs.
    auto differs = [](const Image& a, const Image& b, int x, int y) {
        const uint32_t p = a.pixelRGBA(x, y), q = b.pixelRGBA(x, y);
        for (int shift = 8; shift < 32; shift += 8)
            if (std::abs(int((p >> shift) & 0xffu) - int((q >> shift) & 0xffu)) > 8) return true;
        return false;
    };
    int unlikeWindow = 0, unlikePanel = 0;
    // Every second pixel of 160 rows gives 80 * 512 = 40960 samples. Fewer than 40 may differ from
    // the shot without the panel, about one in a thousand, while over 4000 must differ from the
    // shot with it.
    for (int y = 0; y < 160; y += 2) // the panel's band
        for (int x = 0; x < 1024; x += 2) {
            unlikeWindow += differs(*shared, *withoutPanel, x, y);
            unlikePanel += differs(*shared, *withPanel, x, y);
        }
    EXPECT_LT(unlikeWindow, 40);
    EXPECT_GT(unlikePanel, 4000) << "the panel would have shown";
}

} // namespace
