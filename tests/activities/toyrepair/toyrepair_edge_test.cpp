// The toy repair's edge cases: the room's locks and silent back key, the puzzle's refused
// drops, locks and fingers, and the close-ups' tools let go halfway, counted only over the toy,
// one target per pick-up, and the locks after each stage.
#include <gtest/gtest.h>

#include "engine/menu.h"
#include "engine/particles.h"
#include "kit/HintAnimation.h"
#include "tests/activities/toyrepair/toyrepair_fixture.h"

namespace {

using toyrepairtest::ToyRepairTest;

// A close-up opened on its own, at the offset its room would give it, for the tests that need
// only that close-up.
class CloseUpTest : public ToyRepairTest {
  protected:
    template <class T>
    T* OpenAlone() {
        runScene(T::createScene());
        T* layer = screen<T>();
        if (layer) layer->setPositionY(HeightAdjust);
        return layer;
    }
};

bool nearPoint(eng::Vec2 a, eng::Vec2 b) {
    return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f;
}

TEST_F(ToyRepairTest, TheRoomRefusesTouchesForThreeSecondsAndIgnoresTheBackKey) {
    ToyRepair* r = room();
    EXPECT_TRUE(r->isGuarded());
    advance(2.9);
    EXPECT_TRUE(r->isGuarded()) << "the puzzle toy's 3 s, beside the 2 s start lock";
    advance(0.2);
    EXPECT_FALSE(r->isGuarded());

    // Neither touches on the room nor the back key change anything, in any stage.
    for (int round = 0; round < 2; ++round) {
        clearTrace();
        tapAt({387, 266});
        tapAt({100, 900});
        back();
        frames(2);
        EXPECT_EQ(room(), r);
        EXPECT_TRUE(sounds().empty()) << "round " << round;
        ASSERT_NE(puzzle(), nullptr);
        EXPECT_FALSE(puzzle()->dragging());
        if (round == 0) advance(1.0);
    }
    SolvePuzzle();
    ASSERT_TRUE(advanceUntil([] { return puzzle() == nullptr; }, 3.0));
    // During the hand-over the room is locked and its panel ignores taps, keeping its look.
    EXPECT_TRUE(r->isGuarded());
    EXPECT_FALSE(named<eng::MenuItemImage>("gearButton", roomPanel())->isEnabled());
    EXPECT_TRUE(named("gearButton", roomPanel())->isVisible());
    back();
    EXPECT_EQ(room(), r);
}

TEST_F(ToyRepairTest, ThePuzzleWaitingToOpenLeavesTheRoomsGearToTheFinger) {
    // The close-up is already there at scale 0, over the room's panel.
    advance(2.5);
    ASSERT_NE(puzzle(), nullptr);
    ASSERT_EQ(puzzle()->scale(), 0.f);
    tapNode(named("gearButton", roomPanel()));
    EXPECT_TRUE(roomPanel()->isDropDownOpen());
    EXPECT_EQ(played("TapSound.mp3"), 1);

    // Once open, the close-up's own panel answers there, over the room's.
    ASSERT_TRUE(advanceUntil([] { return ready(puzzle()); }, 3.0));
    tapNode(named("gearButton", roomPanel()));
    EXPECT_TRUE(puzzle()->settingPanelLayer()->isDropDownOpen());
}

TEST_F(ToyRepairTest, APuzzlePieceGoesOnlyOnItsOwnPlaceAndBackToTheTrayWhenLetGo) {
    ASSERT_TRUE(advanceUntil([] { return ready(puzzle()); }, 5.0));
    ToyRepairPart1* p = puzzle();
    const eng::Vec2 tray = toyrepairtest::kPuzzleTray[0];
    downAt(tray);
    ASSERT_TRUE(p->dragging());
    EXPECT_EQ(named("tool", 0, p)->tag(), 10);
    EXPECT_FALSE(named("tool", 0, p)->isVisible());
    EXPECT_EQ(pictureOf(named<eng::Sprite>("dragCopy", p)), "TR_Puzzle_Use_1.png")
        << "the board piece in hand";

    // Over every other piece's place it keeps following the finger.
    for (int other = 1; other < 4; ++other) {
        moveTo(toyrepairtest::kPuzzlePlace[other]);
        EXPECT_TRUE(p->dragging()) << other;
        EXPECT_FALSE(named("piece", 0, p)->isVisible());
        EXPECT_FALSE(named("piece", other, p)->isVisible());
        EXPECT_TRUE(nearPoint(named<eng::Sprite>("dragCopy", p)->position(),
                              toyrepairtest::kPuzzlePlace[other]));
    }
    const eng::Vec2 away{600, 1000};
    moveTo(away);
    upAt(away);
    EXPECT_FALSE(p->dragging());
    EXPECT_FALSE(hasNamed("dragCopy", p));
    EXPECT_TRUE(named("tool", 0, p)->isVisible());
    EXPECT_EQ(named("tool", 0, p)->tag(), 0);
    EXPECT_TRUE(nearPoint(named<HintAnimation>("tapHint", p)->tapHand()->position(), tray));

    // The next pick-up of the same piece goes on as before.
    PlacePiece(0);
    EXPECT_TRUE(named("piece", 0, p)->isVisible());
    EXPECT_FALSE(named("tool", 0, p)->isVisible());
}

TEST_F(ToyRepairTest, AfterAPlacedPieceTouchesAreTakenButDoNothingForOneSecond) {
    PlacePiece(0);
    ToyRepairPart1* p = puzzle();
    ASSERT_TRUE(p->isGuarded());
    advance(0.9);
    const eng::Vec2 tray = toyrepairtest::kPuzzleTray[1];
    downAt(tray);
    EXPECT_FALSE(p->dragging());
    EXPECT_TRUE(named("tool", 1, p)->isVisible());
    // The lock ends during the touch: its later moves still pick and drag nothing.
    advance(0.2);
    ASSERT_FALSE(p->isGuarded());
    moveAlong(tray, toyrepairtest::kPuzzlePlace[1], 8);
    upAt(toyrepairtest::kPuzzlePlace[1]);
    EXPECT_FALSE(named("piece", 1, p)->isVisible());
    // The close-up took the touch and kept it from the room: its end is logged once.
    EXPECT_EQ(count(logLines(), "Vec2(242,804)"), 1);
}

TEST_F(ToyRepairTest, ASecondFingerNeitherPicksNorMovesNorDropsThePieceInHand) {
    ASSERT_TRUE(advanceUntil([] { return ready(puzzle()); }, 5.0));
    ToyRepairPart1* p = puzzle();
    downAt(toyrepairtest::kPuzzleTray[2], 0);
    downAt(toyrepairtest::kPuzzleTray[3], 1);
    EXPECT_TRUE(named("tool", 3, p)->isVisible());
    EXPECT_EQ(named<eng::Sprite>("dragCopy", p)->tag(), 2);
    moveTo(toyrepairtest::kPuzzlePlace[2], 1);
    EXPECT_FALSE(named("piece", 2, p)->isVisible()) << "the other finger carries nothing";
    upAt({600, 1000}, 1);
    ASSERT_TRUE(p->dragging());
    EXPECT_FALSE(named("tool", 2, p)->isVisible());

    moveTo(toyrepairtest::kPuzzlePlace[2], 0);
    EXPECT_TRUE(named("piece", 2, p)->isVisible());
    upAt(toyrepairtest::kPuzzlePlace[2], 0);

    // A cancelled finger lets go as a lifted one: the piece is back in the tray.
    advance(1.1);
    downAt(toyrepairtest::kPuzzleTray[3], 0);
    ASSERT_TRUE(p->dragging());
    cancel(content({500, 900}), 0);
    EXPECT_FALSE(p->dragging());
    EXPECT_TRUE(named("tool", 3, p)->isVisible());
    EXPECT_EQ(named("tool", 3, p)->tag(), 0);
}

TEST_F(CloseUpTest, EachDebrisAndEachCrackNeedsItsOwnPickUp) {
    ToyRepairPart2* d = OpenAlone<ToyRepairPart2>();
    ASSERT_NE(d, nullptr);
    auto get = [] { return screen<ToyRepairPart2>(); };
    WaitForTool(get, ToyRepairPart2::Tweezers);
    const eng::Vec2 icon = named<eng::Sprite>("tool", ToyRepairPart2::Tweezers, d)->position();
    EXPECT_NEAR(icon.x, 624, 0.01);
    downAt(icon);
    frames(1);
    // (One frame into its bounce.)
    EXPECT_NEAR(d->arrowHint(0)->arrow()->positionX(), 259, 0.01);
    EXPECT_NEAR(d->arrowHint(0)->arrow()->positionY(), 605, 1.0) << "50 above the first debris";
    const eng::Vec2 first = named("debris", 0, d)->position() + toyrepairtest::kTweezersReach;
    moveAlong(icon, first, 10);
    EXPECT_FALSE(d->dragging());
    EXPECT_EQ(named("debris", 0, d)->opacity(), 254);
    // The same finger goes on over the second: nothing more is plucked.
    const eng::Vec2 second = named("debris", 1, d)->position() + toyrepairtest::kTweezersReach;
    moveAlong(first, second, 6);
    upAt(second);
    EXPECT_EQ(named("debris", 1, d)->opacity(), 255);

    // 2.5 s of lock; the tweezers are back at their icon before it ends.
    advance(1.6);
    EXPECT_FALSE(named("debris", 0, d)->isVisible());
    EXPECT_TRUE(named<eng::Sprite>("tool", ToyRepairPart2::Tweezers, d)->isVisible());
    EXPECT_TRUE(nearPoint(named<HintAnimation>("tapHint", d)->tapHand()->position(), icon));
    EXPECT_TRUE(d->isGuarded());
    advance(0.85);
    EXPECT_TRUE(d->isGuarded());
    advance(0.1);
    EXPECT_FALSE(d->isGuarded());

    for (int i = 1; i < 3; ++i) {
        Pick(get, ToyRepairPart2::Tweezers);
        dragToHeld(icon, named("debris", i, d)->position() + toyrepairtest::kTweezersReach);
    }
    RubTool(get, ToyRepairPart2::Sprayer, toyrepairtest::kSprayA, toyrepairtest::kSprayB);
    RubTool(get, ToyRepairPart2::Dryer, toyrepairtest::kDryA, toyrepairtest::kDryB);

    // The needle stitches the first crack it touches; the same finger going on to the other
    // stitches nothing more.
    Pick(get, ToyRepairPart2::Needle);
    const eng::Vec2 needle = named<eng::Sprite>("tool", ToyRepairPart2::Needle, d)->position();
    moveTo({400, 474});
    moveTo(named("crack", 1, d)->position());
    EXPECT_FALSE(d->dragging());
    // The stitch's sparkle: 60 particles over 0.7 s, at half size over the crack.
    const eng::ParticleSystem* sparkle = nullptr;
    for (eng::Node* n : d->children())
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(n); p && p->file() == "PFruitCut.plist")
            sparkle = p;
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->totalParticles(), 60);
    EXPECT_FLOAT_EQ(sparkle->duration(), 0.7f);
    EXPECT_FLOAT_EQ(sparkle->scale(), 0.5f);
    EXPECT_TRUE(nearPoint(sparkle->position(), named("crack", 0, d)->position()));
    upAt(named("crack", 1, d)->position());
    const double stitched = now();
    ASSERT_TRUE(advanceUntil([d] { return !named("crack", 0, d)->isVisible(); }, 3.0));
    EXPECT_TRUE(named("crack", 1, d)->isVisible());
    EXPECT_EQ(named("stitch", 1, d)->opacity(), 0);
    EXPECT_TRUE(named<eng::Sprite>("tool", ToyRepairPart2::Needle, d)->isVisible());
    ASSERT_TRUE(advanceUntil([d] { return !d->isGuarded(); }, 2.0));
    EXPECT_NEAR(now() - stitched, 3.5, 0.05);
    Pick(get, ToyRepairPart2::Needle);
    dragToHeld(needle, named("crack", 1, d)->position());
    ASSERT_TRUE(advanceUntil([d] { return !named("crack", 1, d)->isVisible(); }, 3.0));
    EXPECT_FALSE(named<eng::Sprite>("tool", ToyRepairPart2::Needle, d)->isVisible())
        << "both done: it stays away";
}

