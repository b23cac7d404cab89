// The alphabet quiz, the playroom's first game: three pictures and the question which of them
// begins with a letter. The right one (slot 0) is celebrated and, 3 s later, the hub ticks its
// toy, closes this board and opens a new one; a wrong one shakes; the close button ends the game.
#pragma once

#include <array>
#include <string>

#include "engine/geometry.h"
#include "kit/SceneFrame.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class Alphabet : public ListenerFrameLayer {
  public:
    static constexpr int kLetters = 26;
    static constexpr int kSlots = 3;
    // The three places a picture can stand on.
    static constexpr std::array<eng::Vec2, kSlots> kPlaces = {{{218, 900}, {574, 900}, {396, 561}}};

    static Alphabet* create();
    std::string className() const override { return "Alphabet"; }
    bool init() override;

    // Chooses the rotation of the places and, from a new shuffle, the three pictures.
    void CreateAll();

    // The picture number in a slot; slot 0 holds the right answer.
    int pictureNumber(int slot) const { return itemNumbers[static_cast<size_t>(slot + 1)]; }
    // The right answer's letter number, 1 (A) to 26 (Z).
    int letterNumber() const { return pictureNumber(0); }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onKeyReleased(eng::KeyCode key) override;

  private:
    void rightAnswer(eng::Sprite* picture);
    void wrongAnswer(eng::Sprite* picture);

    std::array<int, kLetters> itemNumbers{};
    std::array<eng::Vec2, kSlots> slotPlaces{};
    std::array<eng::Sprite*, kSlots> pictures{};
    eng::Sprite* board = nullptr;
    eng::Sprite* closeButton = nullptr;
    eng::Label* question = nullptr;
};
