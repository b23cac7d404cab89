// What the garage and its three popups share: the panel icons with their in-hand copies and the
// hint layers.
//
// The garage's pick-up is its own: the in-hand copies exist from the start, a picked icon is
// hidden by its opacity (so a used tool, left at opacity 0, is never picked again), and a copy
// tagged kUsedTag has done its work.
#pragma once

#include <array>
#include <functional>
#include <span>

#include "engine/geometry.h"
#include "kit/ArrowHints.h"

class HintAnimation;
class Scooter;

namespace eng {
class Node;
class Sprite;
}  // namespace eng

namespace garage {

// Tag of an in-hand copy whose work is done.
inline constexpr int kUsedTag = 1;
// Tag of the popup a garage layer holds.
inline constexpr int kPopupTag = 100;
inline constexpr int kHintZ = 80;
// Where the in-hand copies wait, and where finished things go.
inline constexpr eng::Vec2 kCopyParking{-5000, 2000};
inline constexpr eng::Vec2 kFarAway{100000, 100000};

// An icon takes the touch at `point` (in its parent's space) when its box holds the point, it
// is not scaled away, not tagged used and fully opaque.
bool IconTakesTouch(const eng::Sprite* icon, eng::Vec2 point);

// The tool let go early: the copy flies home in 0.2 s and is parked; the icon shows again then,
// and `showHint` runs on `layer` 0.5 s after the release.
void ReturnToPanel(eng::Node* layer, eng::Sprite* icon, eng::Sprite* copy, eng::Vec2 home,
                   std::function<void()> showHint);

// The tool in hand, `selected` (-1 for none), let go early: its sound `effect` stops, the arrows
// hide, it goes back to the panel (ReturnToPanel) and none is selected any more. Returns whether
// one was in hand.
bool LetGoOfTool(eng::Node* layer, int& selected, unsigned effect, ArrowHints& arrowHints,
                 std::span<eng::Sprite* const> icons, std::span<eng::Sprite* const> copies,
                 std::span<const eng::Vec2> homes, std::function<void()> showHint);

// The tapping hand's layer and the arrow layers, each added at kHintZ; hiding the arrows
// hides the hand too.
void CreateHints(eng::Node* layer, HintAnimation*& tapHint, ArrowHints& arrowHints);

// The middle of the window, where the phase-complete showers are asked for.
eng::Vec2 WindowCentre();

// The garage a popup reports to; null when its parent is anything else.
Scooter* GarageOf(const eng::Node* popup);

}  // namespace garage
