// A menu of image buttons. The menu claims a touch that begins on an enabled, visible item
// (the last item added wins where they overlap), shows its selected picture while the finger is
// over it, and fires the item's callback on release over the same item.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/node.h"

namespace eng {

class Sprite;

class MenuItemImage : public Node {
  public:
    using Callback = std::function<void(MenuItemImage*)>;
    // Empty file names show nothing (an item made with no image cannot be hit).
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback cb) {
        return eng::create<MenuItemImage>(normal, selected, disabled, std::move(cb));
    }
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Callback cb) {
        return eng::create<MenuItemImage>(normal, selected, std::string(), std::move(cb));
    }
    using Node::init;
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
              Callback cb);
    std::string className() const override { return "MenuItemImage"; }

    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);
    // The picture shown when neither selected nor disabled; null for an item made with no image.
    const TexturePtr& normalImage() const { return normal_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // A disabled item ignores taps and keeps its normal look (or shows its disabled picture).
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void setSelected(bool s) { selected_ = s; }
    bool isSelected() const { return selected_; }
    // True when the item has a picture to hit.
    bool isHittable() const;
    void activate();

    void draw(Canvas& canvas, const Affine& toFrame) const override;

  private:
    TexturePtr normal_, selected_img_, disabled_;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class Menu : public Node {
  public:
    static Menu* create(std::vector<MenuItemImage*> items) {
        return eng::create<Menu>(std::move(items));
    }
    using Node::init;
    bool init(std::vector<MenuItemImage*> items);
    std::string className() const override { return "Menu"; }
    void addItem(MenuItemImage* item, int z = 0);
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

  private:
    MenuItemImage* itemAt(Vec2 world) const;
    bool enabled_ = true;
    Weak<MenuItemImage> tracked_;
    std::optional<int> trackedTouch_;  // the finger holding a button
};

}  // namespace eng
