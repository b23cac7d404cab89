/*
 * Implements the timed, instant and composite actions and the factories that build them. start
 * binds an action to its node and captures the starting values it needs; step then spends frame
 * time and returns a negative value while running, or the seconds left over once finished.
 * Sequence and Repeat feed that leftover to the next child or round, while interval actions turn
 * elapsed time into progress for update. After stepping a child, a composite checks
 * ActionManager::currentStopped, because a callback may have stopped the whole top-level action.
 */
#include "engine/action.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/action_manager.h"
#include "engine/node.h"

namespace eng {

namespace {
// Elapsed time within this much of a duration counts as having reached it.
constexpr double kEps = 1e-6;
// A body this short takes no time: repeating it is capped at one round per frame.
constexpr double kZeroLength = 1e-6;
// Progress is exactly 1 on the last step (the end value is set, not computed); eases may
// overshoot past 1 before that.

float lerp(float a, float b, double t) {
    // Computing a + (b - a) could miss b by a rounding error, so the last step returns b itself.
    return t == 1 ? b : static_cast<float>(a + (b - a) * t);
}
Vec2 lerp(Vec2 a, Vec2 b, double t) {
    return t == 1 ? b : Vec2{lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}
uint8_t lerpByte(uint8_t a, uint8_t b, double t) {
    if (t == 1) return b;
    // An overshooting ease can leave the byte range: from 200 to 250 at t = 1.2 gives 260, held at
    // 255. Converting an out-of-range double to uint8_t would be undefined.
    const double v = std::lround(a + (double(b) - double(a)) * t);
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}
}  // namespace

// Clearing done_ lets Repeat run the same object again; the tag survives a restart.
void Action::start(Node* target) {
    target_ = target;
    done_ = false;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

// With a duration of 0.1, going from 0.09 by a dt of 0.03 ends the action and returns 0.02. The
// max matters when the end is reached within the tolerance but a hair early: a negative difference
// would read as "still running".
double IntervalAction::step(double dt) {
    if (done_) return 0;
    elapsed_ += dt;
    if (elapsed_ >= duration_ - kEps) {
        update(1.0);
        done_ = true;
        return std::max(0.0, elapsed_ - duration_);
    }
    update(duration_ > 0 ? elapsed_ / duration_ : 1.0);
    return -1;
}

namespace {

// --- Intervals ---

class Delay : public IntervalAction {
  public:
    using IntervalAction::IntervalAction;
    // Only the clock counts here; the inherited step does the waiting and returns the leftover.
    void update(double) override {}
};

class MoveTo : public IntervalAction {
  public:
    MoveTo(double s, Vec2 to) : IntervalAction(s), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        // Read at start, not at construction, so a move later in a sequence begins where the
        // earlier actions left the node.
        from_ = t->position();
    }
    // Writes an absolute position, so any other movement since the last step is overwritten,
    // unlike in MoveBy.
    void update(double t) override { target_->setPosition(lerp(from_, to_, t)); }

  private:
    Vec2 from_, to_;
};

// Relative moves add up with whatever else moves the node meanwhile.
class MoveBy : public IntervalAction {
  public:
    MoveBy(double s, Vec2 d) : IntervalAction(s), delta_(d) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        start_ = previous_ = t->position();
    }
    // Whatever moved the node since the last update is added to start_. With delta 10 from 0, t =
    // 0.5 puts the node at 5; if something else pushes it to 8, the next update shifts start_ by 3
    // and the move ends at 13.
    void update(double t) override {
        const Vec2 now = target_->position();
        start_ += now - previous_;
        const Vec2 p = t == 1 ? start_ + delta_ : start_ + delta_ * static_cast<float>(t);
        target_->setPosition(p);
        previous_ = p;
    }

  private:
    Vec2 delta_, start_, previous_;
};

// A straight move with jumps_ parabolic hops on top, absorbing outside movement as MoveBy does. It
// serves both jumpBy and jumpTo.
class JumpBy : public IntervalAction {
  public:
    JumpBy(double s, Vec2 d, float h, int n, bool absolute)
        : IntervalAction(s), delta_(d), height_(h), jumps_(std::max(0, n)), absolute_(absolute) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        start_ = previous_ = t->position();
        // Worked out on each start, so a repeated jumpTo still heads for the same point. setTarget
        // must therefore be called before start.
        if (absolute_) delta_ = target0_ - start_;
    }
    void setTarget(Vec2 to) { target0_ = to; }
    void update(double t) override {
        const Vec2 now = target_->position();
        start_ += now - previous_;
        Vec2 p;
        if (t == 1) {
            p = start_ + delta_;
        } else {
            // The fraction is the position within the current hop, and 4 * f * (1 - f) peaks at 1
            // when f is 0.5. With two jumps, t = 0.25 is the top of the first hop and t = 0.5 is
            // back on the line. Zero jumps leave a plain straight move.
            const double frac = std::fmod(t * jumps_, 1.0);
            const float y = static_cast<float>(height_ * 4 * frac * (1 - frac));
            p = start_ +
                Vec2{static_cast<float>(delta_.x * t), static_cast<float>(delta_.y * t) + y};
        }
        target_->setPosition(p);
        previous_ = p;
    }

