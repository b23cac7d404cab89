// The tool pick-up most activity scenes share: a tool is hit when its box holds the touch point
// (carried into the tool's parent space) and it is visible, not in use and fully opaque, the
// first hit in list order winning; it is then hidden and tagged as in use while a copy made from
// its texture follows the finger; letting go early shows it again.
//
// And the hand that holds it: the touch that picks a tool, a piece or a food up owns it until
// that touch ends or is cancelled. The scene frame keeps one Hand per layer and, while it holds,
// hands the scene the events of the holding touch only; a child's other fingers cannot take,
// move or drop what the first one carries.
#pragma once

#include <span>

#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class ArrowHints;
class HintAnimation;

// Tag of a tool in use.
inline constexpr int kToolInUseTag = 10;

// The first tool, in list order, whose box holds `touchPoint` (in `layer`'s space) and that can
// be picked; -1 for none. A tool out of the scene graph is never hit.
int HitTool(std::span<eng::Sprite* const> tools, const eng::Node* layer, eng::Vec2 touchPoint);

// Hides and tags the tool, and returns its copy at `at` in `layer` (z-order 100, tagged with
// the tool's number).
eng::Sprite* TakeTool(eng::Node* layer, eng::Sprite* tool, int number, eng::Vec2 at);

// Shows the tool again, untagged, and removes its copy (with whatever hangs on it).
void PutBackTool(eng::Sprite* tool, eng::Weak<eng::Sprite>& copy);

// Which touch holds what the scene picked up, and the looping sound that goes with the hold.
class Hand {
  public:
    // Whether some touch holds something.
    bool holding() const { return holding_; }
    // Whether `touch` is the one that holds.
    bool holds(const eng::Touch& touch) const { return holding_ && touch.id == finger_; }
    // Whether something is held by a touch other than `touch`.
    bool heldByOther(const eng::Touch& touch) const { return holding_ && touch.id != finger_; }
    // The id of the holding touch (meaningful while holding()).
    int finger() const { return finger_; }

    // `touch` now holds.
    void take(const eng::Touch& touch);
    // Nothing is held any more. The hold's looping sound is the scene's to stop, as it stops it
    // today.
    void letGo() { holding_ = false; }

    // Effect `id` loops for as long as the hold lasts: stopped when the holding touch is
    // cancelled (stopping an effect that has already stopped does nothing).
    void keepLoop(unsigned id) { loopId_ = id; }
    // Stops the hold's looping sound, if it has one.
    void stopLoop();

  private:
    bool holding_ = false;
    int finger_ = 0;
    unsigned loopId_ = 0;
};

// A scene picks `tool` (number `number`) up for `touch`: its tap hint stops and hides, the tap
// sound plays, and the copy TakeTool makes at `at` is kept in `copy` and held by `hand`. Returns
// the copy.
eng::Sprite* PickUpTool(eng::Node* layer, HintAnimation* tapHint, Hand& hand,
                        const eng::Touch& touch, eng::Sprite* tool, int number, eng::Vec2 at,
                        eng::Weak<eng::Sprite>& copy);

// A scene's tool let go before its work is done: the arrows hide, the tap hint points at
// `hintAt` again, the hand lets go and the tool is put back (PutBackTool).
void ReturnTool(const ArrowHints& arrowHints, HintAnimation* tapHint, Hand& hand, eng::Sprite* tool,
                eng::Vec2 hintAt, eng::Weak<eng::Sprite>& copy);
