// The tool pick-up that the bath room and the close-up share: the hit test, taking a tool
// into a drag copy, and putting it back when it is let go early.
#pragma once

#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/sprite.h"

namespace bath {

// Tag of a tool in use.
inline constexpr int kInUseTag = 10;

// The first tool, in list order, whose box holds `touchPoint` (in `layer`'s space, carried into
// the tool's parent space) and that is visible, not in use and fully opaque; -1 for none.
int HitTool(const std::vector<eng::Sprite*>& tools, const eng::Node* layer, eng::Vec2 touchPoint);

// Hides and tags the tool, and returns its copy at `at` in `layer` (z-order 100, tagged with
// the tool number).
eng::Sprite* TakeTool(eng::Node* layer, eng::Sprite* tool, int number, eng::Vec2 at);

// Shows the tool again, untagged, and removes its copy (with whatever hangs on it).
void PutBack(eng::Sprite* tool, eng::Weak<eng::Sprite>& copy);

}  // namespace bath
