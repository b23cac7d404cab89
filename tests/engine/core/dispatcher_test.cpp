// Input: claims, swallowing, order, switched-off listeners, removed and absent nodes, keys.
#include "engine/dispatcher.h"

#include <string>
#include <utility>

#include "engine/action.h"
#include "engine/node.h"
#include "tests/support/harness.h"

namespace {

using namespace eng;
using brimwell::test::SceneTest;

// Feeds simulated touches and keys into the dispatcher and compares what the listeners heard with
// an expected text. Each probe is a node with a touch listener whose callbacks append to the
// shared `log`, so one string comparison checks both who was called and in which order. The value
// a began callback returns decides whether its listener takes part in the rest of that touch.
// Tests with several rounds clear `log` between them, since entries otherwise pile up across taps.
// Other tests record into local vectors when the touch data or key codes matter.
class InputTest : public SceneTest {
  protected:
    // A full-window node whose listener writes "<name>:<phase>" into the log and claims when
    // `claims` is set.
    struct Probe {
        Node* node;
        TouchListener* listener;
    };
    // The node is owned by `parent` and the listener by the node, so both returned pointers are
    // borrowed and die with a cleaning removal. The callbacks ignore the touch position, so a
    // probe claims wherever the finger lands.
    Probe probe(const std::string& name, Node* parent, int z = 0, bool claims = true,
                bool swallows = false) {
        Node* n = Node::create();
        n->setContentSize({768, 1300});
        parent->addChild(n, z);
        auto l = std::make_unique<TouchListener>();
        l->setSwallowTouches(swallows);
        // `name` and `claims` are captured by value because the callbacks outlive this call; `log`
        // is reached through `this`.
        l->onBegan = [this, name, claims](const Touch&) {
            log += name + ":b ";
            return claims;
        };
        l->onMoved = [this, name](const Touch&) { log += name + ":m "; };
        l->onEnded = [this, name](const Touch&) { log += name + ":e "; };
        l->onCancelled = [this, name](const Touch&) { log += name + ":c "; };
        return {n, n->addTouchListener(std::move(l))};
    }

