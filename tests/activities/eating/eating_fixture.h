// The eating table played through touches in the 768 x 1300 content area, stage by stage, so
// the playthrough and the edge cases share the same moves.
#pragma once

#include <cmath>
#include <string>

#include "activities/eating/EatingView.h"
#include "activities/eating/EatingView_DishJigsaw.h"
#include "activities/eating/EatingView_PizzaView.h"
#include "app/RedirectView.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "tests/app/shell_fixture.h"

namespace eatingtest {

// Where the spoon waits once it has slid in, and a point inside its picture.
inline constexpr eng::Vec2 kSpoonAt{695, 498};
// The point a food's copy must cover to be eaten.
inline constexpr eng::Vec2 kMouth{391, 523};
// The jigsaw's tray pieces and their gaps, by piece number.
inline constexpr eng::Vec2 kTray[] = {{122, 180}, {223, 179}, {341, 184},
                                      {439, 178}, {549, 187}, {648, 184}};
inline constexpr eng::Vec2 kGap[] = {{184, 713}, {309, 764}, {528, 784},
                                     {539, 678}, {473, 649}, {259, 648}};

class EatingTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        startActivity(5);
    }

    static EatingView* table() { return screen<EatingView>(); }
    template <class T>
    static T* child() {
        return childOf<T>(table());
    }
    static EatingView_DishJigsaw* jigsaw() { return child<EatingView_DishJigsaw>(); }
    static EatingView_PizzaView* pizza() { return child<EatingView_PizzaView>(); }

    void cancelAt(eng::Vec2 p, int id = 0) { cancel(content(p.x, p.y), id); }
    // Touches pass through view pixels, so points read back from them are compared loosely.
    static bool near(eng::Vec2 a, eng::Vec2 b) {
        return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f;
    }
    static std::string pictureOf(const eng::Sprite* sprite) {
        return sprite && sprite->texture() ? sprite->texture()->name() : "";
    }
    // The picture in the table's latest thought bubble.
    static std::string thought() { return table() ? pictureOf(table()->thinkingPicture()) : ""; }

    // Stops the thought the table started with, and with it the chain of thoughts, so a test
    // can bring a stage in on its own.
    static void QuietTable() { table()->thinkingBubble()->stopAllActions(); }
    // Waits until a layer is fully open and its touch lock is over.
    static bool ready(const GuardFrameLayer* layer) {
        return layer && layer->scale() == 1.f && !layer->isGuarded();
    }
    // Waits for food `number` to stand on the table with the lock over.
    bool WaitForFood(int number, double limit) {
        return advanceUntil(
            [number] {
                EatingView* t = table();
                return t && t->item(number)->positionX() < 768 && t->item(number)->scale() == 1.f &&
                       !t->isGuarded();
            },
            limit);
    }
    // Drags the food from where it stands up to the mouth.
    void Feed(int number) {
        const eng::Vec2 from = table()->item(number)->position();
        downAt(from);
        moveAlong(from, kMouth, 10);
        upAt(kMouth);
    }
    // Drags each tray piece into its own gap, waiting out the lock after each.
    void SolveJigsaw() {
        ASSERT_TRUE(advanceUntil([] { return ready(jigsaw()); }, 12.0));
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(advanceUntil([] { return ready(jigsaw()); }, 2.0)) << "piece " << i;
            const eng::Vec2 tray = kTray[i];
            const eng::Vec2 gap = kGap[i];
            downAt(tray);
            moveAlong(tray, gap, 8);
            upAt(gap);
        }
    }
    // Rubs with the spoon, one move a frame, until the pizza lets it go or `limit` events.
    int RubSauce(int limit) {
        downAt(kSpoonAt);
        int events = 0;
        while (pizza() && pizza()->dragging() && events < limit) {
            moveTo({kSpoonAt.x + (events % 2 ? 4.f : -4.f), kSpoonAt.y});
            ++events;
            frames(1);
        }
        upAt(kSpoonAt);
        return events;
    }
    // Waits for thumb `c` to be offered and taps it.
    void TapTopping(int c) {
        ASSERT_TRUE(advanceUntil(
            [c] { return ready(pizza()) && named("thumb", c, pizza())->opacity() == 255; }, 4.0))
            << "thumb " << c;
        tapNode(named("thumb", c, pizza()));
    }
};

}  // namespace eatingtest