  private:
    Vec2 delta_, target0_, start_, previous_;
    float height_;
    int jumps_;
    bool absolute_;
};

class RotateTo : public IntervalAction {
  public:
    RotateTo(double s, float deg) : IntervalAction(s), to_(deg) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->rotation();
        // The short way round.
        diff_ = std::remainder(to_ - from_, 360.f);
    }
    void update(double t) override {
        // From 350 to 10, diff_ is 20, so the node turns through 360 at half time; the last step
        // then stores 10 itself rather than 370.
        target_->setRotation(t == 1 ? to_ : static_cast<float>(from_ + diff_ * t));
    }

  private:
    float to_, from_ = 0, diff_ = 0;
};

class RotateBy : public IntervalAction {
  public:
    RotateBy(double s, float deg) : IntervalAction(s), by_(deg) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->rotation();
    }
    // There is no short way here: 720 degrees makes two full turns. Rotation set by others in the
    // meantime is overwritten.
    void update(double t) override { target_->setRotation(lerp(from_, from_ + by_, t)); }

  private:
    float by_, from_ = 0;
};

class ScaleTo : public IntervalAction {
  public:
    ScaleTo(double s, float sx, float sy, bool relative)
        : IntervalAction(s), sx_(sx), sy_(sy), relative_(relative) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        fx_ = t->scaleX();
        fy_ = t->scaleY();
        // A relative target is fixed at start from the current scale, so each restart multiplies
        // again: scaleBy 2 repeated twice takes 1 to 4.
        tx_ = relative_ ? fx_ * sx_ : sx_;
        ty_ = relative_ ? fy_ * sy_ : sy_;
    }
    void update(double t) override { target_->setScale(lerp(fx_, tx_, t), lerp(fy_, ty_, t)); }

  private:
    float sx_, sy_;
    bool relative_;
    float fx_ = 1, fy_ = 1, tx_ = 1, ty_ = 1;
};

class FadeTo : public IntervalAction {
  public:
    FadeTo(double s, uint8_t to) : IntervalAction(s), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->opacity();
    }
    void update(double t) override { target_->setOpacity(lerpByte(from_, to_, t)); }

  private:
    uint8_t to_, from_ = 255;
};

class TintTo : public IntervalAction {
  public:
    TintTo(double s, Color3 to) : IntervalAction(s), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->color();
    }
    void update(double t) override {
        target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t),
                           lerpByte(from_.b, to_.b, t)});
    }

  private:
    Color3 to_, from_;
};

// --- Instants ---

class Instant : public Action {
  public:
    // Hands dt back untouched, so the next action in a sequence gets the same frame's time. done_
    // is set before run, so a nested step cannot run it twice.
    double step(double dt) override {
        if (done_) return dt;
        done_ = true;
        run();
        return dt;
    }
    double duration() const override { return 0; }
    virtual void run() = 0;
};

