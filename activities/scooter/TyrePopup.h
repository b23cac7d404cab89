// The tyre close-up of the garage: four needles pulled out of the wheel with the pincer, each
// a quarter of the bar; then five patches pop up and one is stuck on each hole. Hands back with
// Scooter::ShowPanelItem(4) 3 s after the fourth patch.
#pragma once

#include <array>
#include <string>

#include "activities/scooter/GarageHelpers.h"
#include "activities/scooter/GaragePopup.h"
#include "engine/geometry.h"
#include "engine/ref.h"
#include "kit/ArrowHints.h"

class HintAnimation;

namespace eng {
class ProgressBar;
class Sprite;
}  // namespace eng

class TyrePopup : public GaragePopup {
  public:
    static constexpr int kNeedleCount = 4;
    static constexpr int kPatchCount = 5;
    // Opacity of a pulled needle; a patched hole's tag.
    static constexpr uint8_t kPulled = 254;
    static constexpr int kPatchedTag = 2;
    static constexpr eng::Vec2 kPincerHome{632, 630};

    static eng::Scene* createScene();
    std::string className() const override { return "TyrePopup"; }
    bool init() override;

    void ShowHint();
    void ShowArrowHint();
    void toolTouchEnd();

    // --- For tests (arrow layers numbered from 1, as the needles and holes they point at) ---
    HintAnimation* arrowHint(int k) const { return arrowHints[k]; }
    bool patching() const { return isPatching; }
    int selected() const { return selectedTool; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    void createLayout();
    void MovePatch();
    void MovePincer();
    void Pull(size_t k);
    void StartPatching();
    void HandBack();

    std::array<eng::Sprite*, kNeedleCount> needles{};
    std::array<eng::Sprite*, kNeedleCount> holes{};
    std::array<eng::Sprite*, kPatchCount> patches{};
    eng::Weak<eng::Sprite> patchCopy;
    bool isPatching = false;
    eng::Sprite* progressBack = nullptr;
    eng::ProgressBar* progressBar = nullptr;
    std::array<eng::Sprite*, 1> panelTools{};
    std::array<eng::Sprite*, 1> workTools{};
    eng::Vec2 toolHome = kPincerHome;
    int selectedTool = -1;
    // Stopped on every release; the pluck's tink is not kept here, so a release never cuts it.
    unsigned effectId = 0;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;
};
