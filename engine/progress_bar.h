// A bar that reveals part of a sprite's picture by percentage.
#pragma once

#include "engine/action.h"
#include "engine/node.h"

namespace eng {

class Sprite;

class ProgressBar : public Node {
  public:
    // The bar shows the sprite's picture; the sprite is kept as a child-less internal.
    static ProgressBar* create(Sprite* sprite) { return eng::create<ProgressBar>(sprite); }
    using Node::init;
    bool init(Sprite* sprite);
    std::string className() const override { return "ProgressBar"; }

    // Where the bar grows from, in the picture's unit square: (0,0) with rate (1,0) fills from
    // the left edge to the right.
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 midpoint() const { return midpoint_; }
    // Which axes change with the percentage (1) and which stay whole (0).
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    Vec2 barChangeRate() const { return rate_; }
    // Clamped to [0, 100].
    void setPercentage(float p);
    float percentage() const { return percentage_; }

    void draw(Canvas& canvas, const Affine& toFrame) const override;

  protected:
    ~ProgressBar() override;

  private:
    Sprite* sprite_ = nullptr;  // retained
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1.f, 1.f};
    float percentage_ = 0.f;
};

// Progress actions for a ProgressBar target.
ActionPtr progressTo(double seconds, float percentage);
ActionPtr progressFromTo(double seconds, float from, float to);

}  // namespace eng
