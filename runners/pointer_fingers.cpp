/*
 * Turns mouse buttons and touchscreen contacts into numbered touches. The public calls only pick a
 * source and contact, then share down, move and up, which work on one list, held_, of what is
 * pressed now. A press adds an entry, moves look it up, and the release removes it, so a move or
 * release without a known press yields nothing.
 */
#include "runners/pointer_fingers.h"

#include <algorithm>

namespace runner {

std::optional<FingerTouch> PointerFingers::mouseDown(Button button, bool ctrl, eng::Vec2 pixels,
                                                     bool swallowed) {
    const Source source = button == Button::Left ? Source::MouseLeft : Source::MouseRight;
    const bool follows = button == Button::Left && !ctrl;
    return down(source, 0, follows, pixels, swallowed);
}

std::optional<FingerTouch> PointerFingers::mouseMove(eng::Vec2 pixels) {
    // Only the left button can follow the mouse, so the right button's entry need not be looked
    // up.
    return move(Source::MouseLeft, 0, pixels);
}

std::optional<FingerTouch> PointerFingers::mouseUp(Button button, eng::Vec2 pixels) {
    return up(button == Button::Left ? Source::MouseLeft : Source::MouseRight, 0, pixels);
}

std::optional<FingerTouch> PointerFingers::screenDown(int64_t contact, eng::Vec2 pixels,
                                                      bool swallowed) {
    return down(Source::Screen, contact, true, pixels, swallowed);
}

std::optional<FingerTouch> PointerFingers::screenMove(int64_t contact, eng::Vec2 pixels) {
    return move(Source::Screen, contact, pixels);
}

std::optional<FingerTouch> PointerFingers::screenUp(int64_t contact, eng::Vec2 pixels) {
    return up(Source::Screen, contact, pixels);
}

std::optional<FingerTouch> PointerFingers::down(Source source, int64_t contact, bool follows,
                                                eng::Vec2 pixels, bool swallowed) {
    // A button pressed again before its release was seen is still the one finger.
    if (find(source, contact)) return std::nullopt;
    // A swallowed press is still listed, with id -1, so its later moves and release are recognised
    // and dropped. It takes up no id.
    const int id = swallowed ? -1 : lowestFreeId();
    held_.push_back({source, contact, id, follows, pixels});
    if (swallowed) return std::nullopt;
    return FingerTouch{eng::TouchPhase::Began, id, pixels};
}

std::optional<FingerTouch> PointerFingers::move(Source source, int64_t contact, eng::Vec2 pixels) {
    Held* h = find(source, contact);
    if (!h || h->id < 0 || !h->follows) return std::nullopt;
    h->at = pixels;
    return FingerTouch{eng::TouchPhase::Moved, h->id, pixels};
}

std::optional<FingerTouch> PointerFingers::up(Source source, int64_t contact, eng::Vec2 pixels) {
    Held* h = find(source, contact);
    if (!h) return std::nullopt;
    std::optional<FingerTouch> touch;
    // A finger that stays put is lifted where it was put, wherever the mouse went since.
    if (h->id >= 0) touch = FingerTouch{eng::TouchPhase::Ended, h->id, h->follows ? pixels : h->at};
    // The touch is built before this line because erasing makes h invalid.
    held_.erase(held_.begin() + (h - held_.data()));
    return touch;
}

PointerFingers::Held* PointerFingers::find(Source source, int64_t contact) {
    for (Held& h : held_)
        if (h.source == source && h.contact == contact) return &h;
    return nullptr;
}

// With ids 0 and 1 held and 0 lifted, the next finger gets 0 again. The search ends because held_
// can block only as many ids as it has entries.
int PointerFingers::lowestFreeId() const {
    for (int id = 0;; ++id)
        if (std::none_of(held_.begin(), held_.end(), [&](const Held& h) { return h.id == id; }))
            return id;
}

}  // namespace runner
