// The bath played through touches in the 768 x 1300 content area, stage by stage, so the
// playthrough and the edge cases share the same moves.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "activities/bath/BathView.h"
#include "activities/bath/BathViewPopup.h"
#include "activities/bath/BathViewZoom.h"
#include "app/RedirectView.h"
#include "engine/progress_bar.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "tests/app/shell_fixture.h"

namespace bathtest {

class BathTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        startActivity(1);
    }

    static BathView* room() { return screen<BathView>(); }
    template <class T>
    static T* child() {
        return childOf<T>(room());
    }
    static BathViewPopup* popup() { return child<BathViewPopup>(); }
    static BathViewZoom* zoom() { return child<BathViewZoom>(); }
    // A close-up tool by its number.
    static eng::Node* zoomTool(const BathViewZoom* z, int tool) {
        static const char* const names[] = {"shampooHand", "shower", "soap",     "sponge",
                                            "showerAgain", "towel",  "rubberToy"};
        return named(names[tool], z);
    }

    // Stage 1: the dress from the body into the bin's mouth.
    void Undress() {
        advance(1.0);  // the bin has slid in
        downAt({380, 443});
        for (int i = 1; i <= 10; ++i)
            moveTo({380 + 27.6f * i, 443 - 7.3f * i});
        upAt({656, 370});
    }
    // Stage 2: waits for the popup to open and taps its three germs.
    void TapGerms() {
        ASSERT_TRUE(advanceUntil([] { return popup() && !popup()->isGuarded(); }, 8.0));
        for (int i = 0; i < 3; ++i)
            tapNode(named<eng::Sprite>("germ" + std::to_string(i), popup()));
    }
    // Waits for the close-up, lets the bottle arrive and taps it.
    void TapBottle() {
        ASSERT_TRUE(advanceUntil(
            [] {
                return zoom() && zoom()->scale() == 1.f &&
                       !named("bottle", zoom())->hasRunningAction();
            },
            8.0));
        advance(0.1);
        downAt({504, 826});
        upAt({504, 826});
    }
    // Waits for a close-up tool to arrive and the lock to end, picks it at its own box's centre.
    void PickZoomTool(int tool) {
        ASSERT_TRUE(advanceUntil(
            [tool] {
                BathViewZoom* z = zoom();
                return z && !z->isGuarded() &&
                       zoomTool(z, tool)->tag() != BathViewZoom::kInUseTag &&
                       !zoomTool(z, tool)->hasRunningAction() &&
                       zoomTool(z, tool)->positionX() < 768;
            },
            10.0))
            << "tool " << tool;
        tapPoint = worldCentre(zoomTool(zoom(), tool));
        down(tapPoint);
    }
    // What a rub goes on while: the tool is not yet let go by the scene (its stage ended).
    static bool zoomDragging() { return zoom() && zoom()->dragging(); }
    static bool roomDragging() { return room() && room()->dragging(); }

    // Picks the dryer once it has arrived and the room's lock has ended.
    void PickDryer() {
        ASSERT_TRUE(advanceUntil(
            [] {
                return room() && !room()->isGuarded() &&
                       named("dryer", room())->positionX() < 700 &&
                       !named("dryer", room())->hasRunningAction();
            },
            10.0));
        downAt({657, 278});
    }

    eng::Vec2 tapPoint;
};

// Inside the panda's body for the dryer's nozzle (the copy's top-left corner, less 15).
inline constexpr eng::Vec2 kDryA{400, 400};
inline constexpr eng::Vec2 kDryB{420, 410};
// Inside the foam over the head and chest.
inline constexpr eng::Vec2 kFoamA{370, 640};
inline constexpr eng::Vec2 kFoamB{385, 650};

}  // namespace bathtest
