// The bath's edge cases that catch real faults: locks, fingers, resumed drying, the nozzle,
// the popup's taps, a germ hit twice.
#include <gtest/gtest.h>

#include "engine/particles.h"
#include "kit/HintAnimation.h"
#include "tests/activities/bath/bath_fixture.h"

namespace {

using bathtest::BathTest;

int DragCopies(const eng::Node* layer) {
    int n = 0;
    for (const eng::Node* c : layer->children())
        n += c->localZOrder() == 100;
    return n;
}

// A touch refused under the lock is not handed moved or ended once the lock is over.
TEST_F(BathTest, ATouchRefusedUnderALockNeverMovesOrEnds) {
    advance(1.0);
    room()->Touch_Method(1.0f);
    downAt({380, 443});
    advance(1.1);
    ASSERT_FALSE(room()->isGuarded());
    for (int i = 1; i <= 10; ++i)
        moveTo({380 + 27.6f * i, 443 - 7.3f * i});
    upAt({656, 370});
    EXPECT_TRUE(named("dress", room())->isVisible());
    EXPECT_FALSE(hasNamed("dragCopy", room()));
    EXPECT_EQ(count(logLines(), "Done"), 0);
    EXPECT_EQ(touchEndsLogged(), 0) << "ended was not called";
    // The next touch picks the dress as usual.
    Undress();
    EXPECT_EQ(count(logLines(), "Done"), 1);
}

TEST_F(BathTest, ASecondFingerWhileDraggingPicksNothing) {
    advance(1.0);
    downAt({380, 443}, 0);
    moveTo({360, 470}, 0);
    ASSERT_TRUE(room()->dragging());
    downAt({380, 443}, 1);  // where the dress was
    EXPECT_EQ(DragCopies(room()), 1);
    EXPECT_EQ(played("TapSound.mp3"), 1);
}

class BathDryingTest : public BathTest {
  protected:
    void SetUp() override {
        BathTest::SetUp();
        room()->ToolsEntry(1);  // the bath is done
        PickDryer();
        ASSERT_TRUE(room()->dragging());
    }
    void Dry(int events) { rub(bathtest::kDryA, bathtest::kDryB, events); }
};

TEST_F(BathDryingTest, LettingTheDryerGoHalfwayKeepsTheProgress) {
    Dry(100);
    EXPECT_EQ(room()->dryingCounter(), 155);
    upAt(bathtest::kDryB);
    EXPECT_FALSE(room()->dragging());
    EXPECT_TRUE(named("dryer", room())->isVisible());
    EXPECT_TRUE(named("barFrame", room())->isVisible());
    EXPECT_NEAR(named<eng::ProgressBar>("bar", room())->percentage(), 41.5f, 0.01f);
    EXPECT_TRUE(traced("sfx-stop-all", ""));
    // The hand points back at the dryer.
    advance(0.1);
    const eng::Vec2 hand = named<HintAnimation>("tapHint", room())->tapHand()->position();
    EXPECT_NEAR(hand.x, 657, 1);
    EXPECT_NEAR(hand.y, 278, 1);

    clearTrace();
    downAt({657, 278});
    ASSERT_TRUE(room()->dragging());
    EXPECT_EQ(played("blower.mp3"), 1);
    bool air = false;
    for (eng::Node* c : named("dragCopy", room())->children())
        air = air || dynamic_cast<eng::ParticleSystem*>(c) != nullptr;
    EXPECT_TRUE(air) << "the dryer blows again";
    Dry(145);
    EXPECT_TRUE(room()->dragging());
    Dry(1);
    EXPECT_FALSE(room()->dragging()) << "100 + 146 steps";
    EXPECT_FLOAT_EQ(named<eng::ProgressBar>("bar", room())->percentage(), 100.f);
}

// The copy is 200 x 150; its nozzle is its top-left corner less (15, 15).
TEST_F(BathDryingTest, OnlyTheNozzleInsideTheBodyDries) {
    const struct {
        eng::Vec2 at;
        bool dries;
    } cases[] = {
        {{309, 228}, true},   // nozzle exactly at the body's bottom-left corner
        {{695, 728}, true},   // exactly at its top-right corner
        {{300, 800}, false},  // copy over the body, nozzle above and left of it
        {{308, 400}, false},  // nozzle one point left
        {{400, 729}, false},  // nozzle one point above
        {{720, 400}, false},  // beside the panda
    };
    for (const auto& c : cases) {
        const int before = room()->dryingCounter();
        moveTo(c.at);
        EXPECT_EQ(room()->dryingCounter(), before - (c.dries ? 1 : 0)) << c.at.x << "," << c.at.y;
    }
}

class BathPopupTest : public BathTest {
  protected:
    void SetUp() override {
        BathTest::SetUp();
        Undress();
        ASSERT_TRUE(advanceUntil([] { return popup() && !popup()->isGuarded(); }, 8.0));
        ASSERT_FALSE(room()->isGuarded()) << "the room would take touches";
        clearTrace();
    }
};

TEST_F(BathPopupTest, TapsNeverReachTheRoom) {
    tapNode(named<eng::Sprite>("germ" + std::to_string(0), popup()));
    tapContent(700, 300);  // the room's bin corner, outside the germs
    // One log per touch: the popup's; the room's ended handler never ran.
    EXPECT_EQ(touchEndsLogged(), 2);
    EXPECT_EQ(played("TapSound.mp3"), 0);
}

TEST_F(BathPopupTest, AGermIsHitOnlyOnce) {
    eng::Sprite* germ = named<eng::Sprite>("germ" + std::to_string(1), popup());
    const eng::Vec2 at = worldCentre(germ);
    tap(at);
    EXPECT_EQ(germ->opacity(), 254);
    advance(0.1);
    tap(at);
    EXPECT_EQ(played("germ kill 1.mp3"), 1);
    advance(4.0);
    EXPECT_NE(popup(), nullptr) << "two germs are still alive";
}

TEST_F(BathPopupTest, OverlappingGermsGoTogetherAndTheLastClosesThePopup) {
    eng::Sprite* a = named<eng::Sprite>("germ" + std::to_string(0), popup());
    eng::Sprite* b = named<eng::Sprite>("germ" + std::to_string(2), popup());
    a->stopAllActions();
    b->stopAllActions();
    b->setPosition(a->position() + eng::Vec2{30, 0});
    tap(worldCentre(a) + eng::Vec2{15, 0});
    EXPECT_EQ(played("germ kill 1.mp3"), 2);
    tapNode(named<eng::Sprite>("germ" + std::to_string(1), popup()));
    EXPECT_TRUE(popup()->isGuarded());
    ASSERT_TRUE(advanceUntil([] { return popup() == nullptr; }, 4.0));
    EXPECT_FALSE(named<eng::Sprite>("germ" + std::to_string(0), room())->isVisible());
}

// The close-up's hand is placed once a tool has arrived: beside it, or below a shower's top.
TEST_F(BathTest, TheCloseUpsHandPointsWhereTheToolArrived) {
    const struct {
        int tool;
        eng::Vec2 hand;
    } cases[] = {
        {BathViewZoom::Towel, {638, 653}},
        {BathViewZoom::Shower, {385, 1052}},
        {BathViewZoom::RubberToy, {661, 519}},
    };
    for (const auto& c : cases) {
        BathViewZoom* z = eng::create<BathViewZoom>();
        ASSERT_NE(z, nullptr);
        room()->addChild(z, 1000);
        advance(3.0);  // the bottle's hint has come and gone to the bottle
        z->ToolsEntry(c.tool);
        advance(1.8);
        const eng::Vec2 hand = named<HintAnimation>("tapHint", z)->tapHand()->position();
        EXPECT_NEAR(hand.x, c.hand.x, 1) << c.tool;
        EXPECT_NEAR(hand.y, c.hand.y, 1) << c.tool;
        z->removeFromParent();
    }
}

// Nothing in the room but the offered tool is picked; the touch is still taken, so it ends
// (and is logged) like any other.
TEST_F(BathTest, TouchesOffTheDressPickNothingButAreTaken) {
    advance(1.0);
    const struct {
        const char* what;
        eng::Vec2 at;
    } cases[] = {
        // The germs lie on the dress, so only its picture can be touched there.
        {"dustbin", {657, 203}},
        {"dirt", {353, 674}},
        {"panda's head", {380, 800}},
        {"beside the panda", {100, 278}},
    };
    for (const auto& c : cases) {
        clearTrace();
        tapAt(c.at);
        EXPECT_FALSE(room()->dragging()) << c.what;
        EXPECT_EQ(played("TapSound.mp3"), 0) << c.what;
        EXPECT_EQ(touchEndsLogged(), 1) << c.what;
    }
    BathView* before = room();
    back();
    frames(2);
    EXPECT_EQ(room(), before);
    EXPECT_TRUE(named("dress", room())->isVisible());
}

// A cancelled touch is logged and lets go as a lift would; the next finger carries nothing.
TEST_F(BathTest, ACancelledDragLetsGoAsALiftWould) {
    advance(1.0);
    downAt({380, 443});
    moveTo({400, 450});
    cancel(content({400, 450}));
    EXPECT_EQ(count(logLines(), "touch cancelled"), 1);
    EXPECT_EQ(touchEndsLogged(), 0);
    EXPECT_FALSE(room()->dragging());
    EXPECT_FALSE(hasNamed("dragCopy", room()));
    EXPECT_TRUE(named("dress", room())->isVisible());
    EXPECT_EQ(named("dress", room())->tag(), 0);
    downAt({200, 300}, 1);
    moveTo({210, 300}, 1);
    EXPECT_FALSE(room()->dragging());
    upAt({210, 300}, 1);
}

// The close-up on its own under the room, one tool offered as ToolsEntry brings it.
class BathZoomTest : public BathTest {
  protected:
    void SetUp() override {
        BathTest::SetUp();
        z = eng::create<BathViewZoom>();
        ASSERT_NE(z, nullptr);
        room()->addChild(z, 1000);
        advance(2.0);
    }
    void Offer(int tool) {
        z->ToolsEntry(tool);
        PickZoomTool(tool);
        ASSERT_TRUE(z->dragging());
    }
    eng::Vec2 Hand() const { return named<HintAnimation>("tapHint", z)->tapHand()->position(); }
    BathViewZoom* z = nullptr;
};

TEST_F(BathZoomTest, ARubbingToolLetGoKeepsItsFoamAndContinues) {
    Offer(BathViewZoom::ShampooHand);
    rub(bathtest::kFoamA, bathtest::kFoamB, 100);
    EXPECT_EQ(named("foam1", z)->opacity(), 100);
    EXPECT_EQ(named("dirt", z)->opacity(), 155);
    upAt(bathtest::kFoamB);
    EXPECT_FALSE(z->dragging());
    EXPECT_FALSE(hasNamed("dragCopy", z));
    EXPECT_TRUE(named("shampooHand", z)->isVisible());
    EXPECT_TRUE(traced("sfx-stop-all", ""));
    frames(1);
    EXPECT_NEAR(Hand().x, 658, 1) << "at the tool itself";
    EXPECT_NEAR(Hand().y, 653, 1);
    EXPECT_EQ(named("foam1", z)->opacity(), 100);

    down(tapPoint);
    ASSERT_TRUE(z->dragging());
    EXPECT_EQ(rubWhile(bathtest::kFoamA, bathtest::kFoamB, 400, [this] { return z->dragging(); }),
              146);
}

// The foam counts the copy's centre, not any part of its box.
TEST_F(BathZoomTest, TheShampooCountsTheCopysCentre) {
    Offer(BathViewZoom::ShampooHand);
    // The foam spans x 166 to 586; the hand is 200 wide.
    moveTo({600, 642});
    moveTo({590, 650});
    EXPECT_EQ(named("foam1", z)->opacity(), 0);
    moveTo({586, 642});
    EXPECT_EQ(named("foam1", z)->opacity(), 1);
}

TEST_F(BathZoomTest, AShowerLetGoStopsAndRunsAgainWhenTakenUp) {
    named("foam1", z)->setOpacity(255);
    Offer(BathViewZoom::Shower);
    EXPECT_EQ(played("shower.mp3"), 1);
    const int moves = rubWhile({300, 900}, {340, 900}, 40, [] { return true; });
    EXPECT_EQ(moves, 40);
    EXPECT_EQ(named("foam1", z)->opacity(), 255 - 20);
    upAt({340, 900});
    EXPECT_TRUE(traced("sfx-stop-all", ""));
    frames(1);
    EXPECT_NEAR(Hand().x, 385, 1);
    EXPECT_NEAR(Hand().y, 1052, 1);
    PickZoomTool(BathViewZoom::Shower);
    EXPECT_EQ(played("shower.mp3"), 2);
    EXPECT_EQ(named("dragCopy", z)->position(), named("shower", z)->position());
}

TEST_F(BathZoomTest, TheShowerSpraysDownOntoThePandaInTheTub) {
    named("foam1", z)->setOpacity(255);
    Offer(BathViewZoom::Shower);
    moveTo({340, 900});
    const eng::ParticleSystem* spray = nullptr;
    for (const eng::Node* child : named("dragCopy", z)->children())
        if (auto* p = dynamic_cast<const eng::ParticleSystem*>(child)) spray = p;
    ASSERT_NE(spray, nullptr);
    EXPECT_TRUE(sprayFallsOn(spray, named("foam1", z)));
    upAt({340, 900});
}

// The close-up does not swallow: the room under it takes the same touches, with nothing to pick.
TEST_F(BathZoomTest, TheBottleTiltsOnceAndTheRoomBelowPicksNothing) {
    clearTrace();
    tapAt({504, 826});
    EXPECT_EQ(named("bottle", z)->rotation(), 0.f) << "tilting, not yet tilted";
    tapAt({504, 826});  // while it tilts
    EXPECT_EQ(played("TapSound.mp3"), 1);
    // Both taps ended in the room only: the close-up is locked from the first.
    EXPECT_EQ(touchEndsLogged(), 2);
    advance(2.1);
    // As in play, the dress has gone into the bin.
    named("dress", room())->setVisible(false);
    named("dress", room())->setTag(BathView::kInUseTag);
    clearTrace();
    tapAt({380, 443});
    EXPECT_FALSE(room()->dragging());
    EXPECT_FALSE(z->dragging());
    EXPECT_EQ(touchEndsLogged(), 2) << "the close-up's end and the room's";
    EXPECT_EQ(played("TapSound.mp3"), 0);
}

}  // namespace
