/*
 * Keeps a layer's wishes for touch and back-key input in flags and turns them into dispatcher
 * registrations only while the layer is running. A setter called on a running layer reaches the
 * dispatcher at once; otherwise onEnter reads the flags and registers, and onExit takes the
 * registrations back. LayerColor adds a draw that covers the content rectangle with one quad.
 */
#include "engine/scene/Layer.hpp"

#include "engine/render/Renderer.hpp"
#include "engine/scene/Director.hpp"

namespace engine
{

RefPtr<Layer> Layer::create()
{
    RefPtr<Layer> l(new Layer());
    if (!l->init()) return nullptr;
    return l;
}

Layer::Layer() = default;

Layer::~Layer()
{
    // The virtual unregister method is not used here: overrides in subclasses no longer apply once
    // this destructor runs.
    if (Director* d = Director::current()) {
        TouchDispatcher& td = d->getTouchDispatcher();
        // The layer is both kinds of touch delegate, so the cast has to pick which removeDelegate
        // is meant.
        td.removeDelegate(static_cast<TargetedTouchDelegate*>(this));
        td.removeDelegate(static_cast<StandardTouchDelegate*>(this));
        td.removeKeypadDelegate(this);
    }
}

bool Layer::init()
{
    // Position then places the lower left corner, while scale and rotation still work about the
    // centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::instance().getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled)
{
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    // Not running yet: the flag alone is enough, as onEnter will act on it.
    if (!m_running) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

void Layer::setTouchMode(TouchMode mode)
{
    if (m_touchMode == mode) return;
    m_touchMode = mode;
    if (m_touchEnabled && m_running) {
        // The dispatcher is told the mode only on registration, so a change means registering
        // again. Removal covers both delegate kinds, so it works although m_touchMode already
        // holds the new mode.
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setTouchPriority(int priority)
{
    if (m_touchPriority == priority) return;
    m_touchPriority = priority;
    if (m_touchEnabled && m_running) {
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setSwallowsTouches(bool swallows)
{
    if (m_swallowsTouches == swallows) return;
    m_swallowsTouches = swallows;
    if (m_touchEnabled && m_running) {
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::registerWithTouchDispatcher()
{
    TouchDispatcher& td = Director::instance().getTouchDispatcher();
    if (m_touchMode == TouchMode::AllAtOnce)
        td.addStandardDelegate(this, m_touchPriority);
    else
        td.addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
}

void Layer::unregisterWithTouchDispatcher()
{
    if (Director* d = Director::current()) {
        d->getTouchDispatcher().removeDelegate(static_cast<TargetedTouchDelegate*>(this));
        d->getTouchDispatcher().removeDelegate(static_cast<StandardTouchDelegate*>(this));
    }
}

void Layer::setKeypadEnabled(bool enabled)
{
    if (m_keypadEnabled == enabled) return;
    m_keypadEnabled = enabled;
    if (!m_running) return;
    TouchDispatcher& td = Director::instance().getTouchDispatcher();
    if (enabled)
        td.addKeypadDelegate(this);
    else
        td.removeKeypadDelegate(this);
}

void Layer::onEnter()
{
    // Register before the children enter, as the screen's own handler comes
    // before the handlers of what it holds at equal priority.
    if (m_touchEnabled) registerWithTouchDispatcher();
    if (m_keypadEnabled) Director::instance().getTouchDispatcher().addKeypadDelegate(this);
    Node::onEnter();
}

void Layer::onExit()
{
    // Input stops before Node::onExit clears m_running and the children leave.
    if (m_touchEnabled) unregisterWithTouchDispatcher();
    if (m_keypadEnabled)
        if (Director* d = Director::current()) d->getTouchDispatcher().removeKeypadDelegate(this);
    Node::onExit();
}

// [LayerColor]

RefPtr<LayerColor> LayerColor::create(Color4B color)
{
    Size win = Director::instance().getWinSize();
    return create(color, win.width, win.height);
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float width, float height)
{
    RefPtr<LayerColor> l(new LayerColor());
    if (!l->init()) return nullptr;
    // Must follow init(), which sets the size to the whole window.
    l->setContentSize(Size(width, height));
    l->setColor(Color3B{color.r, color.g, color.b});
    l->setOpacity(color.a);
    return l;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToTarget)
{
    if (m_opacity == 0) return;
    const float w = m_contentSize.width, h = m_contentSize.height;
    const Color4B c{m_color.r, m_color.g, m_color.b, m_opacity};
    // Corners go bottom-left, bottom-right, top-left, top-right, already in target units. The
    // second texture coordinate runs downwards, so the bottom edge has 1.
    Vertex quad[4] = {{nodeToTarget.apply(Vec2(0, 0)), c, Vec2(0, 1)},
                      {nodeToTarget.apply(Vec2(w, 0)), c, Vec2(1, 1)},
                      {nodeToTarget.apply(Vec2(0, h)), c, Vec2(0, 0)},
                      {nodeToTarget.apply(Vec2(w, h)), c, Vec2(1, 0)}};
    renderer.drawQuad(nullptr, quad, BlendMode::Alpha);
}

} // namespace engine
