/*
 * Keeps a texture's pixels and makes the renderer's images from them on first use. Pixels arrive
 * with the constructor or from a decoder run later; both ways end with exactly width times height
 * of them. The pixman images point into that vector without copying it, so it must not be resized
 * once they exist, and the destructor releases them before it goes.
 */
#include "engine/canvas.h"

#include <algorithm>
#include <atomic>

#include "engine/render/pixman/pixman_image.h"

namespace eng {

namespace {

// Relaxed order is enough: the counter only has to give distinct numbers and orders no other
// memory.
uint64_t nextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<uint32_t> pixels,
                 bool placeholder)
    : name_(std::move(name)),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(std::move(pixels)),
      placeholder_(placeholder),
      serial_(nextSerial()) {
    // A short buffer would let the compositor read past its end.
    pixels_.resize(size_t(width_) * size_t(height_));
}

Texture::Texture(std::string name, int width, int height, DecodeLater, Decoder decoder)
    : name_(std::move(name)),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      placeholder_(false),
      decoder_(std::move(decoder)),
      serial_(nextSerial()) {}

// The decoder is cleared before it runs, so it runs once and what it captured is released on
// return. The final resize holds the result to the size promised at construction, filling a short
// one with transparent pixels.
void Texture::decode() const {
    Decoder decoder = std::move(decoder_);
    decoder_ = nullptr;
    Decoded d = decoder();
    pixels_ = std::move(d.pixels);
    placeholder_ = d.placeholder;
    pixels_.resize(size_t(width_) * size_t(height_));
}

Texture::~Texture() {
    auto* images = static_cast<PixmanTextureImage*>(backend_);
    if (!images) return;
    if (images->image) pixman_image_unref(images->image);
    if (images->opaque) pixman_image_unref(images->opaque);
    delete images;
}

// Null for a texture with no area. Decoding must come before the pointer to the pixels is taken,
// since it replaces the vector.
void* Texture::backendImage() const {
    if (backend_ || width_ == 0 || height_ == 0) return backend_;
    if (decoder_) decode();
    auto* images = new PixmanTextureImage;
    // pixman only reads a source image; the pixels stay immutable.
    auto* bits = const_cast<uint32_t*>(pixels_.data());
    images->image = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, bits, width_ * 4);
    images->boxes = measurePicture(pixels_, width_, height_);
    // When the solid box covers the whole picture, a second image over the same memory uses a
    // format that ignores alpha.
    if (images->boxes.solid == PictureBox{0, 0, width_, height_})
        images->opaque =
            pixman_image_create_bits(PIXMAN_x8r8g8b8, width_, height_, bits, width_ * 4);
    backend_ = images;
    return backend_;
}

}  // namespace eng
