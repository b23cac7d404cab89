// The dental scene's edge cases: tools that are not offered or used up, letting go early, the
// locks, the spray's unbroken 5 s, the plucker over two bits, and the two popups' counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/menu.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"
#include "tests/activities/dental/dental_fixture.h"

namespace {

using dentaltest::DentalTest;
using dentaltest::kPickAt;

// Reaches the given tool by playing every stage before it.
class DentalStageTest : public DentalTest {
  protected:
    void PlayUpTo(int tool) {
        if (tool <= Dental::kBreath) return;
        Breathe(Dental::kBreath);
        TapGerms();
        if (tool <= Dental::kWater) return;
        Drink(Dental::kWater);
        if (tool <= Dental::kBrush) return;
        BrushTeeth();
        if (tool <= Dental::kBreathAgain) return;
        Breathe(Dental::kBreathAgain);
        PlaceTeeth();
        if (tool <= Dental::kWaterAgain) return;
        Drink(Dental::kWaterAgain);
        if (tool <= Dental::kDirtBrush) return;
        BrushDirt();
        if (tool <= Dental::kPlucker) return;
        for (int bit = 0; bit < 4; ++bit)
            PluckBit(bit);
    }
    // Plays up to the teeth popup and waits until it takes touches.
    void OpenTeethPopup() {
        PlayUpTo(Dental::kBreathAgain);
        Breathe(Dental::kBreathAgain);
        Dental* d = scene();
        ASSERT_TRUE(advanceUntil(
            [d] { return d->teethPopup() && d->teethPopup()->scaleX() == 1 && !d->isGuarded(); },
            12.0));
    }
    // Stills two popup germs and puts the second on the first, so one tap covers both.
    static eng::Vec2 StackGerms(eng::Sprite* first, eng::Sprite* second) {
        for (eng::Sprite* g : {first, second}) {
            g->stopAllActions();
            g->setScale(1);
            g->setRotation(0);
        }
        second->setPosition(first->position());
        return first->position();
    }
};

TEST_F(DentalTest, ReportsItsScreenAndStartsWithTheFirstToolAndItsHand) {
    // The trace was cleared after creation: make the scene again to see its start.
    clearTrace();
    RedirectView(4);
    frames(1);
    EXPECT_EQ(count(hostCalls(), "AppActivity.Screen_View_Name \"Dental\""), 1);
    Dental* d = scene();
    EXPECT_EQ(d->selected(), -1);
    EXPECT_EQ(d->placed(), 4);
    EXPECT_EQ(named("barFrame", d)->position(), (eng::Vec2{403, 2118}));
    EXPECT_FLOAT_EQ(d->germPopup()->scaleX(), 0);
    EXPECT_FLOAT_EQ(d->teethPopup()->scaleX(), 0);
    // The hand waits 1 s, then presses at the first tool's point.
    advance(1.2);
    EXPECT_EQ(named<HintAnimation>("tapHint", d)->tapHand()->position(), (eng::Vec2{280, 128}));

    // The piece order is a shuffle of the eight pieces; its first four stand in the slots.
    std::array<int, 8> sorted = d->order();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(d->piece(d->order()[static_cast<size_t>(s)])->position(), dentaltest::kSlots[s])
            << s;
}

TEST_F(DentalStageTest, ToolsNotYetOfferedOrUsedUpCannotBePicked) {
    WaitForTool(Dental::kBreath);
    // Tool 1's place is empty: it waits 2000 to the left.
    tapAt(kPickAt[Dental::kWater]);
    EXPECT_EQ(played("TapSound.mp3"), 0);
    PlayUpTo(Dental::kWater);
    WaitForTool(Dental::kWater);
    clearTrace();
    // The used breathing tool stands where it did, transparent.
    downAt(kPickAt[Dental::kBreath]);
    EXPECT_EQ(scene()->selected(), -1);
    upAt(kPickAt[Dental::kBreath]);
    downAt(kPickAt[Dental::kWater]);
    EXPECT_EQ(scene()->selected(), Dental::kWater);
    EXPECT_EQ(played("TapSound.mp3"), 1);
    upAt(kPickAt[Dental::kWater]);
}

// A tap that catches a tool still sliding in must not stop it short of its place: the level
// could then never be finished.
TEST_F(DentalStageTest, AToolCaughtOnItsWayInStillReachesItsPlace) {
    PlayUpTo(Dental::kWater);
    Dental* d = scene();
    eng::Sprite* water = named<eng::Sprite>("tool", Dental::kWater, d);
    ASSERT_TRUE(advanceUntil(
        [&] {
            return water->hasRunningAction() &&
                   water->position() != dentaltest::kHome[Dental::kWater] &&
                   worldCentre(water).x > 60 && !d->isGuarded();
        },
        12.0));
    tapNode(water);
    EXPECT_EQ(d->selected(), -1) << "the tap was a pick and a let-go";
    WaitForTool(Dental::kWater, 2.0);
}

TEST_F(DentalStageTest, LettingGoEarlySendsTheToolBackAndKeepsTheRubbing) {
    PlayUpTo(Dental::kBrush);
    WaitForTool(Dental::kBrush);
    Dental* d = scene();
    PickAndMove(Dental::kBrush, dentaltest::kTeethFinger);
    RubUntil(
        dentaltest::kTeethFinger, [] { return false; }, 100);
    const uint8_t dirty = named("dirtyTeeth", d)->opacity();
    EXPECT_LT(dirty, 255);
    EXPECT_GT(dirty, 10);
    EXPECT_EQ(dirty + named("cleanTeeth", d)->opacity(), 255);
    EXPECT_EQ(named<eng::Sprite>("tool", Dental::kBrush, d)->opacity(), 0);
    // The brushing sound it started is stopped on release.
    const std::vector<std::string> brushing = sounds();
    const auto last = std::find_if(brushing.rbegin(), brushing.rend(), [](const std::string& s) {
        return s.rfind("\"Honey Apply.mp3\"", 0) == 0;
    });
    ASSERT_NE(last, brushing.rend());
    const std::string brushingId = last->substr(last->find("id="));
    clearTrace();
    upAt(dentaltest::kTeethFinger);

    EXPECT_EQ(d->selected(), -1);
    EXPECT_EQ(traceTexts("sfx-stop"), std::vector<std::string>{brushingId});
    // The end of the touch is logged before the sound is stopped.
    const auto& lines = traceLines();
    const auto logged = std::find_if(lines.begin(), lines.end(), [](const eng::Trace::Line& l) {
        return l.kind == "log" && IsTouchEndLine(l.text);
    });
    const auto stopped = std::find_if(
        lines.begin(), lines.end(), [](const eng::Trace::Line& l) { return l.kind == "sfx-stop"; });
    ASSERT_NE(logged, lines.end());
    EXPECT_LT(logged, stopped);
    advance(0.2);
    EXPECT_EQ(named<eng::Sprite>("dragImage", Dental::kBrush, d)->position(),
              (eng::Vec2{-5000, 2000}));
    EXPECT_EQ(named<eng::Sprite>("tool", Dental::kBrush, d)->opacity(), 255);
    EXPECT_EQ(named("dirtyTeeth", d)->opacity(), dirty);
    // The hand comes back to the tool 1 s after the release.
    advance(0.85);
    EXPECT_EQ(named<HintAnimation>("tapHint", d)->tapHand()->position(),
              dentaltest::kHome[Dental::kBrush]);

    // Picked again, the tool goes on from where the teeth were.
    PickAndMove(Dental::kBrush, dentaltest::kTeethFinger);
    const int moves = RubUntil(
        dentaltest::kTeethFinger, [d] { return d->selected() == -1; }, 400);
    EXPECT_LE(moves, dirty - 10);
    EXPECT_EQ(named("dirtyTeeth", d)->opacity(), 0);
    upAt(dentaltest::kTeethFinger);
}

TEST_F(DentalStageTest, TheBrushCountsOneStepPerMoveTo245) {
    PlayUpTo(Dental::kBrush);
    WaitForTool(Dental::kBrush);
    Dental* d = scene();
    // A single move puts the brush on the teeth; every move counts from there.
    downAt(kPickAt[Dental::kBrush]);
    const int moves = RubUntil(
        dentaltest::kTeethFinger, [d] { return d->selected() == -1; }, 400);
    EXPECT_EQ(moves, 245);
    EXPECT_TRUE(d->isGuarded());
    upAt(dentaltest::kTeethFinger);
}

TEST_F(DentalStageTest, LiftingTheFingerDuringALockChangesNothing) {
    WaitForTool(Dental::kBreath);
    Dental* d = scene();
    PickAndMove(Dental::kBreath, dentaltest::kBreathFinger);
    EXPECT_EQ(named<eng::Sprite>("dragImage", Dental::kBreath, d)->position(),
              (eng::Vec2{172, 332}));
    advance(1.0);
    upAt(dentaltest::kBreathFinger);
    // The release is refused: the tool stays in use and its image where the rule put it.
    EXPECT_EQ(d->selected(), Dental::kBreath);
    EXPECT_EQ(named<eng::Sprite>("dragImage", Dental::kBreath, d)->position(),
              (eng::Vec2{172, 332}));
    EXPECT_EQ(named<eng::Sprite>("tool", Dental::kBreath, d)->opacity(), 0);
    // A new touch on the way is not taken either.
    downAt(dentaltest::kBreathFinger);
    moveTo({100, 100});
    upAt({100, 100});
    EXPECT_EQ(named<eng::Sprite>("dragImage", Dental::kBreath, d)->position(),
              (eng::Vec2{172, 332}));
    // The tool's own callbacks finish the step.
    ASSERT_TRUE(advanceUntil([d] { return d->childByTag(100) != nullptr; }, 7));
    EXPECT_EQ(d->selected(), -1);
    EXPECT_EQ(named<eng::Sprite>("dragImage", Dental::kBreath, d)->position(),
              (eng::Vec2{-2000, -100}));
}

TEST_F(DentalStageTest, TheSprayNeedsFiveSecondsWithoutABreak) {
    PlayUpTo(Dental::kSpray);
    Spray();
    Dental* d = scene();
    SettingPanel* panel = d->settingPanelLayer();
    advance(4.0);
    // Off the mouth: the wait is cancelled ...
    moveTo({384, 1000});
    EXPECT_FALSE(named<eng::Sprite>("dragImage", Dental::kSpray, d)->hasRunningAction());
    advance(2.0);
    EXPECT_FALSE(named("nextButton", panel)->isVisible());
    // ... and starts from zero on the mouth again.
    moveTo(dentaltest::kSprayFinger);
    const double back = now();
    ASSERT_TRUE(advanceUntil([panel] { return named("nextButton", panel)->isVisible(); }, 6));
    EXPECT_NEAR(now() - back, 5.0, 0.05);
    upAt(dentaltest::kSprayFinger);
}

// Another finger's moves and lift read nothing of the spray: its 5 s run on unbroken.
TEST_F(DentalStageTest, ASecondFingerNeitherMovesNorEndsTheSpray) {
    PlayUpTo(Dental::kSpray);
    Spray();
    Dental* d = scene();
    SettingPanel* panel = d->settingPanelLayer();
    advance(2.0);
    downAt({384, 1000}, 1);
    moveTo({384, 1010}, 1);
    upAt({384, 1010}, 1);
    EXPECT_EQ(d->selected(), Dental::kSpray);
    EXPECT_TRUE(named<eng::Sprite>("dragImage", Dental::kSpray, d)->hasRunningAction());
    EXPECT_TRUE(advanceUntil([panel] { return named("nextButton", panel)->isVisible(); }, 3.1));
    upAt(dentaltest::kSprayFinger);
}

TEST_F(DentalStageTest, ThePluckerTakesOneBitPerPickUpEvenOverTwo) {
    PlayUpTo(Dental::kPlucker);
    WaitForTool(Dental::kPlucker);
    Dental* d = scene();
    // Held here, the plucker covers bits 3 and 4 (index 2 and 3) together.
    const eng::Vec2 both{360, 560};
    const eng::Rect plucker{both.x - 200, both.y - 100, 200, 200};
    ASSERT_TRUE(named("greenDirt", 2, d)->boundingBox().intersects(plucker));
    ASSERT_TRUE(named("greenDirt", 3, d)->boundingBox().intersects(plucker));
    downAt(kPickAt[Dental::kPlucker]);
    moveTo(both);
    EXPECT_EQ(named("greenDirt", 2, d)->opacity(), 254);
    EXPECT_EQ(named("greenDirt", 3, d)->opacity(), 255);
    EXPECT_EQ(played("plucker hair pick.mp3"), 1);
    upAt(both);
    // 1.5 s later the plucker is back in the panel, to be picked again.
    ASSERT_TRUE(advanceUntil([d] { return d->selected() == -1; }, 2));
    for (int bit : {0, 1, 3})
        PluckBit(bit);
    // The stage ends once: tool 7 slides in once.
    clearTrace();
    ASSERT_TRUE(advanceUntil(
        [d] { return named<eng::Sprite>("tool", Dental::kSpray, d)->hasRunningAction(); }, 6));
    advance(6);
    EXPECT_EQ(played("panel_come.mp3"), 1);
    EXPECT_EQ(named<eng::Sprite>("tool", Dental::kSpray, d)->position(),
              dentaltest::kHome[Dental::kSpray]);
}

TEST_F(DentalStageTest, GermsIgnoreTapsWhileOpeningAndCountEachHitOnce) {
    Breathe(Dental::kBreath);
    Dental* d = scene();
    ASSERT_TRUE(advanceUntil([d] { return d->childByTag(100) != nullptr; }, 8));
    ASSERT_TRUE(advanceUntil([d] { return !d->isGuarded(); }, 4));
    ASSERT_TRUE(advanceUntil([d] { return d->germPopup()->scaleX() == 1; }, 1));

    // Two germs under one finger both count, and the bar shows both.
    const eng::Vec2 both = StackGerms(d->popupGerm(0), d->popupGerm(1));
    tapAt(both);
    EXPECT_EQ(played("germ kill 1.mp3"), 2);
    EXPECT_EQ(named("germ", 0, d)->opacity(), 0);
    EXPECT_EQ(named("germ", 1, d)->opacity(), 0);
    EXPECT_EQ(named("germ", 2, d)->opacity(), 255);
    advance(0.1);
    EXPECT_FLOAT_EQ(named<eng::ProgressBar>("bar", d)->percentage(), 50);
    // A germ that was hit cannot be hit again.
    tapAt(both);
    EXPECT_EQ(played("germ kill 1.mp3"), 2);

    // The other two at once complete the popup.
    tapAt(StackGerms(d->popupGerm(2), d->popupGerm(3)));
    advance(0.1);
    EXPECT_FLOAT_EQ(named<eng::ProgressBar>("bar", d)->percentage(), 100);
    EXPECT_TRUE(d->isGuarded());
    ASSERT_TRUE(advanceUntil([d] { return d->germPopup() == nullptr; }, 3));
    ASSERT_TRUE(advanceUntil(
        [d] { return named<eng::Sprite>("tool", Dental::kWater, d)->hasRunningAction(); }, 3));
}

TEST_F(DentalStageTest, TapsOnTheOpeningGermPopupAreIgnored) {
    Breathe(Dental::kBreath);
    Dental* d = scene();
    ASSERT_TRUE(advanceUntil([d] { return d->childByTag(100) != nullptr; }, 8));
    // Growing, and the lock is off (as if it had ended early): a tap on a germ does nothing.
    advance(0.2);
    ASSERT_LT(d->germPopup()->scaleX(), 1);
    named("background", d)->stopAllActions();
    tapAt(d->popupGerm(0)->position());
    EXPECT_EQ(played("germ kill 1.mp3"), 0);
    EXPECT_EQ(d->popupGerm(0)->opacity(), 255);
}

TEST_F(DentalStageTest, ATeethPieceFitsOnlyItsOwnGap) {
    OpenTeethPopup();
    Dental* d = scene();
    const int k = d->order()[0];
    const int other = k == 1 ? 2 : 1;
    // Onto another piece's gap: it does not fit and goes back to its slot in 0.1 s.
    DragPiece(d->slot(0), d->target(other)->position());
    EXPECT_EQ(d->placed(), 4);
    EXPECT_EQ(d->held(), 0);
    advance(0.1);
    EXPECT_EQ(d->piece(k)->position(), dentaltest::kSlots[0]);
    // Onto its own gap: placed, and the fifth piece of the order takes the slot.
    DragPiece(d->slot(0), d->target(k)->position());
    EXPECT_EQ(d->placed(), 4 + 1);
    EXPECT_EQ(d->piece(d->order()[4])->position(), dentaltest::kSlots[0]);
    EXPECT_FLOAT_EQ(d->piece(d->order()[4])->scaleX(), 1);
    advance(0.3);
    EXPECT_FLOAT_EQ(d->target(k)->scaleX(), 1);
    EXPECT_FLOAT_EQ(d->piece(k)->scaleX(), 0);
}

TEST_F(DentalStageTest, APieceFollowsOnlyItsFingerAndCaughtOnItsWayBackKeepsItsSlot) {
    OpenTeethPopup();
    Dental* d = scene();
    const int k = d->order()[0];
    const int j = d->order()[1];
    const eng::Vec2 away{150, 250};
    downAt(d->slot(0));
    moveTo(away);
    ASSERT_EQ(d->held(), k);
    const eng::Vec2 carried = d->piece(k)->position();
    // A second finger neither takes the next slot's piece nor moves or drops the one held.
    clearTrace();
    downAt(d->slot(1), 1);
    EXPECT_EQ(d->held(), k);
    EXPECT_EQ(played("TapSound.mp3"), 0);
    moveTo({300, 300}, 1);
    EXPECT_EQ(d->piece(k)->position(), carried);
    upAt({300, 300}, 1);
    EXPECT_EQ(d->held(), k);
    advance(0.1);
    EXPECT_EQ(d->piece(k)->position(), carried);
    EXPECT_EQ(d->piece(j)->position(), dentaltest::kSlots[1]);
    upAt(away);
    advance(0.1);
    EXPECT_EQ(d->piece(k)->position(), dentaltest::kSlots[0]);

    // Caught on its 0.1 s way back, the piece is taken from its slot, which stays its home.
    downAt(d->slot(0));
    moveTo(away);
    upAt(away);
    frames(1);
    const eng::Vec2 midway = d->piece(k)->position();
    ASSERT_FALSE(midway == dentaltest::kSlots[0]);
    downAt(midway);
    EXPECT_EQ(d->held(), k);
    EXPECT_EQ(d->piece(k)->position(), dentaltest::kSlots[0]);
    moveTo(away);
    upAt(away);
    advance(0.2);
    EXPECT_EQ(d->piece(k)->position(), dentaltest::kSlots[0]);
    // Placed from there, its successor takes the slot.
    DragPiece(d->slot(0), d->target(k)->position());
    EXPECT_EQ(d->placed(), 4 + 1);
    EXPECT_EQ(d->piece(d->order()[4])->position(), dentaltest::kSlots[0]);
}

TEST_F(DentalStageTest, EightPlacementsFinishTheTeethAndTheLastFourRefillNothing) {
    OpenTeethPopup();
    Dental* d = scene();
    // Each placement in the first four brings the next piece of the order into the freed slot.
    for (int n = 0; n < 4; ++n) {
        PlaceFromSlot(0);
        EXPECT_EQ(d->placed(), 4 + n + 1);
    }
    // Then slot 0 stays empty, and the other three finish off with the four refills placed.
    int visible = 0;
    for (int k = 1; k <= 8; ++k)
        visible += d->piece(k)->scaleX() > 0;
    EXPECT_EQ(visible, 4);
    PlaceTeeth();
    EXPECT_EQ(d->placed(), 12);
    EXPECT_TRUE(d->isGuarded());
    EXPECT_EQ(named("crack", d)->opacity(), 0);
    advance(0.2);
    EXPECT_FLOAT_EQ(named<eng::ProgressBar>("bar", d)->percentage(), 100);
    for (int k = 1; k <= 8; ++k)
        EXPECT_FLOAT_EQ(d->piece(k)->scaleX(), 0) << k;
    ASSERT_TRUE(advanceUntil([d] { return d->teethPopup() == nullptr; }, 3));
    ASSERT_TRUE(advanceUntil(
        [d] { return named<eng::Sprite>("tool", Dental::kWaterAgain, d)->hasRunningAction(); }, 4));
}

TEST_F(DentalStageTest, APieceInHandIsDrawnOverEveryGap) {
    OpenTeethPopup();
    Dental* d = scene();
    PlaceFromSlot(0);
    ASSERT_EQ(d->placed(), 4 + 1);
    advance(0.3);
    for (int k = 1; k <= 8; ++k) {
        eng::Sprite* held = d->piece(k);
        if (!held || held->scaleX() != 1) continue;
        downAt(held->position());
        moveTo(held->position() + eng::Vec2{0, 20});
        for (int g = 1; g <= 8; ++g)
            EXPECT_GT(drawIndex(held), drawIndex(d->target(g))) << "piece " << k << ", gap " << g;
        upAt(held->position());
        advance(0.2);
    }
}

TEST_F(DentalStageTest, TwoQuickPlacementsBothShowOnTheBar) {
    OpenTeethPopup();
    Dental* d = scene();
    // Two placements within one 0.1 s bar step (the pieces are carried in single moves).
    for (int s : {0, 1}) {
        const int k = d->order()[static_cast<size_t>(s)];
        const eng::Vec2 gap = d->target(k)->position();
        downAt(d->slot(s));
        moveTo({gap.x, gap.y - 100});
        upAt({gap.x, gap.y - 100});
        frames(1);
    }
    EXPECT_EQ(d->placed(), 4 + 2);
    advance(0.2);
    EXPECT_FLOAT_EQ(named<eng::ProgressBar>("bar", d)->percentage(), 25);
}

// The items with an arrow over them (by index), as the picked tool shows them.
std::vector<int> Arrowed(const Dental* d, int first, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        if (!(d->arrowHint(first + i)->arrow()->position() == (eng::Vec2{10000, 10000})))
            out.push_back(i);
    return out;
}

TEST_F(DentalStageTest, TheDirtBrushPointsOnlyAtTheSpotsLeft) {
    PlayUpTo(Dental::kDirtBrush);
    WaitForTool(Dental::kDirtBrush);
    Dental* d = scene();
    downAt(kPickAt[Dental::kDirtBrush]);
    frames(1);
    EXPECT_EQ(Arrowed(d, Dental::kBrushDirtArrows, 9),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Each arrow bounces 15 down from 30 above its spot.
    const eng::Vec2 arrow = d->arrowHint(Dental::kBrushDirtArrows + 2)->arrow()->position();
    const eng::Vec2 spot = named("brushDirt", 2, d)->position();
    EXPECT_FLOAT_EQ(arrow.x, spot.x);
    EXPECT_NEAR(arrow.y, spot.y + 30 - 7.5f, 7.5f);
    // The left spots (and the middle one) rubbed clean, then let go.
    const eng::Vec2 left = dentaltest::kDirtFingers[0];
    moveTo(left);
    RubUntil(
        left, [] { return false; }, 250);
    upAt(left);
    WaitForTool(Dental::kDirtBrush);
    downAt(kPickAt[Dental::kDirtBrush]);
    frames(1);
    EXPECT_EQ(Arrowed(d, Dental::kBrushDirtArrows, 9), (std::vector<int>{0, 2, 4, 8}));
    upAt(kPickAt[Dental::kDirtBrush]);
}

}  // namespace
