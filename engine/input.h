// Touch and key input. Listeners are bound to a node and owned by the dispatcher; they go when
// their node is cleaned up, and a listener whose node is not in the running scene receives
// nothing.
//
// One-by-one listeners: onBegan returns whether the listener claims the touch; moved, ended and
// cancelled go only to the listeners that claimed it. A swallowing listener that claims a touch
// keeps it from every listener after it. Listeners run in scene-graph order: the node drawn last
// (highest global z, then local z, then latest sibling) first.
//
// A switched-off listener receives nothing, not even the rest of a touch it claimed earlier,
// while the others go on receiving. Every event is delivered on its own, as it arrives.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/geometry.h"

namespace eng {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;      // world (scene) coordinates, design points
    Vec2 previous;      // location of the previous event of this touch
    Vec2 start;         // location where the touch began
    Vec2 viewLocation;  // in view pixels, origin top-left
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// What every kind of listener has: the node the dispatcher bound it to, and its switch.
class Listener {
  public:
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* node() const { return node_; }

  protected:
    Listener() = default;
    ~Listener() = default;  // listeners are owned by their own kind, never as a Listener

  private:
    friend class Dispatcher;
    bool enabled_ = true;
    Node* node_ = nullptr;
};

class TouchListener : public Listener {
  public:
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;

    void setSwallowTouches(bool s) { swallow_ = s; }
    bool swallowsTouches() const { return swallow_; }
    // Whether touch `id` is one this listener claimed and that has not ended or been cancelled
    // since (whether or not this listener heard the end).
    bool claims(int id) const {
        return std::find(claimed_.begin(), claimed_.end(), id) != claimed_.end();
    }

  private:
    friend class Dispatcher;
    bool swallow_ = false;
    std::vector<int> claimed_;  // touch ids this listener holds
};

// Receives every touch event of the phase, all current touches at once.
class MultiTouchListener : public Listener {
  public:
    std::function<void(const std::vector<Touch>&)> onBegan;
    std::function<void(const std::vector<Touch>&)> onMoved;
    std::function<void(const std::vector<Touch>&)> onEnded;
    std::function<void(const std::vector<Touch>&)> onCancelled;
};

enum class KeyCode { Back, Other };

class KeyListener : public Listener {
  public:
    std::function<void(KeyCode)> onPressed;
    std::function<void(KeyCode)> onReleased;
};

}  // namespace eng
