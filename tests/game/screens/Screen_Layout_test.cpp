// The care and accessories screens, the race and the share overlay lie where
// the shared layout tables say, in the window: the studio's contact sheets and
// the tour's taps are made from the same tables, so they show and press what
// the game shows.
#include "tests/game/accessories/AccessoriesFixture.hpp"
#include "tests/game/care/CareFixture.hpp"

#include "game/race/Race_Box2d.hpp"
#include "game/ui/Sharing_Screen.hpp"
#include "tables/AccessoriesScreen.hpp"
#include "tables/CareScreen.hpp"
#include "tables/RaceScreen.hpp"
#include "tables/ShareOverlay.hpp"
#include "tables/TopMenu.hpp"

#include "engine/ui/Menu.hpp"
#include "engine/ui/MenuItem.hpp"

#include <vector>

using engine::Node;
using engine::Vec2;

namespace
{

// Where a node's anchor lies in the window (the harness's window is the
// 1024 x 768 design window).
Vec2 inWindow(const Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

// The table's doubles are narrowed to float only after shiftX has been taken off, so a table x of
// 300 with a shift of 100 is expected at 200 in the window. y is never shifted.
Vec2 point(tables::Design_Point p, double shiftX = 0) { return {float(p.x - shiftX), float(p.y)}; }

// One expectation: a node, not owned here, and the window point where its anchor should lie. The
// node must already have a parent, because inWindow goes through it.
struct Placed {
    const Node* node;
    Vec2 expected;
};

// A wrong position is an EXPECT, so the later cases are still checked. A null node is an ASSERT
// and ends this helper at that case, though the calling test carries on. The traced index tells
// which case failed.
void expectPlaced(const std::vector<Placed>& cases)
{
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(cases[i].node, nullptr);
        EXPECT_EQ(inWindow(cases[i].node), cases[i].expected);
    }
}

class CareLayout : public CareFixture
{
};

TEST_F(CareLayout, TheButtonRowTheChainNextAndTheShowerButtonLieOnTheTable)
{
    open(1);
    // The six buttons share one height: the row's y plus the lift.
    const float y = float(tables::Care_Button_Y + tables::Care_Button_Lift.y);
    // The loop pairs this array with tables::Care_Buttons by index, so the two must keep the same
    // order and the table's count may not exceed the six entries here.
    Node* buttons[] = {care->Wash_Button,     care->Dent_Button, care->Inside_Clean_Button,
                       care->Air_Pump_Button, care->Oil_Button,  care->Fuel_Button};
    std::vector<Placed> cases;
    for (int i = 0; i < tables::Care_Button_Count; ++i) {
        // The cast is unchecked, so every node listed above must really be a Sprite.
        EXPECT_EQ(static_cast<engine::Sprite*>(buttons[i])->textureFileName(),
                  tables::Care_Buttons[i].picture);
        cases.push_back({buttons[i], Vec2(float(tables::Care_Buttons[i].x), y)});
    }
    cases.push_back({care->Chain_Sprite, point(tables::Care_Chain)});
    cases.push_back({care->Next_Button, point(tables::Care_Next)});
    cases.push_back({care->Washing.Shower_Button, point(tables::Care_Shower_Button)});
    expectPlaced(cases);
}

TEST_F(CareLayout, TheTopMenuFoldedAndOpenLiesOnItsRow)
{
    open(1);
    const tables::Top_Menu_Row& row = tables::Care_Top_Menu;
    // While the menu is folded the share button is expected at the toggle's own point. It gets a
    // place of its own only once the menu is open.
    expectPlaced({{care->Top_Panel, point(tables::Top_Menu_Panel_Closed(row))},
                  {care->Top_Toggle_Item, point(row.toggle)},
                  {care->Share_Item, point(row.toggle)}});

    // The tap uses the table's point rather than the button's position, so it also proves that a
    // tap made from the table reaches the toggle. The wait lets the menu finish opening before
    // positions are read.
    game.tap(point(row.toggle));
    game.wait(1.5);
    ASSERT_EQ(care->Top_Menu_State, Top_Menu_Mode::Open);
    expectPlaced({{care->Top_Panel, point(row.panel_open)},
                  {care->Top_Toggle_Item, point(row.toggle)},
                  {care->Share_Item, point(row.share_open)},
                  {care->Car_Selection_Item, point(row.car_selection_open)},
                  {care->Home_Item, point(row.home_open)},
                  {care->Sound_Item, point(row.sound_open)}});
    // The toggle keeps its place when the menu opens, and only its picture changes.
    EXPECT_EQ(care->Top_Toggle_Item->textureFileName(), row.toggle_open);
}

class AccessoriesLayout : public AccessoriesFixture
{
  protected:
    // The order follows tables::Accessories_Buttons, since the test pairs the two by index. The
    // list is built from av on each call, so it may only be asked for after open().
    std::vector<Node*> buttons() const
    {
        return {av->AV_Button_Tyres, av->AV_Button_Back_Light,    av->AV_Button_Window_Glass,
                av->AV_Button_Color, av->AV_Button_Object_Static, av->AV_Button_Object_Anim};
    }
};

// This screen's table x values lie this far to the right of the window's, so every expected point
// and every tap below passes it to point().
constexpr double kStrip = tables::Accessories_Strip_Shift;

// The same buttons have two valid places: lifted when the screen has just come in, and at rest
// once a panel has been opened and closed. The lifted places must therefore be checked before any
// panel is opened.
TEST_F(AccessoriesLayout, TheButtonsComeInLiftedAndRestOnTheChainAfterAPanel)
{
    open(1);
    std::vector<Placed> arrived, rest;
    for (int i = 0; i < tables::Accessories_Button_Count; ++i) {
        const tables::Accessories_Button& b = tables::Accessories_Buttons[i];
        // The strip shift applies to the resting point alone; the lift is an offset and is added
        // afterwards unshifted.
        arrived.push_back(
            {buttons()[size_t(i)], point(b.rest, kStrip) + Vec2(float(b.lift.x), float(b.lift.y))});
        rest.push_back({buttons()[size_t(i)], point(b.rest, kStrip)});
    }
    arrived.push_back({av->AV_Chain, point(tables::Accessories_Chain, kStrip)});
    arrived.push_back({av->AV_Button_Go, point(tables::Accessories_Go, kStrip)});
    expectPlaced(arrived);

    // The tyres panel is opened because the paging button checked below belongs to Tyres.
    openCategory(av->AV_Button_Tyres);
    expectPlaced({{av->AV_Thumbs_Panel, point(tables::Accessories_Panel, kStrip)},
                  {av->AV_Panel_Close, point(tables::Accessories_Close, kStrip)},
                  {av->Tyres.Page_Right, point(tables::Accessories_Next, kStrip)}});
    closePanel();
    expectPlaced(rest);
}

TEST_F(AccessoriesLayout, TheTopMenuOpenLiesOnItsRow)
{
    open(1);
    const tables::Top_Menu_Row& row = tables::Accessories_Top_Menu;
    expectPlaced({{av->Top_Panel, point(tables::Top_Menu_Panel_Closed(row), kStrip)},
                  {av->Top_Toggle_Item, point(row.toggle, kStrip)}});

    // Taps are given in window coordinates, so the tapped point needs the strip shift just as the
    // expected ones do.
    game.tap(point(row.toggle, kStrip));
    game.wait(1.5);
    ASSERT_EQ(av->Top_Menu_State, Top_Menu_Mode::Open);
    expectPlaced({{av->Top_Panel, point(row.panel_open, kStrip)},
                  {av->Top_Toggle_Item, point(row.toggle, kStrip)},
                  {av->Share_Item, point(row.share_open, kStrip)},
                  {av->Car_Selection_Item, point(row.car_selection_open, kStrip)},
                  {av->Home_Item, point(row.home_open, kStrip)},
                  {av->Sound_Item, point(row.sound_open, kStrip)}});
    EXPECT_EQ(av->Top_Toggle_Item->textureFileName(), row.toggle_open);
}

// It builds on the care fixture because the overlay is reached through the care screen's top menu.
class ShareLayout : public CareFixture
{
  protected:
    // Points at a child of the care screen and owns nothing; it stays null until openShare() finds
    // the overlay.
    Sharing_Screen* share = nullptr;

