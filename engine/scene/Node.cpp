/*
 * Keeps a tree of reference-counted nodes and drives its lifecycle, geometry and drawing. Parents
 * own their children through RefPtr, while the pointer back to the parent is raw, so adding,
 * removing and destroying nodes must keep the two in step. The running flag ties the parts
 * together: entering a running tree resumes a node's timers and actions, and leaving it pauses
 * them. Actions and timers live in the director's action manager and scheduler, keyed by node
 * address. Drawing walks the tree in a cached order that is rebuilt after the children change.
 */
#include "engine/scene/Node.hpp"

#include "engine/actions/Action.hpp"
#include "engine/actions/ActionManager.hpp"
#include "engine/base/GameThread.hpp"
#include "engine/base/Scheduler.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/Director.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <deque>

namespace engine
{

namespace
{
// Order of arrival for equal z: global so that reordering puts a child on top.
unsigned g_nextArrival = 1;
} // namespace

RefPtr<Node> Node::create() { return RefPtr<Node>(new Node()); }

Node::Node() = default;

Node::~Node()
{
    // Registries do not own their targets: forget everything about this node.
    if (Director* d = Director::current()) {
        d->getActionManager().purgeTarget(this);
        d->getScheduler().purgeTarget(this);
    }
    // Children can outlive this node through other references, so their raw parent pointers are
    // cleared here.
    for (auto& c : m_children)
        c->setParent(nullptr);
}

// [Hierarchy]

void Node::addChild(Node* child)
{
    // The shorter overloads keep the z or tag the child already has; a null child passes through
    // to the checks in the three-argument form.
    addChild(child, child ? child->m_zOrder : 0, child ? child->m_tag : kTagInvalid);
}

void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->m_tag : kTagInvalid); }

void Node::addChild(Node* child, int z, int tag)
{
    GARAGE_ASSERT_GAME_THREAD();
    assert(child && "addChild: null child");
    assert(child != this && "addChild: a node cannot be its own child");
    assert(child->m_parent == nullptr && "addChild: the child already has a parent");
    // Repeats the asserted conditions, because asserts vanish in builds with NDEBUG; there a bad
    // call leaves the tree unchanged.
    if (!child || child == this || child->m_parent) return;
    child->m_zOrder = z;
    child->m_tag = tag;
    child->m_orderOfArrival = g_nextArrival++;
    child->setParent(this);
    m_children.emplace_back(child);
    childrenChanged();
    // Entering comes last, so the child's callbacks find it fully linked with its final z and tag.
    // Under a parent that is not running, the child waits for the parent's own onEnter.
    if (m_running) {
        // onEnter may remove the child from its parent; this reference keeps it alive for the
        // second call.
        RefPtr<Node> hold(child);
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup)
{
    GARAGE_ASSERT_GAME_THREAD();
    if (!child || child->m_parent != this) return;
    RefPtr<Node> hold(child); // alive until we are done with it
    // The exit callbacks run while the child is still linked, so they can still reach the parent
    // and its siblings.
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit may have moved the child elsewhere; remove it only if still ours.
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const RefPtr<Node>& c) { return c.get() == child; });
    if (it != m_children.end()) {
        child->setParent(nullptr);
        m_children.erase(it);
        childrenChanged();
    }
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeFromParent(bool cleanup)
{
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup)
{
    GARAGE_ASSERT_GAME_THREAD();
    // Take the list first: callbacks (onExit) must see a consistent tree.
    std::vector<RefPtr<Node>> children;
    children.swap(m_children);
    for (auto& c : children) {
        if (m_running) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
        if (c->m_parent == this) c->setParent(nullptr);
    }
    childrenChanged();
}

// Searches direct children only, in the order they were added rather than drawn, and returns the
// first match. Untagged children cannot be found by passing kTagInvalid.
Node* Node::getChildByTag(int tag) const
{
    if (tag == kTagInvalid) return nullptr;
    for (auto& c : m_children)
        if (c->m_tag == tag) return c.get();
    return nullptr;
}

void Node::childrenChanged()
{
    // The cache is marked stale before the hook runs, so an override that asks for the drawing
    // order gets the new one.
    m_drawingOrderValid = false;
    onChildrenChanged();
}

