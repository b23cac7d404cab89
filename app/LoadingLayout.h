// What the splash and the loading screen share: the background, the idle panda and an empty
// progress bar that fills from left to right.
#pragma once

#include "engine/geometry.h"

namespace eng {
class Node;
class ProgressBar;
}  // namespace eng

// Builds the shared layout on `layer` with the bar's background at `barPosition`; returns the
// bar (at 0 %), or null when it cannot be made.
eng::ProgressBar* BuildLoadingLayout(eng::Node* layer, eng::Vec2 barPosition);