    std::string log;
};

// Neither probe swallows, so b hears the began after a has claimed it. Returning false there costs
// b the move and the end.
TEST_F(InputTest, OnlyClaimersReceiveTheRestOfATouch) {
    probe("a", layer, 1, true);
    probe("b", layer, 0, false);
    down({10, 10});
    move({20, 20});
    up({20, 20});
    EXPECT_EQ(log, "a:b b:b a:m a:e ");
}

// The probes are added out of z order, so arrival alone cannot produce the expected result. top,
// at z 2, claims and swallows before mid and low are asked.
TEST_F(InputTest, ASwallowingClaimKeepsTheTouchFromListenersAfterIt) {
    probe("low", layer, 0);
    probe("top", layer, 2, true, true);
    probe("mid", layer, 1);
    tap({1, 1});
    EXPECT_EQ(log, "top:b top:e ");
    log.clear();
    // Not claiming, a swallowing listener lets the touch through.
    probe("shy", layer, 3, false, true);
    // shy comes first at z 3 and has swallowing on, but it returns false, so top is still asked.
    // top then claims and swallows as before, and the end goes to top alone.
    tap({1, 1});
    EXPECT_EQ(log, "shy:b top:b top:e ");
    log.clear();
    // Without swallowing, every claimer gets the touch.
    layer->removeAllChildren();
    probe("x", layer, 0);
    probe("y", layer, 1);
    tap({1, 1});
    EXPECT_EQ(log, "y:b x:b y:e x:e ");
}

// The expected string follows the tree from front to back. second precedes first because it
// arrived later at the same z, and under stays ahead of back because a child at -1 goes behind its
// parent but still within the parent's place among its siblings.
TEST_F(InputTest, OrderIsGlobalZThenLocalZThenLatestSiblingChildrenAboveParents) {
    Probe parent = probe("parent", layer, 0);
    probe("child", parent.node, 0);
    probe("under", parent.node, -1);
    probe("first", layer, 5);
    probe("second", layer, 5);
    probe("back", layer, -3);
    Probe global = probe("global", layer, -10);
    // A global z of 1 beats the other probes' 0, whatever the local z. Without it, the local -10
    // would put this probe last.
    global.node->setGlobalZOrder(1);
    tap({1, 1});
    EXPECT_EQ(log,
              "global:b second:b first:b child:b parent:b under:b back:b "
              "global:e second:e first:e child:e parent:e under:e back:e ");
    // Changing a local z later moves the listener.
    log.clear();
    parent.node->setLocalZOrder(9);
    // Back at global z 0, the probe is ranked by its local -10 again and falls behind back, past
    // the part compared below.
    global.node->setGlobalZOrder(0);
    down({1, 1});
    // Only the front of the order is compared: the text is cut before " first". It holds began
    // entries alone, because the finger is still down.
    EXPECT_EQ(log.substr(0, log.find(" first")), "child:b parent:b under:b second:b");
    up({1, 1});
}

// The listeners' nodes stay where they are; only the nodes above them move.
TEST_F(InputTest, OrderFollowsChangesToTheNodesAboveTheListeners) {
    Node* left = Node::create();
    layer->addChild(left, 0);
    Node* right = Node::create();
    layer->addChild(right, 1);
    probe("a", left);
    probe("b", right);
    // The fillers have no listeners and take z -1, 0, 1 in turn, so the two containers have
    // siblings below, level with and above them.
    for (int i = 0; i < 20; ++i)
        layer->addChild(Node::create(), i % 3 - 1);
    // Clears the log first, so each result describes a single tap on the tree as it stands at that
    // moment.
    auto order = [&] {
        log.clear();
        tap({1, 1});
        return log;
    };
    EXPECT_EQ(order(), "b:b a:b b:e a:e ");
    // left goes from 0 to 2 and passes right at 1, which carries a ahead of b although neither
    // probe's own z changed.
    left->setLocalZOrder(2);
    EXPECT_EQ(order(), "a:b b:b a:e b:e ");
    // Moved under the other container: above its listener, then behind the container itself.
    Ptr<Node> keep(right);
    // `keep` holds a reference across the move, so leaving the layer does not free the node.
    // Passing false leaves the listener below it registered.
    right->removeFromParent(false);
    left->addChild(right, 1);
    EXPECT_EQ(order(), "b:b a:b b:e a:e ");
    // At -1 right lies behind left itself, while a, at z 0, lies in front of left. So b is now
    // asked after a.
    right->setLocalZOrder(-1);
    EXPECT_EQ(order(), "a:b b:b a:e b:e ");
}

TEST_F(InputTest, ASwitchedOffListenerGetsNothingNotEvenTheRestOfItsTouch) {
    Probe a = probe("a", layer, 1);
    probe("b", layer, 0);
    down({1, 1});
    EXPECT_TRUE(a.listener->claims(0));
    // a is switched off between the began it claimed and the move, so b alone hears the remaining
    // two events.
    a.listener->setEnabled(false);
    move({2, 2});
    up({2, 2});
    // The touch it claimed is over, although it never heard the end.
    EXPECT_FALSE(a.listener->claims(0));
    tap({3, 3});
    EXPECT_EQ(log, "a:b b:b b:m b:e b:b b:e ");
    log.clear();
    // Switched on again, the listener takes part from the next began and has kept its place ahead
    // of b.
    a.listener->setEnabled(true);
    tap({3, 3});
    EXPECT_EQ(log, "a:b b:b a:e b:e ");
}

TEST_F(InputTest, TheWholeDispatchCanBeSwitchedOff) {
    probe("a", layer);
    // Input sent while dispatch is off is dropped, not stored: after switching on, the log shows
    // one tap, not two.
    director().setDispatchEnabled(false);
    tap({1, 1});
    back();
    EXPECT_EQ(log, "");
    director().setDispatchEnabled(true);
    tap({1, 1});
    EXPECT_EQ(log, "a:b a:e ");
}

TEST_F(InputTest, ListenersOfRemovedPausedOrAbsentNodesGetNothing) {
    Probe gone = probe("gone", layer, 2);
    Probe paused = probe("paused", layer, 1);
    probe("kept", layer, 0);
    // This node never joins the tree, so its listener stays silent although it would claim each
    // touch it heard.
    Node* loose = Node::create();
    auto l = std::make_unique<TouchListener>();
    l->onBegan = [this](const Touch&) {
        log += "loose ";
        return true;
    };
    loose->addTouchListener(std::move(l));
    const size_t before = director().dispatcher().listenerCount();
    down({1, 1});
    // The removal cleans up, so the listener count drops by one straight away, with the finger
    // still down. gone had claimed the touch but does not hear its end.
    gone.node->removeFromParent();  // mid-touch
    EXPECT_EQ(director().dispatcher().listenerCount(), before - 1);
    paused.node->pause();
    up({1, 1});
    EXPECT_EQ(log, "gone:b paused:b kept:b kept:e ");
    // A node taken out without cleanup keeps its listener, silent until it is back.
    log.clear();
    // The owning handle is needed because the layer gives up its reference on removal, and the
    // node has to be added again later.
    Ptr<Node> held = paused.node;
    held->resume();
    held->removeFromParent(false);
    tap({1, 1});
    layer->addChild(held.get(), 1);
    tap({1, 1});
    EXPECT_EQ(log, "kept:b kept:e paused:b kept:b paused:e kept:e ");
}

TEST_F(InputTest, TouchesCarryWorldLocationPreviousAndStart) {
    // Both axes scale by the same factor: 768 / 1080 = 1664 / 2340 = 0.711.
    setResolution({1080, 2340}, {768, 1664});
    std::vector<Touch> seen;
    auto l = std::make_unique<TouchListener>();
    l->onBegan = [&](const Touch& t) {
        seen.push_back(t);
        return true;
    };
    l->onMoved = [&](const Touch& t) { seen.push_back(t); };
    l->onEnded = [&](const Touch& t) { seen.push_back(t); };
    layer->addTouchListener(std::move(l));
    // View coordinates start at the top left with y down, world coordinates at the bottom left
    // with y up. So view (0,0) becomes world (0,1664), and the view centre (540,1170) becomes
    // (384,832).
    touchView(TouchPhase::Began, {0, 0}, 4);
    touchView(TouchPhase::Moved, {540, 1170}, 4);
    touchView(TouchPhase::Ended, {1080, 2340}, 4);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].id, 4);
    EXPECT_NEAR(seen[0].location.x, 0, 1e-3);
    EXPECT_NEAR(seen[0].location.y, 1664, 1e-3);
    EXPECT_NEAR(seen[1].location.x, 384, 1e-3);
    EXPECT_NEAR(seen[1].location.y, 832, 1e-3);
    EXPECT_EQ(seen[1].previous, seen[0].location);
    EXPECT_EQ(seen[2].previous, seen[1].location);
    EXPECT_EQ(seen[2].start, seen[0].location);
    EXPECT_NEAR(seen[2].location.x, 768, 1e-3);
    // The untouched view position travels along with the converted one.
    EXPECT_EQ(seen[2].viewLocation, (Vec2{1080, 2340}));
}

