// The balloon game: the waves it sends up, the balloon a tap pops, the hearts that colour 5
// fills, and the ends of the game through the fifth heart, the close button and the back key.
#include <gtest/gtest.h>

#include <map>

#include "activities/playroom/Balloon.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "tests/activities/playroom/playroom_fixture.h"

namespace {

using namespace playroomtest;

// Runs the balloon game as toy 4 of the room and makes its random waves testable. A test calls
// BaloonCome until the tags it wants exist, pins a balloon with hold at a known place and colour,
// then taps there and looks at the hearts, confetti, sounds and the hub's tick. Tags run upwards
// from 1 in order of creation, and balloonCount is the highest tag made so far, which popping does
// not lower. A balloon carries its colour in its opacity, as 255 minus the colour.
class BalloonTest : public PlayroomTest {
  protected:
    // The base SetUp has to run first, since the hub used here comes from it. If the game does not
    // open, the fatal ASSERT makes gtest skip the test body, so tests may use game unchecked.
    void SetUp() override {
        PlayroomTest::SetUp();
        untilRoomListens();
        game = openToy<Balloon>(4);
        ASSERT_NE(game, nullptr);
        clearTrace();
    }

    // Heart k, 1 (right) to 5 (left).
    eng::Sprite* heart(int k) const { return named<eng::Sprite>("heart", k, game); }
    // Null once the balloon has been popped or has left, which is how the tests recognise a pop.
    eng::Sprite* balloon(int tag) const {
        return dynamic_cast<eng::Sprite*>(game->childByTag(tag));
    }
    // Enough balloons that tags 1 to n exist.
    void atLeast(int n) {
        // A wave adds one or two balloons, so the count may end one above n.
        while (game->balloonCount() < n)
            game->BaloonCome();
    }
    // Balloon `tag` held still at `at` with colour `colour`, high above where new ones rise.
    eng::Sprite* hold(int tag, eng::Vec2 at, int colour) {
        // Stopping the actions ends both the wobble and the rise, and the rotation is reset
        // because the wobble may have left the balloon tilted. The picture keeps its old colour:
        // the opacity alone decides what a pop counts as, so colour 5 is set as 250.
        eng::Sprite* b = balloon(tag);
        if (!b) return nullptr;
        b->stopAllActions();
        b->setRotation(0);
        b->setPosition(at);
        b->setOpacity(static_cast<uint8_t>(255 - colour));
        return b;
    }
    int confettiCount() const {
        int n = 0;
        for (const eng::Node* child : game->children())
            if (child->className() == "ParticleSystem") ++n;
        return n;
    }
    int takenHearts() const {
        int n = 0;
        for (int k = 1; k <= 5; ++k)
            if (heart(k)->opacity() == kTakenHeart) ++n;
        return n;
    }

    // The game opened afresh on a screen of `frame` pixels.
    void reopenOn(eng::Size frame) {
        // The frame size is given at launch, so the whole process is started afresh and the room
        // entered again. The game pointer is then replaced, as the old one belonged to the former
        // room.
        freshProcess();
        launch(frame);
        runEmptyScene();
        enterRoom(seed);
        untilRoomListens();
        game = openToy<Balloon>(4);
        ASSERT_NE(game, nullptr);
    }

