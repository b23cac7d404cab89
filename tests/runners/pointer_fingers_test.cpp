// The desktop's pointers as fingers: which finger each press makes, where it goes and where it
// is lifted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runners/pointer_fingers.h"

namespace {

using runner::PointerFingers;
using Button = PointerFingers::Button;
using Step = std::function<std::optional<runner::FingerTouch>(PointerFingers&)>;

// A touch as "began 0 (10,20)"; "-" for none.
std::string text(const std::optional<runner::FingerTouch>& t) {
    if (!t) return "-";
    // The phase's integer value picks the word, so these must stand in the order of the phase
    // enumerators; a phase added in the middle would shift the words after it.
    const char* phase[] = {"began", "moved", "ended", "cancelled"};
    // The int casts cut off any fraction, so the cases keep to whole pixels: 10.4 and 10 would
    // read the same.
    return std::string(phase[int(t->phase)]) + " " + std::to_string(t->id) + " (" +
           std::to_string(int(t->pixels.x)) + "," + std::to_string(int(t->pixels.y)) + ")";
}

// Returns a closure instead of calling at once, so the table of cases can be written before a
// PointerFingers exists. The capture is by value because these arguments are gone by the time the
// step runs.
Step mouseDown(Button b, float x, float y, bool ctrl = false, bool swallowed = false) {
    return [=](PointerFingers& f) { return f.mouseDown(b, ctrl, {x, y}, swallowed); };
}
Step mouseMove(float x, float y) {
    return [=](PointerFingers& f) { return f.mouseMove({x, y}); };
}
Step mouseUp(Button b, float x, float y) {
    return [=](PointerFingers& f) { return f.mouseUp(b, {x, y}); };
}
// c names the contact and is not the finger's id: in the last case contact 501 comes out as finger
// 0, and the mouse's finger shares the same numbering.
Step screenDown(int64_t c, float x, float y, bool swallowed = false) {
    return [=](PointerFingers& f) { return f.screenDown(c, {x, y}, swallowed); };
}
Step screenMove(int64_t c, float x, float y) {
    return [=](PointerFingers& f) { return f.screenMove(c, {x, y}); };
}
Step screenUp(int64_t c, float x, float y) {
    return [=](PointerFingers& f) { return f.screenUp(c, {x, y}); };
}

TEST(PointerFingers, EachPressMakesItsFingerAndLiftsItWhereItBelongs) {
    struct Case {
        const char* name;
        std::vector<std::pair<Step, const char*>> steps;
    };
    const Button L = Button::Left, R = Button::Right;
    // A finger that stays is lifted where it was put, not where the pointer is by then: the right
    // button pressed at (100,100) and released at (220,210) ends at (100,100). A number is free
    // again once its finger ends, so in the third case the left button gets 0 a second time while
    // the right one still holds 1. A swallowed press uses up no number, which is why the right
    // button after it begins as 0, and the release belonging to it gives nothing either.
    const Case cases[] = {
        {"the left button drags one finger",
         {{mouseDown(L, 10, 20), "began 0 (10,20)"},
          {mouseMove(15, 25), "moved 0 (15,25)"},
          {mouseUp(L, 30, 40), "ended 0 (30,40)"},
          {mouseMove(50, 50), "-"}}},
        {"the right button's finger stays while the left one moves",
         {{mouseDown(R, 100, 100), "began 0 (100,100)"},
          {mouseMove(110, 110), "-"},
          {mouseDown(L, 200, 200), "began 1 (200,200)"},
          {mouseMove(220, 210), "moved 1 (220,210)"},
          {mouseUp(R, 220, 210), "ended 0 (100,100)"},
          {mouseUp(L, 230, 215), "ended 1 (230,215)"}}},
        {"the right button while the left one drags",
         {{mouseDown(L, 10, 10), "began 0 (10,10)"},
          {mouseDown(R, 20, 20), "began 1 (20,20)"},
          {mouseMove(30, 30), "moved 0 (30,30)"},
          {mouseUp(L, 40, 40), "ended 0 (40,40)"},
          {mouseDown(L, 50, 50), "began 0 (50,50)"},
          {mouseUp(R, 60, 60), "ended 1 (20,20)"}}},
        {"Ctrl with the left button puts a finger that stays",
         {{mouseDown(L, 10, 10, true), "began 0 (10,10)"},
          {mouseMove(30, 30), "-"},
          {mouseUp(L, 40, 40), "ended 0 (10,10)"}}},
        {"a press that closed an advert makes no finger",
         {{mouseDown(L, 10, 10, false, true), "-"},
          {mouseMove(30, 30), "-"},
          {mouseDown(R, 5, 5), "began 0 (5,5)"},
          {mouseUp(L, 40, 40), "-"},
          {screenDown(7, 1, 1, true), "-"},
          {screenUp(7, 1, 1), "-"},
          {mouseUp(R, 5, 5), "ended 0 (5,5)"}}},
        {"a second press of a held button is still the one finger",
         {{mouseDown(L, 10, 10), "began 0 (10,10)"},
          {mouseDown(L, 12, 12), "-"},
          {mouseUp(L, 14, 14), "ended 0 (14,14)"},
          {mouseUp(L, 14, 14), "-"}}},
        {"touchscreen contacts are fingers of their own, numbered from the lowest free",
         {{screenDown(501, 1, 2), "began 0 (1,2)"},
          {screenDown(502, 3, 4), "began 1 (3,4)"},
          {mouseDown(L, 9, 9), "began 2 (9,9)"},
          {screenMove(502, 5, 6), "moved 1 (5,6)"},
          {screenUp(501, 7, 8), "ended 0 (7,8)"},
          {screenDown(503, 9, 9), "began 0 (9,9)"},
          {screenMove(501, 1, 1), "-"},
          {mouseMove(11, 11), "moved 2 (11,11)"},
          {screenUp(502, 5, 6), "ended 1 (5,6)"},
          {screenUp(503, 9, 9), "ended 0 (9,9)"},
          {mouseUp(L, 11, 11), "ended 2 (11,11)"}}},
    };
    for (const Case& c : cases) {
        // Held buttons and taken numbers live in this object, so each case gets a new one;
        // otherwise a finger left down would change the numbers of the next case.
        PointerFingers fingers;
        int i = 0;
        // The steps must run in order, as each depends on the fingers the earlier ones left down.
        // The left side is a std::string, so the comparison is of the characters and not of
        // pointers.
        for (const auto& [step, expected] : c.steps)
            EXPECT_EQ(text(step(fingers)), expected) << c.name << ", step " << i++;
    }
}

}  // namespace
