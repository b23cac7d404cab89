// What nodes draw through. The frame is a 32-bit premultiplied ARGB buffer in pixels; a node's
// toFrame transform maps its local design points (y up) to frame pixels (y down).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace eng {

enum class BlendMode { Normal, Additive };

// A picture: premultiplied ARGB8888 pixels, row 0 at the top. Immutable once made, though a
// picture read from a file may be decoded only when its pixels are first needed.
class Texture {
  public:
    struct Decoded {
        std::vector<uint32_t> pixels;
        bool placeholder = false;
    };
    using Decoder = std::function<Decoded()>;
    struct DecodeLater {};

    Texture(std::string name, int width, int height, std::vector<uint32_t> pixels,
            bool placeholder = false);
    // A picture of a known size whose decoder runs once, the first time its pixels are needed.
    Texture(std::string name, int width, int height, DecodeLater, Decoder decoder);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {float(width_), float(height_)}; }
    const std::vector<uint32_t>& pixels() const {
        if (decoder_) decode();
        return pixels_;
    }
    // Whether the picture stands in for one that could not be read (known once decoded).
    bool isPlaceholder() const {
        if (decoder_) decode();
        return placeholder_;
    }
    bool isDecoded() const { return !decoder_; }
    // Unique within a run, unlike the address a freed texture's successor may get.
    uint64_t serial() const { return serial_; }
    // The renderer's own image object for this texture (created on first use).
    void* backendImage() const;

  private:
    void decode() const;

    std::string name_;
    int width_, height_;
    mutable std::vector<uint32_t> pixels_;
    mutable bool placeholder_;
    mutable Decoder decoder_;
    uint64_t serial_;
    mutable void* backend_ = nullptr;
};
using TexturePtr = std::shared_ptr<const Texture>;

class Canvas {
  public:
    virtual ~Canvas() = default;
    // A new frame starts; a canvas may forget what it kept for frames before the last one.
    virtual void beginFrame() {}
    // Draws the texture's sub-rectangle src (pixels, origin top-left) onto the local rectangle
    // dst (points, y up) through toFrame, with the opacity as a solid mask and a colour tint
    // (white leaves the picture as it is).
    virtual void drawTexture(const Texture& texture, Rect src, Rect dst, const Affine& toFrame,
                             uint8_t opacity, Color3 tint, BlendMode blend) = 0;
    // Fills the local rectangle through toFrame.
    virtual void fillRect(Rect dst, const Affine& toFrame, Color4 color) = 0;
    // Frame size in pixels.
    virtual Size size() const = 0;
};

}  // namespace eng
