/*
 * Builds small node trees and checks their drawing order, lifecycle calls, child lookup and
 * transforms. Probe nodes append to one shared log, so calls from the whole tree can be compared
 * as a single ordered list. Drawing tests call visit on a root that belongs to no scene, while the
 * lifecycle test adds its nodes to the fixture's running scene, because that is what sets off
 * onEnter. The transform tests need neither and compare against positions worked out by hand.
 */
#include "engine/scene/Node.hpp"

#include "engine/render/Renderer.hpp"
#include "engine/support/SceneSupport.hpp"

#include <string>
#include <vector>

using namespace engine;
using testsupport::RecordingRenderer;
using testsupport::SceneTest;

namespace
{

// A node that logs its lifecycle and draws a named marker.
class Probe : public Node
{
  public:
    // The log is borrowed and used without a null check, so it must exist and outlive the probe.
    // Tests declare it before their nodes, which makes it the last to be destroyed.
    static RefPtr<Probe> create(std::vector<std::string>* log, std::string name)
    {
        RefPtr<Probe> p(new Probe());
        p->m_log = log;
        p->m_name = std::move(name);
        return p;
    }
    void onEnter() override
    {
        // Logged before the base call, which passes the event on to the children, so a parent
        // appears ahead of its subtree.
        m_log->push_back("enter " + m_name);
        Node::onEnter();
    }
    void onExit() override
    {
        m_log->push_back("exit " + m_name);
        Node::onExit();
    }
    void cleanup() override
    {
        m_log->push_back("cleanup " + m_name);
        Node::cleanup();
    }
    void draw(Renderer& r, const AffineTransform&) override
    {
        m_log->push_back("draw " + m_name);
        // Runs in the middle of a visit, which lets a test change the tree while it is being
        // drawn.
        if (onDraw) onDraw();
    }
    std::function<void()> onDraw;

