// The kitchen running as the player reaches it (RedirectView(3) on a 1080 x 2340 phone), with
// touches given in the space of the layer that is on show: the hub's content area, or a cooking
// layer inside it (which sits 50 lower, or not, and is grown about its centre).
#pragma once

#include <initializer_list>
#include <string>

#include "activities/kitchen/CakeDecoration.h"
#include "activities/kitchen/CakeMaking.h"
#include "activities/kitchen/Panda_Eating.h"
#include "activities/kitchen/RiseMaking.h"
#include "app/RedirectView.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "tests/app/shell_fixture.h"

namespace kitchentest {

// The kitchen's own numbers, so that a wrong constant in a scene fails its tests: the open
// cooking layer's tag, the panda's mouth, a food's place on the plate, an eaten food's tag,
// and the tools' homes and the parking of their copies in the two cooking layers.
inline constexpr int kSubSceneTag = 100;
inline constexpr eng::Vec2 kMouth{396.99f, 495.11f};
inline constexpr eng::Vec2 kOnPlate{388, 260};
inline constexpr int kEatenTag = 1;
inline constexpr eng::Vec2 kCakeToolHome[] = {{132, 848}, {189, 512}, {647, 872}, {649, 607}};
inline constexpr int kWhisk = 3;
inline constexpr eng::Vec2 kRiceToolHome[] = {{669, 700}, {658, 502}};
inline constexpr eng::Vec2 kCopyParking{-5000, 2000};

// Down at the first point of `path` (in `layer`'s space), `steps` moves to each next one, up at
// the last unless `lift` is false.
inline void DragAlong(brimwell::test::Harness& player, const eng::Node* layer,
                      std::initializer_list<eng::Vec2> path, int steps = 12, bool lift = true) {
    auto at = [layer](eng::Vec2 p) { return layer->convertToWorldSpace(p); };
    const eng::Vec2* p = path.begin();
    eng::Vec2 from = *p;
    player.down(at(from));
    for (++p; p != path.end(); ++p) {
        for (int i = 1; i <= steps; ++i)
            player.move(at(from + (*p - from) * (static_cast<float>(i) / steps)));
        from = *p;
    }
    if (lift) player.up(at(from));
}

class KitchenTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        launchToEmptyScene();
        WhichLevel = 3;
        RedirectView(3);
        frames(1);
        kitchen = screen<Panda_Eating>();
        ASSERT_NE(kitchen, nullptr);
    }

    // The open cooking layer, if it is a T.
    template <class T>
    T* subScene() const {
        return dynamic_cast<T*>(kitchen->childByTag(kSubSceneTag));
    }

    // A point of `layer`'s space where a finger touches the screen.
    static eng::Vec2 at(const eng::Node* layer, eng::Vec2 p) {
        return layer->convertToWorldSpace(p);
    }
    void tapIn(const eng::Node* layer, eng::Vec2 p) { tap(at(layer, p)); }
    // Down at the first point, `steps` moves to each next one, up at the last.
    void dragIn(const eng::Node* layer, std::initializer_list<eng::Vec2> path, int steps = 12) {
        DragAlong(*this, layer, path, steps);
    }
    // Where the finger goes so that a thing carried 100 above it is centred on `centre`.
    static eng::Vec2 fingerFor(eng::Vec2 centre) { return {centre.x, centre.y - 100}; }

    Panda_Eating* kitchen = nullptr;
};

}  // namespace kitchentest
