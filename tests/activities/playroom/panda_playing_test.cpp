// The playroom hub: its room and toys, when the toys answer, which game each opens and where,
// and the ticks that complete the activity.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "activities/playroom/Alphabet.h"
#include "activities/playroom/Balloon.h"
#include "activities/playroom/JIgSawSelection.h"
#include "activities/playroom/OrigamiSelection.h"
#include "engine/menu.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "kit/SettingPanel.h"
#include "tests/activities/playroom/playroom_fixture.h"

namespace {

using playroomtest::PlayroomTest;

class PandaPlayingTest : public PlayroomTest {
  protected:
    int gamesOpen() const {
        int n = 0;
        for (const eng::Node* child : hub->children())
            if (child->tag() == 101) ++n;
        return n;
    }
};

TEST_F(PandaPlayingTest, TheRoomSitsAtHalfTheOffsetWithThePandaAndFourHoppingToys) {
    EXPECT_FLOAT_EQ(hub->positionY(), 0.5f * HeightAdjust);
    EXPECT_GT(HeightAdjust, 0);

    auto* panda = named<eng::SkeletonNode>("panda", hub);
    EXPECT_EQ(panda->position(), eng::Vec2(150, 700));
    EXPECT_FLOAT_EQ(panda->timeScale(), 0.65f);
    EXPECT_EQ(panda->currentAnimation(1), "normal_animation");

    const eng::Vec2 places[] = {{118, 137}, {145.66f, 680.3f}, {642, 128}, {645.66f, 680.3f}};
    for (int k = 1; k <= 4; ++k) {
        const eng::Sprite* each = toy(k);
        EXPECT_EQ(each->position(), places[k - 1]) << "toy " << k;
        EXPECT_EQ(each->runningActionCount(), 1u) << "toy " << k << " hops";
        EXPECT_EQ(tick(k)->parent(), each);
        EXPECT_EQ(tick(k)->opacity(), 0);
    }
    EXPECT_FALSE(named("nextButton", hub->settingPanelLayer())->isVisible());

    // All at z-order 0, drawn as made: the room, the panda, the settings panel, the toys. So the
    // toys lie over the panel, and every game (z-order 12) over both.
    const std::vector<const eng::Node*> drawn = {
        named("background", hub), panda, hub->settingPanelLayer(), toy(1), toy(2), toy(3), toy(4)};
    std::vector<const eng::Node*> children;
    for (const eng::Node* child : hub->children())
        if (std::find(drawn.begin(), drawn.end(), child) != drawn.end()) {
            children.push_back(child);
            EXPECT_EQ(child->localZOrder(), 0) << child->className();
        }
    EXPECT_EQ(children, drawn);

    // Every toy hops once within 2 to 6 s (its delay, then a 1 s jump) and lands where it was.
    std::array<float, 4> highest{};
    for (double t = 0; t < 6.2; t += brimwell::test::kFrame) {
        frames(1);
        for (int k = 1; k <= 4; ++k)
            highest[static_cast<size_t>(k - 1)] = std::max(highest[static_cast<size_t>(k - 1)],
                                                           toy(k)->positionY() - places[k - 1].y);
    }
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(highest[static_cast<size_t>(k - 1)], 40, 1) << k;
}

TEST_F(PandaPlayingTest, TouchesInTheFirstTwoSecondsAreNotReceived) {
    advance(1.5);
    tapNode(toy(1));
    advance(0.3);
    EXPECT_EQ(hub->openGame(), nullptr);
    EXPECT_EQ(played("TapSound.mp3"), 0);
    untilRoomListens();
    EXPECT_LE(now(), 2.0 + 3 * brimwell::test::kFrame);
    tapNode(toy(1));
    EXPECT_NE(gameAs<Alphabet>(), nullptr);
}

TEST_F(PandaPlayingTest, EachToyOpensItsGameTheBalloonsAtTheOriginTheOthersLower) {
    untilRoomListens();
    struct Case {
        int toy;
        const char* game;
        float y;
    };
    const Case cases[] = {{1, "Alphabet", -190},
                          {2, "JIgSawSelection", -190},
                          {3, "OrigamiSelection", -190},
                          {4, "Balloon", 0}};
    for (const Case& c : cases) {
        clearTrace();
        eng::Node* game = openToy<eng::Node>(c.toy);
        ASSERT_NE(game, nullptr) << c.game;
        EXPECT_EQ(game->className(), c.game);
        EXPECT_EQ(game->localZOrder(), 12);
        EXPECT_FLOAT_EQ(game->positionY(), c.y) << c.game;
        EXPECT_FLOAT_EQ(game->scale(), 1.0f) << c.game << " grew in 0.5 s";
        EXPECT_EQ(played("TapSound.mp3"), 1);
        EXPECT_EQ(played("panel_come.mp3"), 1);

        // Another toy while a game is open: the game takes the tap, the room opens nothing.
        tapNode(toy(c.toy == 1 ? 2 : 1));
        frames(2);
        EXPECT_EQ(hub->openGame(), game);
        EXPECT_EQ(gamesOpen(), 1);

        babyPlayingItem = 3;
        hub->ResetLevel(0);
        EXPECT_EQ(babyPlayingItem, 1);
        advance(0.55);
        EXPECT_EQ(hub->openGame(), nullptr) << c.game << " shrank away and went";
        EXPECT_EQ(played("pop_up_close.mp3"), 1);
    }
}

TEST_F(PandaPlayingTest, ATappedToyIgnoresTapsForOneSecond) {
    untilRoomListens();
    ASSERT_TRUE(advanceUntil([this] { return toy(4)->runningActionCount() == 1; }, 2));
    tapNode(toy(4));
    ASSERT_NE(gameAs<Balloon>(), nullptr);
    // The game is closed at once; until the toy's lock ends, the room's tap finds it locked.
    hub->ResetLevel(4);
    advance(0.55);
    ASSERT_EQ(hub->openGame(), nullptr);
    tapNode(toy(4));
    frames(1);
    EXPECT_EQ(hub->openGame(), nullptr);
    advance(0.5);
    tapNode(toy(4));
    EXPECT_NE(gameAs<Balloon>(), nullptr);
}

TEST_F(PandaPlayingTest, AllFourToysCompleteTheRoomOnceRepeatsOnlyBurst) {
    SettingPanel* panel = hub->settingPanelLayer();
    // Ticks in any order, with repeats: the panel and the cheer come with the fourth toy only.
    const int order[] = {4, 1, 4, 2, 1, 3, 3, 2};
    for (size_t i = 0; i < std::size(order); ++i) {
        clearTrace();
        hub->ShowTick(order[i]);
        EXPECT_EQ(tick(order[i])->opacity(), 255);
        EXPECT_EQ(played("PARTICLE.mp3"), 1) << "tick " << i;
        const bool fourth = i == 5;
        EXPECT_EQ(played("cheer.mp3"), fourth ? 1 : 0) << "tick " << i;
        EXPECT_EQ(hub->tag() == 2, i >= 5) << "tick " << i;
        advance(1.1);
        EXPECT_EQ(named("nextButton", panel)->isVisible(), i >= 5) << "tick " << i;
    }
    // The tick swelled twice, between 1.0 and 0.9, and rests at 0.9.
    EXPECT_FLOAT_EQ(tick(2)->scale(), 0.9f);
    // Numbers outside the four toys tick nothing.
    hub->ShowTick(0);
    hub->ShowTick(5);
    advance(0.1);

    // The next button leads on to the loading screen and the next activity.
    clearTrace();
    tapNode(named("nextButton", panel));
    EXPECT_TRUE(waitForScreen("Loading_Screen", 3));
    EXPECT_TRUE(waitForScreen("Scooter", 10));
    EXPECT_EQ(WhichLevel, 7);
}

TEST_F(PandaPlayingTest, ANewAlphabetBoardComesTwoSecondsLaterAtItsOwnHeight) {
    untilRoomListens();
    hub->OpenAlphabetPopup();
    EXPECT_FALSE(hub->isTouchEnabled());
    advance(1.9);
    EXPECT_EQ(hub->openGame(), nullptr);
    advance(0.15);
    Alphabet* board = gameAs<Alphabet>();
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ(board->positionY(), -110);
    EXPECT_TRUE(hub->isTouchEnabled());
    advance(0.5);
    EXPECT_FLOAT_EQ(board->scale(), 1.0f);
}

TEST_F(PandaPlayingTest, TheBackKeyLeavesTheRoomAsItIs) {
    untilRoomListens();
    back();
    advance(1.0);
    EXPECT_TRUE(waitForScreen("PandaPlaying", 0));
}

}  // namespace
