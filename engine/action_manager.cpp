#include "engine/action_manager.h"

#include <algorithm>

#include "engine/deferred_erase.h"
#include "engine/node.h"

namespace eng {

namespace {
// The top-level entry being stepped has been stopped (set while stepping only).
bool g_currentStopped = false;
const void* g_currentEntry = nullptr;
}  // namespace

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

bool ActionManager::currentStopped() {
    return g_currentStopped;
}

Action* ActionManager::add(Node* target, ActionPtr action) {
    if (!target || !action) return nullptr;
    action->start(target);
    auto entry = std::make_unique<Entry>(Entry{target, std::move(action)});
    Entry* e = entry.get();
    entries_.push_back(std::move(entry));
    byNode_[target].push_back(e);
    return e->action.get();
}

// Takes the entry out of its node's list at once; the action object itself lives on until the
// next compaction, since it may be the one whose step is running.
void ActionManager::detach(Entry* e) {
    if (e->removed) return;
    e->removed = true;
    needsCompact_ = true;
    if (e == g_currentEntry) g_currentStopped = true;
    auto it = byNode_.find(e->target);
    if (it != byNode_.end()) {
        auto& v = it->second;
        v.erase(std::find(v.begin(), v.end(), e));
        if (v.empty()) byNode_.erase(it);
    }
    if (stepping_ == 0) compact();
}

void ActionManager::removeAll(const Node* target) {
    auto it = byNode_.find(target);
    if (it == byNode_.end()) return;
    std::vector<Entry*> v = it->second;
    beginRemovals();
    for (Entry* e : v)
        detach(e);
    endRemovals();
}

void ActionManager::endRemovals() {
    if (--stepping_ == 0 && needsCompact_) compact();
}

void ActionManager::removeByTag(const Node* target, int tag) {
    auto it = byNode_.find(target);
    if (it == byNode_.end()) return;
    for (Entry* e : it->second)
        if (e->action->tag() == tag) {
            detach(e);
            return;
        }
}

void ActionManager::remove(Action* action) {
    if (!action) return;
    auto it = byNode_.find(action->target());
    if (it == byNode_.end()) return;
    for (Entry* e : it->second)
        if (e->action.get() == action) {
            detach(e);
            return;
        }
}

Action* ActionManager::byTag(const Node* target, int tag) const {
    auto it = byNode_.find(target);
    if (it == byNode_.end()) return nullptr;
    for (Entry* e : it->second)
        if (e->action->tag() == tag) return e->action.get();
    return nullptr;
}

size_t ActionManager::runningCount(const Node* target) const {
    auto it = byNode_.find(target);
    return it == byNode_.end() ? 0 : it->second.size();
}

size_t ActionManager::totalCount() const {
    size_t n = 0;
    for (const auto& [node, v] : byNode_)
        n += v.size();
    return n;
}

void ActionManager::step(double dt) {
    ++stepping_;
    // Actions started during this step wait for the next frame.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry* e = entries_[i].get();
        if (e->removed) continue;
        Node* node = e->target;
        if (!node->isRunning() || node->isPaused()) continue;
        // The node may remove itself from inside its own action; it lives until the step ends.
        Ptr<Node> hold(node);
        const void* outerEntry = g_currentEntry;
        const bool outerStopped = g_currentStopped;
        g_currentEntry = e;
        g_currentStopped = false;
        const double left = e->action->step(dt);
        g_currentEntry = outerEntry;
        g_currentStopped = outerStopped;
        if (left >= 0 && !e->removed) detach(e);
    }
    endRemovals();
}

void ActionManager::compact() {
    needsCompact_ = false;
    detail::eraseRemoved(entries_);
}

void ActionManager::clear() {
    std::vector<std::unique_ptr<Entry>> dead = std::move(entries_);
    entries_.clear();
    byNode_.clear();
    needsCompact_ = false;
}

}  // namespace eng
