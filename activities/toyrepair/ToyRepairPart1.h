// The puzzle close-up: the cracked puzzle toy is rebuilt from four pieces, each dragged from
// the tray onto its own outline on the board, in any order; then the pieces fade into the whole
// toy and the close-up reports back to the room.
#pragma once

#include <array>
#include <string>

#include "activities/toyrepair/ToyRepairCloseUp.h"
#include "engine/geometry.h"

class ToyRepairPart1 : public ToyRepairCloseUp {
  public:
    static constexpr int kPieceCount = 4;

    static eng::Scene* createScene();
    std::string className() const override { return "ToyRepairPart1"; }
    bool init() override;

    // The close-up shows no arrows and brings in no tools.
    void ShowHint(int) {}
    void ToolsEntry(int) {}

    // --- For tests ---
    eng::Sprite* outline(int i) const { return outlines[static_cast<size_t>(i)]; }
    // The tray pieces are the close-up's tools.

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    void BuildLayout();
    void PlacePiece(int i);
    void PuzzleDone();

    std::array<eng::Sprite*, kPieceCount> outlines{};
    std::array<eng::Sprite*, kPieceCount> pieces{};
    eng::Sprite* finalToy = nullptr;
};
