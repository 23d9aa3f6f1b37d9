#pragma once
// The director: one running scene, the frame step, the design space.
// Director::instance() is created on first use; Director::reset() destroys it
// completely (scenes, scheduler, actions, touch handlers), so each test can
// start from a fresh one.
//
// Frame: tick(dt) runs one frame of dt seconds (the caller dispatched the
// queued input before): action manager, then scheduler (per-frame updates by
// priority, then custom calls), then the running transition, then the scene
// swap, then drawing (when a renderer is set and drawing is enabled), and at
// the very end the release of scenes that left. While the animation is stopped
// tick does nothing.
//
// Scenes: runWithScene shows the first scene at once. replaceScene takes effect
// in the next scene swap (the current frame's, or the next frame's when called
// between frames): the old scene leaves (onExit, cleanup: its actions and calls
// stop) but stays valid until the end of that frame, then is released. A
// transition scene (TransitionMoveInR, TransitionPageTurn) given to
// replaceScene runs for its duration, during which getRunningScene() is the
// transition and isInTransition() is true and no touch is dispatched; then it
// leaves only the new scene.
//
// Design space: 1024 x 768 by default with exact fit: the design rectangle is
// stretched over the whole frame (the window, in points) with independent X and
// Y factors; no borders, no cropping. getWinSize() is the design size.
#include "engine/actions/ActionManager.hpp"
#include "engine/base/Scheduler.hpp"
#include "engine/input/TouchDispatcher.hpp"
#include "engine/math/Math.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine
{

class Renderer;
class Scene;
class TransitionScene;

enum class ResolutionPolicy { ExactFit = 0 };

class Director
{
  public:
    static Director& instance();
    // The director if it exists (no creation); for destructors.
    static Director* current();
    // Destroys the director and everything it holds; the next instance() is new.
    static void reset();

    // [Subsystems] owned by the director.
    Scheduler& getScheduler() { return m_scheduler; }
    ActionManager& getActionManager() { return m_actionManager; }
    TouchDispatcher& getTouchDispatcher() { return m_touchDispatcher; }

    // [Rendering] Not owned; null (the default) draws nothing. The platform sets it.
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }
    // Whether tick draws (default true; the headless driver draws only frames
    // it captures, through drawScene).
    void setDrawEnabled(bool enabled) { m_drawEnabled = enabled; }
    bool isDrawEnabled() const { return m_drawEnabled; }
    // Told after every tick how long its update and its drawing took
    // (seconds; drawing 0 when nothing was drawn) and the draw calls made.
    using Frame_Observer = std::function<void(double update, double draw, int drawCalls)>;
    void setFrameObserver(Frame_Observer observer) { m_frameObserver = std::move(observer); }
    // Called at the end of a frame in which scenes that left were released
    // (the moment their pictures stopped being used): the game trims its
    // caches there. Null (the default): nothing.
    void setScenesReleasedHook(std::function<void()> hook) { m_scenesReleasedHook = std::move(hook); }
    // Draws the running scene (or transition) into the renderer's current
    // target in design units, then flushes. Nothing without a renderer.
    void drawScene();

    // [Design space]
    // Window size in points (the platform sets it, and again on resize).
    void setFrameSize(Size framePoints);
    Size getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(Size design, ResolutionPolicy policy = ResolutionPolicy::ExactFit);
    Size getDesignResolutionSize() const { return m_designSize; }
    // Design units (1024 x 768).
    Size getWinSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // Design units per frame point (X, Y).
    Vec2 getDesignScale() const;
    // View point (window points, origin top left, y down) -> design point
    // (origin bottom left, y up), stretching each axis on its own.
    Vec2 convertToGL(Vec2 viewPoint) const;
    // Design point -> view point (the inverse).
    Vec2 convertToUI(Vec2 designPoint) const;

    // [Frame loop]
    // Seconds between frames the platform loop aims for (default 1/60).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Game logic paused (actions and scheduler stand still) while frames still
    // draw; independent of stop/start animation.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }
    // One frame (see the header comment).
    void tick(float dt);
    // Frames ticked since creation (the frame being ticked counts).
    uint64_t getFrameCount() const { return m_frameCount; }
    // Seconds ticked since creation (sum of dt).
    double getTotalTime() const { return m_totalTime; }
    // dt of the last tick.
    float getDeltaTime() const { return m_deltaTime; }

    // [Scenes]
    // The first scene: entered at once. With a scene running, same as replaceScene.
    void runWithScene(Scene* scene);
    // Replace the running scene (see the header comment). A second request
    // before the swap wins over the first.
    void replaceScene(Scene* scene);
    // The running scene (the transition while one runs); null before the first.
    Scene* getRunningScene() const { return m_runningScene.get(); }
    // The scene waiting for the next swap (null if none).
    Scene* getNextScene() const { return m_nextScene.get(); }
    bool isInTransition() const;
    // Leaves and releases every scene now (shutting down).
    void end();

  private:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;
    void swapScenes();
    void finishTransition();
    void releaseRetired();
    void purge();

    friend class TransitionScene;

    Scheduler m_scheduler;
    ActionManager m_actionManager;
    TouchDispatcher m_touchDispatcher;
    Renderer* m_renderer = nullptr;
    bool m_drawEnabled = true;
    Frame_Observer m_frameObserver;
    Size m_frameSize{1024, 768};
    Size m_designSize{1024, 768};
    double m_animationInterval = 1.0 / 60.0;
    bool m_animating = true;
    bool m_paused = false;
    uint64_t m_frameCount = 0;
    double m_totalTime = 0;
    float m_deltaTime = 0;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    RefPtr<TransitionScene> m_transition; // == m_runningScene while one runs
    std::vector<RefPtr<Scene>> m_retired; // left this frame; released at its end
    std::function<void()> m_scenesReleasedHook;
};

} // namespace engine
