/*
 * Maintains the tree of nodes and its drawing order, and derives transforms from it. Actions,
 * timers and input listeners are not stored here: calls are passed on to the director's managers
 * with this node as the key, which is how cleanup() and the destructor find what to drop. Children
 * stay sorted by local z and arrival at all times, so insertion can search by halves and
 * collectInTreeOrder() needs a single pass. Adding, removing, reordering, entering and exiting
 * raise one shared tree version. Enter and exit spread from parent to child, and removeChild()
 * runs exit before cleanup and unlinking.
 */
#include "engine/node.h"

#include <algorithm>

#include "engine/action_manager.h"
#include "engine/canvas.h"
#include "engine/director.h"
#include "engine/dispatcher.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scheduler.h"

namespace eng {

namespace {
long g_liveNodes = 0;
// One counter serves all trees, so no two nodes share an arrival number and siblings of equal z
// have a definite order.
uint64_t g_nextArrival = 0;
// Rises with changes that can alter draw order or the set of running nodes. Callers compare it
// with a value read earlier; setVisible() and the transform setters leave it alone.
uint64_t g_treeVersion = 0;

bool drawsBefore(const Node* a, const Node* b) {
    if (a->localZOrder() != b->localZOrder()) return a->localZOrder() < b->localZOrder();
    return a->orderOfArrival() < b->orderOfArrival();
}
}  // namespace

namespace detail {
uint64_t treeVersion() {
    return g_treeVersion;
}
void bumpTreeVersion() {
    ++g_treeVersion;
}
}  // namespace detail

Node::Node() : arrival_(g_nextArrival++) {
    ++g_liveNodes;
}

Node::~Node() {
    // Normally the graph has cleaned up already; a node that was removed without cleanup and
    // then freed must not leave actions, timers or listeners pointing at it.
    Director& d = director();
    d.actionManager().removeAll(this);
    d.scheduler().unscheduleAll(this);
    d.scheduler().removeUpdate(this);
    d.dispatcher().removeAll(this);
    // The back pointer is cleared before the release because a child that something else retains
    // outlives this node.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    --g_liveNodes;
}

long Node::liveCount() {
    return g_liveNodes;
}

// --- Tree ---

void Node::addChild(Node* child, int localZ) {
    if (!child) return;
    // The two-argument form keeps the tag the child already has.
    addChild(child, localZ, child->tag());
}

void Node::addChild(Node* child, int localZ, int tag) {
    if (!child) return;
    // A node has one parent at a time, so it must be removed from the old one before it is added
    // elsewhere.
    if (child->parent_) {
        log("addChild: node already has a parent");
        return;
    }
    if (child == this) return;
    // This is the graph's own reference, given back by removeChild() or by the parent's
    // destructor.
    child->retain();
    child->parent_ = this;
    child->localZ_ = localZ;
    child->tag_ = tag;
    child->arrival_ = g_nextArrival++;
    // Kept sorted by (local z, arrival): a new child goes after every sibling of equal z.
    auto at = std::upper_bound(children_.begin(), children_.end(), child, drawsBefore);
    // With siblings at z 0, 0 and 5, a new child at z 0 goes in at index 2, since its fresh
    // arrival number is higher than theirs.
    children_.insert(at, child);
    detail::bumpTreeVersion();
    // Entering comes last so that handlers see a child that is fully linked and sorted.
    if (running_) child->onEnter();
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Hold the child while its exit handlers run; they may remove other nodes.
    Ptr<Node> hold(child);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // The exit handlers may have added or removed siblings, which invalidates the earlier
    // iterator, so the position is looked up again.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    detail::bumpTreeVersion();
    child->release();
}

void Node::removeAllChildren(bool cleanup) {
    // removeChild() erases from children_, so the loop must walk a copy.
    std::vector<Node*> copy = children_;
    for (Node* c : copy)
        removeChild(c, cleanup);
}

Node* Node::childByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::descendantByName(const std::string& name) const {
    // Level by level, so a node's own child wins over a namesake deeper in a popup it holds.
    std::vector<const Node*> level{this};
    // The nodes in level have had their children still to be tested; the starting node's own name
    // is not compared.
    while (!level.empty()) {
        std::vector<const Node*> next;
        for (const Node* n : level)
            for (Node* c : n->children_) {
                if (c->name_ == name) return c;
                next.push_back(c);
            }
        level = std::move(next);
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    // Without a parent there is nothing to reorder. A z set here is overwritten by the one later
    // given to addChild().
    if (!parent_) {
        localZ_ = z;
        return;
    }
    // A reordered child goes behind nothing it was behind before among equals: it arrives anew.
    auto& siblings = parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // The node leaves the list before its sort key changes, because the binary search below relies
    // on the rest being in order.
    if (it != siblings.end()) siblings.erase(it);
    localZ_ = z;
    arrival_ = g_nextArrival++;
    siblings.insert(std::upper_bound(siblings.begin(), siblings.end(), this, drawsBefore), this);
    detail::bumpTreeVersion();
}

void Node::setGlobalZOrder(float z) {
    // Setting the same value again must not raise the tree version.
    if (z == globalZ_) return;
    globalZ_ = z;
    detail::bumpTreeVersion();
}

void Node::sortChildren() const {
    std::stable_sort(children_.begin(), children_.end(), drawsBefore);
}

void Node::collectInTreeOrder(std::vector<Node*>& out, bool visibleOnly) const {
    // A hidden node hides its whole subtree, whatever the children's own flags say.
    if (visibleOnly && !visible_) return;
    size_t i = 0;
    // The list is sorted by z, so one index splits it. Children at z -1, 0 and 2 give the order:
    // -1, this node, 0, 2.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i)
        children_[i]->collectInTreeOrder(out, visibleOnly);
    out.push_back(const_cast<Node*>(this));
    for (; i < children_.size(); ++i)
        children_[i]->collectInTreeOrder(out, visibleOnly);
}

// --- Transform ---

Affine Node::nodeToParentTransform() const {
    // Factors on the right act on a point first. With size 100x50, anchor (0.5, 0.5), position
    // (200, 100) and scale 2, the local origin lands at (100, 50); with the anchor ignored it
    // lands at (150, 75). Factors equal to the identity are skipped.
    const Vec2 ap{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    const Vec2 at = ignoreAnchor_ ? position_ + ap : position_;
    Affine m = Affine::translation(at.x, at.y);
    if (rotation_ != 0.f) m = m * Affine::rotationCW(rotation_);
    if (scaleX_ != 1.f || scaleY_ != 1.f) m = m * Affine::scaling(scaleX_, scaleY_);
    if (ap.x != 0.f || ap.y != 0.f) m = m * Affine::translation(-ap.x, -ap.y);
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so its transform applies after those below it.
    for (const Node* p = parent_; p; p = p->parent_)
        m = p->nodeToParentTransform() * m;
    return m;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    const auto inv = nodeToWorldTransform().inverse();
    if (!inv) return {-1e9f, -1e9f};
    return inv->apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

// --- Actions ---

Action* Node::runAction(ActionPtr action) {
    if (!action) return nullptr;
    return director().actionManager().add(this, std::move(action));
}

Action* Node::runAction(ActionPtr action, int tag) {
    if (!action) return nullptr;
    // The tag is set first, because the action is moved away in the next step.
    action->setTag(tag);
    return runAction(std::move(action));
}

void Node::stopAllActions() {
    director().actionManager().removeAll(this);
}
void Node::stopActionByTag(int tag) {
    director().actionManager().removeByTag(this, tag);
}
void Node::stopAction(Action* action) {
    director().actionManager().remove(action);
}
Action* Node::actionByTag(int tag) const {
    return director().actionManager().byTag(this, tag);
}
size_t Node::runningActionCount() const {
    return director().actionManager().runningCount(this);
}

// --- Timers ---

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval,
                    unsigned repeat, float delay) {
    director().scheduler().schedule(this, key, std::move(fn), interval, repeat, delay);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay) {
    // A repeat of 0 means no extra run after the first.
    director().scheduler().schedule(this, key, std::move(fn), 0.f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    director().scheduler().unschedule(this, key);
}
void Node::unscheduleAll() {
    director().scheduler().unscheduleAll(this);
}
bool Node::isScheduled(const std::string& key) const {
    return director().scheduler().isScheduled(this, key);
}

void Node::pause() {
    // This is a plain flag, not a count: one resume() undoes several pauses.
    paused_ = true;
}
void Node::resume() {
    paused_ = false;
}

// --- Input ---

TouchListener* Node::addTouchListener(std::unique_ptr<TouchListener> listener) {
    return director().dispatcher().add(this, std::move(listener));
}
MultiTouchListener* Node::addMultiTouchListener(std::unique_ptr<MultiTouchListener> listener) {
    return director().dispatcher().add(this, std::move(listener));
}
KeyListener* Node::addKeyListener(std::unique_ptr<KeyListener> listener) {
    return director().dispatcher().add(this, std::move(listener));
}

// --- Life cycle ---

void Node::onEnter() {
    // Set before the children are walked, so addChild() called from a handler enters the new child
    // itself, and the running_ test below then avoids entering a child twice.
    running_ = true;
    detail::bumpTreeVersion();
    // Enter handlers may add or remove children: walk a retained copy.
    std::vector<Ptr<Node>> copy(children_.begin(), children_.end());
    for (const Ptr<Node>& c : copy)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit handler is not entered.
    running_ = false;
    detail::bumpTreeVersion();
    std::vector<Ptr<Node>> copy(children_.begin(), children_.end());
    for (const Ptr<Node>& c : copy)
        if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
    Director& d = director();
    // The whole subtree's actions, timers and listeners go first, and each list is compacted
    // once afterwards rather than once per node.
    d.actionManager().beginRemovals();
    // The begin and end calls nest through the recursion, so each begin needs its end on every
    // path out.
    d.scheduler().beginRemovals();
    d.dispatcher().beginRemovals();
    d.actionManager().removeAll(this);
    d.scheduler().unscheduleAll(this);
    d.dispatcher().removeAll(this);
    std::vector<Ptr<Node>> copy(children_.begin(), children_.end());
    for (const Ptr<Node>& c : copy)
        c->cleanup();
    d.dispatcher().endRemovals();
    d.scheduler().endRemovals();
    d.actionManager().endRemovals();
}

void Node::draw(Canvas&, const Affine&) const {}

void Node::update(float) {}

void Node::setUpdateEnabled(bool on) {
    // The flag keeps a node from being registered for updates twice.
    if (on == updateEnabled_) return;
    updateEnabled_ = on;
    if (on)
        director().scheduler().addUpdate(this);
    else
        director().scheduler().removeUpdate(this);
}

// --- Scene and layers ---

bool Scene::init() {
    setContentSize(director().winSize());
    return true;
}

bool Layer::init() {
    setContentSize(director().winSize());
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool ColorLayer::init(Color4 color) {
    if (!Layer::init()) return false;
    // The fill lives in the node's ordinary colour and opacity, so later setColor() and
    // setOpacity() calls change what draw() paints.
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

bool ColorLayer::init(Color4 color, Size size) {
    if (!init(color)) return false;
    // This must follow init(color), which sets the window size.
    setContentSize(size);
    return true;
}

void ColorLayer::draw(Canvas& canvas, const Affine& toFrame) const {
    const Size s = contentSize();
    const Color3 c = color();
    canvas.fillRect(Rect{0, 0, s.width, s.height}, toFrame, Color4{c.r, c.g, c.b, opacity()});
}

}  // namespace eng
