#include "engine/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/sprite.h"

namespace eng {

bool ProgressBar::init(Sprite* sprite) {
    if (!Node::init() || !sprite) return false;
    sprite->retain();
    sprite_ = sprite;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite->contentSize());
    return true;
}

ProgressBar::~ProgressBar() {
    if (sprite_) sprite_->release();
}

void ProgressBar::setPercentage(float p) {
    // NaN counts as empty.
    percentage_ = std::isnan(p) ? 0.f : std::clamp(p, 0.f, 100.f);
}

namespace {

uint8_t product(uint8_t a, uint8_t b) {
    return uint8_t((unsigned(a) * b + 127) / 255);
}

}  // namespace

void ProgressBar::draw(Canvas& canvas, const Affine& toFrame) const {
    if (!sprite_ || !sprite_->texture() || percentage_ <= 0.f) return;
    const Texture& tex = *sprite_->texture();
    const float alpha = percentage_ / 100.f;
    const float tw = float(tex.width()), th = float(tex.height());

    // The shown part of the picture's unit square (y up): along a changing axis it spans alpha
    // of the picture, growing out of the midpoint; along a fixed axis it is whole.
    const float mx = std::clamp(midpoint_.x, 0.f, 1.f), my = std::clamp(midpoint_.y, 0.f, 1.f);
    const float rx = std::clamp(rate_.x, 0.f, 1.f), ry = std::clamp(rate_.y, 0.f, 1.f);
    const float spanX = (1.f - rx) + rx * alpha, spanY = (1.f - ry) + ry * alpha;
    const float x0 = std::round((mx - spanX * mx) * tw),
                x1 = std::round((mx + spanX * (1 - mx)) * tw);
    const float y0 = std::round((my - spanY * my) * th),
                y1 = std::round((my + spanY * (1 - my)) * th);
    if (x1 <= x0 || y1 <= y0) return;

    const Rect src{x0, th - y1, x1 - x0, y1 - y0};  // texture rows run top-down
    const Rect dst{x0, y0, x1 - x0, y1 - y0};
    const Color3 own = color(), pic = sprite_->color();
    const Color3 tint{product(own.r, pic.r), product(own.g, pic.g), product(own.b, pic.b)};
    canvas.drawTexture(tex, src, dst, toFrame, product(opacity(), sprite_->opacity()), tint,
                       BlendMode::Normal);
}

namespace {

class ProgressFromTo : public IntervalAction {
  public:
    // Without a start value the bar's percentage when the action starts is used.
    ProgressFromTo(double seconds, std::optional<float> from, float to)
        : IntervalAction(seconds), from_(from), to_(to) {}

    void start(Node* target) override {
        IntervalAction::start(target);
        bar_ = dynamic_cast<ProgressBar*>(target);
        start_ = from_ ? *from_ : bar_ ? bar_->percentage() : 0.f;
    }

    void update(double t) override {
        if (bar_) bar_->setPercentage(float(start_ + (to_ - start_) * t));
    }

  private:
    std::optional<float> from_;
    float to_;
    float start_ = 0.f;
    ProgressBar* bar_ = nullptr;
};

}  // namespace

ActionPtr progressTo(double seconds, float percentage) {
    return std::make_unique<ProgressFromTo>(seconds, std::nullopt, percentage);
}

ActionPtr progressFromTo(double seconds, float from, float to) {
    return std::make_unique<ProgressFromTo>(seconds, from, to);
}

}  // namespace eng
