// Scene graph: child order, tags, transforms and space conversion, layers.
#include "engine/node.h"

#include <cmath>
#include <numbers>

#include "engine/action.h"
#include "tests/support/harness.h"

namespace {

using namespace eng;
using brimwell::test::EngineTest;

// Builds small trees by hand and checks the order, lookups and coordinates that come out of them.
// Expected positions follow one rule: take the anchor offset from the local point, scale, rotate
// clockwise with y up, add the position, then do the same in the parent. Most trees here are never
// attached to a scene, and their tests end with a frame so that the pool lets go of the nodes. The
// last test runs a scene, because timers and actions advance only there.
class NodeTest : public EngineTest {};

// Compares each axis within a tolerance, since rotation and scaling in floats rarely give exact
// results.
void expectNear(Vec2 got, Vec2 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
}

// Reduces the children to their tags in stored order, so a whole ordering fits in one comparison.
std::vector<int> tags(const Node* parent) {
    std::vector<int> out;
    for (const Node* c : parent->children())
        out.push_back(c->tag());
    return out;
}

TEST_F(NodeTest, ChildrenSortByLocalZThenArrival) {
    Node* p = Node::create();
    // The arguments after the node are local z and tag. Tags 1 and 3 share z 5 and so keep their
    // order of arrival.
    p->addChild(Node::create(), 5, 1);
    p->addChild(Node::create(), -1, 2);
    p->addChild(Node::create(), 5, 3);
    p->addChild(Node::create(), 0, 4);
    EXPECT_EQ(tags(p), (std::vector<int>{2, 4, 1, 3}));
    // Reordering puts the child after its new equals.
    p->childByTag(1)->setLocalZOrder(5);
    // Tag 1 already had z 5, yet setting it again moved it behind tag 3. Setting an equal z is not
    // a no-op.
    EXPECT_EQ(tags(p), (std::vector<int>{2, 4, 3, 1}));
    p->childByTag(3)->setLocalZOrder(-2);
    EXPECT_EQ(tags(p), (std::vector<int>{3, 2, 4, 1}));
    frames(1);
}

TEST_F(NodeTest, ChildByTagAndNameAndDescendantByNameFindTheFirstMatch) {
    Node* p = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    a->setName("x");
    b->setName("x");
    // Both children get the same tag and name, so the lookups have to settle on the one added
    // first.
    p->addChild(a, 0, 7);
    p->addChild(b, 0, 7);
    EXPECT_EQ(p->childByTag(7), a);
    EXPECT_EQ(p->childByName("x"), a);
    EXPECT_EQ(p->childByTag(8), nullptr);
    EXPECT_EQ(p->childByName("y"), nullptr);
    // Below the children, the nearest: b's child before a's grandchild, though a comes first.
    Node* deep = Node::create();
    deep->setName("z");
    Node* near = Node::create();
    near->setName("z");
    Node* mid = Node::create();
    mid->addChild(deep);
    a->addChild(mid);
    b->addChild(near);
    // childByName looks at direct children alone; "z" lies further down.
    EXPECT_EQ(p->childByName("z"), nullptr);
    // The search goes level by level: near is two levels below p, deep three. A depth-first walk
    // would meet deep first, through a.
    EXPECT_EQ(p->descendantByName("z"), near);
    near->removeFromParent();
    EXPECT_EQ(p->descendantByName("z"), deep);
    EXPECT_EQ(p->descendantByName("x"), a);
    EXPECT_EQ(p->descendantByName("y"), nullptr);
    frames(1);
}

TEST_F(NodeTest, TreeOrderPutsNegativeZChildrenBeforeTheirParent) {
    Node* root = Node::create();
    root->setTag(0);
    Node* below = Node::create();
    Node* above = Node::create();
    Node* grand = Node::create();
    root->addChild(above, 1, 2);
    root->addChild(below, -1, 1);
    // A z of -5 counts among above's children only. grand comes just before above and does not
    // sink below root or below.
    above->addChild(grand, -5, 3);
    std::vector<Node*> order;
    root->collectInTreeOrder(order, false);
    std::vector<int> got;
    for (Node* n : order)
        got.push_back(n->tag());
    EXPECT_EQ(got, (std::vector<int>{1, 0, 3, 2}));
    // Hiding above takes grand out as well, although grand itself is still visible. That leaves
    // below and root.
    above->setVisible(false);
    order.clear();
    root->collectInTreeOrder(order, true);
    EXPECT_EQ(order.size(), 2u);
    frames(1);
}

TEST_F(NodeTest, AddingANodeThatHasAParentIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(c);
    // The refused call changes neither side: c stays with a, and b gains no child.
    b->addChild(c);
    EXPECT_EQ(c->parent(), a);
    EXPECT_TRUE(b->children().empty());
    frames(1);
}

TEST_F(NodeTest, TransformAppliesAnchorScaleAndClockwiseRotation) {
    Node* n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 300);
    expectNear(n->convertToWorldSpace({50, 25}), {200, 300});
    // The anchor lies at (50,25) in local units, so the origin is (-50,-25) from the position: 200
    // - 50 = 150 and 300 - 25 = 275.
    expectNear(n->convertToWorldSpace({0, 0}), {150, 275});
    n->setScale(2, 3);
    // The same offset scaled by 2 and 3 is (-100,-75), giving (100,225).
    expectNear(n->convertToWorldSpace({0, 0}), {100, 225});
    n->setScale(1);
    n->setRotation(90);  // clockwise with y up: +x turns into -y
    // The offset from the anchor is (50,0); a clockwise quarter turn makes it (0,-50), so the
    // point lands at (200,250).
    expectNear(n->convertToWorldSpace({100, 25}), {200, 250});
    expectNear(n->convertToWorldSpace({50, 50}), {225, 300});
    // Negative scale mirrors about the anchor.
    n->setRotation(0);
    n->setScaleX(-1);
    // The left edge, 50 to the left of the anchor, comes out 50 to the right of it.
    expectNear(n->convertToWorldSpace({0, 25}), {250, 300});
    frames(1);
}