class CallFn : public Instant {
  public:
    explicit CallFn(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void run() override {
        if (fn_) fn_(target_);
    }

  private:
    std::function<void(Node*)> fn_;
};

// --- Composition ---

class Sequence : public Action {
  public:
    // Null entries are dropped here, which lets the other methods dereference every child. The
    // total becomes infinite if a child repeats forever.
    explicit Sequence(std::vector<ActionPtr> a) : actions_(std::move(a)) {
        std::erase(actions_, nullptr);
        for (const auto& x : actions_)
            duration_ += x->duration();
    }
    // Only the first child starts now. The others start when their turn comes, so they read the
    // node state left by those before them.
    void start(Node* t) override {
        Action::start(t);
        index_ = 0;
        if (!actions_.empty()) actions_[0]->start(t);
    }
    double step(double dt) override {
        if (done_) return dt;
        double left = dt;
        while (index_ < actions_.size()) {
            // If the frame has 0.05 s and this child needs 0.02, the next one is stepped with 0.03
            // in the same frame.
            left = actions_[index_]->step(left);
            // This check must come before the next start: after a stop from a callback, no further
            // child may touch the node.
            if (left < 0 || ActionManager::currentStopped()) return -1;
            if (++index_ < actions_.size()) actions_[index_]->start(target_);
        }
        // An empty sequence comes straight here and returns the whole dt.
        done_ = true;
        return left;
    }
    double duration() const override { return duration_; }

  private:
    std::vector<ActionPtr> actions_;
    size_t index_ = 0;
    double duration_ = 0;
};

class Spawn : public Action {
  public:
    explicit Spawn(std::vector<ActionPtr> a) : actions_(std::move(a)) {
        std::erase(actions_, nullptr);
        for (const auto& x : actions_)
            duration_ = std::max(duration_, x->duration());
    }
    void start(Node* t) override {
        Action::start(t);
        for (auto& a : actions_)
            a->start(t);
    }
    // Every unfinished child gets the full dt, and the smallest leftover wins, since the spawn
    // ends with its last child. If two children end in this frame with 0.04 and 0.02 left, the
    // result is 0.02.
    double step(double dt) override {
        if (done_) return dt;
        double least = dt;
        bool running = false;
        for (auto& a : actions_) {
            // A finished interval would return 0 if stepped again and drag the leftover down to 0.
            if (a->isDone()) continue;
            const double left = a->step(dt);
            if (ActionManager::currentStopped()) return -1;
            if (left < 0)
                running = true;
            else
                least = std::min(least, left);
        }
        if (running) return -1;
        done_ = true;
        return least;
    }
    double duration() const override { return duration_; }

  private:
    std::vector<ActionPtr> actions_;
    double duration_ = 0;
};

// times == 0 repeats forever. The count is kept, never unrolled.
class Repeat : public Action {
  public:
    Repeat(ActionPtr inner, uint32_t times) : inner_(std::move(inner)), times_(times) {}
    void start(Node* t) override {
        Action::start(t);
        rounds_ = 0;
        if (inner_) inner_->start(t);
    }
    double step(double dt) override {
        if (done_) return dt;
        // Without a body there is nothing to repeat, so the whole dt passes on.
        if (!inner_ || (times_ != 0 && rounds_ >= times_)) {
            done_ = true;
            return dt;
        }
        const bool instant = inner_->duration() <= kZeroLength;
        double left = dt;
        for (;;) {
            // One frame can cover several rounds: a 0.1 s body with a dt of 0.25 finishes two
            // rounds and is 0.05 s into the third.
            left = inner_->step(left);
            if (left < 0 || ActionManager::currentStopped()) return -1;
            ++rounds_;
            if (times_ != 0 && rounds_ >= times_) {
                done_ = true;
                return left;
            }
            // Restarting recaptures the starting values, so a repeated moveBy carries on from
            // where the last round ended.
            inner_->start(target_);
            // A body that takes no time would otherwise go round without end in one frame.
            if (instant) return -1;
        }
    }
    double duration() const override {
        if (times_ == 0) return std::numeric_limits<double>::infinity();
        return inner_ ? inner_->duration() * times_ : 0;
    }

