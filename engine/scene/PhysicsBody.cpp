/*
 * Keeps the pairing of a body and its world through construction, moves and destruction, so that a
 * body is destroyed at most once and only while its world lives.
 */
#include "engine/scene/PhysicsBody.hpp"

#include <box2d/box2d.h>

#include <cassert>
#include <utility>

namespace engine
{

PhysicsBody::PhysicsBody(b2Body* body, std::weak_ptr<b2World> world) : m_body(body)
{
    if (!m_body) return;
    assert(body->GetWorld() == world.lock().get() && "the body belongs to another world");
    m_world = std::move(world);
}

// Nulling the source's pointer leaves its destructor nothing to destroy.
PhysicsBody::PhysicsBody(PhysicsBody&& other) noexcept
    : m_body(std::exchange(other.m_body, nullptr)), m_world(std::move(other.m_world))
{
}

PhysicsBody& PhysicsBody::operator=(PhysicsBody&& other) noexcept
{
    if (this != &other) {
        reset();
        m_body = std::exchange(other.m_body, nullptr);
        m_world = std::move(other.m_world);
    }
    return *this;
}

void PhysicsBody::reset()
{
    if (m_body) {
        // Locking holds the world alive through DestroyBody(); if it has gone, the pointer dangles
        // and is merely dropped.
        if (std::shared_ptr<b2World> world = m_world.lock()) {
            assert(!world->IsLocked() && "a body cannot be destroyed during a world step");
            world->DestroyBody(m_body);
        }
    }
    m_body = nullptr;
    m_world.reset();
}

} // namespace engine