TEST_F(InputTest, TwoFingersAreTrackedApartAndEveryEventComesOnItsOwn) {
    std::vector<std::string> multi;
    auto m = std::make_unique<MultiTouchListener>();
    m->onBegan = [&](const std::vector<Touch>& v) {
        // Each entry is a phase letter, the number of touches in the call and the id of the first.
        // "b10" is a began with one touch of id 0, "m11" a move with one touch of id 1.
        multi.push_back("b" + std::to_string(v.size()) + std::to_string(v[0].id));
    };
    m->onMoved = [&](const std::vector<Touch>& v) {
        multi.push_back("m" + std::to_string(v.size()) + std::to_string(v[0].id));
    };
    m->onEnded = [&](const std::vector<Touch>& v) {
        multi.push_back("e" + std::to_string(v.size()) + std::to_string(v[0].id));
    };
    layer->addMultiTouchListener(std::move(m));
    Probe p = probe("p", layer);
    down({1, 1}, 0);
    down({5, 5}, 1);
    move({2, 2}, 0);
    move({6, 6}, 1);
    move({3, 3}, 0);
    up({3, 3}, 0);
    up({6, 6}, 1);
    // Seven events give seven calls of one touch each, even with both fingers down; touches are
    // not gathered into one call.
    EXPECT_EQ(multi, (std::vector<std::string>{"b10", "b11", "m10", "m11", "m10", "e10", "e11"}));
    EXPECT_EQ(log, "p:b p:b p:m p:m p:m p:e p:e ");
    // A swallowed touch does not reach the all-at-once listeners.
    multi.clear();
    // The probe still claims this tap, and swallowing now keeps it from the multi-touch listener
    // on the layer.
    p.listener->setSwallowTouches(true);
    tap({1, 1});
    EXPECT_TRUE(multi.empty());
}