TEST_F(NodeTest, ConversionGoesBothWaysThroughScaledAndRotatedParents) {
    Node* outer = Node::create();
    outer->setPosition(100, 100);
    outer->setScale(2);
    outer->setRotation(30);
    Node* mid = Node::create();
    mid->setContentSize({40, 40});
    mid->setAnchorPoint({0.5f, 0.5f});
    mid->setPosition(10, -20);
    // Unequal scales, one of them negative, between two rotations make the result depend on the
    // order in which the steps are applied.
    mid->setScale(-0.5f, 1.5f);
    mid->setRotation(-75);
    outer->addChild(mid);
    Node* leaf = Node::create();
    leaf->setPosition(3, 4);
    mid->addChild(leaf);
    // Going there and back in both directions shows that the two conversions are inverses. It
    // would not notice an error they share, which is why a position is also worked out by hand
    // below.
    for (Vec2 p : {Vec2{0, 0}, Vec2{12.5f, -7}, Vec2{-300, 420}}) {
        expectNear(leaf->convertToNodeSpace(leaf->convertToWorldSpace(p)), p);
        expectNear(leaf->convertToWorldSpace(leaf->convertToNodeSpace(p)), p);
    }
    // The leaf's origin by hand: mid's local (3,4) - anchor (20,20) = (-17,-16), scaled
    // (8.5,-24), rotated -75 (counter-clockwise) and moved to (10,-20); then outer's 2x, 30 cw.
    const double r1 = 75 * std::numbers::pi / 180;
    const double x1 = 8.5 * std::cos(r1) - (-24) * std::sin(r1) + 10;
    const double y1 = 8.5 * std::sin(r1) + (-24) * std::cos(r1) - 20;
    // The formula turns counter-clockwise while node rotation is clockwise, so the sign flips: 30
    // becomes -30, just as -75 became 75 above.
    const double r2 = -30 * std::numbers::pi / 180;
    // With x1 about 35.38 and y1 about -18.00 this comes to roughly (143.28, 33.44). outer has no
    // content size, so no anchor offset enters here.
    const Vec2 want{float(2 * (x1 * std::cos(r2) - y1 * std::sin(r2)) + 100),
                    float(2 * (x1 * std::sin(r2) + y1 * std::cos(r2)) + 100)};
    expectNear(leaf->convertToWorldSpace({0, 0}), want);
    frames(1);
}

TEST_F(NodeTest, BoundingBoxIsTheContentRectInTheParentsSpace) {
    Node* n = Node::create();
    n->setContentSize({100, 40});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(50, 60);
    // The anchor is the centre at (50,60), so the 100 by 40 box starts at (0,40). Halving the
    // scale shrinks it about that centre to start at (25,50).
    EXPECT_EQ(n->boundingBox(), (Rect{0, 40, 100, 40}));
    n->setScale(0.5f);
    EXPECT_EQ(n->boundingBox(), (Rect{25, 50, 50, 20}));
    n->setScale(1);
    n->setRotation(90);
    // A quarter turn swaps the sides: the box is 40 wide and 100 high about (50,60). The rotation
    // brings in rounding, hence the tolerance.
    const Rect r = n->boundingBox();
    EXPECT_NEAR(r.minX(), 30, 1e-3);
    EXPECT_NEAR(r.maxX(), 70, 1e-3);
    EXPECT_NEAR(r.minY(), 10, 1e-3);
    EXPECT_NEAR(r.maxY(), 110, 1e-3);
    frames(1);
}

