/*
 * Runs timed callbacks and per-frame node updates from step(), timers first and updates after
 * them. One list owns the timers in the order they were scheduled, while a map keyed by target
 * node holds bare pointers to the live ones for lookup and removal. Callbacks may add or remove
 * entries in the middle of a step, so removal then only marks a timer or nulls an update slot. The
 * stepping_ counter postpones the actual erasing until the outermost step or bulk removal ends.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/deferred_erase.h"
#include "engine/node.h"

namespace eng {

namespace {
// Slack for rounding in summed frame times: ten steps of 0.1 add up to just under 1.0 and must
// still fire a one-second timer.
constexpr double kEps = 1e-6;
constexpr uint64_t kForever = UINT64_MAX;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> fn,
                         float interval, unsigned repeat, float delay) {
    if (!fn) return;
    unschedule(target, key);
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = interval > 0 ? interval : 0;
    t->delay = delay > 0 ? delay : 0;
    t->delayed = delay > 0;
    // Counts the runs after the first, so a repeat of 2 gives three runs: fire() sees 2, then 1,
    // then 0, which marks the last.
    t->runsLeft = repeat == kRepeatForever ? kForever : repeat;
    byNode_[target].push_back(t.get());
    timers_.push_back(std::move(t));
}

void Scheduler::detach(Timer* t) {
    if (t->removed) return;
    t->removed = true;
    needsCompact_ = true;
    auto it = byNode_.find(t->target);
    if (it != byNode_.end()) {
        auto& v = it->second;
        v.erase(std::find(v.begin(), v.end(), t));
        if (v.empty()) byNode_.erase(it);
    }
    // Compaction may free t, so nothing may touch it afterwards. During a step it has to wait,
    // because step() still holds the pointer and indexes the list.
    if (stepping_ == 0) compact();
}

void Scheduler::compact() {
    needsCompact_ = false;
    detail::eraseRemoved(timers_);
}

void Scheduler::unschedule(const Node* target, const std::string& key) {
    auto it = byNode_.find(target);
    if (it == byNode_.end()) return;
    for (Timer* t : it->second)
        if (t->key == key) {
            // This erases from the vector being looped over, so the loop must end right after it.
            detach(t);
            return;
        }
}

void Scheduler::unscheduleAll(const Node* target) {
    auto it = byNode_.find(target);
    if (it == byNode_.end()) return;
    // A copy, because detach() shrinks the mapped vector and drops the map entry along with its
    // last timer.
    std::vector<Timer*> v = it->second;
    beginRemovals();
    for (Timer* t : v)
        detach(t);
    endRemovals();
}

void Scheduler::endRemovals() {
    if (--stepping_ > 0) return;
    // Each registered node has exactly one slot, so differing sizes mean that holes remain.
    if (updates_.size() != updateSlots_.size()) closeUpdateHoles();
    if (needsCompact_) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    auto it = byNode_.find(target);
    if (it == byNode_.end()) return false;
    for (const Timer* t : it->second)
        if (t->key == key) return true;
    return false;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const auto& [node, v] : byNode_)
        n += v.size();
    return n;
}

void Scheduler::addUpdate(Node* node) {
    if (updateSlots_.emplace(node, updates_.size()).second) updates_.push_back(node);
}

// Leaves a hole, closed after the step; outside one, once holes are half the list (a torn-down
// scene's nodes leave one at a time).
void Scheduler::removeUpdate(const Node* node) {
    auto it = updateSlots_.find(node);
    if (it == updateSlots_.end()) return;
    updates_[it->second] = nullptr;
    updateSlots_.erase(it);
    // With ten entries, the fifth removal leaves the holes (10 < 10 fails) and the sixth closes
    // them (8 < 10).
    if (stepping_ == 0 && updateSlots_.size() * 2 < updates_.size()) closeUpdateHoles();
}

void Scheduler::closeUpdateHoles() {
    updates_.erase(std::remove(updates_.begin(), updates_.end(), nullptr), updates_.end());
    for (size_t i = 0; i < updates_.size(); ++i)
        updateSlots_[updates_[i]] = i;
}

// Runs the callback once and counts the run; the timer goes after its last run.
void Scheduler::fire(Timer* t, float dt) {
    const bool last = t->runsLeft == 0;
    if (!last && t->runsLeft != kForever) --t->runsLeft;
    // A copy: the callback may unschedule or replace its own timer.
    std::function<void(float)> fn = t->fn;
    // Detached before the call, so isScheduled() already answers false inside the last callback.
    if (last) detach(t);
    fn(dt);
}

void Scheduler::step(double dt) {
    ++stepping_;
    const size_t n = timers_.size();
    // Timers added by callbacks lie beyond n and wait for the next step. Indexing survives a
    // reallocation of the list, and the Timer objects themselves stay in place.
    for (size_t i = 0; i < n; ++i) {
        Timer* t = timers_[i].get();
        if (t->removed) continue;
        Node* node = t->target;
        // A paused node's timer gains no elapsed time, so it resumes where it left off.
        if (node && (!node->isRunning() || node->isPaused())) continue;
        Ptr<Node> hold(node);
        t->elapsed += dt;
        if (t->delayed) {
            if (t->elapsed < t->delay - kEps) continue;
            // Time beyond the delay counts towards the first interval: with delay 1, interval 0.5
            // and a step of 1.7, this run leaves 0.7, and the loop below fires once more and keeps
            // 0.2.
            t->elapsed = std::max(0.0, t->elapsed - t->delay);
            t->delayed = false;
            fire(t, static_cast<float>(t->delay));
            if (t->interval <= 0) {
                t->elapsed = 0;
                continue;
            }
        } else if (t->interval <= 0) {
            t->elapsed = 0;
            fire(t, static_cast<float>(dt));
            continue;
        }
        // As many runs as are due, keeping the remainder so that the timer does not drift.
        while (!t->removed && t->elapsed >= t->interval - kEps) {
            t->elapsed = std::max(0.0, t->elapsed - t->interval);
            fire(t, static_cast<float>(t->interval));
            if (node && (!node->isRunning() || node->isPaused())) break;
        }
    }
    // Updates: nodes added during the step wait for the next frame.
    const size_t m = updates_.size();
    for (size_t i = 0; i < m; ++i) {
        Node* node = updates_[i];
        if (!node || !node->isRunning() || node->isPaused()) continue;
        Ptr<Node> hold(node);
        node->update(static_cast<float>(dt));
    }
    endRemovals();
}

void Scheduler::clear() {
    // The callbacks are destroyed on return, after the lists are empty, so a captured object whose
    // destructor unschedules something finds nothing left to remove.
    std::vector<std::unique_ptr<Timer>> dead = std::move(timers_);
    timers_.clear();
    byNode_.clear();
    updates_.clear();
    updateSlots_.clear();
    needsCompact_ = false;
}

}  // namespace eng
