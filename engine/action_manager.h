// Runs every node's actions, in one list ordered by the moment each was started.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action.h"

namespace eng {

class Node;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the node; it steps from the next frame on.
    Action* add(Node* target, ActionPtr action);
    void removeAll(const Node* target);
    void removeByTag(const Node* target, int tag);
    void remove(Action* action);
    Action* byTag(const Node* target, int tag) const;
    // Top-level actions of the node not yet finished.
    size_t runningCount(const Node* target) const;
    size_t totalCount() const;

    // Removals between these leave the list to be compacted once, at the end (a subtree's
    // teardown removes from many nodes at once). Nestable.
    void beginRemovals() { ++stepping_; }
    void endRemovals();

    // Steps every action whose node is running and not paused, in start order.
    void step(double dt);
    // Drops every action (director reset).
    void clear();

    // True while the top-level action now stepping has been stopped; composite actions check it
    // so that nothing more of a stopped action runs within the same step.
    static bool currentStopped();

  private:
    struct Entry {
        Node* target;
        ActionPtr action;
        bool removed = false;
    };
    void detach(Entry* e);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, std::vector<Entry*>> byNode_;
    int stepping_ = 0;
    bool needsCompact_ = false;
};

}  // namespace eng
