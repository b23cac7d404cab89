// The jigsaw puzzle over its choice panel: the picture's empty board with twelve places and a
// tray that offers four pieces at a time in a shuffled order. A piece dragged out of the tray
// snaps in as soon as it covers its own place, and the next piece of the order takes the freed
// slot. With all twelve in, the finished picture shows and 3 s later the puzzle closes.
#pragma once

#include <array>
#include <string>

#include "engine/geometry.h"
#include "kit/SceneFrame.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class JIgSaw : public ListenerFrameLayer {
  public:
    static constexpr int kPieces = 12;
    static constexpr int kTraySlots = 4;
    static constexpr std::array<eng::Vec2, kTraySlots> kTray = {
        {{150, 296}, {300, 296}, {480, 296}, {630, 296}}};
    // Where piece index i (piece number i + 1) belongs.
    static constexpr std::array<eng::Vec2, kPieces> kTargets = {{{200.7f, 1055.57f},
                                                                 {388.79f, 1031.58f},
                                                                 {573.29f, 1054.43f},
                                                                 {165.96f, 878.49f},
                                                                 {386.4f, 876.2f},
                                                                 {605.64f, 877.35f},
                                                                 {198.31f, 694.55f},
                                                                 {387.59f, 695.69f},
                                                                 {573.29f, 696.83f},
                                                                 {164.76f, 543.74f},
                                                                 {385.2f, 517.46f},
                                                                 {606.83f, 548.31f}}};
    static constexpr eng::Vec2 kPieceParking{2000, 2000};
    // A dragged piece floats this far above the finger.
    static constexpr float kLift = 100;
    // A thumbnail's tag once its piece is placed.
    static constexpr int kPlacedTag = 1;
    // The shown count at the start (the tray's four) and once the twelfth piece is in.
    static constexpr int kFirstShown = 3;
    static constexpr int kAllShown = 15;
    static constexpr int kNoPiece = -1;

    static JIgSaw* create();
    std::string className() const override { return "JIgSaw"; }
    bool init() override;

    // For the tests (piece indexes 0 to 11): the piece at a place of the order, the shown
    // count, and the piece in hand.
    int orderAt(int position) const { return order[static_cast<size_t>(position)]; }
    int shown() const { return shownCount; }
    int pieceInHand() const { return inHand; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    void shuffleOrder();
    void offer(int i, eng::Vec2 at);
    void place(int i);
    void done();
    // The piece in hand back off screen, its thumbnail back in the tray.
    void putBack();
    void closeSelf();

    int pictureNumber = 1;
    std::array<int, kPieces> order{};
    int shownCount = kFirstShown;
    int inHand = kNoPiece;
    std::array<eng::Sprite*, kPieces> thumbs{};
    std::array<eng::Sprite*, kPieces> pieces{};
    eng::Sprite* picture = nullptr;
    eng::Sprite* topPanel = nullptr;
    eng::Sprite* closeButton = nullptr;
    eng::Label* title = nullptr;
};
