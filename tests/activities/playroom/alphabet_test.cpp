// The alphabet quiz: the question always names slot 0's letter, pictures answer only once they
// have spun in, the right answer's celebration and the new board, the wrong answer's shake, the
// close button and the back key.
#include <gtest/gtest.h>

#include <set>

#include "activities/playroom/Alphabet.h"
#include "engine/label.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "tests/activities/playroom/playroom_fixture.h"

namespace {

using playroomtest::PlayroomTest;

// Plays the quiz as toy 1 of the room's hub, with taps in the board's own coordinates and time
// moved on by hand. The outcome is read from the marks hung on a picture, the sounds played, the
// hub's tick and its open game. Tests that play a board start from openQuiz and find pictures by
// slot number, so they know the right answer without knowing where the shuffle put it. The seed
// test builds bare boards instead and runs no frame, so it sees the layout before anything moves.
class AlphabetTest : public PlayroomTest {
  protected:
    // The trace is cleared last, so sounds counted by a test come after the opening. A null quiz
    // is reported with EXPECT because gtest's ASSERT needs a function that returns void.
    Alphabet* openQuiz() {
        untilRoomListens();
        Alphabet* quiz = openToy<Alphabet>(1);
        EXPECT_NE(quiz, nullptr);
        clearTrace();
        return quiz;
    }
    // The picture in a slot; slot 0 holds the right answer.
    static eng::Sprite* picture(const Alphabet* quiz, int slot) {
        return named<eng::Sprite>("picture", slot, quiz);
    }
    // The position is read at the moment of the tap, so the slot is hit wherever the shuffle
    // placed it.
    void tapSlot(Alphabet* quiz, int slot) { tapIn(quiz, picture(quiz, slot)->position()); }
    // Marks (tick or cross) on a picture.
    static int marks(const eng::Sprite* picture, const std::string& file) {
        int n = 0;
        // Looks at direct children alone and tells marks apart by texture name; the cast passes
        // over children that are not sprites.
        for (const eng::Node* child : picture->children())
            if (auto* s = dynamic_cast<const eng::Sprite*>(child);
                s && s->texture()->name() == file)
                ++n;
        return n;
    }
};

TEST_F(AlphabetTest, TheQuestionNamesSlotZerosLetterWhereverThatSlotStands) {
    std::set<std::pair<float, float>> rightPlaces;
    for (uint32_t s = 1; s <= 30; ++s) {
        // Both generators are seeded, so a board that fails can be built again from the seed in
        // the message.
        eng::seedArc4random(s);
        eng::seedSharedRandom(s);
        Alphabet* quiz = Alphabet::create();
        ASSERT_NE(quiz, nullptr);
        const int letter = quiz->letterNumber();
        ASSERT_GE(letter, 1);
        ASSERT_LE(letter, 26);
        // Letters count from 1, so letter 3 must read 'A' + 2, which is C.
        EXPECT_EQ(named<eng::Label>("question", quiz)->string(),
                  std::string("Which Items Begins With ") + char('A' + letter - 1));
        std::set<std::pair<float, float>> places;
        std::set<int> numbers;
        for (int slot = 0; slot < 3; ++slot) {
            const eng::Sprite* p = picture(quiz, slot);
            EXPECT_EQ(p->texture()->name(),
                      "F_Alphabet" + std::to_string(quiz->pictureNumber(slot)) + ".png");
            places.insert({p->positionX(), p->positionY()});
            numbers.insert(quiz->pictureNumber(slot));
            EXPECT_FLOAT_EQ(p->scale(), 0.0f) << "grows in";
        }
        EXPECT_EQ(places.size(), 3u) << "seed " << s;
        // Three distinct places were counted above; finding each of these among them proves the
        // slots are a permutation of exactly these three.
        for (const eng::Vec2 place :
             {eng::Vec2{218, 900}, eng::Vec2{574, 900}, eng::Vec2{396, 561}})
            EXPECT_EQ(places.count({place.x, place.y}), 1u) << "seed " << s;
        EXPECT_EQ(numbers.size(), 3u) << "three different things";
        rightPlaces.insert({picture(quiz, 0)->positionX(), picture(quiz, 0)->positionY()});
    }
    // Gathered over all thirty seeds: a shuffle that left slot 0 in one spot would pass every
    // check inside the loop and fail here.
    EXPECT_EQ(rightPlaces.size(), 3u) << "the right answer takes each of the three places";
}

TEST_F(AlphabetTest, APictureAnswersOnlyOnceItHasSpunIn) {
    Alphabet* quiz = openQuiz();
    ASSERT_TRUE(picture(quiz, 0)->hasRunningAction());
    tapSlot(quiz, 0);
    EXPECT_EQ(marks(picture(quiz, 0), "PP_BCV_tick.png"), 0);
    EXPECT_EQ(played("TapSound.mp3"), 0);
    advance(0.5);
    EXPECT_FLOAT_EQ(picture(quiz, 0)->scale(), 1.0f);
    tapSlot(quiz, 0);
    EXPECT_EQ(marks(picture(quiz, 0), "PP_BCV_tick.png"), 1);
    EXPECT_EQ(played("TapSound.mp3"), 1);
}

TEST_F(AlphabetTest, TheRightAnswerIsCelebratedThenTheToyIsTickedAndANewBoardFollows) {
    Alphabet* quiz = openQuiz();
    advance(0.5);
    tapSlot(quiz, 0);
    EXPECT_TRUE(named("board", quiz)->hasRunningAction()) << "the praise throttle";
    // The second tap while it jumps is ignored.
    advance(0.5);
    tapSlot(quiz, 0);
    EXPECT_EQ(played("TapSound.mp3"), 1);
    EXPECT_EQ(marks(picture(quiz, 0), "PP_BCV_tick.png"), 0) << "the tick went after 0.4 s";
    advance(0.65);
    EXPECT_EQ(played("cheer.mp3"), 1) << "the shower after the jump";
    EXPECT_FLOAT_EQ(picture(quiz, 0)->scale(), 1.0f);

    eng::Weak<Alphabet> first(quiz);
    // Time since the right tap, by the advances alone, is 0.5 + 0.65 + 2.9 = 4.05 s here and 4.15
    // s after the next step, so the tick must appear between the two. The weak pointer is needed
    // because the board is destroyed further on.
    advance(2.9);
    EXPECT_EQ(tick(1)->opacity(), 0);
    advance(0.1);
    EXPECT_EQ(tick(1)->opacity(), 255);
    EXPECT_FALSE(hub->isTouchEnabled());
    advance(0.55);
    EXPECT_FALSE(first) << "the answered board closed";
    EXPECT_EQ(hub->openGame(), nullptr);
    advance(1.5);
    Alphabet* next = gameAs<Alphabet>();
    ASSERT_NE(next, nullptr) << "a new board 2 s after the call";
    EXPECT_FLOAT_EQ(next->positionY(), -110);
    EXPECT_EQ(hub->tag() == 2, false);
}

TEST_F(AlphabetTest, AWrongAnswerShakesAndBlocksOnlyThatPictureForAMoment) {
    Alphabet* quiz = openQuiz();
    advance(0.5);
    tapSlot(quiz, 1);
    EXPECT_EQ(marks(picture(quiz, 1), "PP_BCV_wrong_sign.png"), 1);
    frames(3);
    EXPECT_NE(picture(quiz, 1)->rotation(), 0.0f);
    advance(0.25);
    tapSlot(quiz, 1);
    EXPECT_EQ(played("TapSound.mp3"), 1) << "still shaking";
    // The sound count going from 1 to 2 while slot 1 is still locked shows that the lock belongs
    // to one picture and not to the board.
    tapSlot(quiz, 2);
    EXPECT_EQ(played("TapSound.mp3"), 2) << "the other picture answers";
    advance(0.2);
    EXPECT_FLOAT_EQ(picture(quiz, 1)->rotation(), 0.0f);
    EXPECT_FLOAT_EQ(picture(quiz, 1)->scale(), 1.0f);
    tapSlot(quiz, 1);
    EXPECT_EQ(played("TapSound.mp3"), 3) << "0.45 s later it answers again";
    advance(1.0);
    EXPECT_EQ(marks(picture(quiz, 1), "PP_BCV_wrong_sign.png"), 0);
    // Wrong answers, however many, neither tick the toy nor close the board.
    EXPECT_EQ(tick(1)->opacity(), 0);
    EXPECT_EQ(hub->openGame(), quiz);
}

TEST_F(AlphabetTest, TheCloseButtonTicksTheToyAndClosesTheBoard) {
    Alphabet* quiz = openQuiz();
    eng::Weak<Alphabet> weak(quiz);
    tapNode(named("closeButton", quiz));
    // The tick and the loss of touches come with the tap itself, while the sound and the
    // destruction of the board follow within 0.6 s.
    EXPECT_EQ(tick(1)->opacity(), 255);
    EXPECT_FALSE(quiz->isTouchEnabled());
    EXPECT_EQ(played("pop_up_close.mp3"), 0);
    advance(0.6);
    EXPECT_FALSE(weak);
    EXPECT_EQ(played("pop_up_close.mp3"), 1);
    EXPECT_EQ(hub->openGame(), nullptr);
}

TEST_F(AlphabetTest, ABoardClosingItselfTakesNoMoreTouches) {
    Alphabet* quiz = openQuiz();
    advance(0.5);
    tapSlot(quiz, 0);
    ExpectCloseTapUnheardWhileClosing(1, quiz, named("closeButton", quiz));
}

TEST_F(AlphabetTest, TheBackKeyLeavesForTheLevelScreen) {
    openQuiz();
    back();
    EXPECT_TRUE(waitForScreen("LevelScreen", 1.0));
    EXPECT_EQ(count(hostCalls(), "AppActivity.CallAdmobAdsNative"), 0);
}

}  // namespace
