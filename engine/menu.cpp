/*
 * Shows picture buttons and turns touches on them into callbacks. Menu::init installs one
 * swallowing listener whose handlers share tracked_ and trackedTouch_: a touch beginning on an
 * item is claimed and highlights it, and the item is activated only if the touch also ends on it.
 * Later events with another touch id are ignored.
 */
#include "engine/menu.h"

#include <memory>

#include "engine/input.h"
#include "engine/widget_common.h"

namespace eng {

bool MenuItemImage::init(const std::string& normal, const std::string& selected,
                         const std::string& disabled, Callback cb) {
    setAnchorPoint({0.5f, 0.5f});
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    callback_ = std::move(cb);
    return true;
}

void MenuItemImage::setNormalImage(const std::string& file) {
    normal_ = widget::textureOrNone(file);
    // The normal picture alone sets the size; without one the size is zero and isHittable() turns
    // touches away.
    setContentSize(normal_ ? normal_->size() : Size{});
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    selected_img_ = widget::textureOrNone(file);
}

void MenuItemImage::setDisabledImage(const std::string& file) {
    disabled_ = widget::textureOrNone(file);
}

bool MenuItemImage::isHittable() const {
    return normal_ != nullptr;
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item (or its whole menu); keep both alive until it returns.
    Ptr<MenuItemImage> self(this);
    // A copy is called, so the running function survives a change to callback_ made from inside
    // it.
    Callback cb = callback_;
    cb(this);
}

void MenuItemImage::draw(Canvas& canvas, const Affine& toFrame) const {
    widget::drawPicture(canvas, *this,
                        widget::look(normal_, selected_img_, disabled_, enabled_, selected_),
                        toFrame);
}

bool Menu::init(std::vector<MenuItemImage*> items) {
    setAnchorPoint({0.f, 0.f});
    setPosition(0.f, 0.f);
    for (MenuItemImage* item : items)
        if (item) addItem(item);

    auto listener = std::make_unique<TouchListener>();
    listener->setSwallowTouches(true);
    // One finger at a time: while one holds a button, another falls through to what is below.
    listener->onBegan = [this](const Touch& t) {
        // Returning false leaves the touch unclaimed, so listeners after this one can still get
        // it.
        if (trackedTouch_ || !enabled_ || !widget::shownInTree(this)) return false;
        MenuItemImage* item = itemAt(t.location);
        if (!item) return false;
        tracked_ = item;
        trackedTouch_ = t.id;
        item->setSelected(true);
        return true;
    };
    listener->onMoved = [this](const Touch& t) {
        if (trackedTouch_ != t.id) return;
        // The highlight goes off when the finger slides away and returns when it comes back; the
        // item stays tracked throughout.
        if (MenuItemImage* item = tracked_.get()) item->setSelected(itemAt(t.location) == item);
    };
    listener->onEnded = [this](const Touch& t) {
        if (trackedTouch_ != t.id) return;
        MenuItemImage* item = tracked_.get();
        // The tracking state is cleared before activate(), because the callback may remove the
        // menu; nothing here uses a member after that call.
        tracked_.reset();
        trackedTouch_.reset();
        if (!item) return;
        item->setSelected(false);
        // enabled_ is tested again, as the menu may have been disabled since the touch began.
        if (enabled_ && itemAt(t.location) == item) item->activate();
    };
    listener->onCancelled = [this](const Touch& t) {
        if (trackedTouch_ != t.id) return;
        if (MenuItemImage* item = tracked_.get()) item->setSelected(false);
        tracked_.reset();
        trackedTouch_.reset();
    };
    addTouchListener(std::move(listener));
    return true;
}

void Menu::addItem(MenuItemImage* item, int z) {
    addChild(item, z);
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    return widget::topmostAt<MenuItemImage>(*this, world, [this](const MenuItemImage* item) {
        // Only direct children count, so an item nested deeper is not taken for one of this
        // menu's.
        return item->parent() == this && item->isHittable();
    });
}

}  // namespace eng
