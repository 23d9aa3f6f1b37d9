// MenuTouchDown: fires on touch-down, never on release, and lets the touch through.
#include "engine/base/Log.hpp"
#include "engine/input/Touch.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Scene.hpp"
#include "game/ui/MenuTouchDown.hpp"
#include "tests/game/support/GameHarness.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using engine::Vec2;

// A screen layer below the menu that counts the touches it is given.
class CountingLayer : public engine::Layer
{
  public:
    static engine::RefPtr<CountingLayer> create()
    {
        engine::RefPtr<CountingLayer> l(new CountingLayer());
        l->init();
        l->setTouchEnabled(true);
        return l;
    }
    void touchesBegan(const std::vector<engine::Touch*>&) override { ++began; }
    void touchesMoved(const std::vector<engine::Touch*>&) override { ++moved; }
    void touchesEnded(const std::vector<engine::Touch*>&) override { ++ended; }
    int began = 0, moved = 0, ended = 0;
};

// Items are 100 x 100 around their points, so A covers x 150 to 250 and B 350 to 450. The third
// point is outside both.
constexpr Vec2 kA{200, 200};
constexpr Vec2 kB{400, 200};
constexpr Vec2 kBeside{700, 600};

// The tree is scene, layer, holder, menu, items. The plain pointers own nothing and hold only
// while the nodes stay in that tree. Members are public because the parameter lambdas at the end
// reach them from outside the class.
class MenuTouchDownTest : public ::testing::Test
{
  public:
    MenuTouchDownTest() : game(engineOnly())
    {
        auto scene = engine::Scene::create();
        auto l = CountingLayer::create();
        layer = l.get();
        scene->addChild(l.get());

        auto a = makeItem(kA, firedA);
        auto b = makeItem(kB, firedB);
        itemA = a.get();
        itemB = b.get();
        // The null marks the end of the item list.
        auto m = MenuTouchDown::create(a.get(), b.get(), nullptr);
        menu = m.get();
        menu->setPosition(0, 0); // items at design points
        auto holder = engine::Node::create();
        holderNode = holder.get();
        holder->addChild(m.get());
        layer->addChild(holder.get(), 1);
        game.runScene(scene.get());
    }

    // Static, because it is called in the initialiser of `game`, before the other members are set
    // up.
    static GameHarness::Options engineOnly()
    {
        GameHarness::Options o;
        o.launch = false;
        return o;
    }

    // The callback keeps a reference to `counter`, so the counter must outlive the item; here both
    // counters are fixture members.
    static engine::RefPtr<engine::MenuItem> makeItem(Vec2 at, int& counter)
    {
        auto item = engine::MenuItem::create([&counter](engine::MenuItem*) { ++counter; });
        item->setContentSize(engine::Size(100, 100));
        item->setPosition(at);
        return item;
    }

    GameHarness game;
    CountingLayer* layer = nullptr;
    MenuTouchDown* menu = nullptr;
    engine::Node* holderNode = nullptr;
    engine::MenuItem* itemA = nullptr;
    engine::MenuItem* itemB = nullptr;
    int firedA = 0, firedB = 0;
};

TEST_F(MenuTouchDownTest, FiresOnceOnTouchDownAndNothingOnRelease)
{
    game.down(kA.x, kA.y);
    EXPECT_EQ(firedA, 1);
    EXPECT_TRUE(itemA->isSelected());
    game.wait(0.5); // holding does not fire again
    // Five points off centre is still inside A's box, so the release lands on the item too. A menu
    // that also fired on release would count 2.
    game.move(kA.x + 5, kA.y + 5);
    EXPECT_EQ(firedA, 1);
    game.up(kA.x + 5, kA.y + 5);
    EXPECT_EQ(firedA, 1);
    EXPECT_FALSE(itemA->isSelected());
    EXPECT_EQ(firedB, 0);
    EXPECT_EQ(menu->getState(), engine::MenuState::Waiting);
}

// The press starts outside every item, so the menu does not take the gesture, and sliding onto A
// later neither selects nor fires it.
TEST_F(MenuTouchDownTest, SlideFromBesideOntoAnItemFiresNothing)
{
    game.down(kBeside.x, kBeside.y);
    game.move(kA.x, kA.y);
    game.up(kA.x, kA.y);
    EXPECT_EQ(firedA, 0);
    EXPECT_FALSE(itemA->isSelected());
}

