#pragma once
// Scene transitions. Give one to Director::replaceScene: it becomes the running
// scene at the next swap, takes the scene that was running as its outgoing
// scene, enters the incoming scene at once (its actions start running),
// advances by the frame time after the frame's actions and calls, and after its
// duration leaves only the incoming scene running (the outgoing one leaves and
// is released at the end of that frame). No touches are dispatched meanwhile.
// Neither scene is a child of the transition: dumps see the transition alone.
#include "engine/scene/PageCurl.hpp"
#include "engine/scene/Scene.hpp"

#include <memory>

namespace engine
{

class RenderTexture;

class TransitionScene : public Scene
{
  public:
    const char* typeName() const override { return "TransitionScene"; }
    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }
    float getElapsed() const { return float(m_elapsed); }
    // 0 at start, 1 when done.
    float getProgress() const;
    bool isFinished() const { return m_finished; }

    void visit(Renderer& renderer, const AffineTransform& parentToTarget) override;

  protected:
    TransitionScene(float duration, Scene* inScene);
    // Shapes the frame for the progress (0..1): positions etc.
    virtual void apply(float progress) {}
    // Draws both scenes for the current progress.
    virtual void drawTransition(Renderer& renderer, const AffineTransform& parentToTarget) = 0;
    // Puts the incoming scene back to its normal state at the end.
    virtual void restore() {}

    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    float m_duration;
    double m_elapsed = 0;
    bool m_finished = false;

  private:
    friend class Director;
    // Director: the transition became the running scene; `out` was running.
    void begin(Scene* out);
    // Director: one frame; true when the duration is over.
    bool advance(float dt);
};

// The incoming scene slides in from the right edge over the outgoing one, at
// constant speed, and rests at the origin when done.
class TransitionMoveInR : public TransitionScene
{
  public:
    static RefPtr<TransitionMoveInR> create(float duration, Scene* scene);
    const char* typeName() const override { return "TransitionMoveInR"; }

  protected:
    using TransitionScene::TransitionScene;
    void apply(float progress) override;
    void drawTransition(Renderer& renderer, const AffineTransform& parentToTarget) override;
    void restore() override;
};

// A page turn. Forward: the outgoing scene is the page; it curls up from the
// bottom-right corner and turns over towards the top left, uncovering the
// incoming scene. Backwards: the incoming scene is the page and turns back in
// over the outgoing one. The page is the scene drawn into an off-screen texture
// each frame and drawn as a deformed, shaded mesh (see PageCurl.hpp), with a
// shadow on the scene beneath.
class TransitionPageTurn : public TransitionScene
{
  public:
    static RefPtr<TransitionPageTurn> create(float duration, Scene* scene, bool backwards = false);
    const char* typeName() const override { return "TransitionPageTurn"; }
    bool isBackwards() const { return m_backwards; }
    ~TransitionPageTurn() override;

  protected:
    TransitionPageTurn(float duration, Scene* scene, bool backwards);
    void drawTransition(Renderer& renderer, const AffineTransform& parentToTarget) override;
    bool m_backwards;
    RefPtr<RenderTexture> m_pageTexture;
    std::unique_ptr<PageCurl> m_curl;
};

} // namespace engine
