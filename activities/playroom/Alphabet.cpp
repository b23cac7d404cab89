/*
 * Runs a single round of a picture quiz. CreateAll() draws the pictures and their places, and the
 * question is then built from the same draw, so slot 0 is the right answer wherever it stands.
 * Running actions double as locks: a moving picture ignores taps, and a waiting board holds back
 * further praise and the Back key. After a right answer the hub is asked for a new popup; this
 * object does not start a second round itself.
 */
#include "activities/playroom/Alphabet.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "activities/playroom/PandaPlaying.h"
#include "activities/playroom/PlayroomHelpers.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"

namespace {

constexpr eng::Vec2 kBoardAt{385, 792};
constexpr eng::Vec2 kCloseAt{712, 1249};
constexpr eng::Vec2 kQuestionAt{387, 1180};
constexpr float kQuestionSize = 40;
constexpr eng::Color4 kQuestionColour{0, 0, 255, 255};
constexpr int kParticleZ = 10;
constexpr double kTwoTo32 = 4294967296.0;
constexpr double kBackThrottle = 2.0;

// Which place (index into kPlaces) slots 0, 1 and 2 take, for each of the three rotations.
constexpr int kRotations[3][Alphabet::kSlots] = {{2, 0, 1}, {1, 2, 0}, {0, 1, 2}};

// Letters count from 1, so 3 gives 'A' + 3 - 1 = 'C'.
std::string questionText(int letter) {
    char text[48];
    std::snprintf(text, sizeof text, "Which Items Begins With %c", 'A' + letter - 1);
    return text;
}

// Grows from nothing while spinning five times.
eng::ActionPtr spinIn() {
    // Five turns of 0.2 s fill the same 1 s as the growth, and whole turns leave the picture
    // upright.
    return eng::spawn(eng::repeat(eng::rotateBy(0.2, 360), 5), eng::scaleTo(1.0, 1.0f));
}

// A mark over a picture that swells twice, between 1.4 and `second`, and goes.
void flashMark(eng::Sprite* picture, const char* file, float second) {
    eng::Sprite* mark = createSprite(picture, file, CentreOf(picture));
    mark->runAction(eng::sequence(
        eng::repeat(eng::sequence(eng::scaleTo(0.1, 1.4f), eng::scaleTo(0.1, second)), 2),
        eng::removeSelf()));
}

}  // namespace

Alphabet* Alphabet::create() {
    return eng::create<Alphabet>();
}

bool Alphabet::init() {
    if (!ListenerFrameLayer::init()) return false;
    AddPopupDimmer(this);
    board = createSprite(this, "A_Penal.png", kBoardAt);
    closeButton = createSprite(this, "Close.png", kCloseAt);
    // The touch and key handlers use both sprites without a null test, so init() fails if either
    // is missing.
    if (!board || !closeButton) return false;
    board->setName("board");
    closeButton->setName("closeButton");
    // Must run before the question is made, because letterNumber() reads the shuffled itemNumbers.
    CreateAll();

    question = eng::Label::createWithTTF(questionText(letterNumber()), "arial.ttf", kQuestionSize);
    if (question) {
        question->setTextColor(kQuestionColour);
        // Bold: the letters thickened by an outline of their own colour.
        question->enableOutline(kQuestionColour, 1);
        question->setPosition(kQuestionAt);
        question->setName("question");
        addChild(question, 0);
    }
    setTouchRegister();
    return true;
}

