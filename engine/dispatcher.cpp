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
    byNode_[node].push_back(e.get());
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
    auto it = byNode_.find(node);
    if (it == byNode_.end()) return;
    for (Entry* e : it->second)
        e->removed = true;
    byNode_.erase(it);
    ++listenersVersion_;
    needsCompact_ = true;
    if (dispatching_ == 0) compact();
}

void Dispatcher::endRemovals() {
    if (--dispatching_ == 0 && needsCompact_) compact();
}

size_t Dispatcher::listenerCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->removed; }));
}

void Dispatcher::compact() {
    needsCompact_ = false;
    // The last order goes on to the next ordering: it must not keep an entry freed here.
    order_.erase(std::remove_if(order_.begin(), order_.end(), [](Entry* e) { return e->removed; }),
                 order_.end());
    detail::eraseRemoved(entries_);
    ++listenersVersion_;
}

// Listeners of the running scene, the node drawn last first; several listeners of one node in
// the order they were added. Rebuilt only when the tree or the listeners changed, from the
// listeners' own nodes and their ancestors alone: the rest of the tree costs nothing.
const std::vector<Dispatcher::Entry*>& Dispatcher::ordered() {
    const uint64_t tree = detail::treeVersion();
    if (tree == orderVersion_ && listenersVersion_ == orderListenersVersion_) return order_;
    orderVersion_ = tree;
    orderListenersVersion_ = listenersVersion_;
    // The last order first: after a small change it usually still holds, and checking that is
    // cheaper than sorting again.
    std::vector<Entry*> last;
    last.swap(order_);
    const Scene* scene = director().runningScene();
    if (!scene) return order_;
    const uint64_t pass = ++orderPasses_;
    // Each listener's path from the scene down to its node; a node outside the scene has none.
    struct Ranked {
        Entry* entry;
        size_t from, to;  // its path in `paths`
    };
    std::vector<const Node*>& paths = pathScratch_;
    paths.clear();
    std::vector<Ranked> ranked;
    ranked.reserve(entries_.size());
    auto rank = [&](Entry* e) {
        if (e->removed || e->pass == pass) return;
        e->pass = pass;
        const size_t from = paths.size();
        const Node* n = e->node;
        for (; n && n != scene; n = n->parent())
            paths.push_back(n);
        if (!n) {
            paths.resize(from);
            return;
        }
        paths.push_back(scene);
        std::reverse(paths.begin() + std::ptrdiff_t(from), paths.end());
        ranked.push_back({e, from, paths.size()});
    };
    for (Entry* e : last)
        rank(e);
    for (auto& e : entries_)
        rank(e.get());
    // Tree order as the scene is drawn: a node after its children of negative local z and
    // before the rest, siblings by local z and then arrival.
    auto treeBefore = [&paths](const Ranked& a, const Ranked& b) {
        size_t i = a.from, j = b.from;
        while (i < a.to && j < b.to && paths[i] == paths[j]) {
            ++i;
            ++j;
        }
        if (i == a.to) return j < b.to && paths[j]->localZOrder() >= 0;  // a above b
        if (j == b.to) return paths[i]->localZOrder() < 0;               // b above a
        const Node* x = paths[i];
        const Node* y = paths[j];
        if (x->localZOrder() != y->localZOrder()) return x->localZOrder() < y->localZOrder();
        return x->orderOfArrival() < y->orderOfArrival();
    };
    // Drawn by global z, tree order among equals; dispatched the other way round.
    auto dispatchedBefore = [&](const Ranked& a, const Ranked& b) {
        const Node* x = a.entry->node;
        const Node* y = b.entry->node;
        if (x == y) return a.entry->added < b.entry->added;
        if (x->globalZOrder() != y->globalZOrder()) return x->globalZOrder() > y->globalZOrder();
        return treeBefore(b, a);
    };
    if (!std::is_sorted(ranked.begin(), ranked.end(), dispatchedBefore))
        std::sort(ranked.begin(), ranked.end(), dispatchedBefore);
    order_.reserve(ranked.size());
    for (const Ranked& r : ranked)
        order_.push_back(r.entry);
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
    endRemovals();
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
    endRemovals();
}

void Dispatcher::clear() {
    std::vector<std::unique_ptr<Entry>> dead = std::move(entries_);
    entries_.clear();
    byNode_.clear();
    order_.clear();
    swallowed_.clear();
    ++listenersVersion_;
    needsCompact_ = false;
}

}  // namespace eng
