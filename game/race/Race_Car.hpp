#pragma once
// The race car: its three skins (two tyres and the decorated body, made into
// window-sized pictures so each body sits in the middle of its picture), the
// two invisible end walls of the track, a box body on two slanted struts with
// a motor-driven wheel under each, and the exhaust smoke.
//
// Units: metres in the world, 32 points per metre. Every body is owned by the
// physics sprite that shows it or, for the struts that show nothing, by a
// handle here; the world belongs to the race screen.
#include "tables/RaceCar.hpp"

#include "engine/base/Ref.hpp"
#include "engine/math/Math.hpp"
#include "engine/scene/PhysicsBody.hpp"

#include <array>
#include <memory>
#include <string>

class b2World;
class b2Body;
class b2RevoluteJoint;
class b2PrismaticJoint;

namespace engine
{
class Layer;
class Sprite;
class PhysicsSprite;
class Animation;
class Action;
} // namespace engine

class Race_Car
{
  public:
    static constexpr float PTM = 32;
    static constexpr int Smoke_Count = 20;
    static constexpr const char* Front_Tyre_Key = "1key_name";
    static constexpr const char* Rear_Tyre_Key = "2key_name";
    static constexpr const char* Car_Skin_Key = "key_name5";

    // Car 1..10's suspension (tables/RaceCar.hpp; cars 3 and 4 hang their
    // wheels from the second pair, their first, at Extra_Strut_D, only adds mass).
    static const tables::Race_Wheels& Geometry(int car);
    // 0 for cars without the extra strut pair.
    static double Extra_Strut_D(int car);

    // The three skins, from the tyre tags and the hand-off picture. A skin
    // already in the texture cache (a replay) is used as it is.
    void Get_Data(engine::Layer& layer, engine::Size win);
    // Walls, body, smoke, struts, wheels, motors, in this order.
    void Build(engine::Layer& layer, const std::shared_ptr<b2World>& world, engine::Size win, int car);

    // Both wheel motors.
    void Set_Motors(float speed, float maxTorque);

    // The tyre pictures the skins were drawn from (under the background,
    // where they stay), and the three skins (in no scene).
    engine::Sprite* Front_Tyre_Source = nullptr;
    engine::Sprite* Rear_Tyre_Source = nullptr;
    engine::RefPtr<engine::Sprite> Front_Tyre_Skin;
    engine::RefPtr<engine::Sprite> Rear_Tyre_Skin;
    engine::RefPtr<engine::Sprite> Car_Skin;
    std::array<engine::PhysicsSprite*, 2> End_Wall_Sprites{};
    engine::PhysicsSprite* Car_Body_Sprite = nullptr;
    engine::PhysicsSprite* Front_Wheel_Sprite = nullptr;
    engine::PhysicsSprite* Rear_Wheel_Sprite = nullptr;
    b2Body* Car_Body = nullptr; // owned by Car_Body_Sprite
    b2Body* Front_Strut = nullptr;
    b2Body* Rear_Strut = nullptr;
    b2Body* Front_Wheel = nullptr; // owned by their sprites
    b2Body* Rear_Wheel = nullptr;
    b2PrismaticJoint* Front_Strut_Joint = nullptr;
    b2PrismaticJoint* Rear_Strut_Joint = nullptr;
    b2RevoluteJoint* Front_Wheel_Motor = nullptr;
    b2RevoluteJoint* Rear_Wheel_Motor = nullptr;

    // Smoke sprite i at [i], 1..20 ([0] unused), children of the body sprite.
    std::array<engine::Sprite*, Smoke_Count + 1> Smoke_Particle{};
    std::array<engine::Animation*, Smoke_Count + 1> Object_Animation{};
    std::array<engine::Action*, Smoke_Count + 1> Objects_animate{};

  private:
    b2Body* Add_Strut(const std::shared_ptr<b2World>& world, engine::Vec2 at, double d, bool front,
                      b2PrismaticJoint** joint);

    // The struts own no sprite: their handles release them.
    std::array<engine::PhysicsBody, 4> m_struts;
    int m_strutCount = 0;
    float m_scaleX = 1, m_scaleY = 1; // the window against the 1024 x 768 design
};
