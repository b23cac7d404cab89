// The care room's edge cases that catch real faults: locks, the plate's order, tools let go
// early, the rub counters, point targets, and the ear popup's spots and swallowed touches.
#include <gtest/gtest.h>

#include "kit/HintAnimation.h"
#include "tests/activities/care/care_fixture.h"

namespace {

using caretest::CareTest;

bool ArrowParked(HintAnimation* hint) {
    return hint->arrow()->position() == (eng::Vec2{10000, 10000});
}

// A touch that starts under a lock picks nothing, and is not handed moved or ended later.
TEST_F(CareTest, ATouchUnderALockIsRefused) {
    // The opening lock (1.2 s) outlasts the plate's arrival (1.0 s).
    advance(1.1);
    ASSERT_EQ(named("plate", room())->positionX(), 524);
    downAt(room()->trayPoint(CareView::kIceBag));
    EXPECT_FALSE(room()->dragging());
    advance(0.2);
    ASSERT_FALSE(room()->isGuarded());
    moveTo(named("bump", room())->position());
    upAt(named("bump", room())->position());
    EXPECT_TRUE(named("bump", room())->isVisible());
    EXPECT_TRUE(named("iceBag", room())->isVisible());
    EXPECT_EQ(played("TapSound.mp3"), 0);

    // A plate change locks for 3 s, though the next tool is back on the plate after 2.5 s.
    SkipTo(CareView::kIceBag);
    advance(2.6);
    ASSERT_EQ(offeredTool(), CareView::kTweezers);
    ASSERT_EQ(named("plate", room())->positionX(), 524);
    downAt(room()->trayPoint(CareView::kTweezers));
    EXPECT_FALSE(room()->dragging());
    upAt(room()->trayPoint(CareView::kTweezers));
    advance(0.5);
    PickTool(CareView::kTweezers);
}

// Each finished tool brings the next in the fixed order, the bottle never; a pick on the plate,
// where every tool lies, takes only the one offered.
TEST_F(CareTest, ThePlateOffersTheToolsInOrderAndOnlyThoseArePicked) {
    struct Step {
        int finished, next;
    };
    const Step order[] = {{0, 1}, {1, 2}, {2, 3}, {3, 5}, {5, 6}};
    PickTool(CareView::kIceBag);
    upAt(pickPoint);
    for (const Step& s : order) {
        room()->ToolsEntry(s.finished);
        WaitForTool(s.next);
        EXPECT_EQ(offeredTool(), s.next) << "after " << s.finished;
        EXPECT_EQ(trayTool(s.finished)->opacity(), 0);
        PickTool(s.next);
        upAt(pickPoint);
        EXPECT_TRUE(trayTool(s.next)->isVisible()) << "given back";
    }
    EXPECT_EQ(named("noseDropBottle", room())->opacity(), 0);

    // Any other number changes nothing: no lock, the plate stays.
    for (int tool : {-1, 4, 6, 7}) {
        room()->ToolsEntry(tool);
        EXPECT_FALSE(room()->isGuarded()) << tool;
        EXPECT_FALSE(named("plate", room())->hasRunningAction()) << tool;
    }
    EXPECT_EQ(offeredTool(), CareView::kXRay);
}

TEST_F(CareTest, TweezersLetGoEarlyGoBackAndRemovedPiecesStayRemoved) {
    SkipTo(CareView::kIceBag);
    PullPiece(0);
    ASSERT_TRUE(advanceUntil([] { return room()->removedPieces() == 1; }, 3.0));

    // Let go over the panda's legs, where there is no piece.
    PickTool(CareView::kTweezers);
    frames(1);
    EXPECT_TRUE(ArrowParked(room()->arrowHint(0))) << "no arrow for a removed piece";
    EXPECT_FALSE(ArrowParked(room()->arrowHint(1)));
    moveTo({400, 300});
    upAt({400, 300});
    EXPECT_FALSE(room()->dragging());
    EXPECT_EQ(room()->dragCopy(), nullptr);
    EXPECT_TRUE(named("tweezers", room())->isVisible());
    EXPECT_EQ(named("tweezers", room())->tag(), 0);
    EXPECT_TRUE(ArrowParked(room()->arrowHint(1)));
    frames(1);
    const eng::Vec2 hand = named<HintAnimation>("tapHint", room())->tapHand()->position();
    EXPECT_NEAR(hand.x, 524 + 130, 1);  // the tweezers' place on the plate
    EXPECT_NEAR(hand.y, 392 + 45, 1);

    // The removed piece's place pulls nothing; the next piece counts on.
    PickTool(CareView::kTweezers);
    moveTo(caretest::PieceTip(piece(0)) + caretest::kTweezersReach);
    EXPECT_TRUE(room()->dragging());
    moveTo(caretest::PieceTip(piece(1)) + caretest::kTweezersReach);
    EXPECT_FALSE(room()->dragging());
    upAt({0, 0});
    ASSERT_TRUE(advanceUntil([] { return room()->removedPieces() == 2; }, 3.0));
    EXPECT_FALSE(piece(0)->isVisible());
}

// Another finger neither moves nor drops the tweezers the first one holds: the first pulls on.
TEST_F(CareTest, ASecondFingerLeavesTheTweezersToTheFirst) {
    SkipTo(CareView::kIceBag);
    PickTool(CareView::kTweezers);
    moveTo({400, 300});
    const eng::Vec2 held = room()->dragCopy()->position();
    downAt({200, 500}, 1);
    moveTo({220, 520}, 1);
    EXPECT_EQ(room()->dragCopy()->position(), held);
    upAt({220, 520}, 1);
    ASSERT_TRUE(room()->dragging());
    const eng::Vec2 finger = caretest::PieceTip(piece(0)) + caretest::kTweezersReach;
    moveTo(finger);
    upAt(finger);
    ASSERT_TRUE(advanceUntil([] { return room()->removedPieces() == 1; }, 3.0));
}

TEST_F(CareTest, TheTubeKeepsWhatItTreatedWhenLetGoEarly) {
    SkipTo(CareView::kTweezers);
    PickTool(CareView::kTube);
    TreatScratch(0);
    TreatScratch(1);
    TreatScratch(0);  // already treated: not counted again
    EXPECT_EQ(room()->treatedScratches(), 2);
    EXPECT_TRUE(room()->dragging());
    upAt({700, 200});
    EXPECT_TRUE(named("tube", room())->isVisible());
    for (int i : {0, 1})
        EXPECT_LE(scratch(i)->opacity(), 254) << i;

    PickTool(CareView::kTube);
    frames(1);
    EXPECT_TRUE(ArrowParked(room()->arrowHint(0)));
    EXPECT_TRUE(ArrowParked(room()->arrowHint(1)));
    EXPECT_FALSE(ArrowParked(room()->arrowHint(2)));
    EXPECT_FALSE(ArrowParked(room()->arrowHint(3)));
    TreatScratch(2);
    TreatScratch(3);
    EXPECT_EQ(room()->treatedScratches(), 4);
    EXPECT_FALSE(room()->dragging());
    EXPECT_EQ(played("plunger put.mp3"), 4);
    // The tissue arrives 2.5 s + 1.8 s after the last scratch.
    const double done = now();
    ASSERT_TRUE(advanceUntil([] { return named("tissue", room())->opacity() == 255; }, 5.0));
    EXPECT_NEAR(now() - done, 4.3, 0.05);
}

// 246 events of overlap clean the nose, however far each one moves; a let-go keeps the count.
TEST_F(CareTest, TheTissueCountsMoveEventsNotDistance) {
    SkipTo(CareView::kTube);
    PickTool(CareView::kTissue);
    const eng::Vec2 nose = named("nose", room())->position();
    // Wide swings, each still overlapping the nose (the tissue is 150 wide).
    EXPECT_EQ(rubWhile(nose - eng::Vec2{90, 0}, nose + eng::Vec2{90, 0}, 100, roomDragging), 100);
    EXPECT_EQ(named("nose", room())->opacity(), 155);
    upAt(nose);
    EXPECT_EQ(named("nose", room())->opacity(), 155);
    PickTool(CareView::kTissue);
    EXPECT_EQ(rubWhile(nose, nose + eng::Vec2{1, 0}, 400, roomDragging), 146);
    EXPECT_EQ(named("nose", room())->opacity(), 0);
    EXPECT_EQ(count(logLines(), "Done"), 1);
}

// The ear bud and the X-ray hit a single point with any part of their picture.
struct PointTarget {
    int finished;  // the tool whose end offers this one
    int tool;
    eng::Vec2 target;
    eng::Size image;
};

class CarePointTargetTest : public CareTest, public ::testing::WithParamInterface<PointTarget> {};

TEST_P(CarePointTargetTest, AnyPartOfTheImageOverThePointCounts) {
    const PointTarget& p = GetParam();
    SkipTo(p.finished);
    PickTool(p.tool);
    const eng::Vec2 half{p.image.width * 0.5f, p.image.height * 0.5f};
    // Just beside the picture's right and top edges: not yet.
    moveTo(p.target - eng::Vec2{half.x + 2, 0});
    moveTo(p.target - eng::Vec2{0, half.y + 2});
    EXPECT_TRUE(room()->dragging());
    // The point under the picture's top-right corner.
    moveTo(p.target - half + eng::Vec2{1, 1});
    EXPECT_FALSE(room()->dragging());
    EXPECT_EQ(count(logLines(), "Done"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Care, CarePointTargetTest,
    ::testing::Values(PointTarget{CareView::kTissue, CareView::kEarBud, caretest::kEar, {60, 160}},
                      PointTarget{
                          CareView::kEarBud, CareView::kXRay, caretest::kFracture, {260, 320}}));

// What the room sends away to the right ends beyond the right edge of every screen.
TEST_F(CareTest, TheXRayAndThePlateLeaveBeyondTheRightEdgeOfEveryScreen) {
    for (const eng::Size screen : {eng::Size{1080, 2340}, eng::Size{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(int(screen.width)) + "x" + std::to_string(int(screen.height)));
        freshProcess();
        startActivity(2, screen);
        SkipTo(CareView::kEarBud);
        PickTool(CareView::kXRay);
        moveTo(caretest::kFracture);
        upAt(caretest::kFracture);
        eng::Weak<eng::Node> xray(room()->dragCopy());
        ASSERT_TRUE(xray);
        // It shows the fracture for 10 s, then leaves in 0.5 s.
        advance(10.6);
        ASSERT_TRUE(xray);
        EXPECT_TRUE(beyondRightEdge(xray.get()));
        EXPECT_TRUE(beyondRightEdge(named("plate", room())));
    }
}

// The popup tells only a care room that it is done; under any other parent it just goes.
TEST_F(CareTest, APopupOutsideTheRoomClosesWithoutReportingBack) {
    eng::Layer* holder = eng::Layer::create();
    room()->addChild(holder, 1000);
    CareViewPopup* ear = eng::create<CareViewPopup>();
    ASSERT_NE(ear, nullptr);
    holder->addChild(ear);
    advance(1.3);
    downAt(caretest::kEarBudPlace);
    ASSERT_TRUE(ear->dragging());
    for (int i = 0; i < 7; ++i) {
        const eng::Vec2 finger =
            named("spot" + std::to_string(i), ear)->position() - caretest::kBudReach;
        rub(finger - eng::Vec2{2, 0}, finger + eng::Vec2{2, 0}, 50);
    }
    EXPECT_EQ(ear->cleanedSpots(), 7);
    ASSERT_TRUE(advanceUntil([holder] { return holder->children().empty(); }, 2.5));
    EXPECT_EQ(offeredTool(), CareView::kIceBag);
    EXPECT_FALSE(named("plate", room())->hasRunningAction());
    EXPECT_FALSE(room()->isGuarded());
}

TEST_F(CareTest, TheBackKeyLeavesTheRoomAsItIs) {
    advance(1.3);
    back();
    frames(2);
    EXPECT_NE(room(), nullptr);
    EXPECT_TRUE(scenes().empty());
    PickTool(CareView::kIceBag);
    back();
    EXPECT_TRUE(room()->dragging());
}

// The ear popup, opened by the ear bud as in play.
class CarePopupTest : public CareTest {
  protected:
    void SetUp() override {
        CareTest::SetUp();
        SkipTo(CareView::kTissue);
        PickTool(CareView::kEarBud);
        moveTo(caretest::kEar);
        upAt(caretest::kEar);
        ASSERT_TRUE(PopupOpened());
        roomTouch = room()->lastTouchPoint();
    }
    eng::Vec2 roomTouch;
};

TEST_F(CarePopupTest, SpotsUnderTheTipAreRubbedTogether) {
    spot(1)->setPosition(spot(0)->position() + eng::Vec2{10, 0});
    PickEarBud();
    const eng::Vec2 finger = spot(0)->position() + eng::Vec2{5, 0} - caretest::kBudReach;
    moveTo(finger);
    EXPECT_EQ(spot(0)->opacity(), 250);
    EXPECT_EQ(spot(1)->opacity(), 250);
    EXPECT_EQ(spot(2)->opacity(), 255);
    int events = 1;
    while (spot(0)->opacity() > 0 && events < 100) {
        moveTo(finger + eng::Vec2{events % 2 ? 2.f : -2.f, 0});
        ++events;
    }
    EXPECT_EQ(events, 50);
    EXPECT_EQ(spot(1)->opacity(), 0);
    EXPECT_EQ(popup()->cleanedSpots(), 2);
    EXPECT_EQ(count(logLines(), "Done"), 1 + 2);  // the ear bud, two spots
}

TEST_F(CarePopupTest, LettingTheBudGoKeepsEachSpotsDirt) {
    PickEarBud();
    frames(1);
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(ArrowParked(popup()->arrowHint(i))) << i;
    EXPECT_EQ(RubSpot(1), 50);
    const eng::Vec2 finger = spot(0)->position() - caretest::kBudReach;
    for (int i = 0; i < 20; ++i)
        moveTo(finger + eng::Vec2{i % 2 ? 2.f : -2.f, 0});
    EXPECT_EQ(spot(0)->opacity(), 155);
    upAt(finger);
    EXPECT_FALSE(popup()->dragging());
    EXPECT_FALSE(hasNamed("dragCopy", popup()));
    EXPECT_TRUE(named("earBud", popup())->isVisible());
    EXPECT_EQ(spot(0)->opacity(), 155);

    PickEarBud();
    frames(1);
    EXPECT_FALSE(ArrowParked(popup()->arrowHint(0)));
    EXPECT_TRUE(ArrowParked(popup()->arrowHint(1))) << "spot 1 is clean";
    EXPECT_EQ(RubSpot(0), 30);
    EXPECT_EQ(popup()->cleanedSpots(), 2);
}

TEST_F(CarePopupTest, ASecondFingerLeavesTheBudToTheFirst) {
    PickEarBud();
    const eng::Vec2 held = named("dragCopy", popup())->position();
    downAt({200, 500}, 1);
    moveTo({220, 520}, 1);
    EXPECT_EQ(named("dragCopy", popup())->position(), held);
    upAt({220, 520}, 1);
    ASSERT_TRUE(popup()->dragging());
    EXPECT_EQ(RubSpot(0), 50);
}

TEST_F(CarePopupTest, TouchesNeverReachTheRoomWhileItIsOpen) {
    const eng::Vec2 tray = room()->trayPoint(CareView::kEarBud);
    PickEarBud();
    upAt(caretest::kEarBudPlace);
    // The open popup takes every touch, wherever it lands.
    for (eng::Vec2 p : {tray, eng::Vec2{20, 20}, caretest::kEar}) {
        downAt(p);
        moveTo(p + eng::Vec2{5, 5});
        upAt(p + eng::Vec2{5, 5});
    }
    EXPECT_EQ(room()->lastTouchPoint(), roomTouch);

    for (int i = 0; i < 7; ++i) {
        PickEarBud();
        RubSpot(i);
        upAt({300, 300});
    }
    EXPECT_EQ(room()->lastTouchPoint(), roomTouch);
    // While it closes under its own lock a touch falls through, but the room has nothing on
    // offer: the ear bud is in use and the rest are not offered.
    const int taps = played("TapSound.mp3");
    advance(1.0);
    ASSERT_NE(popup(), nullptr);
    downAt(tray);
    EXPECT_FALSE(room()->dragging());
    upAt(tray);
    EXPECT_EQ(played("TapSound.mp3"), taps);
    ASSERT_TRUE(advanceUntil([] { return popup() == nullptr; }, 2.0));
    WaitForTool(CareView::kXRay);
}

// A finger whose end never came and that goes down again has ended its old touch first, as a
// phone's next press of that pointer does: the ice bag it held goes back to the plate, and the
// new touch picks it and lays it on the bump.
TEST_F(CareTest, AFingerDownAgainBeforeItsEndCameHasLetGoOfItsTool) {
    PickTool(CareView::kIceBag);
    moveTo(pickPoint + eng::Vec2{-100, 100});
    downAt(pickPoint);  // the same finger, down again on the plate
    ASSERT_TRUE(room()->dragging());
    const eng::Vec2 bump = named("bump", room())->position();
    moveAlong(pickPoint, bump, 10);
    upAt(bump);
    EXPECT_FALSE(named("bump", room())->isVisible());
    EXPECT_EQ(count(logLines(), "touch cancelled"), 1);
}

}  // namespace
