// The desktop's pointers as the game's fingers: the mouse's left button is a finger that follows
// the mouse; its right button, or Ctrl with the left, puts down a finger that stays where it was
// put until that button is released; each touchscreen contact is a finger of its own. Each new
// finger takes the lowest id no finger holds, as a phone numbers its pointers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/geometry.h"
#include "engine/input.h"

namespace runner {

struct FingerTouch {
    eng::TouchPhase phase = eng::TouchPhase::Began;
    int id = 0;
    eng::Vec2 pixels;
};

class PointerFingers {
  public:
    enum class Button { Left, Right };

    // Each returns the touch the game gets, if any. A swallowed press (one that closed an
    // advert) holds its button without making a finger, so its moves and release go nowhere.
    std::optional<FingerTouch> mouseDown(Button button, bool ctrl, eng::Vec2 pixels,
                                         bool swallowed = false);
    std::optional<FingerTouch> mouseMove(eng::Vec2 pixels);
    std::optional<FingerTouch> mouseUp(Button button, eng::Vec2 pixels);

    std::optional<FingerTouch> screenDown(int64_t contact, eng::Vec2 pixels,
                                          bool swallowed = false);
    std::optional<FingerTouch> screenMove(int64_t contact, eng::Vec2 pixels);
    std::optional<FingerTouch> screenUp(int64_t contact, eng::Vec2 pixels);

  private:
    enum class Source { MouseLeft, MouseRight, Screen };
    struct Held {
        Source source;
        int64_t contact;  // the touchscreen's id; 0 for the mouse
        int id;           // the game's; -1 when swallowed
        bool follows;     // moves with the pointer
        eng::Vec2 at;
    };

    std::optional<FingerTouch> down(Source source, int64_t contact, bool follows, eng::Vec2 pixels,
                                    bool swallowed);
    std::optional<FingerTouch> move(Source source, int64_t contact, eng::Vec2 pixels);
    std::optional<FingerTouch> up(Source source, int64_t contact, eng::Vec2 pixels);
    Held* find(Source source, int64_t contact);
    int lowestFreeId() const;

    std::vector<Held> held_;
};

}  // namespace runner
