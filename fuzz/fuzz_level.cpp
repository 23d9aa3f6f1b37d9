// The race's level document: read, checked, and built into a Box2D world and
// a layer, which then runs a second of physics.
#include "engine/platform/FileUtils.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Layer.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "levelkit/LevelLoader.hpp"

#include <box2d/box2d.h>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::setUp();
    engine::FileUtils::instance().setAssetRoot(fuzzsupport::scratchDir());
    fuzzsupport::writeScratch("level.json", data, size);
    {
        auto world = std::make_shared<b2World>(b2Vec2(0, -10));
        engine::RefPtr<engine::Layer> layer = engine::Layer::create();
        levelkit::LevelLoader loader("level.json");
        loader.addObjectsToWorld(world, layer.get());
        loader.createPhysicBoundaries(world);
        for (int i = 0; i < 30; ++i)
            world->Step(1.0f / 30.0f, 4, 2);
    }
    engine::TextureCache::instance().removeAllTextures();
    return 0;
}
