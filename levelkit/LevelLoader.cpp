/*
 * Turns the plans of a checked level document into sprites and Box2D bodies, and holds both until
 * the loader is destroyed. The document is only read, so loaders can share one; what was built
 * goes into two lists. Objects and boundaries are built by separate calls that may come in either
 * order, each guarded by its own flag so that it builds at most once. Shape data goes to Box2D
 * unchecked, relying on the parser having refused bad values.
 */
#include "levelkit/LevelLoader.hpp"

#include "engine/base/Log.hpp"
#include "engine/scene/Layer.hpp"
#include "levelkit/LevelDocument.hpp"

#include <box2d/box2d.h>

#include <algorithm>

namespace levelkit
{

namespace
{

// The result only borrows `shape`, which must stay alive until CreateFixture has cloned it;
// callers can therefore keep their shapes on the stack.
b2FixtureDef fixtureDef(const FixtureStyle& style, const b2Shape* shape)
{
    b2FixtureDef def;
    def.shape = shape;
    def.friction = style.friction;
    def.restitution = style.restitution;
    def.density = style.density;
    def.filter.categoryBits = style.category;
    def.filter.maskBits = style.mask;
    def.filter.groupIndex = style.group;
    return def;
}

// Gives the body its single fixture. Shape data is already in body-local metres, so nothing is
// converted here.
void addShape(b2Body* body, const BodyPlan& plan)
{
    switch (plan.shape) {
    case ShapeKind::Box: {
        b2PolygonShape box;
        // SetAsBox takes half extents: a box of 64 x 32 points arrives here as 1 x 0.5 metres.
        box.SetAsBox(plan.halfSize.x, plan.halfSize.y);
        const b2FixtureDef def = fixtureDef(plan.fixture, &box);
        body->CreateFixture(&def);
        break;
    }
    case ShapeKind::Circle: {
        b2CircleShape circle;
        circle.m_radius = plan.radius;
        const b2FixtureDef def = fixtureDef(plan.fixture, &circle);
        body->CreateFixture(&def);
        break;
    }
    case ShapeKind::Polygon: {
        b2PolygonShape polygon;
        polygon.Set(plan.points.data(), int32(plan.points.size()));
        const b2FixtureDef def = fixtureDef(plan.fixture, &polygon);
        body->CreateFixture(&def);
        break;
    }
    case ShapeKind::Chain: {
        b2ChainShape chain;
        // The chain copies the points. The two ghost vertices are not collided with themselves;
        // they tell Box2D how the line would continue, so bodies don't catch on its ends.
        chain.CreateChain(plan.points.data(), int32(plan.points.size()), plan.chainBefore, plan.chainAfter);
        const b2FixtureDef def = fixtureDef(plan.fixture, &chain);
        body->CreateFixture(&def);
        break;
    }
    }
}

engine::RefPtr<engine::Sprite> makeSprite(const SpritePlan& plan)
{
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(plan.picture);
    const engine::Size own = sprite->getContentSize();
    // Scale is wanted size over own size: 96 points from a picture 48 wide gives 1.5. Each side is
    // handled alone, and the test on the picture's own size prevents a division by zero.
    if (plan.width > 0 && own.width > 0) sprite->setScaleX(plan.width / own.width);
    if (plan.height > 0 && own.height > 0) sprite->setScaleY(plan.height / own.height);
    sprite->setPosition(plan.position);
    sprite->setRotation(plan.rotation);
    sprite->setVisible(plan.visible);
    sprite->setOpacity(plan.opacity);
    return sprite;
}

} // namespace

// A failed read leaves m_document null, which turns the building methods into silent no-ops.
LevelLoader::LevelLoader(const std::string& fileName) : m_fileName(fileName)
{
    if (std::optional<LevelDocument> doc = LevelDocument::read(fileName))
        m_document = std::make_shared<const LevelDocument>(std::move(*doc));
}

LevelLoader::LevelLoader(const std::string& fileName, std::shared_ptr<const LevelDocument> document)
    : m_fileName(fileName), m_document(std::move(document))
{
}

LevelLoader::~LevelLoader()
{
    m_bodies.clear(); // first: they point at the sprites
    for (const engine::RefPtr<engine::Sprite>& sprite : m_sprites)
        sprite->removeFromParent();
}

void LevelLoader::addObjectsToWorld(const std::shared_ptr<b2World>& world, engine::Layer* layer)
{
    if (!m_document) return; // the reason was logged when it was read
    const char* name = m_fileName.c_str();
    if (m_objectsAdded) {
        engine::logWarning("level '%s': its objects were added already; not adding them again", name);
        return;
    }
    if (world && world->IsLocked()) {
        engine::logError("level '%s': cannot add objects during a world step", name);
        return;
    }
    if (!world) engine::logError("level '%s': no world to add to; its objects get no bodies", name);
    if (!layer) engine::logError("level '%s': no layer to add to; its objects get no pictures", name);
    // Set only after the lock check, so a call refused during a step can be repeated. A call with
    // a null world or layer does use up the one attempt: the missing half cannot be added later.
    m_objectsAdded = true;

    for (const ObjectPlan& object : m_document->objects) {
        engine::Sprite* sprite = nullptr;
        if (object.sprite && layer) {
            engine::RefPtr<engine::Sprite> made = makeSprite(*object.sprite);
            layer->addChild(made.get(), object.sprite->z);
            sprite = made.get();
            m_sprites.push_back(std::move(made));
        }
        if (object.body && world) {
            b2BodyDef def;
            def.type = object.body->type;
            def.position = object.body->position;
            def.angle = object.body->angle;
            // Zero when the object has no sprite, so readers must test for null. The pointer owns
            // nothing; the reference in m_sprites keeps the sprite alive.
            def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
            b2Body* body = world->CreateBody(&def);
            addShape(body, *object.body);
            m_bodies.emplace_back(body, world);
        }
    }
    engine::logDebug("level '%s': %zu pictures, %zu bodies", name, m_sprites.size(), m_bodies.size());
}

void LevelLoader::createPhysicBoundaries(const std::shared_ptr<b2World>& world)
{
    if (!m_document) return; // the reason was logged when it was read
    const char* name = m_fileName.c_str();
    const std::optional<BoundariesPlan>& plan = m_document->boundaries;
    if (!plan) {
        engine::logWarning("level '%s' has no world-boundaries rectangle (an object with worldBoundaries = "
                           "true); no boundary edges",
                           name);
        return;
    }
    if (m_boundariesMade) {
        engine::logWarning("level '%s': its boundaries were made already; not making them again", name);
        return;
    }
    if (!world || world->IsLocked()) {
        engine::logError("level '%s': %s; no boundary edges", name,
                         world ? "cannot add them during a world step" : "no world to add them to");
        return;
    }
    m_boundariesMade = true;

    // The default definition is a static body at the world origin, so the corners below serve
    // directly as world positions.
    b2BodyDef def;
    b2Body* body = world->CreateBody(&def);
    const engine::Rect& r = plan->rect;
    const b2Vec2 corners[4] = {{r.minX() / kPointsPerMetre, r.minY() / kPointsPerMetre},
                               {r.maxX() / kPointsPerMetre, r.minY() / kPointsPerMetre},
                               {r.maxX() / kPointsPerMetre, r.maxY() / kPointsPerMetre},
                               {r.minX() / kPointsPerMetre, r.maxY() / kPointsPerMetre}};
    for (int i = 0; i < 4; ++i) {
        // Two-sided, unlike a chain loop: a body pushed through stays held either way.
        b2EdgeShape edge;
        // The modulo closes the outline: the edges run 0-1, 1-2, 2-3 and 3-0.
        edge.SetTwoSided(corners[i], corners[(i + 1) % 4]);
        const b2FixtureDef fd = fixtureDef(plan->fixture, &edge);
        body->CreateFixture(&fd);
    }
    m_bodies.emplace_back(body, world);
}

size_t LevelLoader::bodyCount() const
{
    // Entries stay in the list after their world is gone, so its size could overcount; each handle
    // is asked instead.
    return size_t(std::count_if(m_bodies.begin(), m_bodies.end(),
                                [](const engine::PhysicsBody& b) { return bool(b); }));
}

std::optional<engine::Rect> LevelLoader::boundaries() const
{
    if (!m_document || !m_document->boundaries) return std::nullopt;
    return m_document->boundaries->rect;
}

} // namespace levelkit
