// The care and accessories screens lie where the shared layout tables say, in
// the window: the studio's contact sheets and the tour's taps are made from the
// same tables, so they show and press what the game shows.
#include "tests/game/accessories/AccessoriesFixture.hpp"
#include "tests/game/care/CareFixture.hpp"

#include "tables/AccessoriesScreen.hpp"
#include "tables/CareScreen.hpp"
#include "tables/TopMenu.hpp"

#include "engine/ui/MenuItem.hpp"

#include <vector>

using engine::Node;
using engine::Vec2;

namespace
{

// Where a node's anchor lies in the window (the harness's window is the
// 1024 x 768 design window).
Vec2 inWindow(const Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

Vec2 point(tables::Design_Point p, double shiftX = 0) { return {float(p.x - shiftX), float(p.y)}; }

struct Placed {
    const Node* node;
    Vec2 expected;
};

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
    const float y = float(tables::Care_Button_Y + tables::Care_Button_Lift.y);
    Node* buttons[] = {care->Wash_Button,     care->Dent_Button, care->Inside_Clean_Button,
                       care->Air_Pump_Button, care->Oil_Button,  care->Fuel_Button};
    std::vector<Placed> cases;
    for (int i = 0; i < tables::Care_Button_Count; ++i) {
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
    expectPlaced({{care->Top_Panel, point(tables::Top_Menu_Panel_Closed(row))},
                  {care->Top_Toggle_Item, point(row.toggle)},
                  {care->Share_Item, point(row.toggle)}});

    game.tap(point(row.toggle));
    game.wait(1.5);
    ASSERT_EQ(care->Top_Menu_State, Top_Menu_Mode::Open);
    expectPlaced({{care->Top_Panel, point(row.panel_open)},
                  {care->Top_Toggle_Item, point(row.toggle)},
                  {care->Share_Item, point(row.share_open)},
                  {care->Car_Selection_Item, point(row.car_selection_open)},
                  {care->Home_Item, point(row.home_open)},
                  {care->Sound_Item, point(row.sound_open)}});
    EXPECT_EQ(care->Top_Toggle_Item->textureFileName(), row.toggle_open);
}

class AccessoriesLayout : public AccessoriesFixture
{
  protected:
    std::vector<Node*> buttons() const
    {
        return {av->AV_Button_Tyres, av->AV_Button_Back_Light,    av->AV_Button_Window_Glass,
                av->AV_Button_Color, av->AV_Button_Object_Static, av->AV_Button_Object_Anim};
    }
};

constexpr double kStrip = tables::Accessories_Strip_Shift;

TEST_F(AccessoriesLayout, TheButtonsComeInLiftedAndRestOnTheChainAfterAPanel)
{
    open(1);
    std::vector<Placed> arrived, rest;
    for (int i = 0; i < tables::Accessories_Button_Count; ++i) {
        const tables::Accessories_Button& b = tables::Accessories_Buttons[i];
        arrived.push_back(
            {buttons()[size_t(i)], point(b.rest, kStrip) + Vec2(float(b.lift.x), float(b.lift.y))});
        rest.push_back({buttons()[size_t(i)], point(b.rest, kStrip)});
    }
    arrived.push_back({av->AV_Chain, point(tables::Accessories_Chain, kStrip)});
    arrived.push_back({av->AV_Button_Go, point(tables::Accessories_Go, kStrip)});
    expectPlaced(arrived);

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

} // namespace