  private:
    ActionPtr inner_;
    uint32_t times_;
    uint64_t rounds_ = 0;
};

}  // namespace

ActionPtr delay(double seconds) {
    return std::make_unique<Delay>(seconds);
}
ActionPtr moveTo(double seconds, Vec2 target) {
    return std::make_unique<MoveTo>(seconds, target);
}
ActionPtr moveBy(double seconds, Vec2 delta) {
    return std::make_unique<MoveBy>(seconds, delta);
}
// The empty delta is a placeholder that start replaces with the distance to the target.
ActionPtr jumpTo(double seconds, Vec2 target, float height, int jumps) {
    auto a = std::make_unique<JumpBy>(seconds, Vec2{}, height, jumps, true);
    a->setTarget(target);
    return a;
}
ActionPtr jumpBy(double seconds, Vec2 delta, float height, int jumps) {
    return std::make_unique<JumpBy>(seconds, delta, height, jumps, false);
}
ActionPtr rotateTo(double seconds, float degrees) {
    return std::make_unique<RotateTo>(seconds, degrees);
}
ActionPtr rotateBy(double seconds, float degrees) {
    return std::make_unique<RotateBy>(seconds, degrees);
}
ActionPtr scaleTo(double seconds, float s) {
    return std::make_unique<ScaleTo>(seconds, s, s, false);
}
ActionPtr scaleTo(double seconds, float sx, float sy) {
    return std::make_unique<ScaleTo>(seconds, sx, sy, false);
}
ActionPtr scaleBy(double seconds, float s) {
    return std::make_unique<ScaleTo>(seconds, s, s, true);
}
ActionPtr scaleBy(double seconds, float sx, float sy) {
    return std::make_unique<ScaleTo>(seconds, sx, sy, true);
}
ActionPtr fadeTo(double seconds, uint8_t opacity) {
    return std::make_unique<FadeTo>(seconds, opacity);
}
// Starts from the node's current opacity; it does not set it to 0 first.
ActionPtr fadeIn(double seconds) {
    return fadeTo(seconds, 255);
}
ActionPtr fadeOut(double seconds) {
    return fadeTo(seconds, 0);
}
ActionPtr tintTo(double seconds, Color3 color) {
    return std::make_unique<TintTo>(seconds, color);
}

ActionPtr show() {
    return std::make_unique<CallFn>([](Node* n) { n->setVisible(true); });
}
ActionPtr hide() {
    return std::make_unique<CallFn>([](Node* n) { n->setVisible(false); });
}
ActionPtr place(Vec2 position) {
    return std::make_unique<CallFn>([position](Node* n) { n->setPosition(position); });
}
// ActionManager::step holds a reference to the node, so it outlives this call even if its parent
// held the last other one.
ActionPtr removeSelf() {
    return std::make_unique<CallFn>([](Node* n) { n->removeFromParent(true); });
}
// Wraps the callable so that CallFn serves both forms; an empty function does nothing.
ActionPtr call(std::function<void()> fn) {
    return std::make_unique<CallFn>([fn = std::move(fn)](Node*) {
        if (fn) fn();
    });
}
ActionPtr callWithNode(std::function<void(Node*)> fn) {
    return std::make_unique<CallFn>(std::move(fn));
}

ActionPtr sequence(std::vector<ActionPtr> actions) {
    return std::make_unique<Sequence>(std::move(actions));
}
ActionPtr spawn(std::vector<ActionPtr> actions) {
    return std::make_unique<Spawn>(std::move(actions));
}
ActionPtr repeat(ActionPtr inner, uint32_t times) {
    // 0 means "no run at all" here; forever has its own factory.
    if (times == 0) return sequence(std::vector<ActionPtr>{});
    return std::make_unique<Repeat>(std::move(inner), times);
}
// Repeat reads 0 as endless. With a non-null inner it never finishes, so anything placed after it
// in a sequence does not start.
ActionPtr repeatForever(ActionPtr inner) {
    return std::make_unique<Repeat>(std::move(inner), 0);
}

}  // namespace eng
