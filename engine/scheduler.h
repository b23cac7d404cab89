// Per-node timers under string keys, and the per-frame update hook of nodes.
//
// A timer fires first after its delay (when given) or else after one interval, then every
// interval; interval 0 fires once per frame. The remainder of each interval carries over, so a
// 0.05 s timer fires on time over any number of 1/60 s frames (as many times as are due in a
// frame). Intervals and delays are compared with a tolerance of 1e-6 s. A timer scheduled
// during a frame first counts time in the next one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/node.h"

namespace eng {

class Node;

class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // target may be null for a timer that belongs to no node (it follows only the director).
    // repeat: extra runs after the first (kRepeatForever for no end).
    void schedule(Node* target, const std::string& key, std::function<void(float)> fn,
                  float interval, unsigned repeat, float delay);
    void unschedule(const Node* target, const std::string& key);
    void unscheduleAll(const Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    size_t timerCount() const;

    // Removals between these leave the list to be compacted once, at the end. Nestable.
    void beginRemovals() { ++stepping_; }
    void endRemovals();

    void addUpdate(Node* node);
    void removeUpdate(const Node* node);

    // Fires due timers, then calls update(dt) of running, unpaused nodes that asked for it.
    void step(double dt);
    void clear();

  private:
    struct Timer {
        Node* target;
        std::string key;
        std::function<void(float)> fn;
        double interval;
        double delay;
        uint64_t runsLeft;  // after the next one; UINT64_MAX for forever
        double elapsed = 0;
        bool delayed;  // still waiting for the first delay
        bool removed = false;
    };
    void detach(Timer* t);
    void compact();
    void fire(Timer* t, float dt);

    std::vector<std::unique_ptr<Timer>> timers_;
    std::unordered_map<const Node*, std::vector<Timer*>> byNode_;
    void closeUpdateHoles();

    std::vector<Node*> updates_;                           // in the order added; null: removed
    std::unordered_map<const Node*, size_t> updateSlots_;  // each node's place in updates_
    int stepping_ = 0;
    bool needsCompact_ = false;
};

}  // namespace eng
