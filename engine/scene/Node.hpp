#pragma once
// Node: the base of the scene graph.
// Position in parent points; anchor as fractions of the content size; separate
// X/Y scale; rotation in degrees, positive clockwise on screen; opacity 0-255 and
// an RGB tint (used by nodes that draw); z-order (equal z draw in the order
// added, later on top); tag (-1 = none).
// A parent holds its children (RefPtr); the action manager holds running actions;
// the scheduler holds its entries. Invisible nodes draw nothing, children included.
#include "engine/base/Ref.hpp"
#include "engine/base/Scheduler.hpp" // kRepeatForever
#include "engine/math/Math.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine
{

class Action;
class Renderer;

constexpr int kTagInvalid = -1;

class Node : public Ref
{
  public:
    static RefPtr<Node> create();
    Node();
    ~Node() override;

    // Class name used in scene dumps ("Node", "Sprite", "Layer", "Menu", ...).
    virtual const char* typeName() const { return "Node"; }
    // Picture file name shown in dumps ("" for none).
    virtual std::string textureFileName() const { return {}; }

    // [Hierarchy]
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    // cleanup stops the child's actions and scheduled calls (recursively).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    const std::vector<RefPtr<Node>>& getChildren() const { return m_children; }
    // Children in drawing order (z, then order added). The order is kept
    // until the children change, so drawing a frame sorts nothing.
    std::vector<Node*> sortedChildren() const;
    const std::vector<Node*>& drawingOrder() const;
    Node* getParent() const { return m_parent; }
    void reorderChild(Node* child, int z);

    // [Geometry]
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    virtual void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return m_anchor; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(Size s);
    Size getContentSize() const { return m_contentSize; }
    void setScale(float s)
    {
        setScaleX(s);
        setScaleY(s);
    }
    void setScale(float sx, float sy)
    {
        setScaleX(sx);
        setScaleY(sy);
    }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    float getScale() const { return m_scaleX; } // X scale (asserts nothing)
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    // Layers and scenes ignore their anchor for placement (like the screen root).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchor; }

    // Transform from this node's space to its parent's.
    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // Axis-aligned box of the transformed content rectangle in the parent's
    // space; ignores visibility and opacity.
    Rect getBoundingBox() const;

    // [Appearance]
    virtual void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }
    // Opacity and colour are stored on every node; only nodes that draw (or pass
    // them on, like menus and menu items) show them. supportsOpacity() tells
    // actions that fade whether the node is such a node.
    virtual bool supportsOpacity() const { return false; }
    virtual void setOpacity(uint8_t o) { m_opacity = o; }
    uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(Color3B c) { m_color = c; }
    Color3B getColor() const { return m_color; }

    void setZOrder(int z);
    int getZOrder() const { return m_zOrder; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    unsigned orderOfArrival() const { return m_orderOfArrival; }

    // [Lifecycle] called when the node joins / leaves a running scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and scheduled calls of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // [Actions] The action manager holds the action; an action already running on
    // another node is copied. Returns the action that runs.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);     // the first one with the tag
    void stopAllActionsByTag(int tag); // every one with the tag
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // [Scheduling] update(dt) each frame when scheduled with scheduleUpdate;
    // named calls every `interval` seconds (0 = every frame), `repeat` extra times
    // (kRepeatForever), first after `delay`.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(const std::string& key, std::function<void(float)> fn, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks(); // update and named calls
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // [Drawing] visit draws this node and its children with the given transform
    // of the parent's space to target units.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToTarget);
    // Draws only this node's own content, with its node-to-target transform.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToTarget);

  protected:
    void setParent(Node* p) { m_parent = p; }
    virtual void onChildrenChanged() {}

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_visible = true;
    bool m_ignoreAnchor = false;
    uint8_t m_opacity = 255;
    Color3B m_color;
    int m_zOrder = 0;
    int m_tag = kTagInvalid;
    unsigned m_orderOfArrival = 0;
    bool m_running = false;
    Node* m_parent = nullptr;
    std::vector<RefPtr<Node>> m_children;

  private:
    void childrenChanged();
    mutable std::vector<Node*> m_drawingOrder;
    mutable bool m_drawingOrderValid = false;
};

} // namespace engine
