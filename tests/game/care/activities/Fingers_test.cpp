// Two fingers on the care screen: a tool one finger holds (brush, shower,
// dent remover, vacuum pipe) follows that finger alone to its own end or
// cancel; the other finger neither moves nor puts it away.
#include "game/care/activities/ActivityFixture.hpp"

#include <cstdio>
#include <functional>

using engine::Node;
using engine::Vec2;

namespace
{

class CareFingers : public ActivityFixture
{
  protected:
    // A finger other than the harness's own (finger 0), as in the headless
    // script: "down F X Y" and so on.
    void finger(int id, const char* phase, Vec2 p)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%s %d %.4f %.4f", phase, id, p.x, p.y);
        game.run(line);
    }

    struct Tool_Case {
        const char* name;
        // Opens the activity; returns where finger 0 takes the tool.
        std::function<Vec2()> start;
        // The sprite that shows where the tool is.
        std::function<const Node*()> tool;
        // Where the second finger goes down, from where the first took hold.
        std::function<Vec2(Vec2 grab)> other;
    };
};

Vec2 floorPoint(Vec2) { return Vec2(600, 120); }

TEST_F(CareFingers, AToolFollowsOnlyTheFingerThatHoldsIt)
{
    const Tool_Case tools[] = {
        {"brush",
         [this] {
             press(care->Wash_Button, Car_CareView::Activity::Washing);
             return GameHarness::centreOf(care->Washing.Washing_Brush);
         },
         [this] { return care->Washing.Washing_Brush; }, floorPoint},
        {"shower",
         [this] {
             press(care->Wash_Button, Car_CareView::Activity::Washing);
             const Vec2 button = GameHarness::centreOf(care->Washing.Shower_Button);
             // Out of its button and over the car first.
             game.down(button.x, button.y);
             game.move(300, 250);
             return Vec2(300, 250);
         },
         [this] { return care->Washing.Shower_Head; }, floorPoint},
        {"dent remover",
         [this] {
             // One dent left, well away from where the fingers go.
             for (int entry = 1; entry <= 7; ++entry)
                 Care_Park(care->Car.Dent_Sprites[entry], Dent_Park_Point);
             care->Car.Dent_Sprites[1]->setPosition(Vec2(150, 620));
             press(care->Dent_Button, Car_CareView::Activity::Dent_Removal);
             return Vec2(700, 300);
         },
         [this] { return care->Dents.Dent_Remover; }, floorPoint},
        {"vacuum pipe",
         [this] {
             press(care->Inside_Clean_Button, Car_CareView::Activity::Interior);
             return care->Interior.Cleaner_Pipe->getPosition() + Vec2(0, 10);
         },
         [this] { return care->Interior.Cleaner_Pipe; },
         // The pipe follows any finger on it: the second one goes onto it too.
         [](Vec2 grab) { return grab + Vec2(0, 40); }},
    };
    for (const Tool_Case& t : tools) {
        for (const char* ending : {"up", "cancel"}) {
            SCOPED_TRACE(std::string(t.name) + ", " + ending);
            openWithStyle(1, 1);
            const Vec2 grab = t.start();
            if (std::string(t.name) != "shower") game.down(grab.x, grab.y);
            const Node* tool = t.tool();
            const Vec2 held = grab + Vec2(-12, -8);
            game.move(held.x, held.y);
            const Vec2 at = tool->getPosition();
            ASSERT_FALSE(parked(tool));

            const Vec2 other = t.other(grab);
            ASSERT_TRUE(std::string(t.name) != "vacuum pipe" ||
                        care->Interior.Cleaner_Pipe->getBoundingBox().containsPoint(other));
            finger(1, "down", other);
            finger(1, "move", other + Vec2(0, 10));
            finger(1, "move", other + Vec2(0, 20));
            EXPECT_EQ(tool->getPosition(), at) << "the other finger does not move it";
            finger(1, ending, other + Vec2(0, 20));
            EXPECT_EQ(tool->getPosition(), at) << "nor puts it away";

            game.move(held.x - 10, held.y - 6);
            EXPECT_EQ(tool->getPosition(), at + Vec2(-10, -6)) << "it follows its own finger";
            game.up(held.x - 10, held.y - 6);
        }
    }
}

TEST_F(CareFingers, AGrabbedBrushStillScrubsAfterAnotherFingerLifts)
{
    openWithStyle(1, 1);
    press(care->Wash_Button, Car_CareView::Activity::Washing);
    engine::Sprite* bubble = care->Washing.Shampoo_Bubbles[10];
    const Vec2 brush = GameHarness::centreOf(care->Washing.Washing_Brush);
    game.down(brush.x, brush.y);
    finger(1, "down", Vec2(600, 120));
    finger(1, "up", Vec2(600, 120));
    const uint8_t before = bubble->getOpacity();
    game.move(bubble->getPosition().x, bubble->getPosition().y);
    EXPECT_EQ(bubble->getOpacity(), before + 10);
    game.up(bubble->getPosition().x, bubble->getPosition().y);
}

} // namespace
