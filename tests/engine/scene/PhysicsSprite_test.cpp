#include "engine/scene/PhysicsSprite.hpp"

#include "engine/render/Image.hpp"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

using namespace engine;

namespace
{

class PhysicsSpriteTest : public ::testing::Test
{
  protected:
    PhysicsSpriteTest() : m_world(b2Vec2(0, -10))
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(2, 3);
        def.angle = kPi / 2;
        m_body = m_world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.25f);
        m_body->CreateFixture(&box, 1);
        m_sprite = PhysicsSprite::createWithTexture(Texture::createEmpty(32, 16, "car").get());
        m_sprite->setBody(m_body);
    }
    b2World m_world;
    b2Body* m_body = nullptr;
    RefPtr<PhysicsSprite> m_sprite;
};

TEST_F(PhysicsSpriteTest, TakesPoseFromTheBody)
{
    EXPECT_FLOAT_EQ(m_sprite->getPositionX(), 64);
    EXPECT_FLOAT_EQ(m_sprite->getPositionY(), 96);
    EXPECT_FLOAT_EQ(m_sprite->getRotation(), -90);
    m_sprite->setPTMRatio(10);
    EXPECT_FLOAT_EQ(m_sprite->getPositionX(), 20);
}

TEST_F(PhysicsSpriteTest, FollowsTheBodyWhenItsTransformIsNeeded)
{
    for (int i = 0; i < 30; ++i)
        m_world.Step(1 / 60.0f, 8, 3);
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
    m_sprite->setPosition(Vec2(320, 64));
    m_sprite->setRotation(45);
    EXPECT_FLOAT_EQ(m_body->GetPosition().x, 10);
    EXPECT_FLOAT_EQ(m_body->GetPosition().y, 2);
    EXPECT_NEAR(m_body->GetAngle(), -kPi / 4, 1e-6);
    m_sprite->setBody(nullptr);
    m_sprite->setPosition(Vec2(1, 1)); // a plain sprite again
    EXPECT_FLOAT_EQ(m_body->GetPosition().x, 10);
    EXPECT_EQ(m_sprite->getPosition(), Vec2(1, 1));
}

} // namespace
