// Shared pieces of the widget tests: a canvas that records what is drawn, and small files.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/node.h"

namespace widgets_test {

struct DrawCall {
    std::string texture;
    eng::Rect dst;
    eng::Affine at;
    uint8_t opacity;
    eng::Color3 tint;
    eng::BlendMode blend;
    // Centre of the destination rectangle, carried through the transform.
    eng::Vec2 centre() const { return at.apply(dst.center()); }
};

class RecordingCanvas : public eng::Canvas {
  public:
    void drawTexture(const eng::Texture& texture, eng::Rect, eng::Rect dst,
                     const eng::Affine& toFrame, uint8_t opacity, eng::Color3 tint,
                     eng::BlendMode blend) override {
        calls.push_back({texture.name(), dst, toFrame, opacity, tint, blend});
    }
    void fillRect(eng::Rect, const eng::Affine&, eng::Color4) override {}
    eng::Size size() const override { return {768, 1300}; }

    std::vector<DrawCall> calls;
};

// Draws one node's own picture in its local space and returns what it drew.
inline std::vector<DrawCall> drawn(const eng::Node& node) {
    RecordingCanvas canvas;
    node.draw(canvas, eng::Affine::identity());
    return canvas.calls;
}

inline void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace widgets_test