    // The order counts: the share button reaches share_open only after the toggle has been tapped
    // and the menu has opened.
    void openShare()
    {
        open(1);
        game.tap(point(tables::Care_Top_Menu.toggle));
        game.wait(1.5);
        game.tap(point(tables::Care_Top_Menu.share_open));
        // The overlay is recognised by its type among the care screen's direct children, so it
        // must be attached there by the time the tap returns.
        for (const auto& child : care->getChildren())
            if (auto* s = dynamic_cast<Sharing_Screen*>(child.get())) share = s;
        ASSERT_NE(share, nullptr);
    }
};

TEST_F(ShareLayout, TheButtonsAndThePhotoLieOnTheTable)
{
    openShare();
    const struct {
        const engine::MenuItemImage* item;
        const tables::Placed_Picture& placed;
    } buttons[] = {{share->Background_Item, tables::Share_Background},
                   {share->Facebook_Item, tables::Share_Facebook},
                   {share->Twitter_Item, tables::Share_Twitter},
                   {share->Mail_Item, tables::Share_Mail},
                   {share->Save_Item, tables::Share_Save},
                   {share->Back_Item, tables::Share_Back}};
    std::vector<Placed> cases;
    for (const auto& b : buttons) {
        EXPECT_EQ(b.item->getNormalImage()->textureFileName(), b.placed.picture);
        cases.push_back({b.item, point(b.placed.at)});
    }
    cases.push_back({share->Snapshot_Photo, point(tables::Share_Photo_Centre)});
    expectPlaced(cases);
    EXPECT_EQ(share->Snapshot_Photo->getRotation(), float(tables::Share_Photo_Rotation));
    // The snapshot is trimmed to the area's shape and scaled to its width.
    const engine::Size photo = share->Snapshot_Photo->getContentSize();
    // The content size is the size before scaling, so it is multiplied by the scale to get the
    // size shown. The products are rounded floats, hence the comparison with a small tolerance.
    EXPECT_FLOAT_EQ(photo.width * share->Snapshot_Photo->getScaleX(), float(tables::Share_Photo_Width));
    EXPECT_FLOAT_EQ(photo.height * share->Snapshot_Photo->getScaleY(), float(tables::Share_Photo_Height));
}

// The head-up and the pop-up travel with the car, which the camera keeps at
// the table's window x.
class RaceLayout : public ::testing::Test
{
  protected:
    GameHarness game;
    Race_Box2d* race = nullptr;

