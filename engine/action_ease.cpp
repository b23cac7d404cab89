// Eases: reshape the progress of an interval action. Actions that are not intervals (sequences,
// repeats) have no progress to reshape and run unchanged.
#include <cmath>
#include <numbers>

#include "engine/action.h"

namespace eng {

namespace {

using Curve = double (*)(double t, double param);

constexpr double kPi = std::numbers::pi;
constexpr double kBackOvershoot = 1.70158;

// Four parabolas, each reaching 1 at its borders so the curve has no jumps. Subtracting a piece's
// centre puts its low point there: 0.75, then 0.9375, then 0.984375.
double bounceTime(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// A rate above 1 starts slowly: t = 0.5 with rate 2 gives 0.25. A rate of 1 changes nothing.
double rateIn(double t, double r) {
    return std::pow(t, r);
}
double rateOut(double t, double r) {
    return std::pow(t, 1 / r);
}
// Each half is the power curve at half size, meeting at 0.5: with rate 2, t = 0.25 gives 0.125 and
// t = 0.75 gives 0.875.
double rateInOut(double t, double r) {
    t *= 2;
    return t < 1 ? 0.5 * std::pow(t, r) : 1.0 - 0.5 * std::pow(2 - t, r);
}
// Dips to about -0.1 near t = 0.42 before running to 1, so the inner action briefly moves
// backwards.
double backIn(double t, double) {
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}
// The mirror image, 1 - backIn(1 - t), which rises to about 1.1 before settling.
double backOut(double t, double) {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
double backInOut(double t, double) {
    const double s = kBackOvershoot * 1.525;
    t *= 2;
    if (t < 1) return t * t * ((s + 1) * t - s) / 2;
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}
double elasticIn(double t, double period) {
    // The formula does not give exactly 0 at the start (about -0.0005 with period 0.3), so the
    // ends are returned as they are.
    if (t <= 0 || t >= 1) return t;
    // A quarter-period shift puts the sine at its extreme where the envelope is 1, which makes the
    // curve arrive at 1.
    const double s = period / 4;
    t -= 1;
    return -std::pow(2, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}
double elasticOut(double t, double period) {
    if (t <= 0 || t >= 1) return t;
    const double s = period / 4;
    return std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
double elasticInOut(double t, double period) {
    if (t <= 0 || t >= 1) return t;
    const double s = period / 4;
    t = t * 2 - 1;
    if (t < 0) return -0.5 * std::pow(2, 10 * t) * std::sin((t - s) * 2 * kPi / period);
    return std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5 + 1;
}
double sineIn(double t, double) {
    return 1 - std::cos(t * kPi / 2);
}
double sineOut(double t, double) {
    return std::sin(t * kPi / 2);
}
double sineInOut(double t, double) {
    return -0.5 * (std::cos(kPi * t) - 1);
}
double expoIn(double t, double) {
    // Without the guard, t = 0 would give 2^-10, about 0.001, instead of 0.
    return t <= 0 ? 0 : std::pow(2, 10 * (t - 1));
}
double expoOut(double t, double) {
    return t >= 1 ? 1 : 1 - std::pow(2, -10 * t);
}
double expoInOut(double t, double) {
    if (t <= 0 || t >= 1) return t;
    t *= 2;
    return t < 1 ? 0.5 * std::pow(2, 10 * (t - 1)) : 0.5 * (2 - std::pow(2, -10 * (t - 1)));
}
double bounceIn(double t, double) {
    return 1 - bounceTime(1 - t);
}
double bounceOut(double t, double) {
    return bounceTime(t);
}
// Plays bounceIn and then bounceOut, each at half size: t = 0.25 gives about 0.117.
double bounceInOut(double t, double) {
    return t < 0.5 ? (1 - bounceTime(1 - t * 2)) * 0.5 : bounceTime(t * 2 - 1) * 0.5 + 0.5;
}

// Runs on its own clock and passes the inner action only start and reshaped updates. The inner
// step is never called, so its elapsed time and done flag do not advance. An Ease is itself an
// interval, so eases can be nested.
class Ease : public IntervalAction {
  public:
    // The base is initialized before inner_, so the duration is read before the pointer is moved
    // away.
    Ease(std::unique_ptr<IntervalAction> inner, Curve curve, double param)
        : IntervalAction(inner->duration()),
          inner_(std::move(inner)),
          curve_(curve),
          param_(param) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        inner_->start(t);
    }
    // The last step is exactly 1, so the inner action lands on its final value.
    void update(double t) override { inner_->update(t >= 1 ? 1.0 : curve_(t, param_)); }

  private:
    std::unique_ptr<IntervalAction> inner_;
    Curve curve_;
    double param_;
};

ActionPtr ease(ActionPtr inner, Curve curve, double param = 0) {
    if (auto* interval = dynamic_cast<IntervalAction*>(inner.get())) {
        // Ownership moves to the typed pointer; without the release both would delete the action.
        // A null inner fails the cast and comes back as null.
        inner.release();
        return std::make_unique<Ease>(std::unique_ptr<IntervalAction>(interval), curve, param);
    }
    return inner;
}

}  // namespace

ActionPtr easeIn(ActionPtr inner, float rate) {
    return ease(std::move(inner), rateIn, rate);
}
ActionPtr easeOut(ActionPtr inner, float rate) {
    return ease(std::move(inner), rateOut, rate);
}
ActionPtr easeInOut(ActionPtr inner, float rate) {
    return ease(std::move(inner), rateInOut, rate);
}
ActionPtr backIn(ActionPtr inner) {
    // The name is overloaded: Curve's signature selects the two-argument function above, not this
    // factory.
    return ease(std::move(inner), backIn);
}
ActionPtr backOut(ActionPtr inner) {
    return ease(std::move(inner), backOut);
}
ActionPtr backInOut(ActionPtr inner) {
    return ease(std::move(inner), backInOut);
}
// The period is a share of the duration: 0.3 makes one swing last 30% of it.
ActionPtr elasticIn(ActionPtr inner, float period) {
    return ease(std::move(inner), elasticIn, period);
}
ActionPtr elasticOut(ActionPtr inner, float period) {
    return ease(std::move(inner), elasticOut, period);
}
// Progress is doubled inside the curve, so a period of 0.3 makes each swing last 15% of the
// duration.
ActionPtr elasticInOut(ActionPtr inner, float period) {
    return ease(std::move(inner), elasticInOut, period);
}
ActionPtr sineIn(ActionPtr inner) {
    return ease(std::move(inner), sineIn);
}
ActionPtr sineOut(ActionPtr inner) {
    return ease(std::move(inner), sineOut);
}
ActionPtr sineInOut(ActionPtr inner) {
    return ease(std::move(inner), sineInOut);
}
ActionPtr expoIn(ActionPtr inner) {
    return ease(std::move(inner), expoIn);
}
ActionPtr expoOut(ActionPtr inner) {
    return ease(std::move(inner), expoOut);
}
ActionPtr expoInOut(ActionPtr inner) {
    return ease(std::move(inner), expoInOut);
}
ActionPtr bounceIn(ActionPtr inner) {
    return ease(std::move(inner), bounceIn);
}
ActionPtr bounceOut(ActionPtr inner) {
    return ease(std::move(inner), bounceOut);
}
ActionPtr bounceInOut(ActionPtr inner) {
    return ease(std::move(inner), bounceInOut);
}

}  // namespace eng
