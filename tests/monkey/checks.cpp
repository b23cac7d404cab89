/*
 * Plants a chosen fault in the running scene and holds the checks that notice leaked nodes and
 * input that stays blocked. The leak watch opens a window after each settled scene change and
 * compares the nodes alive outside the scene with a baseline kept per scene class. The lock check
 * runs frames once the input has stopped and fails if something still blocks at the end.
 */
#include <algorithm>
#include <climits>
#include <fstream>

#include "engine/director.h"
#include "engine/dispatcher.h"
#include "engine/sprite.h"
#include "kit/SceneFrame.h"
#include "kit/SettingPanel.h"
#include "tests/monkey/common.h"
#include "tests/monkey/process.h"
#include "tests/monkey/run.h"

namespace monkey {

namespace {

// After the input stops, every lock must have ended within this much simulated time.
constexpr double kLockWindow = 15.0;
// A node count is read only once things have settled: transitions and queued scene changes
// hold the old scene for a moment.
constexpr double kLeakWindow = 2.0;

}  // namespace

void Run::inject(Fault fault) {
    if (options_.inject != fault) return;
    eng::Scene* scene = eng::director().runningScene();
    switch (fault) {
        case Fault::None:
        case Fault::LostHold:
            break;
        case Fault::Leak:
            // Kept (as a scene that forgot a node would) until the run is over.
            kept_ = eng::Node::create();
            break;
        case Fault::MissingAsset:
            if (eng::Sprite* sprite = eng::Sprite::create("Monkey_NoSuchPicture.png"))
                scene->addChild(sprite);
            break;
        case Fault::BadAsset: {
            // There, but no picture.
            const std::string file = writableDir() + "Monkey_Damaged.png";
            std::ofstream(file) << "not a picture";
            if (eng::Sprite* sprite = eng::Sprite::create(file)) scene->addChild(sprite);
            break;
        }
        case Fault::Lock:
            // Far longer than kLockWindow, so the guard cannot run out before checkLocks gives up.
            for (GuardFrameLayer* layer : nodesOf<GuardFrameLayer>(scene))
                layer->Touch_Method(3600);
            for (ListenerFrameLayer* layer : nodesOf<ListenerFrameLayer>(scene)) {
                // lockedInput passes over layers without registered listeners, so a layer is
                // registered before it is switched off.
                layer->registerTouch();
                layer->DisableTouch();
            }
            break;
        case Fault::NoWayOut:
            for (SettingPanel* panel : nodesOf<SettingPanel>(scene))
                panel->DisabledPanel();
            break;
    }
}

// Leaves out the running scene's own tree, so a scene's size does not matter. With no scene
// running, all live nodes count.
long Run::outsideNodes() const {
    const eng::Scene* scene = eng::director().runningScene();
    return eng::Node::liveCount() - (scene ? treeSize(scene) : 0);
}

void Run::watchLeaks(eng::Scene* scene) {
    if (scene != watchScene_.get() && settled()) {
        leakFrom_ = watchName_;
        watchScene_ = scene;
        watchName_ = sceneClass(scene);
        if (watchName_ == "LevelScreen") {
            // Back at LevelScreen, the report names all scenes entered since the last visit;
            // elsewhere it names just the one before.
            leakFrom_ = since_;
            since_.clear();
        } else {
            since_ += (since_.empty() ? "" : ", ") + watchName_;
        }
        leakFrames_ = static_cast<int>(kLeakWindow * kFramesPerSecond);
        leakMin_ = LONG_MAX;
        leakContext_ = context_;
    }
    if (leakFrames_ <= 0) return;
    const long outside = outsideNodes();
    const auto known = baselines_.find(watchName_);
    // One frame at the baseline is enough to clear the scene and close the window early.
    if (known != baselines_.end() && outside == known->second) {
        leakFrames_ = 0;
        return;
    }
    // Nodes that live for a moment only raise the count, so the lowest reading is the one judged.
    // With a baseline of 40 and a lowest reading of 43, 3 nodes are reported and all baselines
    // rise by 3.
    leakMin_ = std::min(leakMin_, outside);
    if (--leakFrames_ > 0) return;
    if (known == baselines_.end() || leakMin_ < known->second) {
        baselines_[watchName_] = leakMin_;
        return;
    }
    const long extra = leakMin_ - known->second;
    const std::string keep = context_;
    // The report carries the context from when the scene was entered, not from the frame in which
    // the window ran out.
    context_ = leakContext_;
    fail(
        format("%ld more nodes outside the running scene than on the first entry of %s, "
               "after %s",
               extra, watchName_.c_str(), leakFrom_.c_str()));
    context_ = keep;
    // Reported once: what follows is measured against what is now alive.
    for (auto& [name, count] : baselines_)
        count += extra;
}

// Runs on until the last scene's window has closed. The frame limit ends the wait even if the
// scene never settles.
void Run::finishLeakWatch() {
    for (int i = 0; i < static_cast<int>(kLeakWindow * kFramesPerSecond) + 2; ++i) {
        if (leakFrames_ <= 0 && watchScene_.get() == eng::director().runningScene()) return;
        frame();
    }
}

// Returns an empty string when nothing blocks. Each part starts with a space and ends with a
// semicolon, so the result can be appended to a message.
std::string Run::lockedInput() const {
    eng::Scene* scene = eng::director().runningScene();
    if (!scene) return {};
    std::string out;
    eng::Director& d = eng::director();
    if (d.isPaused()) out += " the game is paused;";
    if (!d.dispatcher().isEnabled()) out += " touch and key dispatch is off as a whole;";
    for (GuardFrameLayer* layer : nodesOf<GuardFrameLayer>(scene)) {
        if (layer->isGuarded()) out += " the guard node of " + layer->className() + " is busy;";
    }
    for (ListenerFrameLayer* layer : nodesOf<ListenerFrameLayer>(scene)) {
        if (!layer->hasRegisteredListeners()) continue;
        if (!layer->isTouchEnabled())
            out += " the touch listener of " + layer->className() + " is off;";
        if (!layer->isBackKeyEnabled())
            out += " the key listener of " + layer->className() + " is off;";
    }
    return out;
}

// A single frame without a block, or a change of scene, passes. On failure the text names what was
// blocked in the last frame.
void Run::checkLocks() {
    const eng::Scene* stopped = eng::director().runningScene();
    const int frames = static_cast<int>(kLockWindow * kFramesPerSecond);
    std::string locked;
    for (int i = 0; i < frames; ++i) {
        frame();
        if (eng::director().runningScene() != stopped) return;  // the scene moved on
        locked = lockedInput();
        if (locked.empty()) return;
    }
    fail(format("input still blocked %.0f s after the input stopped:", kLockWindow) + locked);
}

}  // namespace monkey
