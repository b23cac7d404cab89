// The dish jigsaw over the eating table: a plate drawn as six outlined gaps and a tray of six
// pieces, dragged into their own gaps in any order. When the sixth is in, the plate fades in
// whole, the layer shrinks away and the table puts its plate out and thinks of the fruit.
#pragma once

#include <array>
#include <string>

#include "activities/eating/EatingLayer.h"

class EatingView_DishJigsaw : public EatingLayer {
  public:
    static constexpr int kPieceCount = 6;

    static EatingView_DishJigsaw* create();
    static eng::Scene* createScene();
    std::string className() const override { return "EatingView_DishJigsaw"; }
    bool init() override;

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    void PlacePiece(int number);
    bool AllPlaced() const;
    void CompletePlate();
    void Close();

    eng::Sprite* background = nullptr;
    std::array<eng::Sprite*, kPieceCount> pieceShadows{};
    std::array<eng::Sprite*, kPieceCount> placedPieces{};
};
