#pragma once
// Helpers for pure-logic tests of the scene graph: a renderer that records what
// is drawn, a fixture with a fresh director and a running scene, and frame
// stepping.
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Sprite.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport
{

// Records every triangle batch; no pixels.
class RecordingRenderer : public engine::Renderer
{
  public:
    struct Draw {
        engine::Texture* texture;
        std::vector<engine::Vertex> vertices; // expanded by index
        engine::BlendMode blend;
    };
    void drawTriangles(engine::Texture* texture, const engine::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, engine::BlendMode blend) override;
    void flush() override { ++flushes; }
    engine::Size targetSize() const override { return size; }

    std::vector<Draw> draws;
    int flushes = 0;
    engine::Size size{1024, 768};
    // Names of the textures drawn, in order ("" for untextured).
    std::vector<std::string> textureNames() const;
};

// A fresh director per test, with a running scene to add nodes to.
class SceneTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
    // n frames of dt seconds.
    void step(int frames, float dt = 1.0f / 60.0f);
    engine::Director& director() { return engine::Director::instance(); }

  public:
    // A sprite with an empty texture of the given size (no files, no SDL).
    static engine::RefPtr<engine::Sprite> makeSprite(float w = 100, float h = 50,
                                                     const std::string& name = "box.png");

  protected:
    engine::RefPtr<engine::Scene> m_scene;
};

} // namespace testsupport
