// An off-screen picture of the running scene.
#pragma once

#include <memory>
#include <string>

#include "engine/canvas.h"
#include "engine/node.h"

namespace eng {

class RenderTexture : public Node {
  public:
    static RenderTexture* create(int widthPoints, int heightPoints) {
        return eng::create<RenderTexture>(widthPoints, heightPoints);
    }
    using Node::init;
    bool init(int widthPoints, int heightPoints);
    std::string className() const override { return "RenderTexture"; }

    // Draws the running scene into the target (this node itself is not drawn into it).
    void renderScene();
    // The picture, upright (row 0 at the top), as premultiplied ARGB pixels.
    TexturePtr image() const { return image_; }
    // Saves the picture as an RGB PNG at the absolute path, replacing a file there.
    bool saveToFile(const std::string& path) const;

  private:
    int w_ = 0, h_ = 0;
    TexturePtr image_;
};

// Writes pixels (premultiplied ARGB, row 0 at the top) as an RGB or RGBA PNG.
bool savePng(const std::string& path, int width, int height, const uint32_t* pixels, bool alpha);

}  // namespace eng
