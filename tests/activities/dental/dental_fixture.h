// The dental scene as the player reaches it (RedirectView(4) on a 1080 x 2340 phone), played
// with touches in the 768 x 1300 content area, stage by stage, so the playthrough and the edge
// cases share the same moves. The popups stand at the scene's origin, so their points are
// content points too.
#pragma once

#include <string>
#include <vector>

#include "activities/dental/Dental.h"
#include "app/RedirectView.h"
#include "engine/progress_bar.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "tests/app/shell_fixture.h"

namespace dentaltest {

// Where each panel tool stands once it has slid in.
inline constexpr eng::Vec2 kHome[] = {{0, -100}, {800, 0},   {122, 204}, {0, -100},
                                      {800, 0},  {142, 204}, {122, 204}, {122, 204}};
// The four slots of the teeth popup.
inline constexpr eng::Vec2 kSlots[] = {{150, 423}, {300, 423}, {450, 423}, {600, 423}};
// Where a finger picks each tool: its hand-hint point, inside the part of it on the screen.
inline const eng::Vec2 kPickAt[] = {{280, 128}, {588, 138}, {122, 204}, {280, 128},
                                    {588, 138}, {142, 204}, {122, 204}, {122, 204}};
// Fingers that bring a tool's drag image to its job.
inline constexpr eng::Vec2 kBreathFinger{394, 604};  // the image holds the check point
inline constexpr eng::Vec2 kDrinkFinger{300, 500};   // the glass over the mouth
inline constexpr eng::Vec2 kTeethFinger{384, 456};   // the brush on the teeth
inline constexpr eng::Vec2 kSprayFinger{384, 452};   // the spray on the mouth
// Two places of the dirt brush that cover the nine spots between them (spot 7 in both).
inline constexpr eng::Vec2 kDirtFingers[] = {{300, 462}, {480, 479}};
// For each green bit a finger where the plucker (hung by its top-right corner) covers it alone.
inline constexpr eng::Vec2 kBitFingers[] = {{640, 640}, {600, 380}, {360, 700}, {360, 460}};

class DentalTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        startActivity(4);
    }

    static Dental* scene() { return screen<Dental>(); }

    // Waits until the tool stands at its home and the scene takes touches again.
    void WaitForTool(int tool, double limit = 12.0) {
        ASSERT_TRUE(advanceUntil(
            [tool] {
                Dental* d = scene();
                eng::Sprite* t = named<eng::Sprite>("tool", tool, d);
                return t->position() == kHome[tool] && !t->hasRunningAction() &&
                       t->opacity() == 255 && !d->isGuarded();
            },
            limit))
            << "tool " << tool;
    }
    // Finger down on the tool, then `steps` moves to `finger` (the finger stays down).
    void PickAndMove(int tool, eng::Vec2 finger, int steps = 8) {
        downAt(kPickAt[tool]);
        moveAlong(kPickAt[tool], finger, steps);
    }
    // Moves to either side of `finger`, no frames between, until done() holds or `limit`
    // moves; returns the moves.
    template <class Done>
    int RubUntil(eng::Vec2 finger, Done done, int limit) {
        return rubWhile(
            finger - eng::Vec2{4, 0}, finger + eng::Vec2{4, 0}, limit, [&] { return !done(); }, 0);
    }

    // --- The stages, as the player does them ---
    void Breathe(int tool) {
        WaitForTool(tool);
        PickAndMove(tool, kBreathFinger);
        upAt(kBreathFinger);
    }
    void Drink(int tool) {
        WaitForTool(tool);
        PickAndMove(tool, kDrinkFinger);
        upAt(kDrinkFinger);
    }
    void TapGerms() {
        ASSERT_TRUE(advanceUntil(
            [] {
                Dental* d = scene();
                return d->germPopup() && d->germPopup()->scaleX() == 1 && !d->isGuarded();
            },
            12.0));
        for (int i = 0; i < 4; ++i) {
            // The germs bounce and jump: wait until this one is back on its spot.
            eng::Sprite* germ = scene()->popupGerm(i);
            const eng::Vec2 home = germ->position();
            ASSERT_TRUE(
                advanceUntil([germ, home] { return germ->boundingBox().contains(home); }, 8.0));
            tapAt(home);
        }
    }
    int BrushTeeth() {
        WaitForTool(Dental::kBrush);
        PickAndMove(Dental::kBrush, kTeethFinger);
        const int n = RubUntil(
            kTeethFinger, [] { return scene()->selected() == -1; }, 400);
        upAt(kTeethFinger);
        return n;
    }
    void PlaceTeeth() {
        ASSERT_TRUE(advanceUntil(
            [] {
                Dental* d = scene();
                return d->teethPopup() && d->teethPopup()->scaleX() == 1 && !d->isGuarded();
            },
            12.0));
        while (scene()->placed() < 12) {
            const int before = scene()->placed();
            for (int s = 0; s < 4 && scene()->placed() < 12; ++s)
                PlaceFromSlot(s);
            ASSERT_GT(scene()->placed(), before) << "no piece could be placed";
        }
    }
    // Drags the piece in slot s (if any) to its own gap.
    void PlaceFromSlot(int s) {
        Dental* d = scene();
        for (int k = 1; k <= 8; ++k) {
            eng::Sprite* p = d->piece(k);
            if (!p || p->scaleX() != 1 || !(p->position() == d->slot(s))) continue;
            DragPiece(d->slot(s), d->target(k)->position());
            // A piece that did not fit is back in its slot by then.
            if (d->placed() < 12) advance(0.3);
            return;
        }
    }
    void DragPiece(eng::Vec2 from, eng::Vec2 gap) { dragTo(from, {gap.x, gap.y - 100}, 6); }
    int BrushDirt() {
        WaitForTool(Dental::kDirtBrush);
        PickAndMove(Dental::kDirtBrush, kDirtFingers[0]);
        int n = RubUntil(
            kDirtFingers[0], [] { return false; }, 250);
        for (int i = 1; i <= 8; ++i)
            moveTo(kDirtFingers[0] + (kDirtFingers[1] - kDirtFingers[0]) * (i / 8.f));
        n += RubUntil(
            kDirtFingers[1], [] { return scene()->selected() == -1; }, 400);
        upAt(kDirtFingers[1]);
        return n;
    }
    void PluckBit(int bit) {
        WaitForTool(Dental::kPlucker);
        downAt(kPickAt[Dental::kPlucker]);
        moveTo(kBitFingers[bit]);
        upAt(kBitFingers[bit]);
    }
    void Spray() {
        WaitForTool(Dental::kSpray);
        PickAndMove(Dental::kSpray, kSprayFinger);
    }
};

}  // namespace dentaltest