TEST_F(CloseUpTest, TheDollsSprayerAndDryerLetGoHalfwayKeepTheirCounts) {
    ToyRepairPart2* d = OpenAlone<ToyRepairPart2>();
    auto get = [] { return screen<ToyRepairPart2>(); };
    for (int i = 0; i < 3; ++i) {
        Pick(get, ToyRepairPart2::Tweezers);
        dragToHeld(named<eng::Sprite>("tool", ToyRepairPart2::Tweezers, d)->position(),
                   named("debris", i, d)->position() + toyrepairtest::kTweezersReach);
    }
    // The tool slides in for 1 s, during which touches are refused.
    ASSERT_TRUE(advanceUntil([d] { return !d->isGuarded(); }, 5.0));
    EXPECT_NEAR(named<eng::Sprite>("tool", ToyRepairPart2::Sprayer, d)->positionX(), 629, 0.01);

    Pick(get, ToyRepairPart2::Sprayer);
    rub(toyrepairtest::kSprayA, toyrepairtest::kSprayB, 100);
    upAt(toyrepairtest::kSprayB);
    EXPECT_EQ(named("water", d)->opacity(), 100);
    EXPECT_EQ(named("dirtSpot", 0, d)->opacity(), 155);
    EXPECT_TRUE(named<eng::Sprite>("tool", ToyRepairPart2::Sprayer, d)->isVisible());
    EXPECT_EQ(RubTool(get, ToyRepairPart2::Sprayer, toyrepairtest::kSprayA, toyrepairtest::kSprayB),
              141);
    // 3 s of lock after the wash, the dryer's slide-in ending with it.
    const double washed = now();
    ASSERT_TRUE(advanceUntil([d] { return !d->isGuarded(); }, 4.0));
    EXPECT_NEAR(now() - washed, 3.0, 0.05);

    Pick(get, ToyRepairPart2::Dryer);
    EXPECT_EQ(played("blower.mp3"), 1);
    rub(toyrepairtest::kDryA, toyrepairtest::kDryB, 50);
    clearTrace();
    upAt(toyrepairtest::kDryB);
    EXPECT_TRUE(traced("sfx-stop-all", "")) << "the blower stops";
    EXPECT_EQ(named("water", d)->opacity(), 205);
    EXPECT_FALSE(hasNamed("dragCopy", d));
    EXPECT_EQ(RubTool(get, ToyRepairPart2::Dryer, toyrepairtest::kDryA, toyrepairtest::kDryB), 196);
    EXPECT_EQ(named("water", d)->opacity(), 0);
}