    void open()
    {
        // Which_Car lives outside the fixture, so it is set before the scene is made instead of
        // being left at whatever an earlier test chose.
        Which_Car = 1;
        game.runScene(Race_Box2d::scene().get());
        race = game.screen<Race_Box2d>();
        ASSERT_NE(race, nullptr);
        game.wait(1.0);
    }

    // A point beside the car, in the window.
    static Vec2 besideCar(tables::Design_Point p)
    {
        // Table x is an offset from the car while y is already a window height. With the car at
        // 200, an offset of -50 would give x 150.
        return {float(tables::Race_Car_Window_X + p.x), float(p.y)};
    }
    // A pedal's table entry supplies only its x; the height is common to the pedals and includes
    // their lift.
    static Vec2 pedal(const tables::Race_Pedal& p)
    {
        return besideCar({p.x, tables::Race_Pedal_Y + tables::Race_Pedal_Lift.y});
    }

    // The layer's offset and the car's x meet in floats: a hundredth of a unit.
    static void expectNear(const std::vector<Placed>& cases)
    {
        // Works as expectPlaced does, but allows 0.01 on each axis: 0.005 off passes and 0.02 off
        // fails.
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(cases[i].node, nullptr);
            const Vec2 at = inWindow(cases[i].node);
            EXPECT_NEAR(at.x, cases[i].expected.x, 0.01f);
            EXPECT_NEAR(at.y, cases[i].expected.y, 0.01f);
        }
    }
    static std::string picture(const engine::MenuItemImage* item)
    {
        return item->getNormalImage()->textureFileName();
    }
};

