// The one place that turns a level number into a running scene: 0 the level screen, 1 to 9 the
// activities in their order. Every call first puts the banner back at the top of the screen.
#pragma once

namespace eng {
class Scene;
}

// Replaces the running scene at once, without a transition. Once `WhichLevel` has gone past the
// ninth activity (>= 10) it wraps to 1 and the bath starts, whatever `level` says; a `level`
// outside 0 to 9 leaves the running scene in place.
void RedirectView(int level);

// The scene of a level number 0 to 9, or null for any other number.
eng::Scene* SceneForLevel(int level);
