// A horizontal scroll view with push buttons in its inner container.
#pragma once

#include <functional>
#include <string>

#include "engine/canvas.h"
#include "engine/input.h"
#include "engine/node.h"

namespace eng {

enum class ButtonEvent { Began, Moved, Ended, Canceled };

// A button that reports its touch phases. It fires Ended on release over itself; a drag that
// scrolls its scroll view turns the touch into Canceled. Its touches come from the scroll view
// that holds it.
class PushButton : public Node {
  public:
    using Callback = std::function<void(PushButton*, ButtonEvent)>;
    static PushButton* create(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "") {
        return eng::create<PushButton>(normal, pressed, disabled);
    }
    using Node::init;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);
    std::string className() const override { return "PushButton"; }

    void setTouchCallback(Callback cb) { callback_ = std::move(cb); }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    bool isPressed() const { return pressed_; }
    void loadNormal(const std::string& file);

    void draw(Canvas& canvas, const Affine& toFrame) const override;

    // Used by the owning scroll view.
    void cancelPress();

  private:
    friend class ScrollView;
    void report(ButtonEvent event);

    TexturePtr normal_, pressedImg_, disabled_;
    Callback callback_;
    bool enabled_ = true;
    bool pressed_ = false;
};

class ScrollView : public Node {
  public:
    static ScrollView* create() { return eng::create<ScrollView>(); }
    bool init() override;
    std::string className() const override { return "ScrollView"; }

    // Children go into the inner container, so that they scroll.
    void addChild(Node* child, int localZ = 0);
    void addChild(Node* child, int localZ, int tag);

    // The visible size is the node's content size; the inner container may be wider.
    void setInnerContainerSize(Size s);
    Size innerContainerSize() const;
    Node* innerContainer() const { return container_; }
    void setBounceEnabled(bool b) { bounce_ = b; }
    void setScrollBarEnabled(bool b) { scrollBar_ = b; }
    // Slides the container to its left or right end over `seconds`.
    void scrollToLeft(float seconds, bool attenuated = true);
    void scrollToRight(float seconds, bool attenuated = true);
    float scrollOffset() const;  // container x (0 at the left end, negative to the right)
    // Drag distance in points after which a touch scrolls instead of pressing a button.
    static constexpr float kScrollThreshold = 10.f;

    void update(float dt) override;

  private:
    // Scroll offsets the container may rest at: [minOffset(), 0].
    float minOffset() const;
    float clampOffset(float x) const;
    void slideTo(float x, float seconds, bool attenuated);
    PushButton* buttonAt(Vec2 world) const;
    bool onTouchBegan(const Touch& t);
    void onTouchMoved(const Touch& t);
    void onTouchEnded(const Touch& t, bool cancelled);

    struct Slide {
        bool active = false;
        float from = 0.f, to = 0.f;
        double duration = 0.0, elapsed = 0.0;
        bool attenuated = true;
    };

    Node* container_ = nullptr;
    bool bounce_ = true;
    bool scrollBar_ = true;
    Slide slide_;
    Weak<PushButton> pressed_;  // the button the current touch went down on
    bool touching_ = false;
    bool scrolling_ = false;  // the current touch has passed the threshold
};

}  // namespace eng
