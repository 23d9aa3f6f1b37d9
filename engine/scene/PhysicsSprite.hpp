#pragma once
// A sprite that follows a Box2D body: position = body position (metres) x the
// points-per-metre ratio, rotation = minus the body angle in degrees (Box2D turns
// counter-clockwise, nodes clockwise). The body is read whenever the sprite's
// transform is needed (drawing, bounding box, conversions) and by syncFromBody();
// setting the sprite's position or rotation moves the body instead.
// The sprite owns its body (see PhysicsBody): the body goes with the sprite or
// when it is replaced; a sprite that outlives its world keeps its last pose and
// behaves as a plain sprite.
#include "engine/scene/PhysicsBody.hpp"
#include "engine/scene/Sprite.hpp"

#include <memory>

namespace engine
{

class PhysicsSprite : public Sprite
{
  public:
    static RefPtr<PhysicsSprite> create(const std::string& fileName);
    static RefPtr<PhysicsSprite> createWithTexture(Texture* texture);

    const char* typeName() const override { return "PhysicsSprite"; }

    // Takes `body` of `world` and its pose, destroying the previous body (null: a plain sprite again).
    void setBody(b2Body* body, std::weak_ptr<b2World> world);
    // The body; null when none was set or once its world has gone.
    b2Body* getBody() const { return m_body.get(); }
    // Points per metre (default 32; > 0).
    void setPTMRatio(float ratio);
    float getPTMRatio() const { return m_ptm; }

    // Copies the body's pose into the node's position and rotation now (no body: nothing).
    void syncFromBody() const;

    void setPosition(Vec2 p) override;
    void setRotation(float degrees) override;
    AffineTransform nodeToParentTransform() const override;
    void visit(Renderer& renderer, const AffineTransform& parentToTarget) override;

  protected:
    PhysicsSprite() = default;

  private:
    PhysicsBody m_body;
    float m_ptm = 32;
};

} // namespace engine
