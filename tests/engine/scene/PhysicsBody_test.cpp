/*
 * Checks that a PhysicsBody handle is the single owner of a Box2D body, using the world's body
 * count to see when a body is destroyed.
 */
#include "engine/scene/PhysicsBody.hpp"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <type_traits>

using namespace engine;

// One owner per body: a copy would destroy it twice.
static_assert(!std::is_copy_constructible_v<PhysicsBody>);
static_assert(std::is_nothrow_move_constructible_v<PhysicsBody>);

namespace
{

// A default definition gives a body without fixtures, which is enough for counting.
b2Body* addBody(b2World& world)
{
    b2BodyDef def;
    return world.CreateBody(&def);
}

TEST(PhysicsBody, OwnershipMovesWithTheHandle)
{
    auto world = std::make_shared<b2World>(b2Vec2(0, -10));
    b2Body* a = addBody(*world);
    b2Body* b = addBody(*world);
    PhysicsBody first(a, world);
    PhysicsBody second(b, world);

    PhysicsBody moved(std::move(first));
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(moved.get(), a);
    first.reset(); // an emptied handle destroys nothing
    EXPECT_EQ(world->GetBodyCount(), 2);

    // second held b, so b is destroyed and the count drops from 2 to 1, while a passes over
    // untouched.
    second = std::move(moved); // the body held so far goes
    EXPECT_EQ(world->GetBodyCount(), 1);
    EXPECT_EQ(second.get(), a);
    EXPECT_EQ(world->GetBodyList(), a);

    second.reset();
    EXPECT_EQ(world->GetBodyCount(), 0);
    EXPECT_FALSE(second);
}

TEST(PhysicsBody, AHandleOutlivingItsWorldReadsNullAndGoesQuietly)
{
    auto world = std::make_shared<b2World>(b2Vec2(0, -10));
    PhysicsBody body(addBody(*world), world);
    EXPECT_TRUE(body);
    // This was the last shared_ptr: the handle does not keep the world alive, and the world frees
    // its bodies as it goes.
    world.reset();
    EXPECT_EQ(body.get(), nullptr);
    body.reset();
}

} // namespace
