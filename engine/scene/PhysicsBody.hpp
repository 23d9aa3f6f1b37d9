#pragma once
// Owns one Box2D body inside a world it does not own. Whoever builds the world
// shares it (std::shared_ptr<b2World>); the handle keeps a weak reference, so
// either may go first: a handle that goes destroys its body while the world is
// alive, and reads null once the world has gone (the world freed the body).
// Nobody else destroys an owned body, and no handle goes during a world step
// (Box2D forbids destroying bodies inside its callbacks).
#include <memory>

class b2Body;
class b2World;

namespace engine
{

class PhysicsBody
{
  public:
    PhysicsBody() = default;
    // Takes `body`, which must belong to `world` (null body: an empty handle).
    PhysicsBody(b2Body* body, std::weak_ptr<b2World> world);
    PhysicsBody(PhysicsBody&& other) noexcept;
    // Destroys the body held so far, then takes the other's.
    PhysicsBody& operator=(PhysicsBody&& other) noexcept;
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;
    ~PhysicsBody() { reset(); }

    // The body; null when empty or once its world has gone.
    b2Body* get() const { return m_world.expired() ? nullptr : m_body; }
    explicit operator bool() const { return get() != nullptr; }
    // Destroys the body now if its world is alive; the handle is empty afterwards.
    void reset();

  private:
    b2Body* m_body = nullptr;
    std::weak_ptr<b2World> m_world;
};

} // namespace engine
