// The jigsaw and the two choice panels: what a choice opens and when, the tray and its order,
// pieces that snap as soon as they cover their own place, the finished picture, and the panel's
// close button that ticks the hub's toy.
#include <gtest/gtest.h>

#include <algorithm>

#include "activities/playroom/JIgSaw.h"
#include "activities/playroom/JIgSawSelection.h"
#include "activities/playroom/OrigamiSelection.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "tests/activities/playroom/playroom_fixture.h"

namespace {

using namespace playroomtest;

class JigsawTest : public PlayroomTest {
  protected:
    // Toy 2's panel, open.
    JIgSawSelection* openPanel() {
        untilRoomListens();
        JIgSawSelection* panel = openToy<JIgSawSelection>(2);
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // Choice k of a panel, 1 to 3.
    static eng::Sprite* choice(const ChoicePanel* panel, int k) {
        return named<eng::Sprite>("choice", k, panel);
    }
    // Piece i's thumbnail in the tray and the piece itself, for piece indexes 0 to 11.
    static eng::Sprite* thumb(const JIgSaw* puzzle, int i) {
        return named<eng::Sprite>("thumb", i, puzzle);
    }
    static eng::Sprite* piece(const JIgSaw* puzzle, int i) {
        return named<eng::Sprite>("piece", i, puzzle);
    }
    // Taps choice k once it is out of its tap lock.
    void tapChoice(ChoicePanel* panel, int k) {
        EXPECT_TRUE(advanceUntil([&] { return choice(panel, k)->runningActionCount() == 1; }, 1.5));
        tapNode(choice(panel, k));
    }
    // Picture k's puzzle, grown in and taking touches.
    JIgSaw* openPuzzle(int k) {
        panel = openPanel();
        tapChoice(panel, k);
        auto* puzzle = dynamic_cast<JIgSaw*>(panel->openGame());
        EXPECT_NE(puzzle, nullptr);
        if (!puzzle) return nullptr;
        EXPECT_TRUE(advanceUntil([puzzle] { return puzzle->isTouchEnabled(); }, 2.1));
        clearTrace();
        return puzzle;
    }
    // Offered pieces still in the tray.
    static int inTray(const JIgSaw* puzzle) {
        int n = 0;
        for (int i = 0; i < 12; ++i) {
            const eng::Sprite* t = thumb(puzzle, i);
            if (t->scale() > 0 && t->tag() != kPlacedTag) ++n;
        }
        return n;
    }
    // Finger down on piece i's thumbnail, one move to `to` (the piece floats 100 above it).
    void pickAndMove(JIgSaw* puzzle, int i, eng::Vec2 to, int id = 0) {
        downIn(puzzle, thumb(puzzle, i)->position(), id);
        moveIn(puzzle, to, id);
    }
    void placePiece(JIgSaw* puzzle, int i) {
        const eng::Vec2 target = kTargets[i];
        pickAndMove(puzzle, i, {target.x, target.y - kLift});
        upIn(puzzle, {target.x, target.y - kLift});
        frames(1);
    }

    JIgSawSelection* panel = nullptr;
};

TEST_F(JigsawTest, APuzzleOffersFourPiecesOfItsShuffledOrderAndListensAfterTwoSeconds) {
    panel = openPanel();
    tapChoice(panel, 2);
    EXPECT_EQ(babyPlayingItem, 2);
    auto* puzzle = dynamic_cast<JIgSaw*>(panel->openGame());
    ASSERT_NE(puzzle, nullptr);
    EXPECT_FLOAT_EQ(puzzle->positionY(), -50);
    EXPECT_EQ(named<eng::Label>("title", puzzle)->string(), "2/3");
    EXPECT_EQ(named<eng::Sprite>("picture", puzzle)->texture()->name(), "BP_JigSaw2_Back.png");

    std::array<int, 12> order{};
    for (int p = 0; p < 12; ++p)
        order[static_cast<size_t>(p)] = puzzle->orderAt(p);
    std::array<int, 12> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    for (int p = 0; p < 12; ++p) {
        const eng::Sprite* offered = thumb(puzzle, order[static_cast<size_t>(p)]);
        if (p < 4) {
            EXPECT_FLOAT_EQ(offered->scale(), 1.0f);
            EXPECT_EQ(offered->position(), kTray[p]);
        } else {
            EXPECT_FLOAT_EQ(offered->scale(), 0.0f) << "not yet offered";
        }
        EXPECT_EQ(piece(puzzle, p)->position(), kPieceParking);
    }
    EXPECT_EQ(thumb(puzzle, 0)->texture()->name(), "BP_JIgSaw2_Thumb1.png");
    EXPECT_EQ(piece(puzzle, 11)->texture()->name(), "BP_JigSaw2_Use12.png");

    // In its first 2 s the puzzle hears nothing, and the panel ignores what it gets.
    advance(0.6);
    pickAndMove(puzzle, order[0], {200, 800});
    EXPECT_EQ(puzzle->pieceInHand(), -1);
    upIn(puzzle, {200, 800});
    tapIn(puzzle, {712, 1253});
    frames(2);
    EXPECT_EQ(panel->openGame(), puzzle);
    EXPECT_EQ(tick(2)->opacity(), 0);
    EXPECT_TRUE(advanceUntil([puzzle] { return puzzle->isTouchEnabled(); }, 1.5));
}

TEST_F(JigsawTest, APieceSnapsAsSoonAsItCoversItsPlaceAndTheNextTakesItsSlot) {
    JIgSaw* puzzle = openPuzzle(1);
    ASSERT_NE(puzzle, nullptr);
    const int i = puzzle->orderAt(1);
    const eng::Vec2 slot = thumb(puzzle, i)->position();
    const eng::Vec2 target = kTargets[i];
    // Close to the place but not over it: the piece follows the finger, 100 points above.
    pickAndMove(puzzle, i, {target.x + 150, target.y - kLift});
    EXPECT_NEAR(piece(puzzle, i)->positionX(), target.x + 150, 0.01);
    EXPECT_NEAR(piece(puzzle, i)->positionY(), target.y, 0.01);
    EXPECT_EQ(thumb(puzzle, i)->opacity(), 0);
    EXPECT_EQ(puzzle->pieceInHand(), i);
    // Over it: placed before the finger is lifted.
    moveIn(puzzle, {target.x + 60, target.y - kLift + 20});
    EXPECT_EQ(piece(puzzle, i)->position(), target);
    EXPECT_EQ(piece(puzzle, i)->localZOrder(), 1);
    EXPECT_EQ(thumb(puzzle, i)->tag(), kPlacedTag);
    EXPECT_EQ(puzzle->pieceInHand(), -1);
    EXPECT_EQ(played("PARTICLE.mp3"), 1);
    EXPECT_EQ(puzzle->shown(), 4);
    const eng::Sprite* next = thumb(puzzle, puzzle->orderAt(4));
    EXPECT_FLOAT_EQ(next->scale(), 1.0f);
    EXPECT_EQ(next->position(), slot) << "the next piece takes the freed slot";
    // Lifting the finger changes nothing more.
    upIn(puzzle, {target.x, target.y});
    EXPECT_EQ(piece(puzzle, i)->position(), target);
}

TEST_F(JigsawTest, APieceDroppedElsewhereOrOnAnotherPlaceGoesBackToTheTray) {
    JIgSaw* puzzle = openPuzzle(3);
    ASSERT_NE(puzzle, nullptr);
    const int i = puzzle->orderAt(0);
    const eng::Vec2 own = kTargets[i];
    // The place farthest from its own.
    eng::Vec2 other = own;
    for (const eng::Vec2& t : kTargets)
        if (std::abs(t.x - own.x) + std::abs(t.y - own.y) >
            std::abs(other.x - own.x) + std::abs(other.y - own.y))
            other = t;
    for (const eng::Vec2 to : {eng::Vec2{other.x, other.y - kLift}, eng::Vec2{400, 150}}) {
        pickAndMove(puzzle, i, to);
        EXPECT_EQ(puzzle->pieceInHand(), i);
        EXPECT_NE(thumb(puzzle, i)->tag(), kPlacedTag);
        upIn(puzzle, to);
        EXPECT_EQ(piece(puzzle, i)->position(), kPieceParking);
        EXPECT_EQ(thumb(puzzle, i)->opacity(), 255);
        EXPECT_EQ(puzzle->pieceInHand(), -1);
        frames(1);
    }
    EXPECT_EQ(puzzle->shown(), 3);
    // It can still be placed.
    placePiece(puzzle, i);
    EXPECT_EQ(thumb(puzzle, i)->tag(), kPlacedTag);
}

TEST_F(JigsawTest, ASecondFingerOnTheTrayNeitherTakesNorDropsTheCarriedPiece) {
    JIgSaw* puzzle = openPuzzle(1);
    ASSERT_NE(puzzle, nullptr);
    const int a = puzzle->orderAt(0), b = puzzle->orderAt(1);
    pickAndMove(puzzle, a, {400, 150}, 0);
    const eng::Vec2 carried = piece(puzzle, a)->position();
    downIn(puzzle, thumb(puzzle, b)->position(), 1);
    EXPECT_EQ(puzzle->pieceInHand(), a);
    upIn(puzzle, thumb(puzzle, b)->position(), 1);
    EXPECT_EQ(puzzle->pieceInHand(), a);
    EXPECT_EQ(piece(puzzle, a)->position(), carried);
    upIn(puzzle, {400, 150}, 0);
    EXPECT_EQ(piece(puzzle, a)->position(), kPieceParking);
    EXPECT_EQ(thumb(puzzle, a)->opacity(), 255) << "piece a can be taken again";
    frames(1);
    placePiece(puzzle, a);
    placePiece(puzzle, b);
    EXPECT_EQ(puzzle->shown(), 5);
}

TEST_F(JigsawTest, TwelvePlacementsFinishThePictureAndThePanelComesBack) {
    JIgSaw* puzzle = openPuzzle(2);
    ASSERT_NE(puzzle, nullptr);
    eng::Weak<JIgSaw> weak(puzzle);
    const int trayAfter[] = {4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 0};
    for (int n = 0; n < 12; ++n) {
        // Always the piece in the first tray slot that holds one.
        int pick = -1;
        for (const eng::Vec2& slot : kTray) {
            for (int i = 0; i < 12 && pick < 0; ++i) {
                const eng::Sprite* t = thumb(puzzle, i);
                if (t->position() == slot && t->scale() > 0 && t->tag() != kPlacedTag) pick = i;
            }
            if (pick >= 0) break;
        }
        ASSERT_GE(pick, 0) << "placement " << n;
        placePiece(puzzle, pick);
        EXPECT_EQ(inTray(puzzle), trayAfter[n]) << "placement " << n;
        EXPECT_EQ(played("cheer.mp3"), n == 11 ? 1 : 0);
    }
    EXPECT_EQ(puzzle->shown(), 15);
    EXPECT_EQ(named<eng::Sprite>("picture", puzzle)->texture()->name(), "BP_JigSaw2_Front.png");
    EXPECT_FALSE(puzzle->isTouchEnabled());
    advance(1.05);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(piece(puzzle, i)->opacity(), 0);
    EXPECT_TRUE(puzzle->isTouchEnabled());
    // Taps in the 3 s before it closes do nothing, not even the close button.
    clearTrace();
    tapNode(named("closeButton", puzzle));
    EXPECT_EQ(played("TapSound.mp3"), 0);
    advance(1.85);
    EXPECT_TRUE(weak);
    EXPECT_EQ(babyPlayingItem, 2);
    advance(0.1);
    EXPECT_EQ(babyPlayingItem, 1) << "set back as the puzzle closes, 3 s after the last piece";
    advance(0.55);
    EXPECT_FALSE(weak);
    EXPECT_EQ(panel->openGame(), nullptr);
    EXPECT_EQ(tick(2)->opacity(), 0) << "a finished puzzle alone";
}

TEST_F(JigsawTest, ThePuzzlesCloseButtonBringsThePanelBack) {
    JIgSaw* puzzle = openPuzzle(2);
    ASSERT_NE(puzzle, nullptr);
    tapNode(named("closeButton", puzzle));
    EXPECT_FALSE(puzzle->isTouchEnabled());
    advance(0.6);
    EXPECT_EQ(panel->openGame(), nullptr);
    EXPECT_EQ(babyPlayingItem, 1);
    EXPECT_EQ(tick(2)->opacity(), 0);
}

// Both choice panels, with their own values.
struct PanelCase {
    int toy;
    const char* panel;
    const char* game;
    float gameY;
    const char* firstChoice;
};

class ChoicePanelTest : public JigsawTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(ChoicePanelTest, AChoiceOpensOneGameAndTheCloseButtonTicksTheToyWithoutAGameWon) {
    const PanelCase& c = GetParam();
    untilRoomListens();
    auto* choices = openToy<ChoicePanel>(c.toy);
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->className(), c.panel);
    EXPECT_EQ(choice(choices, 1)->texture()->name(), c.firstChoice);
    const eng::Vec2 places[] = {{227, 833}, {527, 833}, {380, 530}};
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(choice(choices, k)->position(), places[k - 1]);

