// The playroom (level 6): the panda among four hopping toys. Each toy opens one small game as a
// popup over the room (tag 101); the games tick their toy back on the hub, and once all four
// toys are ticked the settings panel offers the next activity.
#pragma once

#include <array>
#include <string>

#include "engine/geometry.h"
#include "kit/SceneFrame.h"

namespace eng {
class Sprite;
class SkeletonNode;
}  // namespace eng

class PandaPlaying : public ListenerFrameLayer {
  public:
    static constexpr int kToys = 4;
    // Toy numbers, as the games pass them to ShowTick.
    static constexpr int kAlphabetToy = 1;
    static constexpr int kJigsawToy = 2;
    static constexpr int kOrigamiToy = 3;
    static constexpr int kBalloonToy = 4;
    // The open game popup.
    static constexpr int kGameTag = 101;
    static constexpr int kGameZ = 12;
    // The hub's tag once every toy is ticked.
    static constexpr int kCompleteTag = 2;
    // Where a game popup opens: the balloon game at the room's origin, the others lower, and
    // a follow-up alphabet board in between.
    static constexpr float kGameY = -190;
    static constexpr float kBalloonY = 0;
    static constexpr float kNextAlphabetY = -110;

    static eng::Scene* createScene();
    std::string className() const override { return "PandaPlaying"; }
    bool init() override;

    // Toy k (1 to 4) is ticked with a burst; the fourth different tick completes the activity.
    void ShowTick(int k);
    // Closes the open game popup; the argument is not used.
    void ResetLevel(int);
    // A new alphabet board 2.0 s from now, with the room's touches off meanwhile.
    void OpenAlphabetPopup();

    // The open game popup, or null.
    eng::Node* openGame() const { return childByTag(kGameTag); }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;

  private:
    void createToys();
    // Adds a game layer as the open popup at y and grows it in.
    void addGame(eng::Node* game, float y);
    void openToyGame(int k);

    eng::Sprite* background = nullptr;
    eng::SkeletonNode* panda = nullptr;
    std::array<eng::Sprite*, kToys> toys{};
    std::array<eng::Sprite*, kToys> ticks{};
};