TEST_F(InputTest, BackKeyReachesKeyListeners) {
    std::vector<std::string> keys;
    auto k = std::make_unique<KeyListener>();
    k->onPressed = [&](KeyCode c) { keys.push_back(c == KeyCode::Back ? "down back" : "down"); };
    k->onReleased = [&](KeyCode c) { keys.push_back(c == KeyCode::Back ? "back" : "other"); };
    // The layer owns the listener; the returned pointer is kept to switch it off later.
    KeyListener* kl = layer->addKeyListener(std::move(k));
    back();
    key(KeyCode::Other);
    kl->setEnabled(false);
    back();
    // One back() gives a press and a release, and so does key(). The third pair is absent because
    // the listener was off by then.
    EXPECT_EQ(keys, (std::vector<std::string>{"down back", "back", "down", "other"}));
}

TEST_F(InputTest, ListenersAddedOrRemovedDuringDispatchTakeEffectAfterIt) {
    Probe a = probe("a", layer, 1);
    Probe b = probe("b", layer, 0);
    bool once = true;
    // Replaces the probe's own handler with one that changes the tree while the dispatcher is
    // going through its listeners.
    a.listener->onBegan = [&](const Touch&) {
        log += "a:b ";
        // The exchange yields true on the first call alone, so the second tap neither removes b
        // again nor adds another probe.
        if (std::exchange(once, false)) {
            b.node->removeFromParent();
            probe("new", layer, 5);
        }
        return true;
    };
    tap({1, 1});
    // b is gone before its turn and hears nothing. new has z 5 but arrived after this began was
    // under way, so it waits for the next touch.
    EXPECT_EQ(log, "a:b a:e ");
    log.clear();
    tap({1, 1});
    EXPECT_EQ(log, "new:b a:b new:e a:e ");
}

TEST_F(InputTest, InputIsHeldDuringAFadeAndTheNewSceneGetsItAfter) {
    Scene* next = Scene::create();
    Layer* nextLayer = Layer::create();
    next->addChild(nextLayer);
    probe("old", layer);
    probe("new", nextLayer);
    director().replaceScene(next, 1.0f);
    // Neither scene hears this tap: input is held from the replaceScene call on, before a frame
    // has run.
    tap({1, 1});
    frames(30);
    EXPECT_TRUE(director().isInTransition());
    tap({1, 1});
    back();
    // Thirty more frames at 1/60 s complete the one-second fade. The two earlier taps are not
    // replayed, so the log holds one tap for new and none for old.
    frames(30);
    EXPECT_FALSE(director().isInTransition());
    tap({1, 1});
    EXPECT_EQ(log, "new:b new:e ");
}

}  // namespace