TEST_F(CloseUpTest, TheToyCountsOnlyUnderTheNozzleOrTheTowelsCentre) {
    ToyRepairPart3* c = OpenAlone<ToyRepairPart3>();
    auto get = [] { return screen<ToyRepairPart3>(); };
    // The wet look spans 188..568 x 400..800; the sprayer's nozzle is 65 left of the finger
    // and 80 above it, the towel's centre is under it.
    struct Case {
        int tool;
        eng::Vec2 finger;
        bool counts;
    };
    const Case cases[] = {
        {ToyRepairPart3::Sprayer, {260, 500}, true},   // nozzle (195, 580)
        {ToyRepairPart3::Sprayer, {250, 500}, false},  // nozzle (185, 580): left of it
        {ToyRepairPart3::Sprayer, {400, 325}, true},   // nozzle (335, 405)
        {ToyRepairPart3::Sprayer, {400, 315}, false},  // nozzle (335, 395): below it
        {ToyRepairPart3::Sprayer, {400, 730}, false},  // over the toy, but the nozzle above
        {ToyRepairPart3::Towel, {560, 600}, true},    {ToyRepairPart3::Towel, {575, 600}, false},
        {ToyRepairPart3::Towel, {378, 805}, false},
    };
    for (const Case& k : cases) {
        if (k.tool == ToyRepairPart3::Towel &&
            named<eng::Sprite>("tool", ToyRepairPart3::Sprayer, c)->isVisible()) {
            // The sprayer finishes first; its last pick-up goes on from where the cases left it.
            EXPECT_GT(RubTool(get, ToyRepairPart3::Sprayer, toyrepairtest::kSprayA,
                              toyrepairtest::kSprayB),
                      0);
            EXPECT_EQ(named("water", c)->opacity(), 255);
        }
        Pick(get, k.tool);
        const int before = named("water", c)->opacity();
        moveTo(k.finger);
        EXPECT_EQ(named("water", c)->opacity() != before, k.counts)
            << k.tool << " at " << k.finger.x << "," << k.finger.y;
        // Let go halfway: the counts stay, the tool is back with the hand at it.
        upAt(k.finger);
        EXPECT_FALSE(c->dragging());
        EXPECT_TRUE(named<eng::Sprite>("tool", k.tool, c)->isVisible());
        EXPECT_TRUE(nearPoint(named<HintAnimation>("tapHint", c)->tapHand()->position(),
                              named<eng::Sprite>("tool", k.tool, c)->position()));
    }
    EXPECT_EQ(named("dirtyOverlay", c)->opacity(), 254) << "one towel step";
    EXPECT_EQ(named("water", c)->opacity(), 254);
    EXPECT_EQ(RubTool(get, ToyRepairPart3::Towel, toyrepairtest::kTowelA, toyrepairtest::kTowelB),
              245);
    // Locked for 5 s; a close-up on its own has no room to report to and just goes.
    EXPECT_TRUE(c->isGuarded());
    ASSERT_TRUE(advanceUntil([] { return screen<ToyRepairPart3>() == nullptr; }, 3.0));
}

}  // namespace
