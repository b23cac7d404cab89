// The director: runs scenes and the frame loop, owns the per-frame services, converts view
// pixels into design points. One per process, reached through eng::director().
//
// A frame, step(dt): posted tasks run; then, unless the frame loop is stopped: a pending scene
// change takes effect; unless paused, actions step, then timers, then node updates; then the
// autorelease pool drains, and when a scene went, the pictures only it used are released. Input is
// dispatched as it arrives, between frames.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/ref.h"

namespace eng {

class Scene;
class Node;
class Canvas;
class ActionManager;
class Scheduler;
class Dispatcher;

enum class ResolutionPolicy { FixedHeight };

class Director {
  public:
    Director();
    ~Director();

    // --- Scenes ---
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame.
    void replaceScene(Scene* scene);
    // Fades out to black and in to the new scene over `seconds`; input is held meanwhile.
    void replaceScene(Scene* scene, float seconds);
    Scene* runningScene() const;
    bool isInTransition() const;

    // --- Frame loop ---
    void step(double dt);
    // Seconds of game time stepped so far (the trace's clock).
    double time() const { return time_; }
    uint64_t frameCount() const { return frames_; }
    // Actions and timers stop; the scene stays on screen.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Stops or restarts the whole frame loop (background / foreground).
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayingStats() const { return stats_; }

    // Runs fn on the main thread at the start of the next frame. Safe from any thread.
    void post(std::function<void()> fn);

    // --- View and resolution ---
    // The drawing surface. The platform usually creates it; the game creates one when absent.
    bool hasView() const { return !viewName_.empty(); }
    void createView(const std::string& name) { viewName_ = name; }
    const std::string& viewName() const { return viewName_; }
    // Frame size in pixels (the window or screen).
    void setFrameSize(Size pixels);
    Size frameSize() const { return frameSize_; }
    // The height is fixed; the width follows the frame's aspect ratio, rounded up.
    void setDesignResolution(Size design, ResolutionPolicy policy);
    Size designSize() const { return designSize_; }
    // Visible size in design points.
    Size winSize() const { return winSize_; }
    // Pixels per design point.
    float contentScale() const;
    // View pixels (origin top-left, y down) to world design points (origin bottom-left).
    Vec2 viewToWorld(Vec2 pixels) const;
    Vec2 worldToView(Vec2 world) const;

    // --- Input from the platform (held while a scene change is pending or a fade runs) ---
    void handleTouch(TouchPhase phase, int id, Vec2 viewPixels);
    void handleKey(KeyCode key, bool pressed);
    // Switches the whole touch and key dispatch off or on.
    void setDispatchEnabled(bool on);

    // --- Drawing ---
    // Draws the running scene (and any transition) in draw order.
    void drawScene(Canvas& canvas) const;
    // Draws one node's subtree as if it were a scene.
    void drawNode(const Node& root, Canvas& canvas, const Affine& base) const;

    // --- Services ---
    ActionManager& actionManager() { return *actions_; }
    Scheduler& scheduler() { return *scheduler_; }
    Dispatcher& dispatcher() { return *dispatcher_; }
    AutoreleasePool& pool() { return pool_; }

    // Tears everything down: the running scene, pending tasks, timers, clock. For tests and
    // runners that start a fresh game in the same process.
    void reset();

  private:
    struct Transition;
    void setScene(Scene* next);
    void finishTransition();

    Ptr<Scene> running_;
    Ptr<Scene> next_;
    std::unique_ptr<Transition> transition_;
    double pendingFade_ = -1;  // seconds of the fade of the pending scene change; < 0: none
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Dispatcher> dispatcher_;
    AutoreleasePool pool_;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    double time_ = 0;
    uint64_t frames_ = 0;
    double interval_ = 1.0 / 60.0;
    bool paused_ = false;
    bool animating_ = true;
    bool stats_ = false;
    bool sceneGone_ = false;  // a scene was replaced during this step
    std::string viewName_;
    Size frameSize_{768, 1300};
    Size designSize_{768, 1300};
    Size winSize_{768, 1300};
};

Director& director();

}  // namespace eng
