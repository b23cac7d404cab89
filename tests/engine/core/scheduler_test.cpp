// Timers: intervals without drift, repeats, delays, keys, pause, cleanup; per-frame updates.
#include "engine/scheduler.h"

#include <functional>
#include <map>
#include <string>

#include "engine/action.h"
#include "engine/node.h"
#include "tests/support/harness.h"

namespace {

using namespace eng;
using brimwell::test::SceneTest;

class SchedulerTest : public SceneTest {
  protected:
    // The base is read after the fixture's own set-up, so frameNow() counts from 0 at the start of
    // the test body whatever the director ran before.
    void SetUp() override {
        SceneTest::SetUp();
        base = director().frameCount();
    }
    int frameNow() const { return static_cast<int>(director().frameCount() - base); }
    // A callback that records the frame it ran in.
    std::function<void(float)> recorder(std::vector<int>& into) {
        // The vector is held by reference, so it must outlive the last run of the timer that
        // carries this callback.
        return [this, &into](float) { into.push_back(frameNow()); };
    }
    uint64_t base = 0;
};

TEST_F(SchedulerTest, ATwentiethOfASecondTimerDoesNotDrift) {
    std::vector<int> at;
    // At 60 frames a second 0.05 s is 3 frames, so 600 frames hold 200 runs.
    node->schedule("tick", recorder(at), 0.05f);
    frames(600);
    ASSERT_EQ(at.size(), 200u);
    // Run i is due at frame 3 * (i + 1): 3, 6 and so on up to 600. A rounding error that built up
    // from run to run would push a later one off its frame.
    for (size_t i = 0; i < at.size(); ++i)
        ASSERT_EQ(at[i], int(3 * (i + 1))) << i;
}

TEST_F(SchedulerTest, AnIntervalThatIsNotAWholeNumberOfFramesKeepsItsRemainder) {
    std::vector<int> at;
    // Runs fall due at 1.5, 3, 4.5 and 6 frames and can only happen on whole ones, so 60 / 1.5
    // gives 40, the last on frame 60. Dropping the half left over would give fewer.
    node->schedule("tick", recorder(at), 0.025f);  // a frame and a half
    frames(60);
    EXPECT_EQ(at.size(), 40u);
    EXPECT_EQ(at.back(), 60);
}

TEST_F(SchedulerTest, ALongFrameFiresEveryRunThatIsDue) {
    int n = 0;
    float lastDt = 0;
    node->schedule(
        "tick",
        [&](float dt) {
            ++n;
            lastDt = dt;
        },
        0.05f);
    // One step of 0.5 s holds ten intervals of 0.05 s. Each run is handed the interval, not the
    // length of the long frame.
    director().step(0.5);
    EXPECT_EQ(n, 10);
    EXPECT_FLOAT_EQ(lastDt, 0.05f);
}

TEST_F(SchedulerTest, IntervalZeroRunsEveryFrameWithTheFramesDelta) {
    std::vector<float> dts;
    node->schedule("each", [&](float dt) { dts.push_back(dt); });
    frames(4);
    ASSERT_EQ(dts.size(), 4u);
    EXPECT_FLOAT_EQ(dts[0], 1.f / 60);
}

TEST_F(SchedulerTest, RepeatCountsExtraRunsAfterTheFirst) {
    std::vector<int> at;
    // A repeat of 2 means three runs, 6 frames apart, after which the key is free again.
    node->schedule("r", recorder(at), 0.1f, 2);
    frames(60);
    EXPECT_EQ(at, (std::vector<int>{6, 12, 18}));
    EXPECT_FALSE(node->isScheduled("r"));
}

TEST_F(SchedulerTest, DelayComesBeforeTheFirstRunThenTheInterval) {
    std::vector<int> at;
    // The delay stands in for the first interval instead of adding to it: 0.5 s is frame 30, not
    // 36, and then 6 frames lie between runs.
    node->schedule("d", recorder(at), 0.1f, kRepeatForever, 0.5f);
    frames(48);
    EXPECT_EQ(at, (std::vector<int>{30, 36, 42, 48}));
}

TEST_F(SchedulerTest, OneShotRunsOnceAfterItsDelay) {
    std::vector<int> at;
    node->scheduleOnce("once", recorder(at), 0.25f);
    EXPECT_TRUE(node->isScheduled("once"));
    frames(60);
    EXPECT_EQ(at, (std::vector<int>{15}));
    EXPECT_FALSE(node->isScheduled("once"));
    // A delay of zero still waits for the next frame: asked for after frame 60, it runs on 61 and
    // not again in the two frames that follow.
    node->scheduleOnce("now", recorder(at), 0);
    frames(3);
    EXPECT_EQ(at, (std::vector<int>{15, 61}));
}

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesThePendingTimer) {
    std::vector<int> first, second;
    node->scheduleOnce("k", recorder(first), 0.1f);
    frames(3);
    // The new timer counts from frame 3, so it is due at 3 + 6 = 9; the first would have run on
    // frame 6.
    node->scheduleOnce("k", recorder(second), 0.1f);
    frames(20);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<int>{9}));
    // Keys are per node.
    Node* other = Node::create();
    scene->addChild(other);
    std::vector<int> mine, theirs;
    node->schedule("k", recorder(mine), 0.05f);
    other->schedule("k", recorder(theirs), 0.05f);
    node->unschedule("k");
    frames(3);
    EXPECT_TRUE(mine.empty());
    EXPECT_EQ(theirs.size(), 1u);
}

