/*
 * Moves a strip of children sideways behind a fixed view and decides for each touch whether it
 * presses a button or scrolls. The touch handlers share touching_, scrolling_ and pressed_, which
 * carry one touch from its start to its end. The x position of container_ is the scroll offset:
 * drags write it directly, while slideTo records a slide that update plays frame by frame. init
 * has to run first, because it creates container_, which the other methods use unchecked.
 */
#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/widget_common.h"

namespace eng {

namespace {

constexpr double kBounceBackSeconds = 0.3;
constexpr double kTimeTolerance = 1e-6;

}  // namespace

// --- PushButton ---

bool PushButton::init(const std::string& normal, const std::string& pressed,
                      const std::string& disabled) {
    setAnchorPoint({0.5f, 0.5f});
    loadNormal(normal);
    pressedImg_ = widget::textureOrNone(pressed);
    disabled_ = widget::textureOrNone(disabled);
    return true;
}

void PushButton::loadNormal(const std::string& file) {
    normal_ = widget::textureOrNone(file);
    setContentSize(normal_ ? normal_->size() : Size{});
}

// The flag drops before the report, so the callback sees isPressed() as false and a repeated call
// reports nothing.
void PushButton::cancelPress() {
    if (!pressed_) return;
    pressed_ = false;
    report(ButtonEvent::Canceled);
}

void PushButton::report(ButtonEvent event) {
    if (!callback_) return;
    // The callback may remove the button; it lives until the callback returns.
    Ptr<PushButton> self(this);
    // Calling a copy keeps the running function alive if it replaces itself through
    // setTouchCallback.
    Callback cb = callback_;
    cb(this, event);
}

void PushButton::draw(Canvas& canvas, const Affine& toFrame) const {
    widget::drawPicture(canvas, *this,
                        widget::look(normal_, pressedImg_, disabled_, enabled_, pressed_), toFrame);
}

// --- ScrollView ---

bool ScrollView::init() {
    container_ = Node::create();
    // The call is qualified because this class's own addChild would put the container into itself.
    Node::addChild(container_);
    setUpdateEnabled(true);

    // One listener for the view and its buttons, so a button and the drag that scrolls over it
    // never race each other.
    auto listener = std::make_unique<TouchListener>();
    listener->setSwallowTouches(true);
    listener->onBegan = [this](const Touch& t) { return onTouchBegan(t); };
    listener->onMoved = [this](const Touch& t) { onTouchMoved(t); };
    listener->onEnded = [this](const Touch& t) { onTouchEnded(t, false); };
    listener->onCancelled = [this](const Touch& t) { onTouchEnded(t, true); };
    addTouchListener(std::move(listener));
    return true;
}

void ScrollView::addChild(Node* child, int localZ) {
    container_->addChild(child, localZ);
}

void ScrollView::addChild(Node* child, int localZ, int tag) {
    container_->addChild(child, localZ, tag);
}

void ScrollView::setInnerContainerSize(Size s) {
    container_->setContentSize(s);
    // A narrower container can leave the old offset out of range: with a view 300 wide, shrinking
    // from 900 to 500 moves an offset of -600 to -200.
    container_->setPositionX(clampOffset(container_->positionX()));
}

Size ScrollView::innerContainerSize() const {
    return container_->contentSize();
}

float ScrollView::scrollOffset() const {
    return container_->positionX();
}

float ScrollView::minOffset() const {
    // A view 300 wide over a container 800 wide gives -500. The cap at 0 pins a container narrower
    // than the view, and keeps the bounds of std::clamp in order.
    return std::min(0.f, contentSize().width - container_->contentSize().width);
}

float ScrollView::clampOffset(float x) const {
    return std::clamp(x, minOffset(), 0.f);
}

void ScrollView::scrollToLeft(float seconds, bool attenuated) {
    slideTo(0.f, seconds, attenuated);
}

void ScrollView::scrollToRight(float seconds, bool attenuated) {
    slideTo(minOffset(), seconds, attenuated);
}

void ScrollView::slideTo(float x, float seconds, bool attenuated) {
    // Jumping here also keeps a zero duration away from the division in update.
    if (seconds <= 0.f) {
        slide_.active = false;
        container_->setPositionX(x);
        return;
    }
    slide_ = Slide{true, container_->positionX(), x, seconds, 0.0, attenuated};
}

void ScrollView::update(float dt) {
    if (!slide_.active) return;
    slide_.elapsed += dt;
    // Summed frame times can fall a hair short of the duration, hence the tolerance. The last step
    // writes the exact target instead of an interpolated value.
    if (slide_.elapsed + kTimeTolerance >= slide_.duration) {
        slide_.active = false;
        container_->setPositionX(slide_.to);
        return;
    }
    // The share of time played, below 1 here. Attenuation turns 0.5 into 1 - 0.125 = 0.875 of the
    // distance.
    float t = float(slide_.elapsed / slide_.duration);
    // Attenuated slides start fast and settle gently.
    if (slide_.attenuated) t = 1.f - (1.f - t) * (1.f - t) * (1.f - t);
    container_->setPositionX(slide_.from + (slide_.to - slide_.from) * t);
}

PushButton* ScrollView::buttonAt(Vec2 world) const {
    return widget::topmostAt<PushButton>(*this, world, [](const PushButton*) { return true; });
}

bool ScrollView::onTouchBegan(const Touch& t) {
    // A second touch is refused while one is held, since the state has room for one.
    if (touching_ || !widget::shownInTree(this) || !widget::hitsContent(this, t.location))
        return false;
    Ptr<ScrollView> self(this);
    touching_ = true;
    scrolling_ = false;
    slide_.active = false;  // the finger catches a sliding strip
    if (PushButton* button = buttonAt(t.location)) {
        pressed_ = button;
        // Set before the report, so the callback already sees the button as pressed.
        button->pressed_ = true;
        button->report(ButtonEvent::Began);
    }
    return true;
}

void ScrollView::onTouchMoved(const Touch& t) {
    if (!touching_) return;
    // cancelPress runs a callback that may release the view, and the code after it still uses
    // container_.
    Ptr<ScrollView> self(this);
    float dx = t.location.x - t.previous.x;
    // Measured from the start of the touch, so slow drags count too. With x going 100, 108, 113,
    // the last move passes the threshold and dx becomes 13, not 5.
    if (!scrolling_ && std::fabs(t.location.x - t.start.x) > kScrollThreshold) {
        scrolling_ = true;
        // Catch up with the finger from where the touch began.
        dx = t.location.x - t.start.x;
        PushButton* button = pressed_.get();
        // Forgetting the button before cancelling it means onTouchEnded has nothing more to report
        // for this touch.
        pressed_.reset();
        if (button) button->cancelPress();
    }
    if (scrolling_) {
        float x = container_->positionX() + dx;
        if (bounce_) {
            // Past the ends the strip follows the finger, but never by more than a view width.
            const float w = contentSize().width;
            // With a view 300 wide and a minimum of -500, x stays within -800 and 300.
            x = std::clamp(x, minOffset() - w, w);
        } else {
            x = clampOffset(x);
        }
        container_->setPositionX(x);
    } else if (PushButton* button = pressed_.get(); button && button->isPressed()) {
        button->report(ButtonEvent::Moved);
    }
}

void ScrollView::onTouchEnded(const Touch& t, bool cancelled) {
    if (!touching_) return;
    Ptr<ScrollView> self(this);
    // The touch is closed before the callback runs, so the callback finds the view ready for a new
    // one.
    touching_ = false;
    PushButton* button = pressed_.get();
    pressed_.reset();
    if (button && button->isPressed()) {
        // The release must also lie within the view, so the part of a button scrolled out of sight
        // does not fire. A disabled button gets Canceled.
        const bool over = !cancelled && button->isEnabled() &&
                          widget::hitsContent(button, t.location) &&
                          widget::hitsContent(this, t.location);
        button->pressed_ = false;
        button->report(over ? ButtonEvent::Ended : ButtonEvent::Canceled);
    }
    if (scrolling_) {
        scrolling_ = false;
        const float x = container_->positionX();
        const float rest = clampOffset(x);
        // The two differ only past an end: from -530 with a minimum of -500, the strip slides back
        // to -500.
        if (rest != x) slideTo(rest, float(kBounceBackSeconds), true);
    }
}

}  // namespace eng
