// Reference counting, the per-frame autorelease pool, and the two handles game code holds:
// Ptr (owning) and Weak (non-owning, reads empty once its object has been freed).
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

class Ref;

namespace detail {
// Shared between an object and its weak handles; the object clears it when it dies.
struct WeakCell {
    Ref* object = nullptr;
};
}  // namespace detail

// Intrusively counted object. A new object starts with one reference owned by its creator;
// autorelease() hands that reference to the pool, which releases it when the frame ends.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refs_; }
    void release();
    // Gives the creator's reference to the current autorelease pool. Returns this.
    Ref* autorelease();
    int referenceCount() const { return refs_; }

    const std::shared_ptr<detail::WeakCell>& weakCell();

  protected:
    Ref() = default;
    virtual ~Ref();

  private:
    int refs_ = 1;
    std::shared_ptr<detail::WeakCell> cell_;
};

// Holds autoreleased objects until drain(), which the director calls at the end of each frame.
class AutoreleasePool {
  public:
    void add(Ref* r) { objects_.push_back(r); }
    void drain();
    size_t size() const { return objects_.size(); }
    static AutoreleasePool& current();

  private:
    std::vector<Ref*> objects_;
};

// Owning handle: retains while held.
template <class T>
class Ptr {
  public:
    Ptr() = default;
    Ptr(T* p) : p_(p) {  // NOLINT: implicit by design
        if (p_) p_->retain();
    }
    Ptr(const Ptr& o) : Ptr(o.p_) {}
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ptr& operator=(Ptr o) {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Ptr() {
        if (p_) p_->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

// Non-owning handle for members, callbacks and timers that may outlive their object.
// get() returns null once the object has been freed, so a stale handle is never dereferenced.
template <class T>
class Weak {
  public:
    Weak() = default;
    Weak(T* p) {  // NOLINT: implicit by design
        if (p) cell_ = static_cast<Ref*>(p)->weakCell();
    }
    T* get() const { return cell_ && cell_->object ? static_cast<T*>(cell_->object) : nullptr; }
    // Reaching through an empty handle is a bug in the caller: test it with `if (handle)` first.
    T* operator->() const {
        T* object = get();
        assert(object && "Weak handle used after its object went away");
        return object;
    }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { cell_.reset(); }

  private:
    std::shared_ptr<detail::WeakCell> cell_;
};

// Two-phase creation: allocate without throwing, run T::init(args...), autorelease on success.
// A failed init deletes the object and yields null.
template <class T, class... Args>
T* create(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (!object->init(std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace eng
