#include "engine/render_texture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/codec.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/render/pixman/pixman_canvas.h"

namespace eng {

bool RenderTexture::init(int widthPoints, int heightPoints) {
    if (!Node::init() || widthPoints <= 0 || heightPoints <= 0) return false;
    w_ = widthPoints;
    h_ = heightPoints;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({float(w_), float(h_)});
    image_ = std::make_shared<Texture>("render-texture", w_, h_,
                                       std::vector<uint32_t>(size_t(w_) * size_t(h_), 0u));
    return true;
}

void RenderTexture::renderScene() {
    // One pixel per design point, the world's lower-left corner at the picture's lower left.
    PixmanCanvas canvas(w_, h_);
    if (const Node* scene = director().runningScene()) {
        const bool shown = isVisible();
        setVisible(false);
        director().drawNode(*scene, canvas, Affine{1, 0, 0, -1, 0, float(h_)});
        setVisible(shown);
    }
    image_ = std::make_shared<Texture>("render-texture", w_, h_, canvas.pixelVector());
}

bool RenderTexture::saveToFile(const std::string& path) const {
    return savePng(path, w_, h_, image_->pixels().data(), false);
}

bool savePng(const std::string& path, int width, int height, const uint32_t* pixels, bool alpha) {
    if (width <= 0 || height <= 0 || !pixels) return false;
    const size_t depth = alpha ? 4 : 3;
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * depth);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const uint32_t p = pixels[i];
        const uint32_t a = p >> 24;
        // Without alpha the picture is seen over black, which premultiplied values already are;
        // with alpha the colour is stored straight.
        auto straight = [a, alpha](uint32_t v) {
            if (!alpha) return uint8_t(v);
            return uint8_t(a == 0 ? 0 : std::min<uint32_t>(255, (v * 255 + a / 2) / a));
        };
        uint8_t* out = bytes.data() + i * depth;
        out[0] = straight((p >> 16) & 0xff);
        out[1] = straight((p >> 8) & 0xff);
        out[2] = straight(p & 0xff);
        if (alpha) out[3] = uint8_t(a);
    }
    // Written beside the target and renamed over it, so a reader never sees half a file.
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    std::string error;
    bool ok = codec::encodePng(temp, width, height, bytes.data(), alpha, error);
    if (!ok) log("cannot save %s: %s", path.c_str(), error.c_str());
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        log("cannot save %s: rename failed", path.c_str());
        ok = false;
    }
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace eng
