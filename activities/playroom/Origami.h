// Origami over its choice panel: a sheet of paper with a face on it, folded one step per tap
// under a tapping hand. At the figure's last step confetti rises and 3 s later the game closes.
#pragma once

#include <string>

#include "engine/geometry.h"
#include "kit/SceneFrame.h"

class HintAnimation;

namespace eng {
class Sprite;
}  // namespace eng

class Origami : public ListenerFrameLayer {
  public:
    static constexpr eng::Vec2 kPaperAt{378, 639};
    // The paper's opacity while it takes folds, and once the figure is done.
    static constexpr uint8_t kFolding = 255;
    static constexpr uint8_t kDone = 254;

    static Origami* create();
    std::string className() const override { return "Origami"; }
    bool init() override;

    // The last folding step of figure f: 6 for figures 1 and 2, 5 for figure 3.
    static int LastStep(int f) { return f == 3 ? 5 : 6; }

    // For the tests: the face drawn on the paper, 1 to 6.
    int faceNumber() const { return face_; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;

  private:
    void fold();
    void finished();
    void closeSelf();

    int figure_ = 1;
    int face_ = 1;
    eng::Sprite* panel = nullptr;
    eng::Sprite* closeButton = nullptr;
    eng::Sprite* paper = nullptr;
    eng::Sprite* faceOnPaper = nullptr;
    HintAnimation* hint = nullptr;
};
