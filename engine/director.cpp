#include "engine/director.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/action_manager.h"
#include "engine/canvas.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"

namespace eng {

namespace {

// The name a scene goes by in the trace: its first layer's (the scene factory's layer).
std::string sceneClass(const Scene* scene) {
    for (const Node* child : scene->children())
        if (dynamic_cast<const Layer*>(child)) return child->className();
    return scene->className();
}

struct TouchState {
    Vec2 start;
    Vec2 last;
};
std::unordered_map<int, TouchState> g_touches;

}  // namespace

// A fade through black: the outgoing scene darkens over the first half, the incoming one lights
// up over the second. Both are running meanwhile; input is held.
struct Director::Transition {
    Ptr<Scene> out;
    double duration = 0;
    double elapsed = 0;
    // Overlay alpha 0..255 and which scene shows.
    bool showsIncoming() const { return elapsed >= duration * 0.5; }
    uint8_t alpha() const {
        if (duration <= 0) return 0;
        const double t = std::clamp(elapsed / duration, 0.0, 1.0);
        const double a = t < 0.5 ? t * 2 : (1 - t) * 2;
        return static_cast<uint8_t>(std::lround(a * 255));
    }
};

Director::Director()
    : actions_(std::make_unique<ActionManager>()),
      scheduler_(std::make_unique<Scheduler>()),
      dispatcher_(std::make_unique<Dispatcher>()) {}

Director::~Director() {
    reset();
}

Director& director() {
    // Never destroyed: nodes still alive at exit reach it from their destructors.
    static Director* d = new Director;
    return *d;
}

// --- Scenes ---

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_ || next_) {
        replaceScene(scene);
        return;
    }
    trace("scene", sceneClass(scene));
    running_ = scene;
    detail::bumpTreeVersion();
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    trace("scene", sceneClass(scene));
    next_ = scene;
    pendingFade_ = -1;
}

void Director::replaceScene(Scene* scene, float seconds) {
    if (!scene) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, " fade=%.1f", static_cast<double>(seconds));
    trace("scene", sceneClass(scene) + buf);
    next_ = scene;
    pendingFade_ = seconds;
}

Scene* Director::runningScene() const {
    return running_.get();
}
bool Director::isInTransition() const {
    return transition_ != nullptr;
}

void Director::setScene(Scene* next) {
    Ptr<Scene> hold(next);
    finishTransition();
    Ptr<Scene> old = running_;
    const double fade = pendingFade_;
    pendingFade_ = -1;
    if (fade > 0 && old) {
        // The new scene enters now; the old one exits when the fade ends.
        transition_ = std::make_unique<Transition>();
        transition_->out = old;
        transition_->duration = fade;
        running_ = next;
        detail::bumpTreeVersion();
        next->onEnter();
        return;
    }
    running_ = next;
    detail::bumpTreeVersion();
    if (old) {
        old->onExit();
        old->cleanup();
        sceneGone_ = true;
    }
    next->onEnter();
}

void Director::finishTransition() {
    if (!transition_) return;
    std::unique_ptr<Transition> t = std::move(transition_);
    if (t->out) {
        t->out->onExit();
        t->out->cleanup();
        sceneGone_ = true;
    }
    detail::bumpTreeVersion();
}

// --- Frame loop ---

void Director::step(double dt) {
    if (animating_) {
        time_ += dt;
        ++frames_;
    }
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        tasks.swap(posted_);
    }
    for (auto& task : tasks)
        task();
    if (animating_) {
        if (next_) {
            Ptr<Scene> next = std::move(next_);
            next_ = Ptr<Scene>();
            setScene(next.get());
        }
        if (transition_) {
            transition_->elapsed += dt;
            if (transition_->elapsed >= transition_->duration - 1e-6) finishTransition();
        }
        if (!paused_) {
            actions_->step(dt);
            scheduler_->step(dt);
        }
    }
    pool_.drain();
    if (sceneGone_) {
        // The scene that went is freed by now: what it alone showed goes with it.
        sceneGone_ = false;
        releaseUnusedTextures();
    }
}

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}
void Director::stopAnimation() {
    animating_ = false;
}
void Director::startAnimation() {
    animating_ = true;
}

void Director::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.push_back(std::move(fn));
}

// --- View and resolution ---

void Director::setFrameSize(Size pixels) {
    frameSize_ = pixels;
    setDesignResolution(designSize_, ResolutionPolicy::FixedHeight);
}

void Director::setDesignResolution(Size design, ResolutionPolicy) {
    designSize_ = design;
    if (frameSize_.height <= 0 || design.height <= 0) {
        winSize_ = design;
        return;
    }
    // In double, and with a hair of slack, so that an exact width is not rounded up by noise.
    const double w = double(frameSize_.width) * double(design.height) / double(frameSize_.height);
    winSize_ = {static_cast<float>(std::ceil(w - 1e-4)), design.height};
}

