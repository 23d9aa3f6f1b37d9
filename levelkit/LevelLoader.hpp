#pragma once
// Builds a level document (see LevelDocument.hpp for how a Tiled map is read)
// into a layer and a Box2D world, and takes it all away again when it goes.
//
// A body made for an object with a picture carries the sprite (engine::Sprite*)
// as its user data, and its origin lies at the sprite's position (the
// picture's centre): setting the sprite's position to body position x 32 and
// its rotation to minus the body angle in degrees keeps the picture where the
// document put it, and where the body is as it moves.
//
// Nothing here ends the game: a document that cannot be read or parsed is one
// logged error and builds nothing (the race runs on an empty track); a bad
// object is one logged error and is left out, the rest still built.
#include "engine/math/Math.hpp"
#include "engine/scene/PhysicsBody.hpp"
#include "engine/scene/Sprite.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class b2World;

namespace engine
{
class Layer;
}

namespace levelkit
{

struct LevelDocument;

class LevelLoader
{
  public:
    // Reads the document now; `fileName` is an asset name resolved through
    // engine::FileUtils::instance().fullPathForFilename.
    explicit LevelLoader(const std::string& fileName);
    // With a document read before (null: none could be read; that was
    // logged then). A race kept from an earlier run shares it: nothing here
    // changes a document.
    LevelLoader(const std::string& fileName, std::shared_ptr<const LevelDocument> document);
    // Removes every sprite it added from its layer and destroys every body it
    // created (while their world is alive). Not during a world step.
    ~LevelLoader();
    LevelLoader(const LevelLoader&) = delete;
    LevelLoader& operator=(const LevelLoader&) = delete;

    // The document was read and parsed.
    bool isLoaded() const { return m_document != nullptr; }

    // Creates every object once: its sprite in `layer` (z from "zOrder") and
    // its body in `world`. A null layer makes no sprites, a null world no
    // bodies (each logged). Not during a world step.
    void addObjectsToWorld(const std::shared_ptr<b2World>& world, engine::Layer* layer);
    // One static body with two-sided edges along the left, right, top and
    // bottom of the boundaries rectangle, once; without a rectangle, a warning.
    void createPhysicBoundaries(const std::shared_ptr<b2World>& world);

    // What it created and still holds (bodies whose world has gone are not counted).
    size_t spriteCount() const { return m_sprites.size(); }
    size_t bodyCount() const;
    // The world-boundaries rectangle in race points (game y up), if the document has one.
    std::optional<engine::Rect> boundaries() const;

  private:
    std::string m_fileName;
    std::shared_ptr<const LevelDocument> m_document;
    bool m_objectsAdded = false;
    bool m_boundariesMade = false;
    std::vector<engine::RefPtr<engine::Sprite>> m_sprites;
    std::vector<engine::PhysicsBody> m_bodies;
};

} // namespace levelkit