// The highlight follows the finger, but firing belongs to the press alone: B is entered twice and
// released on, and its count stays 0.
TEST_F(MenuTouchDownTest, SlideFromAToBHighlightsBWithoutFiring)
{
    game.down(kA.x, kA.y);
    game.move(kB.x, kB.y);
    EXPECT_FALSE(itemA->isSelected());
    EXPECT_TRUE(itemB->isSelected());
    EXPECT_EQ(firedA, 1);
    EXPECT_EQ(firedB, 0);
    game.move(kBeside.x, kBeside.y); // off every item: no highlight
    EXPECT_FALSE(itemB->isSelected());
    game.move(kB.x, kB.y);
    game.up(kB.x, kB.y);
    EXPECT_EQ(firedA, 1);
    EXPECT_EQ(firedB, 0);
    EXPECT_FALSE(itemB->isSelected());
}

TEST_F(MenuTouchDownTest, TheTouchStillReachesTheLayerBelow)
{
    game.tap(kA.x, kA.y);
    EXPECT_EQ(firedA, 1);
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
}

TEST_F(MenuTouchDownTest, SecondFingerIsIgnoredUntilTheFirstIsLifted)
{
    // Talks to the dispatcher directly to give each finger its own id. No frame is stepped in
    // between, so the callbacks must run inside these calls.
    auto& touches = engine::Director::instance().getTouchDispatcher();
    auto view = [](Vec2 p) { return engine::Director::instance().convertToUI(p); };
    touches.handleTouchesBegan({{1, view(kA)}});
    touches.handleTouchesBegan({{2, view(kB)}});
    EXPECT_EQ(firedA, 1);
    EXPECT_EQ(firedB, 0);
    touches.handleTouchesEnded({{1, view(kA)}});
    touches.handleTouchesEnded({{2, view(kB)}});
    // Both fingers are up by now, so a new one on B has to fire: the menu is free again.
    touches.handleTouchesBegan({{3, view(kB)}});
    EXPECT_EQ(firedB, 1);
    touches.handleTouchesEnded({{3, view(kB)}});
}

TEST_F(MenuTouchDownTest, ItemThatRemovesItsMenuOnTouchDownIsSafe)
{
    // The callback takes the menu out of the tree while the menu is still handling the touch. The
    // tree held the last references the fixture knows of, so `menu`, `itemA` and `itemB` may
    // dangle afterwards, and the test reads only the counters. The move and release then check
    // that the rest of the gesture causes no trouble.
    itemA->setCallback([this](engine::MenuItem*) {
        ++firedA;
        holderNode->removeFromParent();
    });
    game.down(kA.x, kA.y);
    game.move(kB.x, kB.y);
    game.up(kB.x, kB.y);
    EXPECT_EQ(firedA, 1);
    EXPECT_EQ(firedB, 0);
}

TEST_F(MenuTouchDownTest, DisabledItemIsNotFound)
{
    itemA->setEnabled(false);
    game.tap(kA.x, kA.y);
    EXPECT_EQ(firedA, 0);
}

TEST_F(MenuTouchDownTest, HandlerCalledOutOfTurnLogsAnInvalidState)
{
    // No press came before, so the menu is still in Waiting. The move and the end each log one
    // line, which makes two, and neither changes the state or fires B.
    auto touch = engine::Touch::create(9, engine::Director::instance().convertToUI(kB), kB);
    menu->touchMoved(touch.get());
    menu->touchEnded(touch.get());
    EXPECT_EQ(game.log().count(engine::LogLevel::Debug, "invalid state"), 2);
    EXPECT_EQ(firedB, 0);
    EXPECT_EQ(menu->getState(), engine::MenuState::Waiting);
}

// One way to silence the menu: a name for the test and the change to make before the tap.
struct Silenced {
    const char* name;
    std::function<void(MenuTouchDownTest&)> apply;
};
// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Silenced& s, std::ostream* os) { *os << s.name; }

class MenuTouchDownSilenced : public MenuTouchDownTest, public ::testing::WithParamInterface<Silenced>
{
};

// The last case hides the counting layer itself, and it must still count the touch: being hidden
// silences the menu, not the layer.
TEST_P(MenuTouchDownSilenced, FiresNothingButTheLayerStillHearsTheTouch)
{
    GetParam().apply(*this);
    game.tap(kA.x, kA.y);
    EXPECT_EQ(firedA, 0);
    EXPECT_FALSE(itemA->isSelected());
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
}

// The last lambda names each test after its case. GoogleTest allows only letters, digits and
// underscores there, hence "hidden_parent".
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuTouchDownSilenced,
    ::testing::Values(
        Silenced{"hidden", [](MenuTouchDownTest& t) { t.menu->setVisible(false); }},
        Silenced{"disabled", [](MenuTouchDownTest& t) { t.menu->setEnabled(false); }},
        Silenced{"hidden_parent", [](MenuTouchDownTest& t) { t.holderNode->setVisible(false); }},
        Silenced{"hidden_grandparent", [](MenuTouchDownTest& t) { t.layer->setVisible(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
