/*
 * Keeps a sprite's pose and its Box2D body in step: reads of the transform and drawing first copy
 * the body's pose into the node, while the setters write to the body and then to the sprite.
 */
#include "engine/scene/PhysicsSprite.hpp"

#include "engine/render/TextureCache.hpp"

#include <box2d/box2d.h>

#include <cassert>

namespace engine
{

RefPtr<PhysicsSprite> PhysicsSprite::create(const std::string& fileName)
{
    RefPtr<PhysicsSprite> s(new PhysicsSprite());
    s->initWithTexture(TextureCache::instance().addImage(fileName), Rect(), true);
    s->m_fileName = fileName;
    return s;
}

RefPtr<PhysicsSprite> PhysicsSprite::createWithTexture(Texture* texture)
{
    RefPtr<PhysicsSprite> s(new PhysicsSprite());
    s->initWithTexture(texture, Rect(), true);
    return s;
}

void PhysicsSprite::setBody(b2Body* body, std::weak_ptr<b2World> world)
{
    // The assignment destroys the old body before taking the new one, so `body` must not be the
    // one already held.
    m_body = PhysicsBody(body, std::move(world));
    syncFromBody();
}

void PhysicsSprite::setPTMRatio(float ratio)
{
    assert(ratio > 0);
    m_ptm = ratio;
    syncFromBody();
}

void PhysicsSprite::syncFromBody() const
{
    const b2Body* body = m_body.get();
    // Returning here leaves the last copied pose in place.
    if (!body) return;
    // The pose is derived state: refreshing it from a const accessor is the point.
    auto* self = const_cast<PhysicsSprite*>(this);
    const b2Vec2 p = body->GetPosition();
    self->m_position = Vec2(p.x * m_ptm, p.y * m_ptm);
    // A body angle of pi/2 becomes a rotation of -90.
    self->m_rotation = -radToDeg(body->GetAngle());
}

void PhysicsSprite::setPosition(Vec2 p)
{
    // The current angle is passed back because SetTransform() sets both parts. At 32 points per
    // metre, x = 64 puts the body at 2.
    if (b2Body* body = m_body.get()) body->SetTransform(b2Vec2(p.x / m_ptm, p.y / m_ptm), body->GetAngle());
    Sprite::setPosition(p);
}

void PhysicsSprite::setRotation(float degrees)
{
    if (b2Body* body = m_body.get()) body->SetTransform(body->GetPosition(), -degToRad(degrees));
    Sprite::setRotation(degrees);
}

AffineTransform PhysicsSprite::nodeToParentTransform() const
{
    syncFromBody();
    return Sprite::nodeToParentTransform();
}

void PhysicsSprite::visit(Renderer& renderer, const AffineTransform& parentToTarget)
{
    syncFromBody();
    Sprite::visit(renderer, parentToTarget);
}

} // namespace engine
