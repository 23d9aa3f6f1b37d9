#pragma once
// A full-window node that receives input. Screens derive from Layer, enable
// touches and the back key in init(), and override the handlers.
//
// Touches: setTouchEnabled(true) registers the layer with the director's touch
// dispatcher while it is in the running scene (from onEnter to onExit; at once
// when already running). By default it registers all-at-once: touchesBegan /
// Moved / Ended / Cancelled get the set of touches no targeted handler
// swallowed. setTouchMode(OneByOne) registers the one-touch handlers instead
// (touchBegan returns true to claim). Subclasses may override
// registerWithTouchDispatcher() to register differently (menus do).
// Back key: setKeypadEnabled(true) -> backKeyPressed() while running.
#include "engine/input/TouchDispatcher.hpp"
#include "engine/scene/Node.hpp"

namespace engine
{

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate, public KeypadDelegate
{
  public:
    static RefPtr<Layer> create();
    ~Layer() override;
    const char* typeName() const override { return "Layer"; }
    // Content size = design size, placed by its origin. Subclasses call it
    // first; false ends the creation.
    virtual bool init();

    // [Touches]
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    // Priority for the registration (default 0; lower runs first).
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    // One-by-one mode only: whether claimed touches are swallowed (default true).
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    // Registers with the dispatcher according to mode, priority and swallowing.
    virtual void registerWithTouchDispatcher();
    // Removes every touch registration of this layer.
    virtual void unregisterWithTouchDispatcher();

    bool touchBegan(Touch* touch) override { return false; }
    void touchMoved(Touch* touch) override {}
    void touchEnded(Touch* touch) override {}
    void touchCancelled(Touch* touch) override {}
    void touchesBegan(const std::vector<Touch*>& touches) override {}
    void touchesMoved(const std::vector<Touch*>& touches) override {}
    void touchesEnded(const std::vector<Touch*>& touches) override {}
    void touchesCancelled(const std::vector<Touch*>& touches) override {}

    // [Back key]
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }
    void backKeyPressed() override {}
    void menuKeyPressed() override {}

    void onEnter() override;
    void onExit() override;

  protected:
    Layer();
    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    bool m_swallowsTouches = true;
    TouchMode m_touchMode = TouchMode::AllAtOnce;
    int m_touchPriority = 0;
};

// A layer filled with one colour (opacity from the colour's alpha).
class LayerColor : public Layer
{
  public:
    static RefPtr<LayerColor> create(Color4B color);
    static RefPtr<LayerColor> create(Color4B color, float width, float height);
    const char* typeName() const override { return "LayerColor"; }
    bool supportsOpacity() const override { return true; }
    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

  protected:
    LayerColor() = default;
};

} // namespace engine
