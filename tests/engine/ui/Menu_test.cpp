/*
 * Drives a Menu and its items through the director's touch dispatcher and checks which callbacks
 * run, which pictures show and which touches get past the menu. The fixture first puts a layer
 * that counts touches into the scene; a test then adds its menu, sends touches in design points
 * and reads the names that the callbacks pushed into `fired`. A menu has to join the scene before
 * it is touched. The tests at the end call single items directly.
 */
#include "engine/ui/Menu.hpp"

#include "engine/base/Log.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/support/SceneSupport.hpp"

#include <string>
#include <vector>

using namespace engine;
using testsupport::SceneTest;

namespace
{

// An image item of w x h centred at a point of the menu's space.
RefPtr<MenuItemSprite> item(std::vector<std::string>* fired, const std::string& name, Vec2 at, float w = 100,
                            float h = 100)
{
    // The default 100 x 100 reaches 50 to each side of `at`; the touch points in the tests are
    // chosen by that.
    auto normal = SceneTest::makeSprite(w, h, name + ".png");
    auto selected = SceneTest::makeSprite(w, h, name + "_sel.png");
    // The callback copies the name but keeps the bare `fired` pointer, so the vector has to
    // outlive the item.
    auto it = MenuItemSprite::create(normal, selected, [fired, name](MenuItem*) { fired->push_back(name); });
    it->setPosition(at);
    return it;
}

// Stands under the menu and counts touches, not calls: a batch of two touches adds 2.
class LayerBelow : public Layer
{
  public:
    static RefPtr<LayerBelow> create()
    {
        RefPtr<LayerBelow> l(new LayerBelow());
        l->init();
        l->setTouchEnabled(true);
        return l;
    }
    void touchesBegan(const std::vector<Touch*>& t) override { began += int(t.size()); }
    void touchesEnded(const std::vector<Touch*>& t) override { ended += int(t.size()); }
    int began = 0, ended = 0;
};

class MenuTest : public SceneTest
{
  protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_below = LayerBelow::create();
        m_scene->addChild(m_below);
    }
    void TearDown() override
    {
        // This reference goes first, so that it does not keep the layer alive past the base
        // teardown.
        m_below = nullptr;
        SceneTest::TearDown();
    }
    // Design point -> view point of the default 1024 x 768 window.
    static Vec2 view(Vec2 design) { return Vec2(design.x, 768 - design.y); }
    TouchDispatcher& td() { return director().getTouchDispatcher(); }
    // Sends one touch as a batch of its own; the id tells fingers apart. Design point (712, 284)
    // goes in as view point (712, 484).
    void down(Vec2 design, int id = 1) { td().handleTouchesBegan({{id, view(design)}}); }
    void move(Vec2 design, int id = 1) { td().handleTouchesMoved({{id, view(design)}}); }
    void up(Vec2 design, int id = 1) { td().handleTouchesEnded({{id, view(design)}}); }
    void tap(Vec2 design)
    {
        down(design);
        up(design);
    }

    std::vector<std::string> fired;
    RefPtr<LayerBelow> m_below;
};

// With no setPosition call the menu stands in the middle of 1024 x 768, so the item at (200, -100)
// is hit at (712, 284).
TEST_F(MenuTest, SitsAtTheWindowCentreWithItemsRelativeToIt)
{
    auto menu = Menu::create(item(&fired, "a", Vec2(0, 0)), item(&fired, "b", Vec2(200, -100)));
    m_scene->addChild(menu);
    EXPECT_EQ(menu->getPosition(), Vec2(512, 384));
    tap(Vec2(512, 384));
    tap(Vec2(712, 284));
    tap(Vec2(300, 300)); // nothing there
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b"}));
}

