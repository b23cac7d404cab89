// The toy repair played through touches in the 768 x 1300 content area, close-up by close-up,
// so the playthrough and the edge cases share the same moves.
#pragma once

#include <string>

#include "activities/toyrepair/ToyRepair.h"
#include "activities/toyrepair/ToyRepairPart1.h"
#include "activities/toyrepair/ToyRepairPart2.h"
#include "activities/toyrepair/ToyRepairPart3.h"
#include "engine/sprite.h"
#include "kit/SettingPanel.h"
#include "tests/app/shell_fixture.h"

namespace toyrepairtest {

// Over the wet looks, for the sprayer's nozzle (the copy's top-left corner, 15 below its top)
// and the dryer's (15 further left), and for the towel's centre.
inline constexpr eng::Vec2 kSprayA{400, 500};
inline constexpr eng::Vec2 kSprayB{408, 500};
inline constexpr eng::Vec2 kDryA{450, 500};
inline constexpr eng::Vec2 kDryB{458, 500};
inline constexpr eng::Vec2 kTowelA{378, 600};
inline constexpr eng::Vec2 kTowelB{386, 600};
// The tweezers are held by their top-right corner (the copy is 170 x 120) and pluck with the
// bottom-left one.
inline constexpr eng::Vec2 kTweezersReach{170, 120};
// The puzzle's tray pieces and the places on the board they belong to, by index.
inline constexpr eng::Vec2 kPuzzleTray[] = {{156, 163}, {283, 173}, {439, 169}, {611, 169}};
inline constexpr eng::Vec2 kPuzzlePlace[] = {{257, 625}, {242, 804}, {397, 664}, {513, 651}};

class ToyRepairTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        startActivity(9);
    }

    static ToyRepair* room() { return screen<ToyRepair>(); }
    template <class T>
    static T* child() {
        return childOf<T>(room());
    }
    static ToyRepairPart1* puzzle() { return child<ToyRepairPart1>(); }
    static ToyRepairPart2* doll() { return child<ToyRepairPart2>(); }
    static ToyRepairPart3* cleaning() { return child<ToyRepairPart3>(); }
    static SettingPanel* roomPanel() { return room() ? room()->settingPanelLayer() : nullptr; }

    // Fully open and not locked.
    static bool ready(const GuardFrameLayer* layer) {
        return layer && layer->scale() == 1.f && !layer->isGuarded();
    }
    // Tool `n` of a close-up has arrived, can be picked, and the lock is over.
    static bool toolReady(const ToyRepairCloseUp* layer, int n) {
        if (!ready(layer)) return false;
        const eng::Sprite* t = named<eng::Sprite>("tool", n, layer);
        return t->isVisible() && t->tag() != 10 && !t->hasRunningAction() && t->positionX() < 768;
    }
    template <class Get>
    void WaitForTool(Get get, int n, double limit = 12.0) {
        ASSERT_TRUE(advanceUntil([&] { return toolReady(get(), n); }, limit)) << "tool " << n;
    }
    static std::string pictureOf(const eng::Sprite* s) {
        return s && s->texture() ? s->texture()->name() : "";
    }

    // --- The puzzle ---
    void PlacePiece(int i) {
        ASSERT_TRUE(advanceUntil([] { return ready(puzzle()); }, 6.0)) << "piece " << i;
        dragTo(kPuzzleTray[i], kPuzzlePlace[i], 8);
    }
    void SolvePuzzle() {
        for (int i = 0; i < 4; ++i)
            PlacePiece(i);
    }

    // --- The doll ---
    // Picks the tool at its icon and holds it there.
    template <class Get>
    void Pick(Get get, int n) {
        WaitForTool(get, n);
        downAt(named<eng::Sprite>("tool", n, get())->position());
    }
    void PluckDebris(int i) {
        Pick(doll, ToyRepairPart2::Tweezers);
        const eng::Vec2 from =
            named<eng::Sprite>("tool", ToyRepairPart2::Tweezers, doll())->position();
        dragToHeld(from, named("debris", i, doll())->position() + kTweezersReach);
    }
    // Rubs with tool `n` of the close-up `get` until it lets the tool go; returns the moves.
    template <class Get>
    int RubTool(Get get, int n, eng::Vec2 a, eng::Vec2 b, int limit = 400) {
        Pick(get, n);
        const int moves = rubWhile(a, b, limit, [&] { return get() && get()->dragging(); });
        upAt(b);
        return moves;
    }
    void StitchCrack(int i) {
        Pick(doll, ToyRepairPart2::Needle);
        dragToHeld(named<eng::Sprite>("tool", ToyRepairPart2::Needle, doll())->position(),
                   named("crack", i, doll())->position());
    }
    void RepairDoll() {
        for (int i = 0; i < 3; ++i)
            PluckDebris(i);
        RubTool(doll, ToyRepairPart2::Sprayer, kSprayA, kSprayB);
        RubTool(doll, ToyRepairPart2::Dryer, kDryA, kDryB);
        StitchCrack(1);
        StitchCrack(0);
    }

    // --- The toy ---
    void CleanToy() {
        RubTool(cleaning, ToyRepairPart3::Sprayer, kSprayA, kSprayB);
        RubTool(cleaning, ToyRepairPart3::Towel, kTowelA, kTowelB);
    }

    // The finger already down at `from` moves to `to` in 10 steps and lifts there.
    void dragToHeld(eng::Vec2 from, eng::Vec2 to) {
        moveAlong(from, to, 10);
        upAt(to);
    }
};

}  // namespace toyrepairtest
