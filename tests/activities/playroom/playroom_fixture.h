// What the playroom's tests share: the room running on a 1080 x 2340 phone with seeded random
// sources, taps at points of any node's space, and the game popup that is open.
#pragma once

#include <cstdint>
#include <string>

#include "activities/playroom/PandaPlaying.h"
#include "app/RedirectView.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "tests/app/shell_fixture.h"

namespace playroomtest {

// The playroom's own numbers, so that a wrong constant in a game fails its tests: the jigsaw's
// tray slots, its pieces' places, where a piece waits off screen and how far above the finger
// a dragged one floats, and a placed piece's thumbnail tag.
inline constexpr eng::Vec2 kTray[] = {{150, 296}, {300, 296}, {480, 296}, {630, 296}};
inline constexpr eng::Vec2 kTargets[] = {
    {200.7f, 1055.57f}, {388.79f, 1031.58f}, {573.29f, 1054.43f}, {165.96f, 878.49f},
    {386.4f, 876.2f},   {605.64f, 877.35f},  {198.31f, 694.55f},  {387.59f, 695.69f},
    {573.29f, 696.83f}, {164.76f, 543.74f},  {385.2f, 517.46f},   {606.83f, 548.31f}};
inline constexpr eng::Vec2 kPieceParking{2000, 2000};
inline constexpr float kLift = 100;
inline constexpr int kPlacedTag = 1;
// A heart balloon's opacity (colour 5), and a taken heart's.
inline constexpr uint8_t kHeartBalloon = 250;
inline constexpr uint8_t kTakenHeart = 254;

class PlayroomTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        launchToEmptyScene();
        enterRoom(seed);
    }

    // A fresh room, its random draws replayable from `withSeed`.
    void enterRoom(uint32_t withSeed) {
        eng::seedArc4random(withSeed);
        eng::seedSharedRandom(withSeed);
        WhichLevel = 6;
        RedirectView(6);
        frames(1);
        hub = screen<PandaPlaying>();
        ASSERT_NE(hub, nullptr);
        clearTrace();
    }

    // The room takes touches 2.0 s after it was made.
    void untilRoomListens() {
        ASSERT_TRUE(advanceUntil([this] { return hub->isTouchEnabled(); }, 2.5));
    }

    // A tap at a point of `space`'s own coordinates, wherever its parents have put it.
    void tapIn(const eng::Node* space, eng::Vec2 p, int id = 0) {
        tap(space->convertToWorldSpace(p), id);
    }
    void downIn(const eng::Node* space, eng::Vec2 p, int id = 0) {
        down(space->convertToWorldSpace(p), id);
    }
    void moveIn(const eng::Node* space, eng::Vec2 p, int id = 0) {
        move(space->convertToWorldSpace(p), id);
    }
    void upIn(const eng::Node* space, eng::Vec2 p, int id = 0) {
        up(space->convertToWorldSpace(p), id);
    }

    template <class T>
    T* gameAs() const {
        return dynamic_cast<T*>(hub->openGame());
    }
    // Toy k of the room and its tick, 1 to 4 (1 opens the alphabet, 2 the jigsaw, 3 the
    // origami, 4 the balloons).
    eng::Sprite* toy(int k) const { return named<eng::Sprite>("toy", k, hub); }
    eng::Sprite* tick(int k) const { return named<eng::Sprite>("tick", k, hub); }

    // Taps toy k once it is out of its tap lock, and lets its game grow in (0.5 s).
    template <class T>
    T* openToy(int k) {
        EXPECT_TRUE(advanceUntil([this, k] { return toy(k)->runningActionCount() == 1; }, 2));
        tapNode(toy(k));
        advance(0.55);
        return gameAs<T>();
    }

    // Once toy k's game has ended itself (its toy ticked), a tap on its close button while it
    // shrinks is not taken: the game closes, and the toy is ticked, once.
    void ExpectCloseTapUnheardWhileClosing(int k, const eng::Node* game,
                                           const eng::Node* closeButton) {
        ASSERT_TRUE(advanceUntil([this, k] { return tick(k)->opacity() == 255; }, 5.0));
        const double closing = now();
        advance(0.2);
        ASSERT_GT(game->scale(), 0.f) << "still shrinking";
        tapNode(closeButton);
        advance(0.5);
        EXPECT_EQ(hub->openGame(), nullptr);
        EXPECT_EQ(playedBetween("TapSound.mp3", closing, now()), 0);
        EXPECT_EQ(playedBetween("pop_up_close.mp3", closing, now()), 1) << "closed once";
        EXPECT_EQ(playedBetween("PARTICLE.mp3", closing, now()), 1) << "ticked once";
    }

    uint32_t seed = 6;
    PandaPlaying* hub = nullptr;
};

}  // namespace playroomtest
