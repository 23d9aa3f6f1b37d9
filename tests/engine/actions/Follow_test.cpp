/*
 * Tests Follow, an action that runs on a parent node and moves it so that one of its children
 * stays in the middle of the window. The window here is 1024 x 768, so its centre is (512, 384),
 * and the parent's position is that centre minus the child's position. Changes to the child show
 * up in the parent at the next step().
 */
#include "engine/actions/Action.hpp"

#include "engine/support/SceneSupport.hpp"

using namespace engine;
using testsupport::SceneTest;

namespace
{

using FollowTest = SceneTest;

TEST_F(FollowTest, KeepsTheFollowedNodeAtTheWindowCentre)
{
    auto world = Node::create();
    m_scene->addChild(world);
    auto car = Node::create();
    world->addChild(car);
    world->runAction(Follow::create(car).get());
    car->setPosition(2000, 100);
    step(1);
    EXPECT_EQ(world->getPosition(), Vec2(512 - 2000, 384 - 100));
    EXPECT_EQ(car->convertToWorldSpace(Vec2()), Vec2(512, 384));
}

// With a boundary the parent's position is held between window size minus boundary size and zero:
// x from 1024 - 5000 = -3976 to 0. The boundary is as high as the window, so y can only be 0.
TEST_F(FollowTest, StopsAtTheBoundary)
{
    auto world = Node::create();
    m_scene->addChild(world);
    auto car = Node::create();
    world->addChild(car);
    world->runAction(Follow::create(car, Rect(0, 0, 5000, 768)).get());
    // Unclamped this would give (512 - 100, 384 - 600) = (412, -216); both are pulled to 0.
    car->setPosition(100, 600); // near the left edge: no scrolling past it
    step(1);
    EXPECT_EQ(world->getPosition(), Vec2(0, 0));
    car->setPosition(3000, 100);
    step(1);
    EXPECT_EQ(world->getPosition(), Vec2(512 - 3000, 0));
    // 512 - 4900 = -4388 lies beyond the limit of -3976, so the limit is used.
    car->setPosition(4900, 100); // near the right edge
    step(1);
    EXPECT_EQ(world->getPosition(), Vec2(1024 - 5000, 0));
}

TEST_F(FollowTest, DoneWhenTheFollowedNodeLeaves)
{
    auto world = Node::create();
    m_scene->addChild(world);
    auto car = Node::create();
    world->addChild(car);
    world->runAction(Follow::create(car).get());
    step(1);
    EXPECT_EQ(world->getNumberOfRunningActions(), 1);
    // The local reference still keeps the node alive, so it is leaving the parent, not being
    // destroyed, that ends the action at the next step.
    car->removeFromParent();
    step(1);
    EXPECT_EQ(world->getNumberOfRunningActions(), 0);
}

} // namespace
