// Actions: timed changes of a node, run with Node::runAction.
//
// Timing contract
// - The clock advances in frames; every running action receives the frame's delta once.
// - An interval action of duration D finishes on the first frame at which its elapsed time
//   reaches D (compared with a tolerance of 1e-6 s, so 6 frames of 1/60 s finish a 0.1 s
//   action), and ends on its exact final value.
// - Time left over when an action ends in mid-frame passes on to the next action of its
//   sequence or to the next round of its repeat, so chains do not drift by a frame per step.
// - Instant actions (show, hide, place, call, remove-self) take no time: one that follows an
//   interval in a sequence runs in the same frame in which the interval ends.
// - A sequence of total length T completes on the first frame at or after T; a zero-length
//   interval finishes at once. A repeat whose body takes no time goes one round per frame.
// - Actions step in the order they were started. An action started during a frame (from a
//   callback, say) begins stepping in the next frame; stopping actions from inside a callback
//   is safe.
// - Actions keep running on hidden or transparent nodes and stop with their node's pause.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace eng {

class Node;
class Action;
using ActionPtr = std::unique_ptr<Action>;

class Action {
  public:
    virtual ~Action() = default;

    // Binds the action to its node and resets it to its beginning.
    virtual void start(Node* target);
    // Advances by dt seconds. Returns the time left over (>= 0) once finished, or a negative
    // value while still running.
    virtual double step(double dt) = 0;
    // Length in seconds (0 for instant actions; infinite for repeat-forever).
    virtual double duration() const = 0;
    bool isDone() const { return done_; }

    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    Node* target() const { return target_; }

  protected:
    Node* target_ = nullptr;
    bool done_ = false;
    int tag_ = -1;
};

// An action with a duration that drives update(t) with t from 0 to 1.
class IntervalAction : public Action {
  public:
    explicit IntervalAction(double seconds) : duration_(seconds < 0 ? 0 : seconds) {}
    void start(Node* target) override;
    double step(double dt) override;
    double duration() const override { return duration_; }
    // t in [0, 1]; called with exactly 1 on the last step.
    virtual void update(double t) = 0;

  protected:
    double duration_;
    double elapsed_ = 0;
};

// --- Intervals ---
ActionPtr delay(double seconds);
ActionPtr moveTo(double seconds, Vec2 target);
ActionPtr moveBy(double seconds, Vec2 delta);
ActionPtr jumpTo(double seconds, Vec2 target, float height, int jumps);
ActionPtr jumpBy(double seconds, Vec2 delta, float height, int jumps);
ActionPtr rotateTo(double seconds, float degrees);
ActionPtr rotateBy(double seconds, float degrees);
ActionPtr scaleTo(double seconds, float s);
ActionPtr scaleTo(double seconds, float sx, float sy);
ActionPtr scaleBy(double seconds, float s);
ActionPtr scaleBy(double seconds, float sx, float sy);
ActionPtr fadeTo(double seconds, uint8_t opacity);
ActionPtr fadeIn(double seconds);
ActionPtr fadeOut(double seconds);
ActionPtr tintTo(double seconds, Color3 color);

// --- Instants ---
ActionPtr show();
ActionPtr hide();
ActionPtr place(Vec2 position);
// Removes the target from its parent with cleanup. The node lives until the step returns.
ActionPtr removeSelf();
ActionPtr call(std::function<void()> fn);
// The callable receives the action's target.
ActionPtr callWithNode(std::function<void(Node*)> fn);

// --- Composition ---
ActionPtr sequence(std::vector<ActionPtr> actions);
template <class... A>
ActionPtr sequence(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return sequence(std::move(v));
}
ActionPtr spawn(std::vector<ActionPtr> actions);
template <class... A>
ActionPtr spawn(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return spawn(std::move(v));
}
// Runs the inner action `times` times in all (up to 2^32 - 2; never unrolled).
ActionPtr repeat(ActionPtr inner, uint32_t times);
ActionPtr repeatForever(ActionPtr inner);

// --- Eases (wrap an interval action; anything else runs unchanged) ---
ActionPtr easeIn(ActionPtr inner, float rate);
ActionPtr easeOut(ActionPtr inner, float rate);
ActionPtr easeInOut(ActionPtr inner, float rate);
ActionPtr backIn(ActionPtr inner);
ActionPtr backOut(ActionPtr inner);
ActionPtr backInOut(ActionPtr inner);
ActionPtr elasticIn(ActionPtr inner, float period = 0.3f);
ActionPtr elasticOut(ActionPtr inner, float period = 0.3f);
ActionPtr elasticInOut(ActionPtr inner, float period = 0.3f);
ActionPtr sineIn(ActionPtr inner);
ActionPtr sineOut(ActionPtr inner);
ActionPtr sineInOut(ActionPtr inner);
ActionPtr expoIn(ActionPtr inner);
ActionPtr expoOut(ActionPtr inner);
ActionPtr expoInOut(ActionPtr inner);
ActionPtr bounceIn(ActionPtr inner);
ActionPtr bounceOut(ActionPtr inner);
ActionPtr bounceInOut(ActionPtr inner);

}  // namespace eng
