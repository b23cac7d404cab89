// The software canvas: a premultiplied ARGB frame buffer that every picture is composited onto
// by pixman, so the pixels are the same on every machine, with or without a GPU.
//
// Draws are recorded and composed when the pixels are read. A frame that begins by covering
// the whole canvas (the black fill every scene frame starts with, or clear()) does not depend
// on what was there before, so it is composed only where it differs from the frame composed
// last, leaving out what a later draw hides in both: the pixels are exactly those of a full
// redraw. A picture is drawn only around its pixels that are not wholly transparent; within
// what is composed, what a later opaque fill or the opaque inside of a later picture (a large
// rectangle of its wholly opaque pixels) hides is skipped, and that inside is copied rather
// than blended. A frame that does not cover the canvas first is drawn over what is there.
#pragma once

#include <cstdint>
#include <memory>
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
    // Replaces every pixel with the colour (premultiplied), alpha included.
    void clear(Color4 color);
    // Starts a new frame; what was drawn since the last beginFrame() and never read is dropped
    // (the textures it named may be gone by now).
    void beginFrame() override;

    // The texture must stay alive until the frame's pixels are read or the next frame begins.
    void drawTexture(const Texture& texture, Rect src, Rect dst, const Affine& toFrame,
                     uint8_t opacity, Color3 tint, BlendMode blend) override;
    void fillRect(Rect dst, const Affine& toFrame, Color4 color) override;
    Size size() const override { return {float(width_), float(height_)}; }

    int width() const { return width_; }
    int height() const { return height_; }
    // Row-major, row 0 at the top, width() pixels per row, premultiplied 0xAARRGGBB.
    const uint32_t* pixels() const { return pixelVector().data(); }
    const std::vector<uint32_t>& pixelVector() const {
        compose();
        return pixels_;
    }
    uint32_t pixel(int x, int y) const {
        return pixelVector()[size_t(y) * size_t(width_) + size_t(x)];
    }

    // The next frame is composed whole, as on a fresh canvas.
    void invalidate();
    // Every draw composed everywhere its whole picture reaches, nothing skipped under an opaque
    // draw and nothing copied: the slow reference the shortcuts must match exactly.
    void setPlainComposition(bool on);
    // Changes each time composing changes pixels (a window need not show an unchanged frame).
    uint64_t version() const;
    // Pixels the last compose drew, summed over its draws: 0 when the frame shows what the one
    // before did, and no pixel is counted under a later opaque draw.
    size_t composedPixels() const;
    // The box (frame pixels, y down) around what the last compose changed; empty if nothing.
    Rect changedArea() const;
    // Pixels of transformed pictures kept for the next frame.
    size_t keptPixels() const;
    // Pixels of transformed pictures the last compose resampled (the others it took from kept
    // ones).
    size_t resampledPixels() const;

    struct Op;  // one recorded draw
  private:
    struct TransformCache;  // pictures kept transformed between frames
    struct Composer;

    void compose() const;

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    pixman_image* image_ = nullptr;  // over pixels_
    std::unique_ptr<Composer> composer_;
};

}  // namespace eng
