// The garage's own rules: the locks and what a touch does during them, open popups, tools
// that have not slid in, tools let go early, the shower before the soaping is done, the drops
// and the towel, the hints, and the back key.
#include <algorithm>

#include "engine/particles.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"
#include "tests/activities/scooter/scooter_fixture.h"

namespace scootertest {
namespace {

TEST_F(ScooterTest, ATouchDuringALockIsRefusedAndItsEndOnlyLogs) {
    Soap();  // the finger is lifted at once: the 5 s lock runs
    Scooter* g = scooter();
    ASSERT_TRUE(g->isGuarded());
    // The end of the touch that finished the stage was logged though the scene is locked, and
    // did not send the sponge back: it is leaving on its own.
    EXPECT_EQ(touchEndsLogged(), 1);
    EXPECT_EQ(g->selected(), 0);  // the sponge

    // A new touch during the lock is refused: its moves and end reach nothing.
    advance(4.0);  // the shower has slid in; the lock runs until 5 s
    ASSERT_TRUE(g->isGuarded());
    clearTrace();
    downAt(PickPoint(Scooter::kShower));
    moveTo(kShowerOverBody);
    upAt(kShowerOverBody);
    EXPECT_EQ(played("TapSound.mp3"), 0);
    EXPECT_EQ(icon(Scooter::kShower)->opacity(), 255);
    EXPECT_EQ(dirt()->opacity(), 150);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(ScooterTest, MovesOfATouchTakenBeforeTheLockDoNothingDuringIt) {
    WaitForTool(Scooter::kSponge);
    Scooter* g = scooter();
    downAt(PickPoint(Scooter::kSponge));
    g->Touch_Method(1);
    RubUntil(kSpongeOverBody, 20, [] { return false; });
    EXPECT_EQ(dirt()->opacity(), 255);
    EXPECT_EQ(icon(Scooter::kSponge)->opacity(), 255);
    advance(1.0);
    RubUntil(kSpongeOverBody, 20, [] { return false; });
    EXPECT_EQ(dirt()->opacity(), 235);
}

TEST_F(ScooterTest, TouchesWhileAPopupIsOpenAreTakenAndIgnored) {
    WaitForTool(Scooter::kSponge);
    openPopup<TyrePopup>();
    advance(0.1);
    clearTrace();
    downAt(PickPoint(Scooter::kSponge));
    moveTo(kSpongeOverBody);
    upAt(kSpongeOverBody);
    EXPECT_EQ(scooter()->selected(), -1);
    EXPECT_EQ(dirt()->opacity(), 255);
    EXPECT_EQ(played("TapSound.mp3"), 0);
    // Taken, so its end reached the garage and was logged.
    EXPECT_EQ(logged("Vec2(475,374)"), 1);

    // Also while the garage is locked: the open popup is asked first.
    scooter()->Touch_Method(3);
    clearTrace();
    downAt(PickPoint(Scooter::kSponge));
    upAt(kSpongeOverBody);
    EXPECT_EQ(logged("Vec2(475,374)"), 1);
    EXPECT_EQ(played("TapSound.mp3"), 0);
}

TEST_F(ScooterTest, AToolThatHasNotSlidInCannotBePicked) {
    // At once the sponge is still on its way in from 2000 to the right.
    downAt(PickPoint(Scooter::kSponge));
    EXPECT_EQ(scooter()->selected(), -1);
    upAt(PickPoint(Scooter::kSponge));
    // Where the shower's picture will reach into the area, right of the sponge, nothing lies
    // while it waits off-screen; once it has slid in, the same point picks it.
    const eng::Vec2 showerOnly{760, 136};
    WaitForTool(Scooter::kSponge);
    downAt(showerOnly);
    EXPECT_EQ(scooter()->selected(), -1);
    upAt(showerOnly);
    Soap();
    WaitForTool(Scooter::kShower);
    downAt(showerOnly);
    EXPECT_EQ(scooter()->selected(), 1);  // the shower
    upAt(showerOnly);
}

TEST_F(ScooterTest, ToolsLetGoEarlyKeepTheirProgressAndFlyBack) {
    Scooter* g = scooter();
    WaitForTool(Scooter::kSponge);
    downAt(PickPoint(Scooter::kSponge));
    RubUntil(kSpongeOverBody, 40, [] { return false; });
    upAt(kSpongeOverBody);
    EXPECT_EQ(dirt()->opacity(), 215);
    EXPECT_EQ(g->selected(), -1);
    EXPECT_EQ(icon(Scooter::kSponge)->opacity(), 0);

    advance(0.2);
    EXPECT_EQ(icon(Scooter::kSponge)->opacity(), 255);
    EXPECT_EQ(copy(Scooter::kSponge)->position(), kCopyParking);
    EXPECT_EQ(tapHand(g), kHandParking);
    advance(0.35);
    EXPECT_EQ(tapHand(g), (eng::Vec2{672, 136}));

    // Picked again, it goes on from 215: 65 more events.
    downAt(PickPoint(Scooter::kSponge));
    EXPECT_EQ(RubUntil(kSpongeOverBody, 400, [] { return dirt()->opacity() <= Scooter::kSoaped; }),
              65);
    upAt(kSpongeOverBody);
}

// The end of a touch is logged before the tool's sound is stopped, every end is logged, and a
// second finger on the shower neither starts a second loop nor stops the first one's.
TEST_F(ScooterTest, TheShowerLetGoIsLoggedFirstAndASecondFingerStartsNoLoop) {
    Soap();
    WaitForTool(Scooter::kShower);
    clearTrace();
    downAt(PickPoint(Scooter::kShower));
    downAt(PickPoint(Scooter::kShower), 1);
    std::vector<std::string> loops;
    for (const eng::Trace::Line& line : traceLines())
        if (line.kind == "sfx-loop") loops.push_back(line.text.substr(line.text.find("id=")));
    ASSERT_EQ(loops.size(), 1u);
    upAt(kShowerOverBody, 1);
    EXPECT_FALSE(stopped("shower.mp3"));
    EXPECT_EQ(scooter()->selected(), 1);  // the shower
    upAt(kShowerOverBody);

    const auto& lines = traceLines();
    auto first = [&lines](const std::string& kind, const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == kind && lines[i].text.rfind(text, 0) == 0) return i;
        return lines.size();
    };
    const size_t stop = first("sfx-stop", loops[0]);
    size_t released = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == "log" && lines[i].text.rfind("Vec2(", 0) == 0) released = i;
    EXPECT_LT(released, stop);  // the holding finger's end, the second line
    EXPECT_LT(stop, lines.size());
    EXPECT_EQ(logged("Vec2(300,350)"), 2);
}

// A cancelled touch lets the shower go as a lift would and stops its loop; the next touch
// anywhere carries nothing.
TEST_F(ScooterTest, ACancelledShowerTouchLetsGoAndStopsItsLoop) {
    Scooter* g = scooter();
    Soap();
    WaitForTool(Scooter::kShower);
    downAt(PickPoint(Scooter::kShower));
    moveTo({400, 400});
    cancel(content({400, 400}));
    EXPECT_TRUE(stopped("shower.mp3"));
    EXPECT_EQ(g->selected(), -1);
    advance(0.5);
    downAt({200, 700});
    moveTo({250, 700});
    EXPECT_EQ(copy(Scooter::kShower)->position(), kCopyParking);
    upAt({250, 700});
    EXPECT_EQ(played("shower.mp3"), 1);
}

TEST_F(ScooterTest, TheShowerRinsesOnlyOnceTheSoapingIsDoneAndPointsItsHintInside) {
    Scooter* g = scooter();
    Soap();
    WaitForTool(Scooter::kShower);
    // The shower's hand is where it can be reached, not at its home beyond the edge.
    EXPECT_EQ(tapHand(g), (eng::Vec2{649, 127}));

    dirt()->setOpacity(151);
    downAt(PickPoint(Scooter::kShower));
    EXPECT_EQ(played("shower.mp3"), 1);
    RubUntil(kShowerOverBody, 30, [] { return false; });
    EXPECT_EQ(dirt()->opacity(), 151);
    upAt(kShowerOverBody);
    // The loop stops with the release.
    EXPECT_TRUE(stopped("shower.mp3"));

    advance(0.6);
    EXPECT_EQ(tapHand(g), (eng::Vec2{649, 127}));
    dirt()->setOpacity(150);
    downAt(PickPoint(Scooter::kShower));
    RubUntil(kShowerOverBody, 10, [] { return false; });
    EXPECT_EQ(dirt()->opacity(), 140);
    upAt(kShowerOverBody);
}

TEST_F(ScooterTest, DropsPulseInPlaceAndWipedOnesKeepPulsing) {
    Soap();
    Rinse();
    for (int i = 0; i < Scooter::kDropCount; ++i) {
        const eng::Sprite* pulsing = drop(i);
        EXPECT_GE(pulsing->rotation(), 60.f) << i;
        EXPECT_LT(pulsing->rotation(), 360.f) << i;
        EXPECT_EQ(pulsing->tag(), 10);
    }
    // After one pulse of 2 s a drop is back where it started, at scale 0.
    const float homeY = 551;
    advance(2.0);
    EXPECT_NEAR(drop(0)->positionY(), homeY, 0.2);
    EXPECT_NEAR(drop(0)->scale(), 0, 0.05);

    WaitForTool(Scooter::kTowel);
    eng::Sprite* first = drop(0);
    downAt(PickPoint(Scooter::kTowel));
    RubUntil({first->positionX(), first->positionY() - 100}, 120,
             [first] { return first->opacity() == 0; });
    upAt({100, 700});
    advance(3.0);
    EXPECT_EQ(first->opacity(), 0);
    EXPECT_TRUE(first->hasRunningAction());
    EXPECT_GE(first->positionY(), homeY - 10.01f);
    EXPECT_LE(first->positionY(), homeY + 0.01f);
}

TEST_F(ScooterTest, TheDryingEndsInTheMoveThatWipesTheLastDrop) {
    Soap();
    Rinse();
    Scooter* g = scooter();
    WaitForTool(Scooter::kTowel);
    // Every drop but the last already wiped.
    for (int i = 0; i + 1 < Scooter::kDropCount; ++i)
        drop(i)->setOpacity(0);
    eng::Sprite* last = drop(Scooter::kDropCount - 1);
    downAt(PickPoint(Scooter::kTowel));
    moveTo({100, 700});
    EXPECT_FALSE(g->isGuarded());
    advanceUntil([last] { return last->scale() > 0.5f; }, 2.0);
    moveTo({last->positionX(), last->positionY() - 100});
    ASSERT_EQ(last->opacity(), 0);
    EXPECT_TRUE(g->isGuarded());
    EXPECT_TRUE(copy(Scooter::kTowel)->hasRunningAction());
    EXPECT_EQ(played("towel clean.mp3"), 1);
    upAt({100, 700});

    // The plucker 3 s later, touches at 4 s.
    advance(2.9);
    EXPECT_NE(icon(Scooter::kPlucker)->position(), (eng::Vec2{672, 136}));
    advance(0.7);
    EXPECT_EQ(icon(Scooter::kPlucker)->position(), (eng::Vec2{672, 136}));
    EXPECT_TRUE(g->isGuarded());
    advance(0.5);
    EXPECT_FALSE(g->isGuarded());
}

TEST_F(ScooterTest, TheRubbingSoundRepeatsAtMostEveryTwoSeconds) {
    WaitForTool(Scooter::kSponge);
    downAt(PickPoint(Scooter::kSponge));
    RubUntil(kSpongeOverBody, 100, [] { return false; });  // 100 frames: 1.67 s
    EXPECT_EQ(played("soap rub.mp3"), 1);
    advance(0.4);
    RubUntil(kSpongeOverBody, 4, [] { return false; });
    EXPECT_EQ(played("soap rub.mp3"), 2);
    upAt(kSpongeOverBody);
}

// The sponge's bubbles start when it is picked, up to 50 of them (the file alone gives 30).
TEST_F(ScooterTest, TheSpongeFoamsWithUpToFiftyBubblesWhileHeld) {
    WaitForTool(Scooter::kSponge);
    const auto* bubbles = named<eng::ParticleSystem>("spongeBubbles", scooter());
    EXPECT_FALSE(bubbles->isActive());
    downAt(PickPoint(Scooter::kSponge));
    advance(2.0);  // past a bubble's life: as many are born as die
    EXPECT_GT(bubbles->particleCount(), 40);
    EXPECT_LE(bubbles->particleCount(), 50);
    upAt(kSpongeOverBody);
    // Let go early, it foams no more: its bubbles die out on the parked copy.
    advance(2.0);
    EXPECT_FALSE(bubbles->isActive());
}

TEST_F(ScooterTest, TheShowerSpraysDownOntoTheScooterUnderItsHead) {
    WaitForTool(Scooter::kSponge);
    Soap();
    WaitForTool(Scooter::kShower);
    downAt(PickPoint(Scooter::kShower));
    // The head, at the shower's left end, over the body: the shower is held 200 right of and
    // 100 above the finger, its head 350 left of its centre.
    const eng::Sprite* body = piece("body");
    const auto* spray = named<eng::ParticleSystem>("showerSpray", scooter());
    moveTo(body->position() + eng::Vec2{150, 0});
    EXPECT_TRUE(spray->isActive());
    EXPECT_TRUE(sprayFallsOn(spray, body));
    upAt(body->position() + eng::Vec2{150, 0});
}

TEST_F(ScooterTest, TheBackKeyLeavesTheGarageAsItIs) {
    WaitForTool(Scooter::kSponge);
    back();
    advance(1.0);
    EXPECT_NE(scooter(), nullptr);
    EXPECT_EQ(icon(Scooter::kSponge)->position(), (eng::Vec2{672, 136}));
    EXPECT_EQ(scenes().size(), 0u);
}

}  // namespace
}  // namespace scootertest
