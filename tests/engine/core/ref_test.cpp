// Lifetime: the autorelease pool, the graph's ownership, weak handles, self-removal.
#include "engine/ref.h"

#include "engine/action.h"
#include "engine/action_manager.h"
#include "engine/scheduler.h"
#include "tests/support/harness.h"

namespace {

using namespace eng;
using brimwell::test::EngineTest;

// Follows nodes from creation to destruction through the three things that can hold them: the
// pool, the parent in the graph and owning Ptr handles. A new node belongs to the pool until the
// frame ends, after which it lives on only if something else holds it. Weak handles do not count
// as owners and turn empty when the node goes, which is how the tests observe the moment of
// destruction. Live counts are compared with a base taken at the start, because the harness may
// have nodes of its own.
class Lifetime : public EngineTest {};

// Its failing init makes create() give back null instead of a node.
class FailingNode : public Node {
  public:
    bool init() override { return false; }
};

TEST_F(Lifetime, NewNodeLivesUntilTheFrameEndsThenThePoolFreesIt) {
    const long base = Node::liveCount();
    Weak<Node> weak = Node::create();
    EXPECT_EQ(Node::liveCount(), base + 1);
    ASSERT_TRUE(weak);
    // The single reference is the pool's; the weak handle adds none.
    EXPECT_EQ(weak->referenceCount(), 1);
    frames(1);
    EXPECT_FALSE(weak);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(Node::liveCount(), base);
}

TEST_F(Lifetime, ReachingThroughAnEmptyHandleStopsADebugBuild) {
    Weak<Node> weak = Node::create();
    frames(1);
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled into debug builds only";
#else
    // The statement runs in a child process, so the expected abort does not end the test run.
    EXPECT_DEATH(weak->setTag(1), "used after its object went away");
#endif
}

TEST_F(Lifetime, FailedInitYieldsNoNodeAndLeavesNothingBehind) {
    const long base = Node::liveCount();
    EXPECT_EQ(create<FailingNode>(), nullptr);
    EXPECT_EQ(Node::liveCount(), base);
    // The failed object is not left waiting in the pool either, where a later drain would release
    // it.
    EXPECT_EQ(director().pool().size(), 0u);
}

TEST_F(Lifetime, TheGraphRetainsChildrenAndRemovalFreesThemAtOnce) {
    Scene* scene = runEmptyScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    Weak<Node> weakParent = parent, weakChild = child;
    // After these frames the pool has let go, and the graph is the sole owner of both nodes.
    frames(2);
    ASSERT_TRUE(weakParent);
    ASSERT_TRUE(weakChild);
    EXPECT_EQ(child->parent(), parent);
    // No frame runs between the removal and the checks: the parent goes at once and takes its
    // child along.
    parent->removeFromParent();
    EXPECT_FALSE(weakParent);
    EXPECT_FALSE(weakChild);
}

TEST_F(Lifetime, AnOwningHandleKeepsARemovedNodeAlive) {
    Scene* scene = runEmptyScene();
    Ptr<Node> held = Node::create();
    scene->addChild(held.get());
    frames(1);
    held->removeFromParent();
    Weak<Node> weak = held.get();
    frames(1);
    ASSERT_TRUE(weak);
    EXPECT_EQ(held->parent(), nullptr);
    EXPECT_FALSE(held->isRunning());
    // The graph and the pool have both released the node by now, so emptying the last handle
    // destroys it on the spot.
    held = Ptr<Node>();
    EXPECT_FALSE(weak);
}

// Each case removes the node from inside one of its own callbacks and then touches it; under
// the sanitizers a premature free shows up as a use after free.
TEST_F(Lifetime, NodeRemovingItselfInItsOwnCallbackLivesUntilTheCallbackReturns) {
    enum class Via { Action, Timer, Touch, Key };
    for (Via via : {Via::Action, Via::Timer, Via::Touch, Via::Key}) {
        SCOPED_TRACE(static_cast<int>(via));
        Scene* scene = runEmptyScene();
        Node* node = Node::create();
        node->setContentSize({100, 100});
        scene->addChild(node);
        Weak<Node> weak = node;
        bool ranAfter = false;
        // The node is used after its removal on purpose. A failed ASSERT leaves just this lambda,
        // so `ranAfter` stays false and the check at the end fails too.
        auto selfRemove = [&] {
            node->removeFromParent();
            ASSERT_TRUE(weak);  // still alive here
            node->setPosition(5, 5);
            node->stopAllActions();
            ranAfter = true;
        };
        switch (via) {
            case Via::Action:
                node->runAction(sequence(delay(0.05), call(selfRemove)));
                break;
            case Via::Timer:
                node->scheduleOnce(
                    "bye", [&](float) { selfRemove(); }, 0.05f);
                break;
            case Via::Touch: {
                auto l = std::make_unique<TouchListener>();
                l->onBegan = [&](const Touch&) {
                    selfRemove();
                    return true;
                };
                node->addTouchListener(std::move(l));
                break;
            }
            case Via::Key: {
                auto l = std::make_unique<KeyListener>();
                l->onReleased = [&](KeyCode) { selfRemove(); };
                node->addKeyListener(std::move(l));
                break;
            }
        }
        // Lets the pool drop its reference before the touch or key arrives. Otherwise that
        // reference would keep the node alive, and the test would pass without the dispatcher
        // protecting it.
        frames(1);
        if (via == Via::Touch) tap({50, 50});
        if (via == Via::Key) back();
        // The action and the timer are due after 0.05 s, three frames at 1/60 s; six frames in all
        // leave room for them.
        frames(5);
        EXPECT_TRUE(ranAfter);
        EXPECT_FALSE(weak);
    }
}

TEST_F(Lifetime, RemoveSelfActionStopsTheRestOfItsSequence) {
    Scene* scene = runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    Weak<Node> weak = node;
    bool after = false;
    node->runAction(sequence(delay(0.1), removeSelf(), call([&] { after = true; })));
    // 0.1 s is six frames. The removal cleans up the node's actions, the running sequence
    // included, so the call after it is never reached.
    frames(6);
    EXPECT_FALSE(weak);
    EXPECT_FALSE(after);
}

TEST_F(Lifetime, LeavingASceneFreesEverythingItMade) {
    runEmptyScene();
    frames(1);
    // Taken with an empty scene already running, so the same state at the end has to give the same
    // count.
    const long base = Node::liveCount();
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < 50; ++i) {
        Node* n = Node::create();
        Node* inner = Node::create();
        n->addChild(inner);
        layer->addChild(n, i % 3);
        // This action never finishes by itself, so it goes away only if leaving the scene removes
        // it.
        n->runAction(repeatForever(sequence(moveBy(0.1, {1, 0}), moveBy(0.1, {-1, 0}))));
        n->schedule(
            "tick", [](float) {}, 0.05f);
        // inner owns the listener, so an owning handle in the callback would form a cycle and keep
        // inner alive for good. A weak one does not.
        Weak<Node> weakInner = inner;
        auto l = std::make_unique<TouchListener>();
        l->onBegan = [weakInner](const Touch&) { return weakInner.get() != nullptr; };
        inner->addTouchListener(std::move(l));
    }
    runScene(scene);
    // Half a second lets the actions and timers run before the scene is left.
    frames(30);
    // The old scene and its layer went; the new scene, its layer and 100 nodes came.
    EXPECT_EQ(Node::liveCount(), base - 2 + 2 + 100);
    runEmptyScene();
    frames(1);
    EXPECT_EQ(Node::liveCount(), base);
    // Freed nodes must leave no entries behind in the action manager or the scheduler.
    EXPECT_EQ(director().actionManager().totalCount(), 0u);
    EXPECT_EQ(director().scheduler().timerCount(), 0u);
}

TEST_F(Lifetime, WeakHandleToAPoolObjectSurvivesTheDrainOnlyWhileOwned) {
    Weak<Node> weak;
    {
        Ptr<Node> owner = Node::create();
        weak = owner.get();
        // Drained directly, without a frame: the pool's reference goes and the owner's remains, so
        // the count is 1. The node then dies with `owner` at the end of the block.
        director().pool().drain();
        EXPECT_TRUE(weak);
        EXPECT_EQ(owner->referenceCount(), 1);
    }
    EXPECT_FALSE(weak);
}

}  // namespace
