// The choice panel the jigsaw and the origami toys open: three breathing choices on a board and
// a close button. A choice opens its game over the panel (tag 100) with `babyPlayingItem` set
// to it; the close button ticks the panel's toy on the hub, which closes the panel. The two
// panels differ only in their pictures, their game and their toy (ChoiceLayout).
#pragma once

#include <array>
#include <string>

#include "engine/geometry.h"
#include "kit/SceneFrame.h"

namespace eng {
class Sprite;
}  // namespace eng

struct ChoiceLayout {
    const char* board;
    // printf format of choice k's picture.
    const char* choiceFormat;
    // The y the opened game is given.
    float gameY;
    // The hub's toy number, for ShowTick and ResetLevel.
    int toy;
};

class ChoicePanel : public ListenerFrameLayer {
  public:
    static constexpr int kChoices = 3;
    // The open game.
    static constexpr int kGameTag = 100;
    static constexpr std::array<eng::Vec2, kChoices> kChoicePlaces = {
        {{227, 833}, {527, 833}, {380, 530}}};

    bool init() override;

    // Closes the open game and puts `babyPlayingItem` back to 1; the argument is not used.
    void ResetLevel(int);

    // The open game, or null.
    eng::Node* openGame() const { return childByTag(kGameTag); }

  protected:
    virtual const ChoiceLayout& layout() const = 0;
    // A new layer of the panel's game, for the choice now in `babyPlayingItem`.
    virtual eng::Node* createGame() const = 0;

    bool onTouchBegan(const eng::Touch& touch) override;

  private:
    void openChoice(int k);

    std::array<eng::Sprite*, kChoices> choices{};
    eng::Sprite* board = nullptr;
    eng::Sprite* closeButton = nullptr;
};
