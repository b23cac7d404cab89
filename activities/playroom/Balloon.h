// The balloon game, the playroom's fourth: balloons of five colours rise and wobble, one or two
// a second; every tapped one pops with confetti, and colour 5 fills one of five hearts. The fifth
// heart ends the game: 3 s later the hub ticks its toy and closes it. The close button ends it
// at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/geometry.h"
#include "kit/SceneFrame.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class Balloon : public ListenerFrameLayer {
  public:
    static constexpr int kHearts = 5;
    static constexpr int kColours = 5;
    // A balloon's colour c is kept in its opacity, 255 - c; a heart's state likewise.
    static constexpr int kHeartColour = 5;
    static constexpr uint8_t kEmptyHeart = 255;
    static constexpr uint8_t kTakenHeart = 254;
    // A popped balloon's tag, so its old tag finds it no more.
    static constexpr int kPoppedTag = -1;
    static constexpr int kBalloonZ = 2;

    static Balloon* create();
    std::string className() const override { return "Balloon"; }
    bool init() override;

    // One wave of one or two balloons from below the screen, across its visible width; each
    // rises until it is wholly above the screen's top, and is gone.
    void BaloonCome();
    // The top of the screen in this layer's space.
    float visibleTop() const;

    // The balloon's opacity for a colour 1 to 5.
    static uint8_t ColourOpacity(int colour) { return static_cast<uint8_t>(255 - colour); }

    // For the tests: how many balloons were made, the newest one's tag.
    int balloonCount() const { return balloonCounter; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onKeyReleased(eng::KeyCode key) override;

  private:
    // How many places a balloon's x is drawn from: one a point across the visible width.
    static uint32_t xChoices();
    void pop(eng::Sprite* balloon);
    void fillHeart();
    void won();
    void tickAndClose();

    int balloonCounter = 0;
    int colour = 1;
    int waveSize = 1;
    std::array<eng::Sprite*, kHearts> hearts{};
    eng::Sprite* background = nullptr;
    eng::Sprite* confettiHolder = nullptr;
    eng::Sprite* closeButton = nullptr;
    eng::Label* winLabel = nullptr;
};