float Director::contentScale() const {
    if (designSize_.height <= 0) return 1.f;
    return frameSize_.height / designSize_.height;
}

// The visible design area is centred in the frame; rounding the width up leaves it a fraction
// of a pixel wider than the frame.
Vec2 Director::viewToWorld(Vec2 pixels) const {
    const float s = contentScale();
    const float originX = (frameSize_.width - winSize_.width * s) * 0.5f;
    return {(pixels.x - originX) / s, (frameSize_.height - pixels.y) / s};
}

Vec2 Director::worldToView(Vec2 world) const {
    const float s = contentScale();
    const float originX = (frameSize_.width - winSize_.width * s) * 0.5f;
    return {world.x * s + originX, frameSize_.height - world.y * s};
}

// --- Input ---

void Director::handleTouch(TouchPhase phase, int id, Vec2 viewPixels) {
    Touch t;
    t.id = id;
    t.viewLocation = viewPixels;
    t.location = viewToWorld(viewPixels);
    auto it = g_touches.find(id);
    // A finger down again before its end came (the end was lost on the way): its old touch is
    // over, and is cancelled where it was last, so that no listener goes on holding it.
    if (phase == TouchPhase::Began && it != g_touches.end()) {
        Touch old;
        old.id = id;
        old.location = old.previous = it->second.last;
        old.start = it->second.start;
        old.viewLocation = worldToView(old.location);
        g_touches.erase(it);
        if (dispatcher_->isEnabled() && !transition_ && !next_)
            dispatcher_->dispatchTouch(TouchPhase::Cancelled, old);
        it = g_touches.end();
    }
    if (phase == TouchPhase::Began || it == g_touches.end()) {
        t.start = t.previous = t.location;
        g_touches[id] = {t.location, t.location};
    } else {
        t.start = it->second.start;
        t.previous = it->second.last;
        it->second.last = t.location;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) g_touches.erase(id);
    if (!dispatcher_->isEnabled() || transition_ || next_) return;
    dispatcher_->dispatchTouch(phase, t);
}

void Director::handleKey(KeyCode key, bool pressed) {
    if (!dispatcher_->isEnabled() || transition_ || next_) return;
    dispatcher_->dispatchKey(key, pressed);
}

void Director::setDispatchEnabled(bool on) {
    dispatcher_->setEnabled(on);
}

// --- Drawing ---

void Director::drawScene(Canvas& canvas) const {
    const float s = contentScale();
    const float originX = (frameSize_.width - winSize_.width * s) * 0.5f;
    const Affine base = Affine::translation(originX, frameSize_.height) * Affine::scaling(s, -s);
    const Scene* shown = running_.get();
    if (transition_ && !transition_->showsIncoming()) shown = transition_->out.get();
    if (shown) drawNode(*shown, canvas, base);
    if (transition_) {
        const Size c = canvas.size();
        canvas.fillRect(Rect{0, 0, c.width, c.height}, Affine::identity(),
                        Color4{0, 0, 0, transition_->alpha()});
    }
}

void Director::drawNode(const Node& root, Canvas& canvas, const Affine& base) const {
    struct Item {
        const Node* node;
        Affine toFrame;
    };
    std::vector<Item> items;
    // Tree order with each node's transform, then a stable sort by global z.
    auto walk = [&](auto& self, const Node* n, const Affine& parent) -> void {
        if (!n->isVisible()) return;
        const Affine m = parent * n->nodeToParentTransform();
        const auto& kids = n->children();
        size_t i = 0;
        for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i)
            self(self, kids[i], m);
        items.push_back({n, m});
        for (; i < kids.size(); ++i)
            self(self, kids[i], m);
    };
    walk(walk, &root, base);
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.node->globalZOrder() < b.node->globalZOrder();
    });
    for (const Item& it : items)
        it.node->draw(canvas, it.toFrame);
}

void Director::reset() {
    next_ = Ptr<Scene>();
    pendingFade_ = -1;
    if (transition_) finishTransition();
    if (running_) {
        Ptr<Scene> old = std::move(running_);
        running_ = Ptr<Scene>();
        old->onExit();
        old->cleanup();
    }
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        posted_.clear();
    }
    actions_->clear();
    scheduler_->clear();
    dispatcher_->clear();
    pool_.drain();
    sceneGone_ = false;
    g_touches.clear();
    dispatcher_->setEnabled(true);
    detail::bumpTreeVersion();
    time_ = 0;
    frames_ = 0;
    interval_ = 1.0 / 60.0;
    paused_ = false;
    animating_ = true;
    stats_ = false;
    frameSize_ = {768, 1300};
    designSize_ = {768, 1300};
    winSize_ = {768, 1300};
}

}  // namespace eng