TEST_F(SchedulerTest, ATimerMayUnscheduleOrReplaceItselfFromItsCallback) {
    int a = 0, b = 0;
    node->schedule("a", [&](float) {
        if (++a == 3) node->unschedule("a");
    });
    // Frame 1 adds 1 and puts a 6-frame timer under the same key. That one runs on frame 7, giving
    // 101, and is next due on 13, past the ten frames stepped.
    node->schedule("b", [&](float) {
        ++b;
        node->schedule(
            "b", [&](float) { b += 100; }, 0.1f);
    });
    frames(10);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 101);
    // Without this the replaced timer would run again on frame 13, within the next ten.
    node->unscheduleAll();
    frames(10);
    EXPECT_EQ(b, 101);
}

TEST_F(SchedulerTest, PauseHoldsATimerAndResumeGoesOnFromWhereItWas) {
    std::vector<int> at;
    node->schedule("p", recorder(at), 0.1f);
    frames(3);
    // Three of the six frames have passed. The 30 paused ones do not count towards the timer but
    // do count in frameNow(), hence 3 + 30 + 3 = 36.
    node->pause();
    frames(30);
    node->resume();
    frames(3);
    EXPECT_EQ(at, (std::vector<int>{36}));
    // The frame count goes on while the director is paused too: 36 + 30 + 6 = 72.
    director().pause();
    frames(30);
    director().resume();
    frames(6);
    EXPECT_EQ(at, (std::vector<int>{36, 72}));
}

TEST_F(SchedulerTest, TimersStopWhenTheirNodeIsRemovedWithCleanup) {
    int n = 0;
    node->schedule("t", [&](float) { ++n; });
    frames(2);
    node->removeFromParent();
    frames(2);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(director().scheduler().timerCount(), 0u);
}

class Ticker : public Node {
  public:
    void update(float dt) override {
        total += dt;
        ++calls;
    }
    float total = 0;
    int calls = 0;
};

TEST_F(SchedulerTest, UpdateRunsEveryFrameForRunningUnpausedNodesThatAskForIt) {
    Ptr<Ticker> t = create<Ticker>();
    t->setUpdateEnabled(true);
    frames(2);
    EXPECT_EQ(t->calls, 0);  // not in the scene yet
    scene->addChild(t.get());
    frames(6);
    EXPECT_EQ(t->calls, 6);
    EXPECT_NEAR(t->total, 0.1f, 1e-5);
    t->pause();
    frames(3);
    t->resume();
    director().pause();
    frames(3);
    director().resume();
    EXPECT_EQ(t->calls, 6);
    t->setUpdateEnabled(false);
    frames(3);
    EXPECT_EQ(t->calls, 6);
    // Updates are asked for again before the node leaves, so that a registration exists when the
    // last owner lets go; the frames stepped afterwards must not reach the freed node.
    t->setUpdateEnabled(true);
    t->removeFromParent();
    Weak<Ticker> weak = t.get();
    t = Ptr<Ticker>();  // freed with its registration
    EXPECT_FALSE(weak);
    frames(3);
}

class Recorder : public Node {
  public:
    void update(float) override {
        *out += name;
        // The name is written before the hook runs, so whatever the hook changes can only affect
        // nodes later in the order.
        if (onUpdate) onUpdate();
    }
    char name = '?';
    std::string* out = nullptr;
    std::function<void()> onUpdate;
};

// However many leave, outside a frame or during one, the rest update in the order they asked,
// and one that asks again comes last.
TEST_F(SchedulerTest, UpdatesRunInTheOrderAskedWhateverLeavesBetween) {
    std::string seen;
    std::map<char, Recorder*> n;
    for (char c : std::string("abcdef")) {
        Recorder* r = create<Recorder>();
        r->name = c;
        r->out = &seen;
        scene->addChild(r);
        r->setUpdateEnabled(true);
        n[c] = r;
    }
    auto frame = [&] {
        seen.clear();
        frames(1);
        return seen;
    };
    EXPECT_EQ(frame(), "abcdef");
    for (char c : std::string("bdef"))
        n[c]->setUpdateEnabled(false);
    EXPECT_EQ(frame(), "ac");
    n['b']->setUpdateEnabled(true);
    EXPECT_EQ(frame(), "acb");
    n['c']->setUpdateEnabled(false);
    EXPECT_EQ(frame(), "ab");
    // During a frame: one that leaves is not updated again, one that asks waits for the next.
    n['a']->onUpdate = [&] {
        n['b']->setUpdateEnabled(false);
        n['d']->setUpdateEnabled(true);
        // The hook clears itself to act in one frame only. It does so last, because the assignment
        // destroys the closure that is running.
        n['a']->onUpdate = nullptr;
    };
    EXPECT_EQ(frame(), "a");
    EXPECT_EQ(frame(), "ad");
    n['a']->removeFromParent();
    EXPECT_EQ(frame(), "d");
}

}  // namespace
