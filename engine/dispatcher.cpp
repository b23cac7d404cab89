#include "engine/dispatcher.h"

#include <algorithm>

#include "engine/deferred_erase.h"
#include "engine/director.h"
#include "engine/node.h"

namespace eng {

namespace {
template <class L>
bool usable(const L* l, const Node* node) {
    return l->isEnabled() && node->isRunning() && !node->isPaused();
}
void eraseId(std::vector<int>& ids, int id) {
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}
bool hasId(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

Dispatcher::Dispatcher() = default;
Dispatcher::~Dispatcher() = default;

Dispatcher::Entry* Dispatcher::addEntry(Node* node, Kind kind) {
    auto e = std::make_unique<Entry>();
    e->kind = kind;
    e->node = node;
    e->added = nextAdded_++;
    entries_.push_back(std::move(e));
    ++listenersVersion_;
    return entries_.back().get();
}

TouchListener* Dispatcher::add(Node* node, std::unique_ptr<TouchListener> l) {
    if (!node || !l) return nullptr;
    l->node_ = node;
    Entry* e = addEntry(node, Kind::Touch);
    e->touch = std::move(l);
    return e->touch.get();
}

MultiTouchListener* Dispatcher::add(Node* node, std::unique_ptr<MultiTouchListener> l) {
    if (!node || !l) return nullptr;
    l->node_ = node;
    Entry* e = addEntry(node, Kind::Multi);
    e->multi = std::move(l);
    return e->multi.get();
}

KeyListener* Dispatcher::add(Node* node, std::unique_ptr<KeyListener> l) {
    if (!node || !l) return nullptr;
    l->node_ = node;
    Entry* e = addEntry(node, Kind::Key);
    e->key = std::move(l);
    return e->key.get();
}

void Dispatcher::removeAll(const Node* node) {
    bool any = false;
    for (auto& e : entries_)
        if (e->node == node && !e->removed) {
            e->removed = true;
            any = true;
        }
    if (!any) return;
    ++listenersVersion_;
    needsCompact_ = true;
    if (dispatching_ == 0) compact();
}

size_t Dispatcher::listenerCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->removed; }));
}

void Dispatcher::compact() {
    needsCompact_ = false;
    detail::eraseRemoved(entries_);
    ++listenersVersion_;
}

// Listeners of the running scene, the node drawn last first; several listeners of one node in
// the order they were added. Rebuilt only when the tree or the listeners changed.
const std::vector<Dispatcher::Entry*>& Dispatcher::ordered() {
    const uint64_t tree = detail::treeVersion();
    if (tree == orderVersion_ && listenersVersion_ == orderListenersVersion_) return order_;
    orderVersion_ = tree;
    orderListenersVersion_ = listenersVersion_;
    order_.clear();
    const Scene* scene = director().runningScene();
    if (!scene) return order_;
    std::vector<Node*> nodes;
    scene->collectInTreeOrder(nodes, false);
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) {
        return a->globalZOrder() < b->globalZOrder();
    });
    std::unordered_map<const Node*, size_t> rank;
    rank.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        rank.emplace(nodes[i], i);
    std::vector<std::pair<size_t, Entry*>> ranked;
    for (auto& e : entries_) {
        if (e->removed) continue;
        auto it = rank.find(e->node);
        if (it != rank.end()) ranked.emplace_back(it->second, e.get());
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return a.second->added < b.second->added;
    });
    order_.reserve(ranked.size());
    for (const auto& [r, e] : ranked)
        order_.push_back(e);
    return order_;
}

void Dispatcher::dispatchTouch(TouchPhase phase, const Touch& touch) {
    if (!enabled_) return;
    // A copy: callbacks may add or remove listeners (entries are only freed after dispatch).
    const std::vector<Entry*> order = ordered();
    ++dispatching_;
    const int id = touch.id;
    if (phase == TouchPhase::Began) {
        // A new touch with a reused id starts clean.
        for (auto& e : entries_)
            if (e->touch) eraseId(e->touch->claimed_, id);
        eraseId(swallowed_, id);
        for (Entry* e : order) {
            if (e->removed || e->kind != Kind::Touch) continue;
            TouchListener* l = e->touch.get();
            if (!usable(l, e->node) || !l->onBegan) continue;
            Ptr<Node> hold(e->node);
            if (!l->onBegan(touch)) continue;
            if (e->removed) continue;
            l->claimed_.push_back(id);
            if (l->swallow_) {
                swallowed_.push_back(id);
                break;
            }
        }
    } else {
        for (Entry* e : order) {
            if (e->removed || e->kind != Kind::Touch) continue;
            TouchListener* l = e->touch.get();
            if (!hasId(l->claimed_, id) || !usable(l, e->node)) continue;
            Ptr<Node> hold(e->node);
            const auto& fn = phase == TouchPhase::Moved   ? l->onMoved
                             : phase == TouchPhase::Ended ? l->onEnded
                                                          : l->onCancelled;
            if (fn) fn(touch);
        }
    }
    if (!hasId(swallowed_, id)) {
        const std::vector<Touch> one{touch};
        for (Entry* e : order) {
            if (e->removed || e->kind != Kind::Multi) continue;
            MultiTouchListener* l = e->multi.get();
            if (!usable(l, e->node)) continue;
            Ptr<Node> hold(e->node);
            const auto& fn = phase == TouchPhase::Began   ? l->onBegan
                             : phase == TouchPhase::Moved ? l->onMoved
                             : phase == TouchPhase::Ended ? l->onEnded
                                                          : l->onCancelled;
            if (fn) fn(one);
        }
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (auto& e : entries_)
            if (e->touch) eraseId(e->touch->claimed_, id);
        eraseId(swallowed_, id);
    }
    --dispatching_;
    if (dispatching_ == 0 && needsCompact_) compact();
}

void Dispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!enabled_) return;
    const std::vector<Entry*> order = ordered();
    ++dispatching_;
    for (Entry* e : order) {
        if (e->removed || e->kind != Kind::Key) continue;
        KeyListener* l = e->key.get();
        if (!usable(l, e->node)) continue;
        Ptr<Node> hold(e->node);
        const auto& fn = pressed ? l->onPressed : l->onReleased;
        if (fn) fn(key);
    }
    --dispatching_;
    if (dispatching_ == 0 && needsCompact_) compact();
}

void Dispatcher::clear() {
    std::vector<std::unique_ptr<Entry>> dead = std::move(entries_);
    entries_.clear();
    order_.clear();
    swallowed_.clear();
    ++listenersVersion_;
    needsCompact_ = false;
}

}  // namespace eng
