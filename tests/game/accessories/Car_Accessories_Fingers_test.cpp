// Two fingers on the accessories screen: what one finger picks up follows that
// finger alone to its own end or cancel; the other neither moves, drops nor
// places it.
#include "tests/game/accessories/AccessoriesFixture.hpp"

#include "game/screens/accessories/Acce_Car.hpp"
#include "tables/Palettes.hpp"

using namespace engine;

namespace
{

// Finger 0 is driven through game.down, move and up, the others through finger(). Each test has
// finger 0 hold something, lets another finger act, and checks that nothing changed before finger
// 0 goes on.
class AccessoriesFingers : public AccessoriesFixture
{
  protected:
    // How the second finger leaves the screen.
    static constexpr const char* kEndings[] = {"up", "cancel"};

    // Whether `p` (a window point) lies on any of the car's three body areas.
    bool onBody(Vec2 p) const
    {
        for (const Sprite* area : {av->Car.Car_Front, av->Car.Car_Center, av->Car.Car_Back})
            if (GameHarness::worldBox(area).containsPoint(p)) return true;
        return false;
    }
};

TEST_F(AccessoriesFingers, ACarriedTyreStaysWithItsFingerAndFitsWhereThatFingerTakesIt)
{
    for (const char* ending : kEndings) {
        SCOPED_TRACE(ending);
        // The tags are globals and outlive the screen, so they are cleared before each ending and
        // after the test; a tyre left from the first round would make the checks for 0 fail.
        Tyre1_Race_Tag = Tyre2_Race_Tag = 0;
        open(1);
        openCategory(av->AV_Button_Tyres);
        Acce_Tyres& tyres = av->Tyres;
        const Vec2 from = at(tyres.AV_Tyre_Thumb_Bg[0]);
        const Vec2 front = at(av->Car.Car_Front_Tyre), back = at(av->Car.Car_Back_Tyre);
        // In line with the front wheel but, in height, halfway between it and the thumb, so the
        // tyre is carried without being fitted yet.
        const Vec2 between(front.x, (from.y + front.y) / 2);
        game.down(from.x, from.y);
        game.move(between.x, between.y);
        ASSERT_EQ(at(tyres.AV_Tyre_Big[0]), between);

        // The second finger goes down on another tyre and wanders off.
        const Vec2 other = at(tyres.AV_Tyre_Thumb_Bg[1]);
        finger(1, "down", other);
        finger(1, "move", Vec2(300, 150));
        // Over the back wheel, where a carried tyre would be fitted: the tag must stay 0 because
        // this finger carries none.
        finger(1, "move", back);
        EXPECT_EQ(at(tyres.AV_Tyre_Big[0]), between) << "the tyre stays under its own finger";
        EXPECT_FALSE(tyres.AV_Tyre_Big[1]->isVisible()) << "one tyre carried at a time";
        EXPECT_EQ(Tyre2_Race_Tag, 0);
        finger(1, ending, back);
        EXPECT_TRUE(tyres.AV_Tyre_Big[0]->isVisible()) << "not dropped by the other finger";
        EXPECT_EQ(tyres.AV_Selected_Tyre, 1);

        // Fitting happens on the move, before the finger lifts. AV_Selected_Tyre and the tags
        // count from 1, so thumb 0 gives 1 and thumb 1 gives 2; 0 means none.
        game.move(front.x, front.y);
        EXPECT_EQ(Tyre1_Race_Tag, 1);
        EXPECT_EQ(av->Car.Car_Front_Tyre->textureFileName(), "MAIN_TYRE1_IPAD.png");
        game.up(front.x, front.y);
        EXPECT_EQ(tyres.AV_Selected_Tyre, 0);

        // Set down, the next finger may carry one.
        finger(2, "down", other);
        finger(2, "move", Vec2(back.x, between.y));
        finger(2, "move", back);
        finger(2, "up", back);
        EXPECT_EQ(Tyre2_Race_Tag, 2);
    }
    Tyre1_Race_Tag = Tyre2_Race_Tag = 0;
}

TEST_F(AccessoriesFingers, AHeldAddOnIsNotThrownAwayByAnotherFinger)
{
    for (const char* ending : kEndings) {
        SCOPED_TRACE(ending);
        open(7);
        openCategory(av->AV_Button_Object_Anim);
        const Vec2 body = at(av->Car.Car_Center);
        drag(at(av->Objects.AV_Object_Thumb[0]), body);
        ASSERT_EQ(av->Objects.AV_Object_Count, 1);
        Sprite* addOn = av->Objects.Placed(0);
        ASSERT_NE(addOn, nullptr);

        game.down(body.x, body.y);
        // The press is on the add-on's centre, so from here on that centre has to equal the
        // finger's position.
        game.move(body.x + 10, body.y + 5);
        ASSERT_EQ(GameHarness::centreOf(addOn), body + Vec2(10, 5));
        // The top left corner, far off the car.
        finger(1, "down", Vec2(20, 740));
        finger(1, "move", Vec2(40, 720));
        finger(1, "move", Vec2(60, 700));
        // If this end were taken for the holding finger's, the add-on would be let go far off the
        // car.
        finger(1, ending, Vec2(60, 700));
        ASSERT_EQ(av->Objects.Placed(0), addOn) << "still on the car";
        EXPECT_EQ(GameHarness::centreOf(addOn), body + Vec2(10, 5));

        game.move(body.x + 20, body.y + 10);
        EXPECT_EQ(GameHarness::centreOf(addOn), body + Vec2(20, 10)) << "it follows its own finger";
        game.up(body.x + 20, body.y + 10);
        EXPECT_EQ(av->Objects.Placed(0), addOn);
    }
}

TEST_F(AccessoriesFingers, ANewAddOnIsPlacedWhereItsOwnFingerLifts)
{
    for (const char* ending : kEndings) {
        SCOPED_TRACE(ending);
        open(7);
        openCategory(av->AV_Button_Object_Anim);
        const Vec2 thumb = at(av->Objects.AV_Object_Thumb[0]);
        const Vec2 body = at(av->Car.Car_Center);
        // The wall above the car, inside the zone where add-ons are placed.
        const Vec2 wall(160, 590);
        // Should the layout change so that this point lies on the car, the test stops here,
        // because the check for an empty wall would no longer mean anything.
        ASSERT_FALSE(onBody(wall));

        game.down(thumb.x, thumb.y);
        game.move((thumb.x + body.x) / 2, (thumb.y + body.y) / 2);
        game.move(body.x, body.y);
        finger(1, "down", wall);
        finger(1, ending, wall);
        // The count stays 0 while the add-on is carried, shown by the hidden thumb; lifting the
        // carrying finger is what places it.
        EXPECT_EQ(av->Objects.AV_Object_Count, 0) << "nothing on the wall";
        EXPECT_TRUE(av->Objects.AV_Object_Hidden_Thumb[0]->isVisible()) << "still carried";
        EXPECT_EQ(at(av->Objects.AV_Object_Hidden_Thumb[0]), body);

        game.up(body.x, body.y);
        ASSERT_EQ(av->Objects.AV_Object_Count, 1);
        EXPECT_EQ(GameHarness::centreOf(av->Objects.Placed(0)), body);
    }
}

TEST_F(AccessoriesFingers, ATapIsJudgedWhereItsOwnFingerBegan)
{
    open(3);
    openCategory(av->AV_Button_Back_Light);
    const Color3B before = av->Car.Car_Light->getColor();
    const Vec2 thumb = at(av->Back_Light.Thumb[2]);
    game.down(thumb.x, thumb.y);
    finger(1, "down", Vec2(500, 80));
    finger(1, "up", Vec2(500, 80));
    // The colour changes on lifting, not on pressing. Finger 1's lift must be judged at (500, 80),
    // not at the thumb finger 0 is holding; finger 0's own lift then applies palette entry 2.
    EXPECT_EQ(av->Car.Car_Light->getColor(), before) << "the floor tapped";
    game.up(thumb.x, thumb.y);
    EXPECT_EQ(av->Car.Car_Light->getColor(), Acce_Color(tables::Light_Palette[2]));
}

} // namespace
