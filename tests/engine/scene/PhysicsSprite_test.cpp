/*
 * Checks the two-way tie between a sprite and a Box2D body: the sprite reads its pose from the
 * body when asked, and setting the sprite's pose moves the body. Positions are scaled by the PTM
 * ratio, 32 at the start, and counter-clockwise radians become clockwise degrees. The sprite owns
 * the body it is given, yet must cope with a world that goes first.
 */
#include "engine/scene/PhysicsSprite.hpp"

#include "engine/render/Image.hpp"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace engine;

namespace
{

b2Body* addBox(b2World& world, b2Vec2 position, float angle)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = position;
    def.angle = angle;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    // SetAsBox takes half sizes, so the box is 1 x 0.5, which at a ratio of 32 matches the 32 x 16
    // texture.
    box.SetAsBox(0.5f, 0.25f);
    body->CreateFixture(&box, 1);
    return body;
}

class PhysicsSpriteTest : public ::testing::Test
{
  protected:
    PhysicsSpriteTest() : m_world(std::make_shared<b2World>(b2Vec2(0, -10)))
    {
        m_body = addBox(*m_world, b2Vec2(2, 3), kPi / 2);
        m_sprite = PhysicsSprite::createWithTexture(Texture::createEmpty(32, 16, "car").get());
        // Ownership passes to the sprite here. m_body is just a plain pointer for the tests to
        // look through and dangles once the sprite or the world has gone.
        m_sprite->setBody(m_body, m_world);
    }
    std::shared_ptr<b2World> m_world;
    b2Body* m_body = nullptr;
    RefPtr<PhysicsSprite> m_sprite;
};

TEST_F(PhysicsSpriteTest, TakesPoseFromTheBody)
{
    // 2 x 32 = 64 and 3 x 32 = 96; a turn of +pi/2 reads as -90. With a ratio of 10 the same body
    // gives x = 2 x 10 = 20.
    EXPECT_FLOAT_EQ(m_sprite->getPositionX(), 64);
    EXPECT_FLOAT_EQ(m_sprite->getPositionY(), 96);
    EXPECT_FLOAT_EQ(m_sprite->getRotation(), -90);
    m_sprite->setPTMRatio(10);
    EXPECT_FLOAT_EQ(m_sprite->getPositionX(), 20);
}

TEST_F(PhysicsSpriteTest, FollowsTheBodyWhenItsTransformIsNeeded)
{
    // Half a second of falling. Nothing tells the sprite about it: the bounding box query below
    // has to fetch the new pose itself.
    for (int i = 0; i < 30; ++i)
        m_world->Step(1 / 60.0f, 8, 3);
    const b2Vec2 p = m_body->GetPosition();
    // A quarter turn: the 32 x 16 picture stands 16 wide and 32 high.
    const Rect box = m_sprite->getBoundingBox();
    EXPECT_NEAR(box.midX(), p.x * 32, 1e-3);
    EXPECT_NEAR(box.midY(), p.y * 32, 1e-3);
    EXPECT_NEAR(box.size.width, 16, 1e-3);
    EXPECT_NEAR(box.size.height, 32, 1e-3);
    EXPECT_LT(m_sprite->getPositionY(), 96); // fell
}

TEST_F(PhysicsSpriteTest, SettingThePoseMovesTheBody)
{
    // The way back divides by the ratio: 320 / 32 = 10 and 64 / 32 = 2. 45 degrees clockwise is
    // -pi/4 for the body.
    m_sprite->setPosition(Vec2(320, 64));
    m_sprite->setRotation(45);
    EXPECT_FLOAT_EQ(m_body->GetPosition().x, 10);
    EXPECT_FLOAT_EQ(m_body->GetPosition().y, 2);
    EXPECT_NEAR(m_body->GetAngle(), -kPi / 4, 1e-6);
}

TEST(PhysicsSpriteBodyTest, TheBodyGoesWithTheSpriteOrWhenReplaced)
{
    using World = std::shared_ptr<b2World>;
    struct Case {
        const char* name;
        // The sprite comes by reference so that a case can release the test's own handle.
        std::function<void(RefPtr<PhysicsSprite>& sprite, const World& world)> act;
        int bodiesLeft;
    };
    const Case cases[] = {
        {"sprite released", [](RefPtr<PhysicsSprite>& s, const World&) { s.reset(); }, 0},
        {"body cleared", [](RefPtr<PhysicsSprite>& s, const World&) { s->setBody(nullptr, {}); }, 0},
        {"body replaced",
         [](RefPtr<PhysicsSprite>& s, const World& w) { s->setBody(addBox(*w, b2Vec2(5, 0), 0), w); }, 1},
        {"kept", [](RefPtr<PhysicsSprite>&, const World&) {}, 1},
    };
    for (const Case& c : cases) {
        // A world per case, so that the body count starts from the one body added below.
        auto world = std::make_shared<b2World>(b2Vec2(0, -10));
        auto sprite = PhysicsSprite::createWithTexture(Texture::createEmpty(32, 16, "car").get());
        sprite->setBody(addBox(*world, b2Vec2(2, 3), 0), world);
        c.act(sprite, world);
        EXPECT_EQ(world->GetBodyCount(), c.bodiesLeft) << c.name;
        if (sprite) {
            EXPECT_EQ(sprite->getBody(), world->GetBodyList()) << c.name; // the newest body, or none
        }
    }
}

TEST_F(PhysicsSpriteTest, ASpriteOutlivingItsWorldReadsNoBody)
{
    m_world.reset(); // frees the body with it
    EXPECT_EQ(m_sprite->getBody(), nullptr);
    // The last pose stays; the sprite moves as a plain one.
    EXPECT_FLOAT_EQ(m_sprite->getBoundingBox().midX(), 64);
    // Without a body the ratio no longer matters: (1, 1) stays (1, 1) after it changes to 10.
    m_sprite->setPosition(Vec2(1, 1));
    m_sprite->setPTMRatio(10);
    EXPECT_EQ(m_sprite->getPosition(), Vec2(1, 1));
    m_sprite.reset();
}

} // namespace
