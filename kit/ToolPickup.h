// The tool pick-up most activity scenes share: a tool is hit when its box holds the touch point
// (carried into the tool's parent space) and it is visible, not in use and fully opaque, the
// first hit in list order winning; it is then hidden and tagged as in use while a copy made from
// its texture follows the finger; letting go early shows it again.
#pragma once

#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/sprite.h"

// Tag of a tool in use.
inline constexpr int kToolInUseTag = 10;

// The first tool, in list order, whose box holds `touchPoint` (in `layer`'s space) and that can
// be picked; -1 for none.
int HitTool(const std::vector<eng::Sprite*>& tools, const eng::Node* layer, eng::Vec2 touchPoint);

// Hides and tags the tool, and returns its copy at `at` in `layer` (z-order 100, tagged with
// the tool's number).
eng::Sprite* TakeTool(eng::Node* layer, eng::Sprite* tool, int number, eng::Vec2 at);

// Shows the tool again, untagged, and removes its copy (with whatever hangs on it).
void PutBackTool(eng::Sprite* tool, eng::Weak<eng::Sprite>& copy);
