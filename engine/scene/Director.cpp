/*
 * Keeps one scene running and carries the game from scene to scene at a fixed point in each tick.
 * A replacement request only parks the new scene in m_nextScene; tick then updates the game logic,
 * swaps, draws, and finally frees what the swap moved to m_retired. During a transition
 * m_runningScene and m_transition hold the same object, until finishTransition hands over to the
 * incoming scene. Scene callbacks may call back into the director, so members are often emptied
 * into locals before those callbacks run.
 */
#include "engine/scene/Director.hpp"

#include "engine/base/GameThread.hpp"
#include "engine/base/Log.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Transition.hpp"

#include <cassert>
#include <chrono>
#include <cmath>

namespace engine
{

namespace
{
Director* s_director = nullptr;
} // namespace

Director& Director::instance()
{
    if (!s_director) s_director = new Director();
    return *s_director;
}

Director* Director::current() { return s_director; }

void Director::reset()
{
    if (!s_director) return;
    // Everything is released while the director still exists, so node
    // destructors can unregister themselves.
    s_director->purge();
    delete s_director;
    s_director = nullptr;
}

Director::Director()
{
    // A touch carries its design point from the moment it is made or moved.
    m_touchDispatcher.setViewToDesign([this](Vec2 view) { return convertToGL(view); });
}
Director::~Director() = default;

void Director::purge()
{
    // Scenes leave first, while the scheduler, actions and touch handlers they may use are still
    // in place. The calls below then clear whatever no scene removed.
    end();
    m_actionManager.removeAllActions();
    m_scheduler.unscheduleAll();
    m_touchDispatcher.removeAllDelegates();
    m_touchDispatcher.cancelAllTouches();
}

// [Rendering]

void Director::drawScene()
{
    if (!m_renderer || !m_runningScene) return;
    // The extra reference keeps the scene alive for the whole visit, even if m_runningScene
    // changes meanwhile.
    RefPtr<Scene> hold = m_runningScene;
    hold->visit(*m_renderer, AffineTransform::identity());
    m_renderer->flush();
}

// [Design space]

void Director::setFrameSize(Size framePoints)
{
    assert(framePoints.width > 0 && framePoints.height > 0 && "frame size must be positive");
    // With asserts compiled out, a zero or negative size is ignored and the old one stays, because
    // getDesignScale divides by these values.
    if (framePoints.width <= 0 || framePoints.height <= 0) return;
    m_frameSize = framePoints;
}

void Director::setDesignResolutionSize(Size design, ResolutionPolicy)
{
    assert(design.width > 0 && design.height > 0 && "design size must be positive");
    if (design.width <= 0 || design.height <= 0) return;
    m_designSize = design;
}

Vec2 Director::getDesignScale() const
{
    return Vec2(m_designSize.width / m_frameSize.width, m_designSize.height / m_frameSize.height);
}

Vec2 Director::convertToGL(Vec2 p) const
{
    Vec2 s = getDesignScale();
    // Y is flipped in frame points and then scaled. With a 2048 x 1536 frame and the default
    // design size the scale is 0.5, so view point (200, 136) becomes (100, 700).
    return Vec2(p.x * s.x, (m_frameSize.height - p.y) * s.y);
}

Vec2 Director::convertToUI(Vec2 p) const
{
    Vec2 s = getDesignScale();
    // Here Y is turned back into frame points before the flip: (100, 700) gives 1536 - 700 / 0.5 =
    // 136.
    return Vec2(p.x / s.x, m_frameSize.height - p.y / s.y);
}

// [Frame loop]

void Director::setAnimationInterval(double seconds)
{
    assert(seconds > 0 && "frame interval must be positive");
    if (seconds > 0) m_animationInterval = seconds;
}

void Director::tick(float dt)
{
    GARAGE_ASSERT_GAME_THREAD();
    if (!m_animating) return;
    // A clock that jumps back or yields garbage costs a frame of no time, not
    // actions stuck on NaN forever.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const auto start = std::chrono::steady_clock::now();
    // The frame count and total time also advance while paused; only actions, scheduler and
    // transition stand still.
    ++m_frameCount;
    m_totalTime += dt;
    m_deltaTime = dt;
    if (!m_paused) {
        m_actionManager.update(dt);
        m_scheduler.update(dt);
        if (m_transition) {
            RefPtr<TransitionScene> t = m_transition;
            if (t->advance(dt)) finishTransition();
        }
    }
    // Outside the pause check, so a requested scene appears even while the game is paused.
    if (m_nextScene) swapScenes();
    // Pictures preloaded for the next screen go up a few at a time while
    // this one plays, so building that screen finds them ready.
    TextureCache::instance().uploadForFrame();
    const auto updated = std::chrono::steady_clock::now();
    // The frame's draw calls are the difference between two readings, so calls counted earlier are
    // left out.
    const int callsBefore = m_renderer ? m_renderer->drawCallCount() : 0;
    const bool drawing = m_renderer && m_drawEnabled;
    if (drawing) drawScene();
    releaseRetired();
    if (m_frameObserver) {
        const auto drawn = std::chrono::steady_clock::now();
        m_frameObserver(std::chrono::duration<double>(updated - start).count(),
                        drawing ? std::chrono::duration<double>(drawn - updated).count() : 0,
                        m_renderer ? m_renderer->drawCallCount() - callsBefore : 0);
    }
}

// [Scenes]

void Director::runWithScene(Scene* scene)
{
    GARAGE_ASSERT_GAME_THREAD();
    assert(scene && "runWithScene: null scene");
    if (!scene) return;
    if (m_runningScene) {
        replaceScene(scene);
        return;
    }
    m_nextScene = scene;
    swapScenes();
}

void Director::replaceScene(Scene* scene)
{
    GARAGE_ASSERT_GAME_THREAD();
    assert(scene && "replaceScene: null scene");
    if (!scene) return;
    // Swapping a scene for itself would run its exit and cleanup and then enter the same object
    // again.
    if (scene == m_runningScene.get()) {
        logWarning("replaceScene: the scene is already running; ignored");
        return;
    }
    m_nextScene = scene;
}

bool Director::isInTransition() const { return bool(m_transition); }

void Director::swapScenes()
{
    // Emptying m_nextScene before any callback runs means that a replaceScene made from onEnter or
    // onExit waits for the next swap and is not lost.
    RefPtr<Scene> next = std::move(m_nextScene);
    if (!next) return;
    // A new scene during a transition ends the transition first.
    if (m_transition) finishTransition();
    // Read only after finishTransition, which changes m_runningScene. If C is requested while A
    // gives way to B, the old scene here is B.
    RefPtr<Scene> old = m_runningScene;

    if (auto* transition = dynamic_cast<TransitionScene*>(next.get())) {
        // The old scene keeps running as the transition's outgoing scene.
        m_runningScene = next;
        m_transition = transition;
        m_touchDispatcher.setSuspended(true);
        next->onEnter();
        transition->begin(old.get());
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        m_retired.push_back(old);
    }
    m_runningScene = next;
    // Without a transition, both halves of entering run back to back.
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::finishTransition()
{
    // Taking the pointer out first makes a nested call return at once.
    RefPtr<TransitionScene> t = std::move(m_transition);
    if (!t) return;
    RefPtr<Scene> out = t->m_outScene;
    RefPtr<Scene> in = t->m_inScene;
    t->m_finished = true;
    if (out) {
        // The transition may already have made the outgoing scene exit, so onExit is not repeated;
        // cleanup runs either way.
        if (out->isRunning()) out->onExit();
        out->cleanup();
        m_retired.push_back(out);
    }
    t->restore();
    t->onExit();
    t->cleanup();
    m_retired.push_back(t);
    t->m_outScene = nullptr;
    m_runningScene = in;
    m_touchDispatcher.setSuspended(false);
    // Called last, so the incoming scene already is the running one and touches are on again.
    if (in) in->onEnterTransitionDidFinish();
}

void Director::releaseRetired()
{
    // Releasing may run destructors that touch the director: swap out first.
    std::vector<RefPtr<Scene>> retired;
    // Scenes retired by those destructors land in the emptied member and wait for the next call.
    retired.swap(m_retired);
    if (retired.empty()) return;
    retired.clear();
    if (m_scenesReleasedHook) {
        const std::function<void()> hook = m_scenesReleasedHook; // it may replace itself
        hook();
    }
}

void Director::end()
{
    m_nextScene = nullptr;
    // Finishing makes the incoming scene the running one, and the block below then takes that
    // scene down as well.
    if (m_transition) {
        RefPtr<TransitionScene> t = m_transition;
        finishTransition();
        (void)t;
    }
    if (RefPtr<Scene> running = m_runningScene) {
        // Cleared before the exit callbacks, so they see no running scene; the local reference
        // keeps this one alive.
        m_runningScene = nullptr;
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    releaseRetired();
}

} // namespace engine
