// The software canvas: a premultiplied ARGB frame buffer that every picture is composited onto
// by pixman, so the pixels are the same on every machine, with or without a GPU.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/canvas.h"

union pixman_image;

namespace eng {

class PixmanCanvas : public Canvas {
  public:
    PixmanCanvas(int width, int height);
    ~PixmanCanvas() override;
    PixmanCanvas(const PixmanCanvas&) = delete;
    PixmanCanvas& operator=(const PixmanCanvas&) = delete;

    // Changes the frame size; the contents are cleared to transparent black.
    void resize(int width, int height);
    void clear(Color4 color);
    void beginFrame() override;

    void drawTexture(const Texture& texture, Rect src, Rect dst, const Affine& toFrame,
                     uint8_t opacity, Color3 tint, BlendMode blend) override;
    void fillRect(Rect dst, const Affine& toFrame, Color4 color) override;
    Size size() const override { return {float(width_), float(height_)}; }

    int width() const { return width_; }
    int height() const { return height_; }
    // Row-major, row 0 at the top, width() pixels per row, premultiplied 0xAARRGGBB.
    const uint32_t* pixels() const { return pixelVector().data(); }
    const std::vector<uint32_t>& pixelVector() const {
        settle();
        return pixels_;
    }
    uint32_t pixel(int x, int y) const {
        return pixelVector()[size_t(y) * size_t(width_) + size_t(x)];
    }

    // Pixels of transformed pictures kept for the next frame.
    size_t keptPixels() const;

  private:
    struct TransformCache;  // pictures kept transformed between frames

    // Carries out a fill of the whole frame that was held back in case the next picture
    // covered it all (a full-screen background usually does).
    void settle() const;

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    pixman_image* image_ = nullptr;  // over pixels_
    std::vector<uint32_t> scratch_;
    std::unique_ptr<TransformCache> cache_;
    mutable std::optional<Color4> pendingFill_;
};

}  // namespace eng
