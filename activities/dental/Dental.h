// The dental care scene of level 4: the panda sits with its mouth open and eight tools slide
// into the panel one at a time, each after the previous one has done its job. Two close-ups of
// the same scene come between the tools: the germ popup (tap four germs away) and the teeth
// popup (put eight tooth pieces into their gaps). Both are plain child layers built at creation
// and served by this class's own touch handlers; their code is in Dental_Popups.cpp.
#pragma once

#include <array>
#include <string>

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "kit/ArrowHints.h"
#include "kit/SceneFrame.h"

class HintAnimation;

namespace eng {
class ProgressBar;
}

class Dental : public GuardFrameLayer {
  public:
    static constexpr int kToolCount = 8;
    // The tools, by number, in the order they are offered.
    static constexpr int kBreath = 0, kWater = 1, kBrush = 2, kBreathAgain = 3, kWaterAgain = 4;
    static constexpr int kDirtBrush = 5, kPlucker = 6, kSpray = 7;
    static constexpr int kGermCount = 4;
    static constexpr int kBrushDirtCount = 9;
    static constexpr int kGreenDirtCount = 4;
    static constexpr int kPieceCount = 8;
    static constexpr int kSlotCount = 4;
    // Tags of the open popups.
    static constexpr int kGermPopupTag = 100;
    static constexpr int kTeethPopupTag = 101;
    // A drag image whose breathing or drinking rule has fired.
    static constexpr int kHitTag = 1;
    // Where a drag image waits while its tool is not in use.
    static constexpr eng::Vec2 kDragParking{-5000, 2000};
    // Panel tools wait this far left of their homes until they slide in.
    static constexpr float kWaitOffset = 2000;
    static constexpr eng::Vec2 kProgressHome{403, 1118};
    // The breathing tools' check point.
    static constexpr eng::Vec2 kCheckPoint{394, 704};
    // placedCount's start and end: four pieces are in the slots before any is placed.
    static constexpr int kPlacedStart = 4;
    static constexpr int kPlacedEnd = 12;
    // First arrow layer of each kind of item (the dirt spots use 0..8).
    static constexpr int kBrushDirtArrows = 0;
    static constexpr int kGreenDirtArrows = 9;
    static constexpr int kGermArrows = 13;

    static eng::Scene* createScene();
    std::string className() const override { return "Dental"; }
    bool init() override;

    void createAll();
    void createPanel();
    void createGermLayer();
    void createTeethLayer();

    void ShowHint();
    void ShowArrowHint(int tool);
    void PorgressIncrement();
    void toolTouchEnd();

    // --- For the tests and screenshots ---
    int selected() const { return selectedTool; }
    HintAnimation* arrowHint(int i) const { return arrowHints[i]; }
    // The popups and their pieces; null once the popup has been closed and removed.
    eng::Layer* germPopup() const { return germLayer.get(); }
    eng::Layer* teethPopup() const { return teethLayer.get(); }
    eng::Sprite* popupGerm(int i) const { return popupGerms[idx(i)].get(); }
    // Pieces and targets are numbered 1 to 8, as the gaps are.
    eng::Sprite* piece(int k) const { return panelTeeth[idx(k - 1)].get(); }
    eng::Sprite* target(int k) const { return targetTeeth[idx(k - 1)].get(); }
    const std::array<int, kPieceCount>& order() const { return pieceOrder; }
    eng::Vec2 slot(int i) const { return slotPositions[idx(i)]; }
    int held() const { return heldPiece; }
    int placed() const { return placedCount; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;
    // The end of a touch is logged before toolTouchEnd() may stop a tool's sound.
    bool logsTouchEndFirst() const override { return true; }

  private:
    static size_t idx(int i) { return static_cast<size_t>(i); }

    void createPanda();
    // Picks the panel tool under the touch point, if any, for `touch` to hold.
    void PickTool(const eng::Touch& touch);
    // Schedules ShowHint once, 1 s from now (replacing a pending call).
    void ShowHintLater();
    // Panel tool i slides from where it waits to its home.
    void SlideIn(int tool);
    // "Honey Apply.mp3" at most every 2.47 s while a brush works.
    void BrushSound();
    // The rules of the tools, run on every touch-move event of the tool in use.
    void BreathingMoved(int tool);
    void DrinkingMoved(int tool);
    void TeethBrushMoved();
    void DirtBrushMoved();
    void PluckerMoved();
    void SprayMoved();
    void PluckDone();

    // The popups' parts of the touch handlers (Dental_Popups.cpp).
    void StartGermPopup();
    void StartTeethPopup();
    bool GermPopupOpen() const;
    void GermTouchBegan();
    void TeethTouchBegan(const eng::Touch& touch);
    void TeethTouchMoved();
    void TeethTouchEnded();
    // The held piece (if any) moves back to heldPieceHome in 0.1 s and is held no longer.
    void ReturnHeldPiece();
    void TeethDone();

    eng::Sprite* background = nullptr;
    eng::Sprite* mouth = nullptr;
    eng::Sprite* water = nullptr;
    std::array<eng::Sprite*, kGermCount> mainGerms{};
    eng::Sprite* dirtyTeeth = nullptr;
    eng::Sprite* cleanTeeth = nullptr;
    std::array<eng::Sprite*, kBrushDirtCount> brushDirts{};
    std::array<eng::Sprite*, kGreenDirtCount> greenDirts{};
    eng::Sprite* crack = nullptr;
    eng::Sprite* progressBack = nullptr;
    eng::ProgressBar* progressBar = nullptr;
    eng::Vec2 progressHome = kProgressHome;
    std::array<eng::Sprite*, kToolCount> panelSprites{};
    std::array<eng::Sprite*, kToolCount> dragImages{};
    std::array<eng::Vec2, kToolCount> toolHomes{};
    int selectedTool = -1;
    unsigned loopEffectId = 0;
    eng::ParticleSystem* spongeBubbles = nullptr;
    eng::ParticleSystem* sprayParticle = nullptr;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;

    // Germ popup. The layer is removed once closed: everything in it is held weakly.
    eng::Weak<eng::Layer> germLayer;
    eng::Weak<eng::Sprite> germPicture;
    std::array<eng::Weak<eng::Sprite>, kGermCount> popupGerms{};

    // Teeth popup.
    eng::Weak<eng::Layer> teethLayer;
    eng::Weak<eng::Sprite> teethPicture;
    eng::Weak<eng::Sprite> teethFinal;
    std::array<eng::Weak<eng::Sprite>, kPieceCount> panelTeeth{};
    std::array<eng::Weak<eng::Sprite>, kPieceCount> targetTeeth{};
    std::array<int, kPieceCount> pieceOrder{};
    std::array<eng::Vec2, kSlotCount> slotPositions{};
    int heldPiece = 0;
    eng::Vec2 heldPieceHome;
    int placedCount = kPlacedStart;
};