    tapChoice(choices, 3);
    eng::Node* game = choices->openGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->className(), c.game);
    EXPECT_FLOAT_EQ(game->positionY(), c.gameY);
    EXPECT_EQ(babyPlayingItem, 3);
    // The game closes at once; the choice is still in its 1 s lock, then answers again.
    choices->ResetLevel(0);
    EXPECT_EQ(babyPlayingItem, 1);
    advance(0.55);
    ASSERT_EQ(choices->openGame(), nullptr);
    tapNode(choice(choices, 3));
    frames(1);
    EXPECT_EQ(choices->openGame(), nullptr);
    advance(0.5);
    tapNode(choice(choices, 3));
    ASSERT_NE(choices->openGame(), nullptr);
    // While a game is open the panel answers nothing, not even its close button.
    tapNode(choice(choices, 1));
    frames(1);
    EXPECT_EQ(babyPlayingItem, 3);
    choices->ResetLevel(0);
    advance(0.55);

    clearTrace();
    tapNode(named("closeButton", choices));
    EXPECT_EQ(tick(c.toy)->opacity(), 255);
    EXPECT_FALSE(choices->isTouchEnabled());
    advance(0.6);
    EXPECT_EQ(hub->openGame(), nullptr);
    EXPECT_EQ(played("PARTICLE.mp3"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Playroom, ChoicePanelTest,
    ::testing::Values(PanelCase{2, "JIgSawSelection", "JIgSaw", -50, "JS_Selection1.png"},
                      PanelCase{3, "OrigamiSelection", "Origami", 0, "O_Level1.png"}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.panel); });

}  // namespace