// Example: children with (z, arrival) of (0, 5), (0, 7) and (-1, 9) come out as 9, 5, 7. The
// returned list holds raw pointers and is refilled in place after a change, so copy it before
// running code that may alter the children.
const std::vector<Node*>& Node::drawingOrder() const
{
    if (!m_drawingOrderValid) {
        m_drawingOrder.clear();
        for (auto& c : m_children)
            m_drawingOrder.push_back(c.get());
        std::sort(m_drawingOrder.begin(), m_drawingOrder.end(), [](const Node* a, const Node* b) {
            if (a->m_zOrder != b->m_zOrder) return a->m_zOrder < b->m_zOrder;
            return a->m_orderOfArrival < b->m_orderOfArrival;
        });
        m_drawingOrderValid = true;
    }
    return m_drawingOrder;
}

std::vector<Node*> Node::sortedChildren() const { return drawingOrder(); }

void Node::reorderChild(Node* child, int z)
{
    if (!child || child->m_parent != this) return;
    child->m_zOrder = z;
    // A new arrival number is taken even when z stays the same, which moves the child on top of
    // its equals.
    child->m_orderOfArrival = g_nextArrival++;
    childrenChanged();
}

// [Geometry]

void Node::setPosition(Vec2 p) { m_position = p; }
void Node::setAnchorPoint(Vec2 a) { m_anchor = a; }
Vec2 Node::getAnchorPointInPoints() const
{
    return Vec2(m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height);
}
void Node::setContentSize(Size s) { m_contentSize = s; }
void Node::setScaleX(float s) { m_scaleX = s; }
void Node::setScaleY(float s) { m_scaleY = s; }
void Node::setRotation(float degrees) { m_rotation = degrees; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { m_ignoreAnchor = ignore; }

// Example: at 90 degrees and scale 1, c is 0 and s is 1, so the point (1, 0) relative to the
// anchor maps to (0, -1), a clockwise turn with y up.
AffineTransform Node::nodeToParentTransform() const
{
    // p' = T + R S (p - anchor), R turning clockwise on a y-up screen.
    float rad = degToRad(m_rotation);
    float c = 1, s = 0;
    if (m_rotation != 0) {
        c = std::cos(rad);
        s = std::sin(rad);
    }
    AffineTransform t;
    t.a = c * m_scaleX;
    t.b = -s * m_scaleX;
    t.c = s * m_scaleY;
    t.d = c * m_scaleY;
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = m_position;
    // Shifting the origin by the unscaled anchor puts the corner of an unscaled, unrotated node at
    // m_position, yet scaling and rotation still pivot on the anchor. With size 100x50, anchor
    // (0.5, 0.5), position (10, 10) and scale 2, the pivot is (60, 35) and the corner lands at
    // (-40, -15).
    if (m_ignoreAnchor) origin += anchor;
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const
{
    AffineTransform t = nodeToParentTransform();
    // Each ancestor goes on the left, as in visit. Nothing is cached, so the cost grows with the
    // node's depth.
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Rect Node::getBoundingBox() const
{
    return nodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

void Node::setZOrder(int z)
{
    // A parented node goes through reorderChild so that the parent's cached order is dropped; a
    // free node just stores z for a later addChild.
    if (m_parent)
        m_parent->reorderChild(this, z);
    else
        m_zOrder = z;
}

// [Lifecycle]

void Node::onEnter()
{
    // Set before the loop: a child added by a callback is entered by addChild itself, and the
    // copied list does not contain it, so it is not entered twice.
    m_running = true;
    auto children = m_children; // a child's onEnter may change the list
    for (auto& c : children)
        if (c->m_parent == this) c->onEnter();
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish()
{
    auto children = m_children;
    for (auto& c : children)
        if (c->m_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    auto children = m_children;
    for (auto& c : children)
        if (c->m_parent == this) c->onExitTransitionDidStart();
}

void Node::onExit()
{
    // Pausing keeps the timers and actions, so a node that enters again carries on with them;
    // cleanup is what removes them.
    pauseSchedulerAndActions();
    m_running = false;
    auto children = m_children;
    for (auto& c : children)
        if (c->m_parent == this) c->onExit();
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    auto children = m_children;
    for (auto& c : children)
        c->cleanup();
}

// [Actions]

Action* Node::runAction(Action* action)
{
    assert(action && "runAction: null action");
    if (!action) return nullptr;
    RefPtr<Action> run(action);
    // One action, one target: an action that runs already runs as a copy.
    if (action->isRunning()) run = action->clone();
    // On a node that is not running the action is added paused and waits for onEnter. Callers
    // should keep the returned pointer, since it may be a copy rather than the action passed in.
    Director::instance().getActionManager().addAction(run.get(), this, !m_running);
    return run.get();
}

void Node::stopAllActions()
{
    // The stop and query calls use current() and do nothing, or report nothing, when there is no
    // director.
    if (Director* d = Director::current()) d->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    if (!action) return;
    // Only the action is passed on, not this node as its target.
    if (Director* d = Director::current()) d->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    if (Director* d = Director::current()) d->getActionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    if (Director* d = Director::current()) d->getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    Director* d = Director::current();
    return d ? d->getActionManager().getActionByTag(tag, const_cast<Node*>(this)) : nullptr;
}

int Node::getNumberOfRunningActions() const
{
    Director* d = Director::current();
    return d ? d->getActionManager().numberOfRunningActionsInTarget(const_cast<Node*>(this)) : 0;
}

// [Scheduling]

void Node::scheduleUpdate(int priority)
{
    // The lambda captures a raw this, so the entry must not outlive the node; the destructor's
    // purgeTarget sees to that.
    Director::instance().getScheduler().scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !m_running);
}

void Node::unscheduleUpdate()
{
    if (Director* d = Director::current()) d->getScheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval, unsigned repeat,
                    float delay)
{
    Director::instance().getScheduler().schedule(this, key, std::move(fn), interval, repeat, delay,
                                                 !m_running);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay)
{
    Director::instance().getScheduler().scheduleOnce(this, key, std::move(fn), delay, !m_running);
}

void Node::unschedule(const std::string& key)
{
    if (Director* d = Director::current()) d->getScheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const
{
    Director* d = Director::current();
    return d && d->getScheduler().isScheduled(const_cast<Node*>(this), key);
}

void Node::unscheduleAllCallbacks()
{
    if (Director* d = Director::current()) d->getScheduler().unscheduleAllForTarget(this);
}

// onExit and onEnter use this pair too, so a pause made by hand ends at the next onEnter.
void Node::pauseSchedulerAndActions()
{
    if (Director* d = Director::current()) {
        d->getScheduler().pauseTarget(this);
        d->getActionManager().pauseTarget(this);
    }
}

void Node::resumeSchedulerAndActions()
{
    if (Director* d = Director::current()) {
        d->getScheduler().resumeTarget(this);
        d->getActionManager().resumeTarget(this);
    }
}

// [Drawing]

void Node::visit(Renderer& renderer, const AffineTransform& parentToTarget)
{
    // Returning before depth is raised keeps the counter balanced.
    if (!m_visible) return;
    AffineTransform toTarget = parentToTarget.concat(nodeToParentTransform());
    // Hold the children: drawing code must not see a child vanish mid-visit.
    // One list per depth of the tree, reused every frame (a deque: a deeper
    // level added later does not move the lists of the levels above).
    thread_local std::deque<std::vector<RefPtr<Node>>> holdByDepth;
    thread_local size_t depth = 0;
    if (holdByDepth.size() <= depth) holdByDepth.emplace_back();
    std::vector<RefPtr<Node>>& hold = holdByDepth[depth];
    const std::vector<Node*>& order = drawingOrder();
    // The copy also fixes the order for this visit: a child added while drawing first appears in
    // the next one.
    hold.assign(order.begin(), order.end());
    ++depth;
    size_t i = 0;
    // Both loops share one index, so this node's own content falls between negative and other z
    // values. Children at -1, 0 and 2 give: -1, this node, 0, 2.
    for (; i < hold.size() && hold[i]->m_zOrder < 0; ++i)
        hold[i]->visit(renderer, toTarget);
    draw(renderer, toTarget);
    for (; i < hold.size(); ++i)
        hold[i]->visit(renderer, toTarget);
    --depth;
    // Dropping the references here may destroy children that were removed during the visit.
    hold.clear(); // the capacity stays for the next frame
}

void Node::draw(Renderer&, const AffineTransform&) {}

} // namespace engine
