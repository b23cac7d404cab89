/*
 * Draws the director's scene over opaque black on a given canvas; capture runs that on a temporary
 * pixman canvas, and saving encodes the capture.
 */
#include "engine/render/frame.h"

#include <cmath>

#include "engine/director.h"
#include "engine/render/pixman/pixman_canvas.h"
#include "engine/render_texture.h"

namespace eng {

void renderFrame(Canvas& canvas) {
    canvas.beginFrame();
    const Size s = canvas.size();
    canvas.fillRect(Rect{0, 0, s.width, s.height}, Affine::identity(), Color4{0, 0, 0, 255});
    director().drawScene(canvas);
}

FrameImage captureFrame() {
    const Size s = director().frameSize();
    // Frame sizes are floats, so each side rounds to the nearest whole pixel: 719.6 gives 720.
    PixmanCanvas canvas(int(std::lround(s.width)), int(std::lround(s.height)));
    renderFrame(canvas);
    return {canvas.width(), canvas.height(), canvas.pixelVector()};
}

bool saveScreenshot(const std::string& path) {
    const FrameImage frame = captureFrame();
    return savePng(path, frame.width, frame.height, frame.pixels.data(), false);
}

}  // namespace eng
