// The care room, the scene of level 2: the hurt panda and a plate that offers one medical tool
// at a time, in a fixed order. Each tool has its own way of being used; when its job is done
// ToolsEntry swaps the plate to the next tool. The ear bud opens the ear close-up
// (CareViewPopup), which reports back through ToolsEntry(5); the X-ray ends the level.
#pragma once

#include <array>
#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "kit/ArrowHints.h"
#include "kit/SceneFrame.h"
#include "kit/ToolPickup.h"

class HintAnimation;

class CareView : public GuardFrameLayer {
  public:
    // Tool numbers: the index of a tool on the plate.
    static constexpr int kIceBag = 0;
    static constexpr int kTweezers = 1;
    static constexpr int kTube = 2;
    static constexpr int kTissue = 3;
    // Made with the others but never offered.
    static constexpr int kNoseDropBottle = 4;
    static constexpr int kEarBud = 5;
    static constexpr int kXRay = 6;
    static constexpr int kToolCount = 7;

    static constexpr int kInUseTag = kToolInUseTag;
    // Pieces and scratch-list items already treated: not fully opaque any more.
    static constexpr uint8_t kTreatedOpacity = 254;
    static constexpr int kPieceCount = 6;
    static constexpr int kScratchCount = 4;
    // The plate's lower-left corner once it has slid in.
    static constexpr eng::Vec2 kPlatePlace{524, 392};
    // Single points the drag image must cover.
    static constexpr eng::Vec2 kEar{198, 867};
    static constexpr eng::Vec2 kFracture{244, 457};

    static eng::Scene* createScene();
    std::string className() const override { return "CareView"; }
    bool init() override;

    // The tool with this number has done its job: the plate brings the next one.
    // 0, 1, 2, 3 and 5; anything else does nothing.
    void ToolsEntry(int tool);
    void ShowHint(int tool);

    // --- For tests ---
    // The copy the finger carries now; earlier ones may still be on their way out.
    eng::Sprite* dragCopy() const { return dragSprite.get(); }
    bool dragging() const { return hand.holding(); }
    int removedPieces() const { return piecesRemoved; }
    int treatedScratches() const { return scratchesTreated; }
    HintAnimation* arrowHint(int i) const { return arrowHints[i]; }
    // A tray tool's position in this layer's space.
    eng::Vec2 trayPoint(int tool) const;

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    void BuildLayout();
    int PickTool() const;
    void PointAtTool(int tool);

    // The rule of each tool while it is dragged.
    void UseIceBag();
    void UseTweezers();
    void PullPiece(eng::Sprite* piece);
    void PieceOut(eng::Sprite* piece);
    void UseTube();
    void TreatScratch(eng::Sprite* item);
    void UseTissue();
    void UseEarBud();
    void UseXRay();

    eng::Sprite* background = nullptr;
    eng::Sprite* headBump = nullptr;
    eng::Sprite* noseDrop = nullptr;
    std::array<eng::Sprite*, kPieceCount> pieceSprites{};
    std::array<eng::Sprite*, kScratchCount> scratchSprites{};
    int piecesRemoved = 0;
    int scratchesTreated = 0;
    eng::Sprite* plate = nullptr;
    std::array<eng::Sprite*, kToolCount> traySprites{};
    eng::Weak<eng::Sprite> dragSprite;
    HintAnimation* tapHint = nullptr;
    ArrowHints arrowHints;
};