void Alphabet::CreateAll() {
    // Slot 0 lands on place 2, 1 or 0 for rotation 0, 1 or 2, so the right answer can stand on any
    // of the three; rotation 0 puts it at {396, 561}.
    const int rotation = static_cast<int>(eng::arc4random() % 3);
    for (int slot = 0; slot < kSlots; ++slot)
        slotPlaces[static_cast<size_t>(slot)] =
            kPlaces[static_cast<size_t>(kRotations[rotation][slot])];

    // Shuffled at least once, then again while a draw of 0..25 is not below the round.
    std::iota(itemNumbers.begin(), itemNumbers.end(), 1);
    // Round 0 always shuffles, since no draw is below 0, and the loop ends by round 26, since a
    // draw is at most 25.
    for (uint32_t round = 0; eng::arc4random() % kLetters >= round; ++round)
        eng::randomShuffle(itemNumbers.begin(), itemNumbers.end());

    for (int slot = 0; slot < kSlots; ++slot) {
        // The numbers are entries 1 to 3 of a permutation of 1 to 26, so the three pictures always
        // differ.
        eng::Sprite* p =
            createSprite(this, playroom::FileName("F_Alphabet%d.png", pictureNumber(slot)),
                         slotPlaces[static_cast<size_t>(slot)]);
        p->setScale(0);
        p->setName("picture" + std::to_string(slot));
        p->runAction(spinIn());
        pictures[static_cast<size_t>(slot)] = p;
    }
}

bool Alphabet::onTouchBegan(const eng::Touch&) {
    if (closeButton->boundingBox().contains(touchPoint)) {
        playroom::PressClose(this, closeButton);
        if (PandaPlaying* hub = playroom::ParentAs<PandaPlaying>(this)) {
            hub->ShowTick(PandaPlaying::kAlphabetToy);
            hub->ResetLevel(PandaPlaying::kAlphabetToy);
        }
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        eng::Sprite* p = pictures[static_cast<size_t>(slot)];
        // A picture that is still spinning in, shaking or celebrating is skipped, so one right
        // answer cannot be counted twice.
        if (!p->boundingBox().contains(touchPoint) || p->hasRunningAction()) continue;
        TapButtonSound();
        if (slot == 0)
            rightAnswer(p);
        else
            wrongAnswer(p);
    }
    return true;
}

void Alphabet::rightAnswer(eng::Sprite* p) {
    flashMark(p, "PP_BCV_tick.png", 1.5f);
    if (!board->hasRunningAction()) {
        AppriciationSound(this);
        // An empty wait of 1 to just under 3 s that only marks the board as busy; a draw of half
        // the range gives 2 s. Until it ends no new praise is played and Back is ignored.
        board->runAction(eng::delay(1 + 2 * (eng::arc4random() / kTwoTo32)));
    }
    ScaleInOutEffectOnce(p);
    // The hub is called 1.0 + 0.1 + 3.0 = 4.1 s after the tap, and the picture stays locked for
    // all of that time.
    p->runAction(
        eng::sequence(eng::spawn(eng::jumpBy(1.0, {0, 0}, 100, 3), eng::scaleTo(1.0, 0.8f)),
                      eng::scaleTo(0.1, 1.0f), eng::call([this] {
                          const eng::Size design = eng::director().designSize();
                          AddParticle(this, {design.width / 2, design.height / 2}, false, true,
                                      kParticleZ, false);
                      }),
                      eng::delay(3.0), eng::call([this] {
                          if (PandaPlaying* hub = playroom::ParentAs<PandaPlaying>(this)) {
                              hub->ShowTick(PandaPlaying::kAlphabetToy);
                              hub->OpenAlphabetPopup();
                              hub->ResetLevel(PandaPlaying::kAlphabetToy);
                          }
                      })));
}

void Alphabet::wrongAnswer(eng::Sprite* p) {
    flashMark(p, "PP_BCV_wrong_sign.png", 1.3f);
    // The shaking takes 3 x 0.15 = 0.45 s and the swelling 0.3 s, both ending at rest. The mark is
    // gone after 0.4 s, so a new tap does not pile a second one on it.
    p->runAction(eng::spawn(
        eng::repeat(eng::sequence(eng::rotateTo(0.05, -10), eng::rotateTo(0.05, 10),
                                  eng::rotateTo(0.05, 0)),
                    3),
        eng::repeat(eng::sequence(eng::scaleTo(0.05, 1.05f), eng::scaleTo(0.05, 1.0f)), 3)));
}

void Alphabet::onKeyReleased(eng::KeyCode key) {
    // Shares the board's busy state with rightAnswer(): the 2 s wait below swallows repeated Back
    // presses.
    if (key != eng::KeyCode::Back || board->hasRunningAction()) return;
    board->runAction(eng::delay(kBackThrottle));
    playroom::LeaveToLevelScreen();
}
