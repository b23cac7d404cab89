// The scooter garage, level 7: a dirty, damaged scooter washed, rinsed and dried, its wheel
// plucked and patched (the tyre close-up), a spare part fitted, oiled (the oil close-up) and
// repainted (the colour picker). Seven tools, one after another, in a fixed order; each stage
// ends on its own condition. The popups are children of this layer with kPopupTag and report
// back through ShowPanelItem and ScooterColor.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "activities/scooter/GarageHelpers.h"
#include "engine/geometry.h"
#include "kit/ArrowHints.h"
#include "kit/SceneFrame.h"

class HintAnimation;

namespace eng {
class ParticleSystem;
class Sprite;
}  // namespace eng

class Scooter : public GuardFrameLayer {
  public:
    static constexpr int kSponge = 0, kShower = 1, kTowel = 2, kPlucker = 3, kSparePart = 4,
                         kOilCan = 5, kPaint = 6;
    static constexpr int kToolCount = 7;
    static constexpr int kPieceCount = 5;
    static constexpr int kDropCount = 11;
    // Piece roles: the damaged wheel (also the scene's sound and stage timer), the repaired
    // wheel, the body, the oiling point, the spare part's place.
    static constexpr int kWheel = 0, kRepairedWheel = 1, kBody = 2, kOilingPoint = 3,
                         kPartPlace = 4;
    // The wash counter in the dirt's opacity: soaped at or below kSoaped, rinsed at kRinsed.
    static constexpr int kSoaped = 150, kRinsed = 10;
    static constexpr int kDropTag = 10;

    static eng::Scene* createScene();
    std::string className() const override { return "Scooter"; }
    bool init() override;

    // A popup is done: 4 after the tyre close-up, 6 after the oil close-up.
    void ShowPanelItem(int tool);
    // The colour picker's choice; ends the level.
    void ScooterColor(int colour);
    void ShowHint();
    void ShowArrowHint(int tool);
    void toolTouchEnd();

    // --- For tests ---
    int selected() const { return selectedTool; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;
    // The end's line comes first, lock or not, before the stop of a tool's sound.
    bool logsTouchEndFirst() const override { return true; }
    // An open popup takes the touch before the lock is asked.
    bool takesTouchWhileGuarded() const override;

  private:
    void createAll();
    void createPanel();
    bool copyReaches(int tool, const eng::Sprite* target) const;
    void Soap();
    void Rinse();
    void PulseDrops();
    void Dry();
    void Pluck();
    void FitPart();
    void PourOil();
    void OpenTyrePopup();
    void OpenOilPopup();
    void OpenColourPicker();
    // Tools 0 to 2 end the same way: the next tool slides in and the hand points at it.
    void BringInNextTool(int tool);
    void Leave(int tool);
    eng::Vec2 hintPoint(int tool) const;

    eng::Sprite* background = nullptr;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;
    std::array<eng::Sprite*, kPieceCount> scooterPieces{};
    eng::Sprite* crackSprite = nullptr;
    eng::Sprite* dirtSprite = nullptr;
    eng::Sprite* oilSprite = nullptr;
    eng::Sprite* colourSprite = nullptr;
    std::vector<eng::Sprite*> panelTools;
    std::vector<eng::Sprite*> workTools;
    std::vector<eng::Vec2> toolHome;
    int selectedTool = -1;
    std::vector<eng::Sprite*> dropSprites;
    std::vector<eng::Vec2> dropHome;
    eng::ParticleSystem* spongeParticle = nullptr;
    eng::ParticleSystem* showerParticle = nullptr;
    unsigned effectId = 0;
};
