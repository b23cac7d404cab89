#include "engine/ref.h"

#include "engine/director.h"

namespace eng {

void Ref::release() {
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

const std::shared_ptr<detail::WeakCell>& Ref::weakCell() {
    if (!cell_) {
        cell_ = std::make_shared<detail::WeakCell>();
        cell_->object = this;
    }
    return cell_;
}

Ref::~Ref() {
    // Weak handles outlive the object; clearing the shared cell is what makes them read empty.
    if (cell_) cell_->object = nullptr;
}

void AutoreleasePool::drain() {
    // Releasing may free objects whose destructors autorelease others; keep going until the
    // pool stays empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* r : batch)
            r->release();
    }
}

AutoreleasePool& AutoreleasePool::current() {
    return director().pool();
}

}  // namespace eng
