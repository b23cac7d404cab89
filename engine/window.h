// A desktop window that shows frames composed by the engine and reports input in view pixels.
// The SDL backend lives in engine/window/sdl/; nothing else in the engine includes SDL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/geometry.h"
#include "engine/render/frame.h"

namespace eng {

struct WindowEvent {
    enum class Kind {
        Quit,
        MouseDown,
        MouseMove,  // with the left or the right button held
        MouseUp,
        FingerDown,  // a touchscreen's contacts
        FingerMove,
        FingerUp,
        Back,
        FocusLost,
        FocusGained,
        Screenshot
    };
    enum class Button { Left, Right };
    Kind kind = Kind::Quit;
    Vec2 pixels;                   // in frame pixels (the window's scale undone), for pointers
    Button button = Button::Left;  // MouseDown, MouseUp
    bool ctrl = false;             // MouseDown: a Ctrl key was held
    int64_t finger = 0;            // Finger*: the touchscreen's own id for the contact
};

class Window {
  public:
    virtual ~Window() = default;
    // Shows a frame; the window scales it to its own size, and shows it again by itself when
    // uncovered, so an unchanged frame need not be presented again.
    // `changed` (frame pixels, y down) is where it differs from the frame shown before; the
    // rest need not be sent again.
    virtual void present(const uint32_t* pixels, int width, int height, Rect changed) = 0;
    // Delivers pending events; returns false once the window was closed.
    virtual bool poll(const std::function<void(const WindowEvent&)>& handler) = 0;
    // Seconds since the window opened (the player paces itself with it).
    virtual double seconds() const = 0;
    virtual void sleepUntil(double seconds) = 0;
};

// A window for frames of framePixels, shown at `scale` (0: fit the desktop). Null on failure,
// with the reason in error.
std::unique_ptr<Window> openSdlWindow(const std::string& title, Size framePixels, float scale,
                                      std::string& error);

}  // namespace eng
