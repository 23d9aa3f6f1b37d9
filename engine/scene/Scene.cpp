/*
 * Builds a window-sized scene in two steps, construction and then init, and hands back null when
 * init returns false.
 */
#include "engine/scene/Scene.hpp"

#include "engine/scene/Director.hpp"

namespace engine
{

RefPtr<Scene> Scene::create()
{
    RefPtr<Scene> s(new Scene());
    if (!s->init()) return nullptr;
    return s;
}

Scene::Scene() = default;

bool Scene::init()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::instance().getWinSize());
    return true;
}

} // namespace engine
