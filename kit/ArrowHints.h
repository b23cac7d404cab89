// A scene's arrow hints: twenty hint layers (enough for an arrow over each of the most things a
// scene points at together), made and added under the scene at once, shown one by one and hidden
// all together. The layers are the scene's own children and are never removed, so they are
// held raw.
#pragma once

#include <array>

#include "engine/geometry.h"

class HintAnimation;

namespace eng {
class Node;
}

class ArrowHints {
  public:
    static constexpr int kCount = 20;

    // What HideAllArrowHint hides besides the arrows, where a scene's hide-all takes more.
    struct HideAlso {
        // Stopped and parked first (HintAnimation::HideHint).
        HintAnimation* tapHint = nullptr;
        // Each layer's ring too.
        bool rings = false;
    };

    // Makes the layers and adds each under `parent` at `z`; false when one cannot be made (the
    // others are made and added all the same).
    bool create(eng::Node* parent, int z, HideAlso also);
    bool create(eng::Node* parent, int z);

    // The i-th layer; null before create, for one that could not be made, and outside the count.
    HintAnimation* operator[](int i) const;
    // The i-th arrow bouncing down onto `point` at once (rotation 0, delay 0, direction 0).
    void Show(int i, eng::Vec2 point) const;
    // Every arrow hidden, with what `HideAlso` names.
    void HideAllArrowHint() const;

  private:
    std::array<HintAnimation*, kCount> layers_{};
    HideAlso also_;
};
