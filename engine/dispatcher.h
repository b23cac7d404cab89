// Owns the input listeners and delivers touches and keys to them in scene-graph order (the node
// drawn last first). See input.h for the rules.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/input.h"

namespace eng {

class Node;

namespace detail {
// Bumped whenever the draw order of nodes may have changed (tree edits, z changes, scene
// changes); the dispatcher re-sorts its listeners only then.
uint64_t treeVersion();
void bumpTreeVersion();
}  // namespace detail

class Dispatcher {
  public:
    Dispatcher();
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    TouchListener* add(Node* node, std::unique_ptr<TouchListener> l);
    MultiTouchListener* add(Node* node, std::unique_ptr<MultiTouchListener> l);
    KeyListener* add(Node* node, std::unique_ptr<KeyListener> l);
    void removeAll(const Node* node);
    size_t listenerCount() const;
    // Removals between these leave the list to be compacted once, at the end. Nestable.
    void beginRemovals() { ++dispatching_; }
    void endRemovals();

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // One event of one touch, as it arrives.
    void dispatchTouch(TouchPhase phase, const Touch& touch);
    void dispatchKey(KeyCode key, bool pressed);
    void clear();

  private:
    enum class Kind { Touch, Multi, Key };
    struct Entry {
        Kind kind;
        Node* node;
        std::unique_ptr<TouchListener> touch;
        std::unique_ptr<MultiTouchListener> multi;
        std::unique_ptr<KeyListener> key;
        uint64_t added;
        uint64_t pass = 0;  // the last ordering that placed it
        bool removed = false;
    };
    Entry* addEntry(Node* node, Kind kind);
    const std::vector<Entry*>& ordered();
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, std::vector<Entry*>> byNode_;  // not yet removed
    std::vector<Entry*> order_;
    std::vector<const Node*> pathScratch_;
    uint64_t orderPasses_ = 0;
    uint64_t orderVersion_ = UINT64_MAX;
    uint64_t listenersVersion_ = 0;
    uint64_t orderListenersVersion_ = UINT64_MAX;
    uint64_t nextAdded_ = 0;
    std::vector<int> swallowed_;  // touch ids a swallowing listener claimed
    int dispatching_ = 0;
    bool needsCompact_ = false;
    bool enabled_ = true;
};

}  // namespace eng