// The items span -50 to 50 and 250 to 350 in x, so 150 lies between them. A callback needs the
// touch to begin and end on the same item; leaving it in between does no harm.
TEST_F(MenuTest, FiresOnReleaseOverTheItemItWentDownOn)
{
    auto menu = Menu::create(item(&fired, "a", Vec2(0, 0)), item(&fired, "b", Vec2(300, 0)));
    menu->setPosition(0, 0);
    m_scene->addChild(menu);

    down(Vec2(0, 0));
    EXPECT_TRUE(fired.empty()) << "nothing fires on touch down";
    up(Vec2(20, 20));
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));

    fired.clear();
    down(Vec2(0, 0));
    move(Vec2(300, 0));
    up(Vec2(300, 0)); // released on another item
    EXPECT_TRUE(fired.empty());

    down(Vec2(0, 0));
    move(Vec2(150, 0)); // off the item and back
    move(Vec2(10, 0));
    up(Vec2(10, 0));
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));

    fired.clear();
    down(Vec2(150, 0)); // beside every item, then onto one
    move(Vec2(0, 0));
    up(Vec2(0, 0));
    EXPECT_TRUE(fired.empty());
}

// The selection follows the finger while the touch lasts: x = 200 is past the item's edge at 50,
// and coming back selects it again.
TEST_F(MenuTest, PressedItemShowsItsSelectedImageWhileTheFingerIsOnIt)
{
    auto a = item(&fired, "a", Vec2(0, 0));
    auto menu = Menu::create(a);
    menu->setPosition(0, 0);
    m_scene->addChild(menu);
    down(Vec2(0, 0));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    move(Vec2(200, 0));
    EXPECT_FALSE(a->isSelected());
    move(Vec2(0, 0));
    EXPECT_TRUE(a->isSelected());
    up(Vec2(0, 0));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
}

// Four items share one spot. The search goes in the order given to create, skips the hidden and
// the disabled one and stops at `first`, so `second` hears nothing.
TEST_F(MenuTest, FindsTheFirstEnabledVisibleItem)
{
    auto hidden = item(&fired, "hidden", Vec2(0, 0));
    auto disabled = item(&fired, "disabled", Vec2(0, 0));
    auto first = item(&fired, "first", Vec2(0, 0));
    auto second = item(&fired, "second", Vec2(0, 0));
    hidden->setVisible(false);
    disabled->setEnabled(false);
    auto menu = Menu::create(hidden, disabled, first, second);
    menu->setPosition(0, 0);
    m_scene->addChild(menu);
    tap(Vec2(0, 0));
    EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
}

// (90, 90) misses the unscaled item, which ends at 50, and hits it at scale 2, where it ends at
// 100.
TEST_F(MenuTest, ItemRectangleFollowsItsScale)
{
    auto a = item(&fired, "a", Vec2(0, 0));
    a->setScale(2);
    auto menu = Menu::create(a);
    menu->setPosition(0, 0);
    m_scene->addChild(menu);
    tap(Vec2(90, 90));
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTest, SwallowsWhatItClaimsAndPassesTheRest)
{
    auto menu = Menu::create(item(&fired, "a", Vec2(0, 0)));
    menu->setPosition(0, 0);
    m_scene->addChild(menu);
    tap(Vec2(0, 0));
    EXPECT_EQ(m_below->began, 0);
    EXPECT_EQ(m_below->ended, 0);
    tap(Vec2(500, 500));
    EXPECT_EQ(m_below->began, 1);
    EXPECT_EQ(m_below->ended, 1);
}

// One way to put a menu out of action. `block` is a plain function pointer, so its lambdas cannot
// capture and get the nodes as arguments.
struct Blocked {
    const char* name;
    void (*block)(Menu& menu, Node& parent);
};

class MenuBlocked : public MenuTest, public ::testing::WithParamInterface<Blocked>
{
};

