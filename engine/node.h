// The scene graph node. The graph owns its nodes: a parent retains its children, and a node
// removed from the graph is released (freed at once unless something else holds it).
//
// Transform: a node maps its own space to its parent's space by
//   translate(position) * rotateCW(rotation) * scale(scaleX, scaleY) * translate(-anchorInPoints)
// where anchorInPoints = anchor * contentSize. A node whose anchor is ignored for position
// (full-screen layers) is placed by its lower-left corner but still scales and rotates about its
// anchor: translate(position + anchorInPoints) * rotate * scale * translate(-anchorInPoints).
//
// Draw and hit order: by global z-order first (across the whole scene), then tree order
// (children with local z < 0 before their parent, then the parent, then the others), siblings by
// local z-order with the order of adding breaking ties.
//
// Opacity and colour are each node's own; they do not cascade to children.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

class Action;
class Canvas;
class TouchListener;
class KeyListener;
class MultiTouchListener;
using ActionPtr = std::unique_ptr<Action>;

inline constexpr int kNoTag = -1;
// Timer repeat count meaning "no end".
inline constexpr unsigned kRepeatForever = 0xffffffffu;

class Node : public Ref {
  public:
    static Node* create() { return eng::create<Node>(); }
    virtual bool init() { return true; }

    // Number of Node objects alive in the process (a leak check for scene changes).
    static long liveCount();

    // --- Tree ---
    void addChild(Node* child, int localZ = 0);
    void addChild(Node* child, int localZ, int tag);
    // Detaches from the parent. With cleanup, the node's (and its subtree's) actions, timers and
    // listeners go too. The node is released; it stays alive while a callback of its own runs.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    // First child with the tag, in child order; null if none.
    Node* childByTag(int tag) const;
    Node* childByName(const std::string& name) const;
    // The nearest node with the name below this one (fewest levels down, then child order);
    // null if none.
    Node* descendantByName(const std::string& name) const;

    void setLocalZOrder(int z);
    int localZOrder() const { return localZ_; }
    void setGlobalZOrder(float z);
    float globalZOrder() const { return globalZ_; }

    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    // The class name used in traces (a scene's first layer names the scene).
    virtual std::string className() const { return "Node"; }

    // --- Transform ---
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }

    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 anchorPoint() const { return anchor_; }
    void setIgnoreAnchorForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size contentSize() const { return contentSize_; }

    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Uniform scale; meaningful when both axes agree (reads scaleX).
    float scale() const { return scaleX_; }

    // Degrees, clockwise.
    void setRotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }

    // Mirrors the node's own picture about its vertical centre line; does not change its box.
    void setFlippedX(bool f) { flippedX_ = f; }
    bool isFlippedX() const { return flippedX_; }

    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t opacity() const { return opacity_; }
    virtual void setColor(Color3 c) { color_ = c; }
    Color3 color() const { return color_; }

    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    // Content rectangle (0,0,w,h) carried into the parent's space.
    Rect boundingBox() const;
    // World (scene) point into this node's space. Through a transform that cannot be inverted
    // (a scale of 0 on the way) the result is far outside every node, so it hits nothing.
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;

    // --- Actions (see action.h for the timing contract) ---
    // Starts the action on this node and returns a non-owning pointer to it, valid while it runs.
    Action* runAction(ActionPtr action);
    Action* runAction(ActionPtr action, int tag);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAction(Action* action);
    Action* actionByTag(int tag) const;
    // Top-level actions still running (a sequence, spawn or repeat counts as one).
    size_t runningActionCount() const;
    bool hasRunningAction() const { return runningActionCount() > 0; }

    // --- Timers (see scheduler.h) ---
    // Repeats fn every interval seconds (0: every frame) after the first delay; repeat is the
    // number of extra runs after the first (kRepeatForever for no end). Scheduling an existing
    // key replaces the pending timer.
    void schedule(const std::string& key, std::function<void(float)> fn, float interval = 0.f,
                  unsigned repeat = 0xffffffffu, float delay = 0.f);
    void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // Pauses this node's actions, timers and listeners (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- Input (listeners live as long as the node; see input.h) ---
    TouchListener* addTouchListener(std::unique_ptr<TouchListener> listener);
    MultiTouchListener* addMultiTouchListener(std::unique_ptr<MultiTouchListener> listener);
    KeyListener* addKeyListener(std::unique_ptr<KeyListener> listener);

    // True while the node is in the running scene.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and timers and drops listeners, for this node and its subtree.
    void cleanup();

    // Draws the node's own picture (not its children) with the given node-to-frame transform.
    virtual void draw(Canvas& canvas, const Affine& toFrame) const;
    // Per-frame hook for nodes that simulate (particles, skeletons); called while running.
    virtual void update(float dt);
    void setUpdateEnabled(bool on);

    // Arrival order, for ties in local z-order.
    uint64_t orderOfArrival() const { return arrival_; }
    // Appends this subtree in draw order (before the global z sort) to out.
    void collectInTreeOrder(std::vector<Node*>& out, bool visibleOnly) const;

    // Construct through create<T>() (two-phase creation); destroyed by the last release.
    Node();

  protected:
    ~Node() override;

  private:
    void sortChildren() const;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    int localZ_ = 0;
    float globalZ_ = 0.f;
    uint64_t arrival_ = 0;
    int tag_ = kNoTag;
    std::string name_;
    Vec2 position_;
    Vec2 anchor_{0.f, 0.f};
    bool ignoreAnchor_ = false;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool flippedX_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3 color_{255, 255, 255};
    bool running_ = false;
    bool paused_ = false;
    bool updateEnabled_ = false;
};

// A whole screen: the root that the director runs.
class Scene : public Node {
  public:
    static Scene* create() { return eng::create<Scene>(); }
    bool init() override;
    std::string className() const override { return "Scene"; }
};

// A full-screen container: window-sized, placed by its lower-left corner, scaling and rotating
// about its centre.
class Layer : public Node {
  public:
    static Layer* create() { return eng::create<Layer>(); }
    bool init() override;
    std::string className() const override { return "Layer"; }
};

// A layer filled with one colour (opacity from the colour's alpha).
class ColorLayer : public Layer {
  public:
    static ColorLayer* create(Color4 color) { return eng::create<ColorLayer>(color); }
    static ColorLayer* create(Color4 color, Size size) {
        return eng::create<ColorLayer>(color, size);
    }
    using Layer::init;
    bool init(Color4 color);
    bool init(Color4 color, Size size);
    std::string className() const override { return "ColorLayer"; }
    void draw(Canvas& canvas, const Affine& toFrame) const override;
};

}  // namespace eng