  private:
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
};

void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

using NodeTest = SceneTest;

TEST_F(NodeTest, DrawOrderIsZThenOrderAddedAndReorderGoesOnTop)
{
    std::vector<std::string> log;
    auto root = Probe::create(&log, "root");
    auto a = Probe::create(&log, "a"), b = Probe::create(&log, "b"), c = Probe::create(&log, "c"),
         back = Probe::create(&log, "back");
    // Children with a negative z are drawn before their parent and the others after it. a and c
    // share z 1, so the order in which they were added decides.
    root->addChild(a, 1);
    root->addChild(b, 0);
    root->addChild(c, 1);
    root->addChild(back, -1);
    RecordingRenderer r;
    root->visit(r, AffineTransform::identity());
    EXPECT_EQ(log, (std::vector<std::string>{"draw back", "draw root", "draw b", "draw a", "draw c"}));
    log.clear();
    a->setZOrder(1); // same z again: now the latest at that z
    root->visit(r, AffineTransform::identity());
    EXPECT_EQ(log, (std::vector<std::string>{"draw back", "draw root", "draw b", "draw c", "draw a"}));
}

TEST_F(NodeTest, InvisibleNodesDrawNothingChildrenIncluded)
{
    std::vector<std::string> log;
    auto root = Probe::create(&log, "root");
    auto mid = Probe::create(&log, "mid");
    mid->addChild(Probe::create(&log, "leaf").get());
    root->addChild(mid);
    // The leaf itself stays visible. Its absence from the log shows that a hidden node cuts off
    // its whole branch, not just its own drawing.
    mid->setVisible(false);
    RecordingRenderer r;
    root->visit(r, AffineTransform::identity());
    EXPECT_EQ(log, (std::vector<std::string>{"draw root"}));
}

TEST_F(NodeTest, ChildrenStayAliveWhileTheTreeIsDrawn)
{
    std::vector<std::string> log;
    auto root = Probe::create(&log, "root");
    auto first = Probe::create(&log, "first");
    auto second = Probe::create(&log, "second");
    root->addChild(first);
    root->addChild(second);
    Probe* raw = second.get();
    second = nullptr;
    // Once second is cleared, the tree is what keeps that node alive. Removing it while its
    // earlier sibling draws would leave visit with a dangling pointer unless visit holds the
    // children itself.
    first->onDraw = [&] { root->removeChild(raw); };
    RecordingRenderer r;
    root->visit(r, AffineTransform::identity()); // must not touch freed memory
    EXPECT_EQ(root->getChildren().size(), 1u);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree)
{
    std::vector<std::string> log;
    auto a = Probe::create(&log, "a");
    a->addChild(Probe::create(&log, "a1").get());
    // Adding a1 to a logged nothing, as a was not running yet. Joining a running scene makes both
    // enter now, parent first.
    m_scene->addChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter a1"}));
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(a->getChildren()[0]->isRunning());
    log.clear();
    // Passing true asks for cleanup as well. The whole subtree exits before any of it is cleaned
    // up, and the local reference keeps a alive for the checks below.
    a->removeFromParent(true);
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit a1", "cleanup a", "cleanup a1"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, ChildrenByTagAndRemoval)
{
    auto root = Node::create();
    auto a = Node::create(), b = Node::create();
    root->addChild(a, 0, 5);
    root->addChild(b, 0, 6);
    EXPECT_EQ(root->getChildByTag(6), b.get());
    EXPECT_EQ(root->getChildByTag(kTagInvalid), nullptr);
    // Removal must also clear the child's parent link. The local references keep a and b alive so
    // that this can be read.
    root->removeChildByTag(5);
    EXPECT_EQ(root->getChildByTag(5), nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    root->removeAllChildren();
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(NodeTest, BoundingBoxInParentSpace)
{
    auto n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    // The centre anchor lies (50, 25) inside the node, so the box starts at (200 - 50, 300 - 25).
    EXPECT_EQ(n->getBoundingBox(), Rect(150, 275, 100, 50));
    n->setScale(2, 0.5f);
    // Scaling makes the size 200 x 25 around the same anchor: 200 - 100 = 100 and 300 - 12.5 =
    // 287.5.
    EXPECT_EQ(n->getBoundingBox(), Rect(100, 287.5f, 200, 25));
    n->setScale(1);
    n->setRotation(90);
    // A quarter turn swaps the sides to 50 x 100, giving an origin of (200 - 25, 300 - 50).
    // Compared with a tolerance because rotation brings rounding.
    Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.origin.x, 175, 1e-3);
    EXPECT_NEAR(r.origin.y, 250, 1e-3);
    EXPECT_NEAR(r.size.width, 50, 1e-3);
    EXPECT_NEAR(r.size.height, 100, 1e-3);
    n->setVisible(false);
    n->setOpacity(0);
    EXPECT_NEAR(n->getBoundingBox().size.width, 50, 1e-3) << "ignores visibility and opacity";
}

TEST_F(NodeTest, RotationIsClockwiseOnScreen)
{
    auto n = Node::create();
    n->setRotation(90);
    // The local x axis points down the screen (y up) after a clockwise quarter turn.
    expectNear(n->nodeToParentTransform().apply(Vec2(1, 0)), Vec2(0, -1));
}

TEST_F(NodeTest, ConversionBetweenSpaces)
{
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize(Size(10, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(50, 0);
    parent->addChild(child);
    // (5, 5) is the child's anchor, so it lies at the child's position (50, 0) in the parent.
    // Scaling by 2 and adding (100, 100) gives (200, 100).
    expectNear(child->convertToWorldSpace(Vec2(5, 5)), Vec2(200, 100));
    expectNear(child->convertToNodeSpace(Vec2(200, 100)), Vec2(5, 5));
}

TEST_F(NodeTest, IgnoringTheAnchorPlacesTheOrigin)
{
    auto n = Node::create();
    n->setContentSize(Size(100, 100));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setIgnoreAnchorPointForPosition(true);
    n->setPosition(10, 20);
    // With the anchor respected, the origin would land at (10 - 50, 20 - 50) = (-40, -30) instead.
    expectNear(n->nodeToParentTransform().apply(Vec2(0, 0)), Vec2(10, 20));
    n->setScale(2); // still scales about the anchor
    // The anchor point maps to (10 + 50, 20 + 50) at any scale, while the origin now moves out to
    // (-40, -30).
    expectNear(n->nodeToParentTransform().apply(Vec2(50, 50)), Vec2(60, 70));
}

} // namespace
