/*
 * Ticks the director with a named layer on its scene while a FrameStats object is alive, and
 * checks that each frame is filed under the layer's type name. The object is gone before the last
 * tick, which must run without it.
 */
#include "engine/runtime/FrameStats.hpp"

#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Scene.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace
{

class Named_Layer : public Layer
{
  public:
    const char* typeName() const override { return "Test_Screen"; }
};

TEST(FrameStatsTest, EveryTickIsCountedUnderTheRunningScreenAndTheTableNamesIt)
{
    Director::reset();
    {
        FrameStats stats;
        auto scene = Scene::create();
        RefPtr<Named_Layer> layer(new Named_Layer());
        layer->init();
        scene->addChild(layer.get());
        Director::instance().runWithScene(scene.get());
        for (int i = 0; i < 5; ++i)
            Director::instance().tick(1 / 60.0f);
        // Asserted first, because at() throws for a missing name.
        ASSERT_EQ(stats.frames().count("Test_Screen"), 1u);
        EXPECT_EQ(stats.frames().at("Test_Screen").size(), 5u);
        EXPECT_NE(stats.table().find("Test_Screen"), std::string::npos);
    }
    Director::instance().tick(1 / 60.0f); // no observer left behind
    Director::reset();
}

} // namespace
