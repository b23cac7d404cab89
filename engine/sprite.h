// Pictures: the texture cache and sprites.
//
// Textures load from PNG files found through the asset search paths and are cached by file
// name. Loading reads only the file's header, for the size; the pixels are decoded the first
// time the picture is drawn. A missing picture logs "missing asset: <name>" once and yields a
// 64 x 64 magenta placeholder, never a crash; one that cannot be decoded when drawn shows
// magenta at its size. One image pixel is one design point.
#pragma once

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/canvas.h"
#include "engine/node.h"

namespace eng {

TexturePtr loadTexture(const std::string& file);
// Forgets the pictures that nothing outside the cache holds any more, with their pixels (the
// director calls it once a replaced scene is gone).
void releaseUnusedTextures();
// Empties the cache (tests).
void clearTextureCache();

class Sprite : public Node {
  public:
    static Sprite* create(const std::string& file) { return eng::create<Sprite>(file); }
    static Sprite* create(TexturePtr texture) { return eng::create<Sprite>(std::move(texture)); }
    // A sprite with no picture: draws nothing, size 0.
    static Sprite* create() { return eng::create<Sprite>(); }

    bool init() override;
    bool init(const std::string& file);
    bool init(TexturePtr texture);
    std::string className() const override { return "Sprite"; }

    // Shows another picture; the content size follows it.
    void setTexture(TexturePtr texture);
    void setTexture(const std::string& file);
    const TexturePtr& texture() const { return texture_; }

    void setBlendMode(BlendMode b) { blend_ = b; }
    void draw(Canvas& canvas, const Affine& toFrame) const override;

  private:
    TexturePtr texture_;
    BlendMode blend_ = BlendMode::Normal;
};

// Shows each picture in turn for delayPerFrame seconds on a Sprite; the last frame stays.
ActionPtr animateFrames(std::vector<std::string> files, double delayPerFrame);

}  // namespace eng
