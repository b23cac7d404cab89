// What the shopping scene's two halves, the aisle and the counter, share: the rows both are built
// from, and the few places, times and draw orders both use.
#pragma once

#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {
class Sprite;
}

namespace shopping {

// One thing the aisle or the counter is built from; the items among them are what a finger
// picks up.
enum class Kind { Background, Fixture, Item };

struct AisleRow {
    Kind kind;
    const char* image;
    eng::Vec2 position;
    int z;
    float globalZ;
    int tag;
};

// The tag of a row that is not on the shopping list.
inline constexpr int kNotListed = eng::kNoTag;

// The row's sprite, added to `parent` (anchored at its left edge when it is a background).
eng::Sprite* BuildRow(eng::Node* parent, const AisleRow& row);

inline constexpr eng::Vec2 kScreenCentre{384, 650};
// The copy in hand stands this far above the finger.
inline constexpr float kCarryAbove = 50;
// Touches stay off while the screen is covered between two phases.
inline constexpr float kPhaseLock = 4.0f;
inline constexpr float kListGlobalZ = 4;
// The copy in hand is drawn over everything it crosses: the fronts of the egg and cake tables
// (global 1 and 2) and the list strip. The scanner's blink is drawn over the thing it scans.
inline constexpr float kDragGlobalZ = kListGlobalZ + 1;
inline constexpr float kScannerLightGlobalZ = kDragGlobalZ + 1;

}  // namespace shopping
