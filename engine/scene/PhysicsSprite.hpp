#pragma once
// A sprite that follows a Box2D body: position = body position (metres) x the
// points-per-metre ratio, rotation = minus the body angle in degrees (Box2D turns
// counter-clockwise, nodes clockwise). The body is read whenever the sprite's
// transform is needed (drawing, bounding box, conversions) and by syncFromBody();
// setting the sprite's position or rotation moves the body instead.
// The sprite does not own the body (the world does); clear it with
// setBody(nullptr) before the body is destroyed.
#include "engine/scene/Sprite.hpp"

class b2Body;

namespace engine
{

class PhysicsSprite : public Sprite
{
  public:
    static RefPtr<PhysicsSprite> create(const std::string& fileName);
    static RefPtr<PhysicsSprite> createWithTexture(Texture* texture);

    const char* typeName() const override { return "PhysicsSprite"; }

    void setBody(b2Body* body);
    b2Body* getBody() const { return m_body; }
    // Points per metre (default 32).
    void setPTMRatio(float ratio);
    float getPTMRatio() const { return m_ptm; }

    // Copies the body's pose into the node's position and rotation now.
    void syncFromBody() const;

    void setPosition(Vec2 p) override;
    void setRotation(float degrees) override;
    AffineTransform nodeToParentTransform() const override;
    void visit(Renderer& renderer, const AffineTransform& parentToTarget) override;

  protected:
    PhysicsSprite() = default;

  private:
    b2Body* m_body = nullptr;
    float m_ptm = 32;
};

} // namespace engine