TEST_F(RaceLayout, ThePedalsAndTheColumnLieOnTheTable)
{
    open();
    const struct {
        const engine::MenuItemImage* item;
        const tables::Race_Pedal& pedal;
    } pedals[] = {{race->Accelerate_Item, tables::Race_Accelerator},
                  {race->Reverse_Item, tables::Race_Reverse},
                  {race->Brake_Item, tables::Race_Brake}};
    std::vector<Placed> cases;
    for (const auto& p : pedals) {
        EXPECT_EQ(picture(p.item), p.pedal.picture);
        // A pedal has a second picture for while it is held down, so both are compared with the
        // table.
        EXPECT_EQ(p.item->getSelectedImage()->textureFileName(), p.pedal.pressed);
        cases.push_back({p.item, pedal(p.pedal)});
    }
    const struct {
        const engine::MenuItemImage* item;
        const tables::Placed_Picture& placed;
    } column[] = {{race->Race_Home_Item, tables::Race_Home},
                  {race->Race_Replay_Item, tables::Race_Replay},
                  {race->Race_Sound_Item, tables::Race_Sound}};
    for (const auto& b : column) {
        EXPECT_EQ(picture(b.item), b.placed.picture);
        // Unlike the pedals, these buttons carry their own y in the table and get no lift.
        cases.push_back({b.item, besideCar(b.placed.at)});
    }
    expectNear(cases);
    // The finish line is compared in its parent's coordinates, not the window's, so the camera's
    // travel does not enter into it.
    EXPECT_EQ(race->Finish_Line->getPosition(),
              Vec2(float(tables::Race_Finish_Line.at.x), float(tables::Race_Finish_Line.at.y)));
    EXPECT_EQ(race->Finish_Line->textureFileName(), tables::Race_Finish_Line.picture);
}

TEST_F(RaceLayout, ThePopupLiesOnTheTable)
{
    open();
    // Ending the race directly brings up the pop-up without driving to the finish. Nothing is
    // waited for afterwards, so the pop-up must be in place when the call returns.
    race->Game_Complete();
    EXPECT_EQ(race->Popup_Bg->textureFileName(), tables::Race_Popup_Background.picture);
    EXPECT_EQ(race->Popup_Title->textureFileName(), tables::Race_Popup_Title.picture);
    EXPECT_EQ(picture(race->Popup_Home_Item), tables::Race_Popup_Home.picture);
    EXPECT_EQ(picture(race->Popup_Replay_Item), tables::Race_Popup_Replay.picture);
    expectNear({{race->Popup_Bg, besideCar(tables::Race_Popup_Background.at)},
                {race->Popup_Glow, besideCar(tables::Race_Popup_Glow.at)},
                {race->Popup_Title, besideCar(tables::Race_Popup_Title.at)},
                {race->Popup_Home_Item, besideCar(tables::Race_Popup_Home.at)},
                {race->Popup_Replay_Item, besideCar(tables::Race_Popup_Replay.at)}});
    // The table holds the extra width alone: a widening of 0.25 would mean a horizontal scale of
    // 1.25.
    EXPECT_FLOAT_EQ(race->Popup_Bg->getScaleX(), float(1 + tables::Race_Popup_Background_Widening));
}

} // namespace