// The extra parent node lets a case hide the menu through an ancestor. The block comes last, so it
// must take effect on a menu already in the scene.
TEST_P(MenuBlocked, FiresNothingAndLetsTheTouchThrough)
{
    auto parent = Node::create();
    m_scene->addChild(parent);
    auto menu = Menu::create(item(&fired, "a", Vec2(0, 0)));
    menu->setPosition(0, 0);
    parent->addChild(menu);
    GetParam().block(*menu, *parent);
    tap(Vec2(0, 0));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(m_below->began, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuBlocked,
    ::testing::Values(Blocked{"Disabled", [](Menu& m, Node&) { m.setEnabled(false); }},
                      Blocked{"Invisible", [](Menu& m, Node&) { m.setVisible(false); }},
                      Blocked{"ParentInvisible", [](Menu&, Node& p) { p.setVisible(false); }},
                      Blocked{"ItemDisabled",
                              [](Menu& m, Node&) {
                                  static_cast<MenuItem*>(m.getChildren()[0].get())->setEnabled(false);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// While finger 1 is tracked, finger 2 is refused even though it lands on item b. Its release must
// not end the tracking of finger 1, which still fires a.
TEST_F(MenuTest, OneTouchAtATime)
{
    auto menu = Menu::create(item(&fired, "a", Vec2(0, 0)), item(&fired, "b", Vec2(300, 0)));
    menu->setPosition(0, 0);
    m_scene->addChild(menu);
    down(Vec2(0, 0), 1);
    down(Vec2(300, 0), 2); // second finger: not claimed, goes below
    EXPECT_EQ(m_below->began, 1);
    up(Vec2(300, 0), 2);
    up(Vec2(0, 0), 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}

// The menu and its item are dropped from inside the item's own callback, so the activation in
// progress has to keep the sender alive by itself.
TEST_F(MenuTest, CallbackMayReplaceTheSceneAndRemoveTheMenu)
{
    auto next = Scene::create();
    RefPtr<Menu> menu;
    auto a = MenuItemSprite::create(makeSprite().get(), nullptr, [&](MenuItem* sender) {
        director().replaceScene(next);
        menu->removeFromParent();
        menu = nullptr;
        sender->setPosition(5, 5); // still alive for the rest of the call
    });
    menu = Menu::create(a);
    menu->setPosition(0, 0);
    Menu* raw = menu.get();
    m_scene->addChild(menu);
    // Gives up the test's own reference; with it the item would stay alive anyway and the test
    // would show nothing.
    a = nullptr;
    tap(Vec2(0, 0));
    EXPECT_TRUE(m_scene->getChildren().size() == 1); // only the layer below
    step(1);
    EXPECT_EQ(director().getRunningScene(), next.get());
    (void)raw;
}

// Removal in mid-touch puts the state back to Waiting, so the late release finds nothing to fire.
TEST_F(MenuTest, LeavingTheSceneWhileTrackingFiresNothing)
{
    auto menu = Menu::create(item(&fired, "a", Vec2(0, 0)));
    menu->setPosition(0, 0);
    m_scene->addChild(menu);
    down(Vec2(0, 0));
    menu->removeFromParent();
    EXPECT_EQ(menu->getState(), MenuState::Waiting);
    up(Vec2(0, 0));
    EXPECT_TRUE(fired.empty());
}

// The game's touch-down menu: priority 0, no swallowing, fires on touch down.
class DownMenu : public Menu
{
  public:
    static RefPtr<DownMenu> create(MenuItem* it)
    {
        RefPtr<DownMenu> m(new DownMenu());
        m->initWithArray({it});
        return m;
    }
    void registerWithTouchDispatcher() override
    {
        Director::instance().getTouchDispatcher().addTargetedDelegate(this, 0, false);
    }
    // The state check turns a second finger away while the first is down. Returning true claims
    // the touch, which is what brings its touchEnded here later.
    bool touchBegan(Touch* t) override
    {
        if (m_state != MenuState::Waiting || !m_enabled || !isVisibleInHierarchy()) return false;
        MenuItem* it = itemForTouch(t);
        if (!it) return false;
        m_selectedItem = it;
        m_state = MenuState::TrackingTouch;
        it->selected();
        it->activate();
        return true;
    }
    // Clears the tracking without calling activate, so the release adds no second callback.
    void touchEnded(Touch*) override
    {
        if (m_selectedItem) m_selectedItem->unselected();
        m_selectedItem = nullptr;
        m_state = MenuState::Waiting;
    }
};

TEST_F(MenuTest, SubclassRegistersItsOwnWayAndReusesTheItemSearch)
{
    auto menu = DownMenu::create(item(&fired, "pedal", Vec2(0, 0)).get());
    menu->setPosition(0, 0);
    m_scene->addChild(menu);
    down(Vec2(0, 0));
    EXPECT_EQ(fired, (std::vector<std::string>{"pedal"}));
    EXPECT_EQ(m_below->began, 1) << "not swallowed";
    up(Vec2(0, 0));
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(m_below->ended, 1);
}

// The values are set after the item is in the menu and must pass down two levels, menu to item and
// item to picture.
TEST_F(MenuTest, OpacityAndColourCascadeToItemsAndTheirImages)
{
    auto a = item(&fired, "a", Vec2(0, 0));
    auto menu = Menu::create(a);
    menu->setOpacity(100);
    menu->setColor({10, 20, 30});
    EXPECT_EQ(a->getOpacity(), 100);
    EXPECT_EQ(a->getNormalImage()->getOpacity(), 100);
    EXPECT_EQ(a->getSelectedImage()->getColor(), (Color3B{10, 20, 30}));
}

using MenuItemTest = SceneTest;

// Replacing a picture has to update name and size together. The child count stays 2, so the old
// pictures are taken out and not just covered.
TEST_F(MenuItemTest, ImageItemDumpsAsItsNormalPictureAndSwapsImages)
{
    auto it = MenuItemSprite::create(makeSprite(80, 40, "Sound_On.png").get(),
                                     makeSprite(80, 40, "Sound_On_Sel.png").get());
    EXPECT_EQ(it->textureFileName(), "Sound_On.png");
    EXPECT_EQ(it->getContentSize(), Size(80, 40));
    it->setOpacity(50);
    it->setNormalImage(makeSprite(90, 40, "Sound_Off.png").get());
    it->setSelectedImage(makeSprite(90, 40, "Sound_Off_Sel.png").get());
    EXPECT_EQ(it->textureFileName(), "Sound_Off.png");
    EXPECT_EQ(it->getContentSize(), Size(90, 40));
    EXPECT_EQ(it->getNormalImage()->getOpacity(), 50) << "a new image takes the item's opacity";
    EXPECT_EQ(it->getChildren().size(), 2u);
}

// The disabled picture takes the place of the normal one, and activate checks the enabled flag
// itself: the direct calls leave the count at 0 while disabled and 1 afterwards.
TEST_F(MenuItemTest, DisabledItemShowsItsDisabledImageAndDoesNotActivate)
{
    int calls = 0;
    auto it = MenuItemSprite::create(makeSprite().get(), nullptr, makeSprite(100, 50, "off.png").get(),
                                     [&](MenuItem*) { ++calls; });
    it->setEnabled(false);
    EXPECT_TRUE(it->getDisabledImage()->isVisible());
    EXPECT_FALSE(it->getNormalImage()->isVisible());
    it->activate();
    EXPECT_EQ(calls, 0);
    it->setEnabled(true);
    it->activate();
    EXPECT_EQ(calls, 1);
}

// The capture has to exist before the item, as the warning comes during creation. The missing
// picture must not leave the item without a width.
TEST_F(MenuItemTest, ImageItemFromMissingFilesStillWorks)
{
    LogCapture log;
    auto it = MenuItemImage::create("no_such_button.png", "no_such_button_sel.png");
    EXPECT_EQ(it->textureFileName(), "no_such_button.png");
    EXPECT_GT(it->getContentSize().width, 0);
    EXPECT_GE(log.count(LogLevel::Warning, "no_such_button.png"), 1);
}

} // namespace
