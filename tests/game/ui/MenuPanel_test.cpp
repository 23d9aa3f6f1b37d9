// MenuPanel: a menu that fires its items and still lets the screen see the touch.
#include "tests/game/support/GameHarness.hpp"

#include "game/ui/MenuPanel.hpp"

#include "engine/ui/MenuItem.hpp"

#include <gtest/gtest.h>

using engine::MenuItem;
using engine::Vec2;

namespace
{

class TouchCounter : public engine::Layer
{
  public:
    // The RefPtr is the only owner until the layer is added to a scene, so the caller has to hold
    // it until then.
    static engine::RefPtr<TouchCounter> create()
    {
        engine::RefPtr<TouchCounter> layer(new TouchCounter());
        layer->init();
        layer->setTouchEnabled(true);
        return layer;
    }
    void touchesBegan(const std::vector<engine::Touch*>&) override { ++began; }
    void touchesEnded(const std::vector<engine::Touch*>&) override { ++ended; }
    int began = 0, ended = 0;
};

// Only the engine runs here. All items made by item() raise the same `fired` counter, so it tells
// how often something fired but not which item did.
class MenuPanelTest : public ::testing::Test
{
  protected:
    GameHarness game{GameHarness::Options{.launch = false}};
    int fired = 0;

    engine::RefPtr<MenuItem> item(Vec2 at)
    {
        auto i = MenuItem::create([this](MenuItem*) { ++fired; });
        i->setContentSize(engine::Size(80, 80));
        i->setPosition(at);
        return i;
    }
};

TEST_F(MenuPanelTest, ItFiresOnReleaseAndTheLayerBelowStillGetsTheTouch)
{
    auto scene = engine::Scene::create();
    auto layer = TouchCounter::create();
    // The offset is from the menu's own position: (512 - 200, 384 + 100) is (312, 484), the point
    // pressed below.
    auto panel = MenuPanel::create(item(Vec2(-200, 100)));
    scene->addChild(layer.get());
    layer->addChild(panel.get(), 25);
    game.runScene(scene.get());

    game.down(312, 484); // the item: the menu sits at the window centre
    EXPECT_EQ(fired, 0);
    game.up(312, 484);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(layer->began, 1) << "not swallowed";
    EXPECT_EQ(layer->ended, 1);

    // Far from the item: the layer counts this touch, the item does not fire.
    game.tap(700, 100);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(layer->began, 2);
}

TEST_F(MenuPanelTest, WhereItemsOverlapTheOneDrawnOnTopGetsTheTouch)
{
    int under = 0, over = 0;
    auto a = MenuItem::create([&](MenuItem*) { ++under; });
    auto b = MenuItem::create([&](MenuItem*) { ++over; });
    for (auto* i : {a.get(), b.get()})
        i->setContentSize(engine::Size(80, 80));
    // With 80-wide boxes centred on their positions, `a` covers x 472 to 552 and `b` covers 502 to
    // 582. A tap at 532 is on both, and one at 482 only on `a`.
    b->setPosition(Vec2(30, 0));
    auto scene = engine::Scene::create();
    auto panel = MenuPanel::create(a, b);
    scene->addChild(panel.get());
    game.runScene(scene.get());

    game.tap(512 + 20, 384); // on both: the later one is drawn above
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    game.tap(512 - 30, 384); // only the first
    EXPECT_EQ(under, 1);
    // The same point as the first tap, so only the enabled flag can change who gets it.
    b->setEnabled(false);
    game.tap(512 + 20, 384);
    EXPECT_EQ(under, 2) << "a disabled item lets the touch through to the one beneath";
}

TEST_F(MenuPanelTest, TheFactoriesTakeItemsInOrderUpToTheFirstNull)
{
    auto a = item(Vec2()), b = item(Vec2()), c = item(Vec2());
    EXPECT_EQ(MenuPanel::create()->getChildren().size(), 0u);
    // The null ends the list, so `c` is dropped although it is a valid item.
    auto listed = MenuPanel::create(a, b, nullptr, c);
    ASSERT_EQ(listed->getChildren().size(), 2u);
    EXPECT_EQ(listed->getChildren()[0].get(), a.get());
    EXPECT_EQ(listed->getChildren()[1].get(), b.get());
    auto d = item(Vec2()), e = item(Vec2()), f = item(Vec2());
    EXPECT_EQ(MenuPanel::createWithItems(d, {e, f})->getChildren().size(), 3u);
    // An empty array still gives a usable menu, placed at the window centre.
    EXPECT_EQ(MenuPanel::createWithArray({})->getPosition(), Vec2(512, 384));
}

} // namespace
