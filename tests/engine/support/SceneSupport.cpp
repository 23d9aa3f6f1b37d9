/*
 * Supplies the recording renderer and the scene fixture, with which tests advance the director by
 * hand and then read back the triangles it drew.
 */
#include "engine/support/SceneSupport.hpp"

#include "engine/base/NotificationCenter.hpp"

namespace testsupport
{

void RecordingRenderer::drawTriangles(engine::Texture* texture, const engine::Vertex* vertices, int,
                                      const int* indices, int indexCount, engine::BlendMode blend)
{
    Draw d{texture, {}, blend};
    // Follows the index list, so vertices are stored in drawing order, three to a triangle, and
    // shared corners are repeated.
    for (int i = 0; i < indexCount; ++i)
        d.vertices.push_back(vertices[indices[i]]);
    draws.push_back(std::move(d));
}

std::vector<std::string> RecordingRenderer::textureNames() const
{
    std::vector<std::string> out;
    for (auto& d : draws)
        out.push_back(d.texture ? d.texture->name() : std::string());
    return out;
}

void SceneTest::SetUp()
{
    engine::Director::reset();
    m_scene = engine::Scene::create();
    director().runWithScene(m_scene);
}

void SceneTest::TearDown()
{
    m_scene = nullptr;
    engine::Director::reset();
    // Observers live in a singleton that the director's reset is not relied on to empty; left in
    // place, they could be called during a later test.
    engine::NotificationCenter::instance().clear();
}

void SceneTest::step(int frames, float dt)
{
    for (int i = 0; i < frames; ++i)
        director().tick(dt);
}

engine::RefPtr<engine::Sprite> SceneTest::makeSprite(float w, float h, const std::string& name)
{
    return engine::Sprite::createWithTexture(engine::Texture::createEmpty(int(w), int(h), name).get());
}

} // namespace testsupport