TEST(Geometry, RectContainmentAndIntersectionIncludeEdges) {
    const Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.contains({0, 0}));
    EXPECT_TRUE(r.contains({10, 10}));
    EXPECT_FALSE(r.contains({10.01f, 5}));
    // The two rectangles share just the corner point (10,10), and that is enough.
    EXPECT_TRUE(r.intersects(Rect{10, 10, 5, 5}));
    EXPECT_FALSE(r.intersects(Rect{10.5f, 0, 5, 5}));
}

TEST_F(NodeTest, LayerIsWindowSizedPlacedByItsCornerAndScalesAboutItsCentre) {
    // Set before the layer is created, because the layer takes its size from the design
    // resolution.
    setResolution({1080, 2340}, {768, 1664});
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->contentSize(), (Size{768, 1664}));
    EXPECT_TRUE(layer->ignoresAnchorForPosition());
    EXPECT_EQ(layer->anchorPoint(), (Vec2{0.5f, 0.5f}));
    // With the anchor ignored for placement, the position is that of the lower left corner, while
    // scaling still works about the anchor at the centre.
    layer->setPosition(0, 100);
    expectNear(layer->convertToWorldSpace({0, 0}), {0, 100});
    layer->setScale(0.5f);
    expectNear(layer->convertToWorldSpace({384, 832}), {384, 932});  // the centre stays
    // The corner lies (384,832) from the centre, halved to (192,416): 384 - 192 = 192 and 932 -
    // 416 = 516.
    expectNear(layer->convertToWorldSpace({0, 0}), {192, 516});
    Scene* scene = Scene::create();
    EXPECT_EQ(scene->contentSize(), (Size{768, 1664}));
    frames(1);
}

TEST_F(NodeTest, ConvertingIntoACollapsedNodeHitsNothing) {
    Layer* popup = Layer::create();
    popup->setScale(0);
    Node* button = Node::create();
    button->setContentSize({100, 100});
    button->setPosition(334, 600);
    popup->addChild(button);
    // At full scale this point would be on the button. A scale of 0 has no inverse, so the
    // conversion has to give a finite point that lies outside, or a collapsed popup would still
    // take taps.
    const Vec2 p = button->convertToNodeSpace({384, 650});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_FALSE((Rect{0, 0, 100, 100}).contains(p));
    EXPECT_FALSE(button->boundingBox().contains(popup->convertToNodeSpace({384, 650})));
    frames(1);
}

TEST_F(NodeTest, OpacityAndColourAreEachNodesOwn) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(37);
    parent->setOpacity(0);
    parent->setColor({1, 2, 3});
    // A parent's opacity and colour are not passed down into the child's stored values, even when
    // the parent is fully transparent.
    EXPECT_EQ(child->opacity(), 37);
    EXPECT_EQ(child->color(), colors::white);
    frames(1);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsTimersAndListenersWithoutKeepsThem) {
    Scene* scene = runEmptyScene();
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup);
        // The owning handle carries the node through the removal, so that it can be added again.
        Ptr<Node> n = Node::create();
        Node* kid = Node::create();
        n->addChild(kid);
        scene->addChild(n.get());
        int ticks = 0;
        kid->schedule("t", [&](float) { ++ticks; });
        kid->runAction(moveBy(1, {60, 0}));
        kid->addTouchListener(std::make_unique<TouchListener>());
        // One frame gives one tick and moves the kid by 60 / 60 = 1.
        frames(1);
        n->removeFromParent(cleanup);
        EXPECT_FALSE(kid->isRunning());
        frames(3);
        EXPECT_EQ(ticks, 1);  // nothing steps off the running scene
        EXPECT_EQ(kid->runningActionCount(), cleanup ? 0u : 1u);
        EXPECT_EQ(kid->isScheduled("t"), !cleanup);
        scene->addChild(n.get());
        frames(2);
        // Without cleanup the timer and the move pick up where they stopped: 1 + 2 frames make 3
        // ticks and x = 3. With cleanup both stay at 1.
        EXPECT_EQ(ticks, cleanup ? 1 : 3);
        EXPECT_NEAR(kid->positionX(), cleanup ? 1 : 3, 1e-3);
        // Cleans up in both rounds, since a timer that was kept still refers to this round's
        // `ticks`.
        n->removeFromParent();
    }
}

}  // namespace
