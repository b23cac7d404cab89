// The care room played through touches in the 768 x 1300 content area, stage by stage, so the
// playthrough and the edge cases share the same moves.
#pragma once

#include <string>
#include <vector>

#include "activities/care/CareView.h"
#include "activities/care/CareViewPopup.h"
#include "app/RedirectView.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "tests/app/shell_fixture.h"

namespace caretest {

// Where the tweezers' lower-left tip goes into each piece: inside its box and clear of the
// others, with the finger (160 up and right of the tip) still on the screen.
inline eng::Vec2 PieceTip(const eng::Sprite* piece) {
    return piece->position() - eng::Vec2{25, 0};
}
// The tweezers hang from the finger by their top-right corner.
inline constexpr eng::Vec2 kTweezersReach{160, 160};
// The tube treats with the left end of its 200-point picture.
inline constexpr eng::Vec2 kTubeReach{100, 0};
// The ear bud's tip is 12 left of and 62 above the finger (a 60 x 160 picture, 18 inside).
inline constexpr eng::Vec2 kBudReach{-12, 62};
// The two points the ear bud and the X-ray are dropped on, and where the ear bud comes to rest in
// the popup.
inline constexpr eng::Vec2 kEar{198, 867};
inline constexpr eng::Vec2 kFracture{244, 457};
inline constexpr eng::Vec2 kEarBudPlace{540, 340};

class CareTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        startActivity(2);
    }

    static CareView* room() { return screen<CareView>(); }
    static CareViewPopup* popup() { return childOf<CareViewPopup>(room()); }
    // A tool on the plate by its number; a bump piece, a scratch and an ear spot from 0.
    static eng::Sprite* trayTool(int tool) {
        static const char* const names[] = {"iceBag",         "tweezers", "tube", "tissue",
                                            "noseDropBottle", "earBud",   "xRay"};
        return named<eng::Sprite>(names[tool], room());
    }
    static eng::Sprite* piece(int i) {
        return named<eng::Sprite>("piece" + std::to_string(i), room());
    }
    static eng::Sprite* scratch(int i) {
        return named<eng::Sprite>("scratch" + std::to_string(i), room());
    }
    static eng::Sprite* spot(int i) {
        return named<eng::Sprite>("spot" + std::to_string(i), popup());
    }

    // The only tool the plate offers (opacity 255), or -1.
    static int offeredTool() {
        int offered = -1;
        for (int i = 0; i < CareView::kToolCount; ++i)
            if (trayTool(i)->opacity() == 255) {
                if (offered >= 0) return -2;  // more than one
                offered = i;
            }
        return offered;
    }
    // Waits until the plate stands still with `tool` on it and the room takes touches.
    void WaitForTool(int tool, double limit = 8.0) {
        ASSERT_TRUE(advanceUntil(
            [tool] {
                CareView* r = room();
                eng::Sprite* t = r ? trayTool(tool) : nullptr;
                return t && !r->isGuarded() && !named("plate", r)->hasRunningAction() &&
                       t->opacity() == 255 && t->isVisible() && t->tag() != CareView::kInUseTag;
            },
            limit))
            << "tool " << tool;
    }
    // Skips the stages before: the plate offers `finished`, whose job is then done.
    static void SkipTo(int finished) {
        for (int i = 0; i < CareView::kToolCount; ++i)
            trayTool(i)->setOpacity(i == finished ? 255 : 0);
        room()->ToolsEntry(finished);
    }
    // Waits (a frame) for the ear bud's drop to open the popup.
    bool PopupOpened() {
        return advanceUntil([] { return popup() != nullptr; }, 0.1);
    }
    // Puts the finger down on the plate where the tools lie, and checks what it picked.
    void PickTool(int tool) {
        WaitForTool(tool);
        pickPoint = room()->trayPoint(tool);
        downAt(pickPoint);
        ASSERT_TRUE(room()->dragging()) << "tool " << tool;
        ASSERT_EQ(room()->dragCopy()->tag(), tool);
    }

    // Stage 1: the ice bag dropped on the bump.
    void IceTheBump() {
        PickTool(CareView::kIceBag);
        const eng::Vec2 bump = named("bump", room())->position();
        moveAlong(pickPoint, bump, 10);
        upAt(bump);
    }
    // One piece out with the tweezers: a drag from the plate straight to the piece.
    void PullPiece(int i) {
        PickTool(CareView::kTweezers);
        const eng::Vec2 finger = PieceTip(piece(i)) + kTweezersReach;
        moveTo(finger);
        upAt(finger);
    }
    // The tube's nozzle onto scratch-list item i, within the drag in progress.
    void TreatScratch(int i) { moveTo(scratch(i)->position() + kTubeReach); }
    // What a rub goes on while: the tool is not yet let go by the room or the popup.
    static bool roomDragging() { return room() && room()->dragging(); }
    static bool popupDragging() { return popup() && popup()->dragging(); }

    // Waits for the ear popup to open and let go of its lock, then picks the bud.
    void PickEarBud() {
        ASSERT_TRUE(advanceUntil(
            [] {
                CareViewPopup* p = popup();
                return p && p->scale() == 1.f && !p->isGuarded() &&
                       !named("earBud", p)->hasRunningAction();
            },
            3.0));
        downAt(kEarBudPlace);
        ASSERT_TRUE(popup()->dragging());
    }
    // Rubs spot i with the bud's tip until it is clean; returns the events it took.
    int RubSpot(int i) {
        const eng::Vec2 finger = spot(i)->position() - kBudReach;
        return rubWhile(finger - eng::Vec2{3, 0}, finger + eng::Vec2{3, 0}, 100,
                        [i] { return spot(i)->opacity() > 0; });
    }

    eng::Vec2 pickPoint;
};

}  // namespace caretest
