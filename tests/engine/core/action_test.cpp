// Actions and the timing contract.
#include "engine/action.h"

#include <cmath>
#include <functional>

#include "engine/node.h"
#include "tests/support/harness.h"

namespace {

using namespace eng;
using brimwell::test::SceneTest;

class ActionTest : public SceneTest {
  protected:
    // Frames until the node has no running action (at most `limit`).
    int framesUntilIdle(int limit = 10000) {
        // Counts whole frames, so an action of 0.3 s gives 18. An action that does not end returns
        // the limit and fails the caller's comparison, where an open loop would hang.
        int n = 0;
        while (node->hasRunningAction() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
};

// One action and the state it must leave. The action comes from a factory so that it is built only
// after the node has been reset.
struct FinalCase {
    const char* name;
    std::function<ActionPtr()> make;
    std::function<void(Node*)> check;
};

TEST_F(ActionTest, EveryIntervalEndsOnItsExactFinalValueOnTime) {
    const FinalCase cases[] = {
        {"moveTo",
         [] {
             return moveTo(0.3, {123.4f, -56.7f});
         },
         [](Node* n) {
             EXPECT_EQ(n->position(), (Vec2{123.4f, -56.7f}));
         }},
        {"moveBy",
         [] {
             return moveBy(0.3, {10.1f, 20.2f});
         },
         [](Node* n) {
             // The node starts at (7, 9). The comparison is exact, so the end has to be start plus
             // distance and not a sum of rounded steps.
             EXPECT_EQ(n->position(), (Vec2{10.1f + 7, 20.2f + 9}));
         }},
        {"jumpTo",
         [] {
             return jumpTo(0.3, {50, 60}, 100, 3);
         },
         [](Node* n) {
             EXPECT_EQ(n->position(), (Vec2{50, 60}));
         }},
        {"jumpBy",
         [] {
             return jumpBy(0.3, {50, 0}, 100, 2);
         },
         [](Node* n) {
             // 7 + 50 = 57, and y is back at 9: the last landing leaves no trace of the jump
             // height.
             EXPECT_EQ(n->position(), (Vec2{57, 9}));
         }},
        {"rotateTo", [] { return rotateTo(0.3, 270); },
         [](Node* n) { EXPECT_EQ(n->rotation(), 270); }},
        {"rotateBy", [] { return rotateBy(0.3, 720); },
         [](Node* n) { EXPECT_EQ(n->rotation(), 720 + 15); }},
        {"scaleTo", [] { return scaleTo(0.3, 1); }, [](Node* n) { EXPECT_EQ(n->scale(), 1.f); }},
        {"scaleTo xy", [] { return scaleTo(0.3, -1, 0.7f); },
         [](Node* n) {
             EXPECT_EQ(n->scaleX(), -1.f);
             EXPECT_EQ(n->scaleY(), 0.7f);
         }},
        {"scaleBy", [] { return scaleBy(0.3, 3, 2); },
         [](Node* n) {
             // Scaling by a factor multiplies the starting 0.3, where scaleTo ignores it.
             EXPECT_EQ(n->scaleX(), 0.3f * 3);
             EXPECT_EQ(n->scaleY(), 0.3f * 2);
         }},
        {"fadeIn", [] { return fadeIn(0.3); }, [](Node* n) { EXPECT_EQ(n->opacity(), 255); }},
        {"fadeOut", [] { return fadeOut(0.3); }, [](Node* n) { EXPECT_EQ(n->opacity(), 0); }},
        {"fadeTo", [] { return fadeTo(0.3, 17); }, [](Node* n) { EXPECT_EQ(n->opacity(), 17); }},
        {"tintTo",
         [] {
             return tintTo(0.3, {10, 200, 30});
         },
         [](Node* n) {
             EXPECT_EQ(n->color(), (Color3{10, 200, 30}));
         }},
        {"eased", [] { return elasticOut(scaleTo(0.3, 1)); },
         [](Node* n) { EXPECT_EQ(n->scale(), 1.f); }},
    };
    for (const FinalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same start for each case, because the expected values of the relative actions are
        // built on 7, 9, 15 and 0.3 and the previous case has moved the node.
        node->setPosition(7, 9);
        node->setRotation(15);
        node->setScale(0.3f);
        node->setOpacity(100);
        node->setColor({90, 90, 90});
        node->runAction(c.make());
        EXPECT_EQ(framesUntilIdle(), 18);  // 0.3 s at 60 frames per second
        c.check(node);
    }
}

TEST_F(ActionTest, IntervalsProgressLinearlyBetweenTheEnds) {
    node->runAction(moveBy(0.5, {30, 0}));
    frames(15);
    EXPECT_NEAR(node->positionX(), 15, 1e-3);
    // Started while the move is still running, so the two overlap for a while. After 30 of 60
    // frames the opacity is half of 255, 127.5, hence the tolerance of one.
    node->runAction(fadeTo(1, 0));
    frames(30);
    EXPECT_NEAR(node->opacity(), 128, 1);
}

TEST_F(ActionTest, ASixFrameAction) {
    node->runAction(delay(0.1));
    // 0.1 s is six frames of 1/60 s. Rounding in the summed time must neither end the action at
    // the fifth frame nor push it to a seventh.
    frames(5);
    EXPECT_EQ(node->runningActionCount(), 1u);
    frames(1);
    EXPECT_EQ(node->runningActionCount(), 0u);
}

// Each 0.025 s step is a frame and a half: without carrying the left-over time a chain of 30
// would need 60 frames instead of 45.
TEST_F(ActionTest, LongChainsOfShortActionsEndOnTime) {
    std::vector<ActionPtr> steps;
    for (int i = 0; i < 30; ++i)
        steps.push_back(moveBy(0.025, {1, 0}));
    // Stays -1 if the callback does not run, which fails the check on the frame number.
    int doneAt = -1;
    steps.push_back(call([&] { doneAt = static_cast<int>(director().frameCount()); }));
    const auto start = director().frameCount();
    node->runAction(sequence(std::move(steps)));
    // 30 * 0.025 s = 0.75 s, which is 45 frames.
    EXPECT_EQ(framesUntilIdle(), 45);
    // The callback belongs to the frame in which the last move ends, not to the one after it.
    EXPECT_EQ(doneAt - static_cast<int>(start), 45);
    EXPECT_NEAR(node->positionX(), 30, 1e-3);
}

TEST_F(ActionTest, RepeatCarriesTheRemainderFromRoundToRound) {
    int rounds = 0;
    node->runAction(repeat(sequence(delay(0.025), call([&] { ++rounds; })), 40));
    frames(59);
    // 59 frames are 0.983 s, and 0.983 / 0.025 = 39.3, so 39 rounds are complete. The sixtieth
    // frame reaches 1.0 s and the fortieth round.
    EXPECT_EQ(rounds, 39);
    frames(1);
    EXPECT_EQ(rounds, 40);
    EXPECT_FALSE(node->hasRunningAction());
    // Forever, the same rhythm: 2 rounds every 3 frames.
    rounds = 0;
    node->runAction(repeatForever(sequence(delay(0.025), call([&] { ++rounds; }))));
    frames(300);
    EXPECT_EQ(rounds, 200);
}

TEST_F(ActionTest, AnInstantAfterAnIntervalRunsInTheSameFrame) {
    bool called = false;
    node->runAction(sequence(moveTo(0.1, {5, 5}), call([&] {
                                 called = true;
                                 // The move has to write its final position before the next step
                                 // of the sequence is called.
                                 EXPECT_EQ(node->position(), (Vec2{5, 5}));
                             }),
                             hide()));
    frames(5);
    EXPECT_FALSE(called);
    frames(1);
    EXPECT_TRUE(called);
    EXPECT_FALSE(node->isVisible());
    EXPECT_FALSE(node->hasRunningAction());
}

TEST_F(ActionTest, ZeroLengthIntervalsAndInstantsFinishAtOnce) {
    // The place after the move overwrites (3, 4) with (8, 9), which shows that the steps run in
    // order though they share one frame. A length of zero must not be used as a divisor for the
    // progress.
    node->runAction(sequence(moveTo(0, {3, 4}), place({8, 9}), scaleTo(0, 2), delay(0), show()));
    frames(1);
    EXPECT_EQ(node->position(), (Vec2{8, 9}));
    EXPECT_EQ(node->scale(), 2.f);
    EXPECT_FALSE(node->hasRunningAction());
}

TEST_F(ActionTest, RepeatingAZeroLengthBodyGoesOneRoundPerFrame) {
    int n = 0;
    // The body uses up no time, so carrying the remainder into the next round would spin without
    // end inside one frame. One round per frame is the limit that prevents it.
    node->runAction(repeatForever(call([&] { ++n; })));
    frames(5);
    EXPECT_EQ(n, 5);
    node->stopAllActions();
    n = 0;
    // The same limit holds for a counted repeat. With about four billion rounds, running them all
    // at once would stall the frame.
    node->runAction(repeat(sequence(call([&] { ++n; }), delay(0)), 0xfffffffeu));
    frames(3);
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(node->hasRunningAction());
}

TEST_F(ActionTest, RepeatCountIsNeverUnrolled) {
    auto a = repeat(delay(1), 0xfffffffeu);
    // Count times length, exact in a double; a float would round it to 4294967296. Read before the
    // action is moved into the node.
    EXPECT_DOUBLE_EQ(a->duration(), 4294967294.0);
    node->runAction(std::move(a));
    frames(120);
    EXPECT_EQ(node->runningActionCount(), 1u);
    EXPECT_TRUE(std::isinf(repeatForever(delay(1))->duration()));
}

TEST_F(ActionTest, SpawnEndsWithItsLongestPartAndPassesTheRemainderOn) {
    bool after = false;
    // The parts take 3, 6 and 4.5 frames, so the spawn lasts six and the callback waits for the
    // fade.
    node->runAction(sequence(spawn(moveBy(0.05, {10, 0}), fadeOut(0.1), rotateBy(0.075, 90)),
                             call([&] { after = true; })));
    frames(3);
    EXPECT_EQ(node->positionX(), 10);
    EXPECT_GT(node->opacity(), 0);
    // Five frames are 0.083 s, past the 0.075 s of the rotation but short of the fade's 0.1 s.
    frames(2);
    EXPECT_EQ(node->rotation(), 90);
    EXPECT_FALSE(after);
    frames(1);
    EXPECT_EQ(node->opacity(), 0);
    EXPECT_TRUE(after);
}

TEST_F(ActionTest, ActionsStepInTheOrderTheyWereStarted) {
    Node* other = Node::create();
    // The negative z-order puts this node ahead of the other in the tree. Stepping node by node
    // would give "acb"; the order of starting gives "abc".
    scene->addChild(other, -10);
    std::string order;
    other->runAction(sequence(delay(0.05), call([&] { order += "a"; })));
    node->runAction(sequence(delay(0.05), call([&] { order += "b"; })));
    other->runAction(sequence(delay(0.05), call([&] { order += "c"; })));
    frames(3);
    EXPECT_EQ(order, "abc");
}

TEST_F(ActionTest, StoppingFromInsideACallbackIsSafeAndNewActionsStartNextFrame) {
    bool second = false;
    int later = 0;
    node->runAction(moveBy(1, {100, 0}));
    node->runAction(sequence(delay(0.05), call([&] {
                                 // This also stops the sequence whose callback is running, so the
                                 // stepping code must cope with its current action being removed.
                                 node->stopAllActions();
                                 node->runAction(call([&] { ++later; }));
                                 // The stopped actions no longer count, though the frame that was
                                 // stepping them is not over; only the new one does.
                                 EXPECT_EQ(node->runningActionCount(), 1u);
                             }),
                             call([&] { second = true; })));
    frames(3);
    // The rest of the stopped sequence is dropped, and the action started in the callback has to
    // wait for the next frame.
    EXPECT_FALSE(second);
    EXPECT_EQ(later, 0);
    const float x = node->positionX();
    frames(1);
    EXPECT_EQ(later, 1);
    frames(5);
    EXPECT_EQ(node->positionX(), x);  // the move was stopped too
    EXPECT_FALSE(node->hasRunningAction());
}

TEST_F(ActionTest, TagsFindAndStopOneAction) {
    Action* a = node->runAction(delay(1), 5);
    node->runAction(delay(1), 6);
    // runAction returns a pointer to the action that now runs, and the tag leads back to the same
    // object.
    EXPECT_EQ(node->actionByTag(5), a);
    EXPECT_EQ(node->runningActionCount(), 2u);
    node->stopActionByTag(5);
    EXPECT_EQ(node->actionByTag(5), nullptr);
    EXPECT_NE(node->actionByTag(6), nullptr);
    node->stopAction(node->actionByTag(6));
    EXPECT_FALSE(node->hasRunningAction());
}

TEST_F(ActionTest, ActionsWaitForTheirNodeToRunAndPauseWithIt) {
    Ptr<Node> fresh = Node::create();  // held: the pool frees it after a frame otherwise
    fresh->runAction(moveBy(0.1, {6, 0}));
    frames(3);
    // Outside a running scene the action makes no progress and loses none of its time: the three
    // frames after addChild still bring it exactly half way.
    EXPECT_EQ(fresh->positionX(), 0);
    scene->addChild(fresh.get());
    frames(3);
    EXPECT_NEAR(fresh->positionX(), 3, 1e-4);
    fresh->pause();
    frames(10);
    EXPECT_NEAR(fresh->positionX(), 3, 1e-4);
    fresh->resume();
    // Hidden and transparent nodes go on.
    fresh->setVisible(false);
    fresh->setOpacity(0);
    frames(3);
    // Three frames before the pause and three after it make the full 0.1 s.
    EXPECT_EQ(fresh->positionX(), 6);
}

TEST_F(ActionTest, DirectorPauseStopsActions) {
    node->runAction(moveBy(0.1, {6, 0}));
    frames(2);
    director().pause();
    frames(10);
    // Two of six frames give 2 of 6 points. The time spent paused is not made up afterwards, so
    // four more frames are needed.
    EXPECT_NEAR(node->positionX(), 2, 1e-4);
    director().resume();
    frames(4);
    EXPECT_EQ(node->positionX(), 6);
}

TEST_F(ActionTest, RelativeMovesAddUp) {
    node->runAction(moveBy(0.5, {30, 0}));
    node->runAction(moveBy(0.5, {0, 60}));
    // Both moves change the position in the same frames. Each must add its own share to the
    // current position; writing start plus progress would wipe out the other's work.
    frames(30);
    EXPECT_EQ(node->position(), (Vec2{30, 60}));
}

TEST_F(ActionTest, RotateToTakesTheShortWayRound) {
    node->setRotation(350);
    node->runAction(rotateTo(0.2, 10));
    frames(6);
    // From 350 to 10 the short way is 20 degrees forward, so half way is 360 and not the 180 of a
    // plain interpolation. The end is then written as 10 and not as 370.
    EXPECT_NEAR(node->rotation(), 360, 1e-3);
    frames(6);
    EXPECT_EQ(node->rotation(), 10);
}

TEST_F(ActionTest, JumpRisesToItsHeightBetweenLandings) {
    node->runAction(jumpBy(1, {0, 0}, 40, 2));
    // Two jumps in one second take 30 frames each: the top is reached after 15 and the ground
    // after 30. The distance is zero, so y shows the jump alone.
    frames(15);
    EXPECT_NEAR(node->positionY(), 40, 1e-3);
    frames(15);
    EXPECT_NEAR(node->positionY(), 0, 1e-3);
}

// Scale from 0 to 1 over a second, read at the half: the curve's value at 0.5.
TEST_F(ActionTest, EaseCurvesHaveTheirUsualShapes) {
    struct Curve {
        const char* name;
        std::function<ActionPtr(ActionPtr)> wrap;
        // Expected scale after 30 of 60 frames; it may lie outside 0 to 1 for curves that
        // overshoot.
        double half;
    };
    // The out form mirrors the in form, so their halves add up to 1: bounceIn 0.234375 and
    // bounceOut 0.765625. The in-out forms pass through 0.5. For backIn with its usual 1.70158,
    // 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975.
    const Curve curves[] = {
        {"easeIn 2", [](ActionPtr a) { return easeIn(std::move(a), 2); }, 0.25},
        {"easeOut 2", [](ActionPtr a) { return easeOut(std::move(a), 2); }, std::sqrt(0.5)},
        {"easeInOut 3", [](ActionPtr a) { return easeInOut(std::move(a), 3); }, 0.5},
        {"backIn", [](ActionPtr a) { return backIn(std::move(a)); }, -0.0876975},
        {"backOut", [](ActionPtr a) { return backOut(std::move(a)); }, 1.0876975},
        {"backInOut", [](ActionPtr a) { return backInOut(std::move(a)); }, 0.5},
        {"elasticIn", [](ActionPtr a) { return elasticIn(std::move(a)); }, -0.015625},
        {"elasticOut", [](ActionPtr a) { return elasticOut(std::move(a)); }, 1.015625},
        {"elasticInOut", [](ActionPtr a) { return elasticInOut(std::move(a), 0.45f); }, 0.5},
        {"sineIn", [](ActionPtr a) { return sineIn(std::move(a)); }, 1 - std::sqrt(0.5)},
        {"sineOut", [](ActionPtr a) { return sineOut(std::move(a)); }, std::sqrt(0.5)},
        {"sineInOut", [](ActionPtr a) { return sineInOut(std::move(a)); }, 0.5},
        {"expoIn", [](ActionPtr a) { return expoIn(std::move(a)); }, 0.03125},
        {"expoOut", [](ActionPtr a) { return expoOut(std::move(a)); }, 0.96875},
        {"expoInOut", [](ActionPtr a) { return expoInOut(std::move(a)); }, 0.5},
        {"bounceIn", [](ActionPtr a) { return bounceIn(std::move(a)); }, 0.234375},
        {"bounceOut", [](ActionPtr a) { return bounceOut(std::move(a)); }, 0.765625},
        {"bounceInOut", [](ActionPtr a) { return bounceInOut(std::move(a)); }, 0.5},
    };
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.name);
        node->setScale(0);
        node->runAction(c.wrap(scaleTo(1, 1)));
        frames(30);
        EXPECT_NEAR(node->scale(), c.half, 1e-4);
        frames(30);
        // Exact for all the curves, even though the usual expoOut formula stops at 1 - 2^-10.
        EXPECT_EQ(node->scale(), 1.f);
        EXPECT_FALSE(node->hasRunningAction());
    }
}

TEST_F(ActionTest, EaseOfANonIntervalRunsItUnchanged) {
    // A sequence is not a plain interval, so the easing is passed over: 9 of 12 frames give 15 of
    // 20 points, where backOut would have overshot.
    node->runAction(backOut(sequence(moveBy(0.1, {10, 0}), moveBy(0.1, {10, 0}))));
    frames(9);
    EXPECT_NEAR(node->positionX(), 15, 1e-3);
    frames(3);
    EXPECT_EQ(node->positionX(), 20);
}

TEST_F(ActionTest, CallWithNodeReceivesTheTarget) {
    Node* got = nullptr;
    node->runAction(callWithNode([&](Node* n) { got = n; }));
    frames(1);
    EXPECT_EQ(got, node);
}

}  // namespace