    // Keeps nothing alive: once the game has closed, tests ask the hub and not this pointer.
    Balloon* game = nullptr;
};

TEST_F(BalloonTest, WavesOfOneOrTwoRiseFromBelowInFiveColoursHeartColourMostOften) {
    const int before = game->balloonCount();
    std::map<int, int> waveSizes;
    std::map<int, int> colours;
    for (int wave = 0; wave < 300; ++wave) {
        // With 7 balloons made, first is 8; a wave of two brings the count to 9, giving size 9 - 8
        // + 1 = 2 and tags 8 and 9 to inspect.
        const int first = game->balloonCount() + 1;
        game->BaloonCome();
        ++waveSizes[game->balloonCount() - first + 1];
        for (int tag = first; tag <= game->balloonCount(); ++tag) {
            eng::Sprite* b = balloon(tag);
            ASSERT_NE(b, nullptr) << tag;
            const int colour = 255 - b->opacity();
            ASSERT_GE(colour, 1);
            ASSERT_LE(colour, 5);
            ++colours[colour];
            EXPECT_EQ(b->texture()->name(), "B_Baloon" + std::to_string(colour) + ".png");
            EXPECT_GE(b->positionX(), 50);
            EXPECT_LE(b->positionX(), eng::director().winSize().width - 50);
            EXPECT_GE(b->positionY(), -300);
            EXPECT_LE(b->positionY(), -100);
            EXPECT_EQ(b->localZOrder(), 2);
            EXPECT_EQ(b->runningActionCount(), 2u) << "the wobble and the rise";
        }
    }
    EXPECT_GT(before, 0) << "the first wave comes on creation";
    // Checked before the lookups below, because operator[] on a map would add a missing size and
    // hide its absence.
    EXPECT_EQ(waveSizes.size(), 2u);
    EXPECT_GT(waveSizes[1], 100);
    EXPECT_GT(waveSizes[2], 100);
    const int all = game->balloonCount() - before;
    // Colour 5 has three shares in seven and the others one each: about 0.43, accepted from 0.37
    // to 0.49, against about 0.14.
    EXPECT_NEAR(colours[5] / double(all), 3.0 / 7, 0.06);
    for (int c = 1; c <= 4; ++c)
        EXPECT_NEAR(colours[c] / double(all), 1.0 / 7, 0.05) << c;

    // A balloon wobbles up to 20 degrees as it rises.
    eng::Sprite* watched = balloon(game->balloonCount());
    float widest = 0;
    for (double t = 0; t < 2.0; t += brimwell::test::kFrame) {
        frames(1);
        widest = std::max(widest, std::abs(watched->rotation()));
    }
    EXPECT_LE(widest, 20.01f);
    EXPECT_GT(widest, 9.9f);
    // A new wave every second.
    const int count = game->balloonCount();
    advance(3.0);
    // Three waves of one or two balloons give 3 to 6 new ones.
    EXPECT_GE(game->balloonCount(), count + 3);
    EXPECT_LE(game->balloonCount(), count + 6);
}

TEST_F(BalloonTest, BalloonsRiseAcrossTheVisibleWidthUntilWhollyAboveTheTop) {
    for (const eng::Size screen : {eng::Size{1080, 2340}, eng::Size{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(int(screen.width)) + "x" + std::to_string(int(screen.height)));
        reopenOn(screen);
        const eng::Size visible = eng::director().winSize();
        // Started at the opposite ends, so the first sample replaces both. After 200 samples the
        // extremes must lie within 30 points of the 50 point margins, which shows that the full
        // width is used.
        float least = visible.width, most = 0;
        for (int wave = 0; wave < 200; ++wave) {
            game->BaloonCome();
            const float x = balloon(game->balloonCount())->positionX();
            least = std::min(least, x);
            most = std::max(most, x);
        }
        EXPECT_GE(least, 50);
        EXPECT_LT(least, 80);
        EXPECT_LE(most, visible.width - 50);
        EXPECT_GT(most, visible.width - 80);

        // At 900 points in 5 to 8 s, until its turned box has left the top, and no longer.
        eng::Weak<eng::Sprite> watched(balloon(game->balloonCount()));
        float lastY = watched->positionY(), lastBottom = 0, speed = 0;
        const double limit = now() + 30;
        while (watched && now() < limit) {
            frames(1);
            // The balloon can vanish during the frame just run; leaving here keeps the speed and
            // bottom edge from its last living frame. The 30 s limit ends the loop if it never
            // goes.
            if (!watched) break;
            speed = (watched->positionY() - lastY) / float(brimwell::test::kFrame);
            lastY = watched->positionY();
            lastBottom = game->convertToWorldSpace({0, watched->boundingBox().minY()}).y;
        }
        EXPECT_FALSE(watched) << "gone";
        // 900 points in 8 s is 112.5 a second and in 5 s it is 180, with 1 allowed either way for
        // rounding.
        EXPECT_GE(speed, 900 / 8.f - 1);
        EXPECT_LE(speed, 900 / 5.f + 1);
        // The last bottom edge seen may be short of the top by less than two frames of travel, so
        // a balloon removed while still in view fails.
        EXPECT_GT(lastBottom, visible.height - 2 * speed * brimwell::test::kFrame);
    }
}

TEST_F(BalloonTest, ATapPopsOnlyTheOldestOfOverlappingBalloons) {
    atLeast(3);
    hold(1, {200, 1000}, 2);
    hold(2, {210, 1010}, 3);
    hold(3, {500, 1000}, 1);
    // The finger is 5 points from both centres on each axis, so balloons 1 and 2 both lie under
    // it.
    tapIn(game, {205, 1005});
    EXPECT_EQ(balloon(2)->positionX(), 210) << "the younger one is still there";
    EXPECT_EQ(balloon(1), nullptr) << "the popped one answers its tag no more";
    // Any one of the three sounds may play, so their sum is what must be one.
    EXPECT_EQ(played("pop1.mp3") + played("pop2.mp3") + played("pop3.mp3"), 1);
    EXPECT_EQ(confettiCount(), 1);
    EXPECT_EQ(takenHearts(), 0) << "colours 1 to 4 fill no heart";
    frames(1);
    tapIn(game, {205, 1005});
    EXPECT_EQ(balloon(2), nullptr);
    EXPECT_EQ(confettiCount(), 2);
    // The confetti takes the holder's picture, one of the five, and bursts at the finger.
    const eng::Node* lastConfetti = nullptr;
    // There is no break, so the last burst in the child list is the one examined.
    for (const eng::Node* child : game->children())
        if (child->className() == "ParticleSystem") lastConfetti = child;
    ASSERT_NE(lastConfetti, nullptr);
    EXPECT_EQ(lastConfetti->localZOrder(), 100);
    EXPECT_NEAR(lastConfetti->positionX(), 205, 0.5);
    EXPECT_NEAR(lastConfetti->positionY(), 1005, 0.5);
    const auto* holder = named<eng::Sprite>("confettiHolder", game);
    EXPECT_EQ(dynamic_cast<const eng::ParticleSystem*>(lastConfetti)->texture(), holder->texture());
    EXPECT_EQ(holder->texture()->name().rfind("Particle_Obj_", 0), 0u);
    // A miss pops nothing.
    tapIn(game, {350, 1100});
    EXPECT_EQ(confettiCount(), 2);
    EXPECT_EQ(balloon(3)->scale(), 1.0f);
    // Each burst goes once it is over.
    advance(2.0);
    EXPECT_EQ(confettiCount(), 0);
}

TEST_F(BalloonTest, FiveHeartBalloonsWinTheGameAndTheToyIsTickedThreeSecondsLater) {
    // Colours in the order popped: only colour 5 fills a heart, from the right.
    const int colours[] = {1, 5, 2, 5, 5, 3, 5, 4};
    // Tags 1 to 8 serve the colours above; 9 and 10 are kept for the fifth and sixth heart
    // balloons. Hearts after each pop run 0, 1, 1, 2, 3, 3, 4, 4, one short of winning.
    atLeast(static_cast<int>(std::size(colours)) + 2);
    int hearts = 0;
    for (size_t i = 0; i < std::size(colours); ++i) {
        const int tag = static_cast<int>(i) + 1;
        hold(tag, {300, 1000}, colours[i]);
        tapIn(game, {300, 1000});
        frames(1);
        if (colours[i] == 5) {
            ++hearts;
            EXPECT_EQ(heart(hearts)->opacity(), kTakenHeart);
        }
        EXPECT_EQ(takenHearts(), hearts) << "pop " << i;
    }
    advance(1.3);
    EXPECT_EQ(heart(1)->texture()->name(), "Balloon_Heart2.png");
    EXPECT_EQ(heart(5)->texture()->name(), "Balloon_Heart1.png");
    // Four hearts must not start the ending, so the label is still hidden and the background
    // still.
    EXPECT_FLOAT_EQ(named("endLabel", game)->scale(), 0.0f);
    EXPECT_FALSE(named("background", game)->hasRunningAction());

    // The fifth heart.
    hold(9, {300, 1000}, 5);
    tapIn(game, {300, 1000});
    EXPECT_EQ(takenHearts(), 5);
    advance(0.3);
    EXPECT_GT(named("endLabel", game)->scale(), 0.0f) << "the label pulses";
    const int made = game->balloonCount();
    // A sixth heart balloon still pops, but fills nothing.
    hold(10, {300, 1000}, 5);
    tapIn(game, {300, 1000});
    EXPECT_EQ(balloon(10), nullptr);
    advance(2.0);
    // Waves come every second, so an unchanged count after 2 s means they have stopped.
    EXPECT_EQ(game->balloonCount(), made) << "no more waves";
    EXPECT_EQ(tick(4)->opacity(), 0);
    EXPECT_EQ(hub->openGame(), game);
    // By the advances, the tick is absent 0.3 + 2.0 = 2.3 s after the fifth heart and present at
    // 3.3 s.
    advance(1.0);
    EXPECT_EQ(tick(4)->opacity(), 255);
    advance(0.6);
    EXPECT_EQ(hub->openGame(), nullptr);
}

TEST_F(BalloonTest, TheCloseButtonTicksTheToyClosesAndStillPopsABalloonUnderIt) {
    atLeast(1);
    hold(1, {712, 1139}, 5);
    // One tap does two jobs here: it pops the balloon, filling a heart, and presses the close
    // button. The tick shows at once, without the wait that follows a win.
    tapIn(game, {712, 1139});
    EXPECT_EQ(balloon(1), nullptr) << "popped";
    EXPECT_EQ(takenHearts(), 1);
    EXPECT_EQ(tick(4)->opacity(), 255);
    EXPECT_FALSE(game->isTouchEnabled());
    advance(0.6);
    EXPECT_EQ(hub->openGame(), nullptr);
    EXPECT_FALSE(hub->tag() == 2);
}

TEST_F(BalloonTest, AGameClosingItselfTakesNoMoreTouches) {
    atLeast(5);
    for (int tag = 1; tag <= 5; ++tag) {
        hold(tag, {300, 1000}, 5);
        tapIn(game, {300, 1000});
    }
    ExpectCloseTapUnheardWhileClosing(4, game, named("closeButton", game));
}

TEST_F(BalloonTest, TheBackKeyLeavesForTheLevelScreen) {
    back();
    EXPECT_TRUE(waitForScreen("LevelScreen", 1.0));
    // The prefix match accepts anything that follows the screen's name in the entry, and the size
    // check rules out a stop at another screen on the way.
    EXPECT_TRUE(scenes().size() == 1u && scenes()[0].rfind("LevelScreen", 0) == 0);
    EXPECT_EQ(count(hostCalls(), "AppActivity.CallShowBannerAd"), 1)
        << "only the level screen's own banner; none of a level change's calls";
    EXPECT_EQ(count(hostCalls(), "AppActivity.CallAdmobAdsNative"), 0);
}

}  // namespace
