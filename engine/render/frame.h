// Pictures of the running scene, for the window, screenshots and tests. Nothing is drawn unless
// one of these is called: headless runs that ask for no picture stay fast.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas.h"

namespace eng {

struct FrameImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB, row 0 at the top
    uint32_t pixel(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Clears the canvas to opaque black and draws the running scene (and any transition) on it. A
// canvas may hold the draws back until its pixels are read (the pixman canvas does).
void renderFrame(Canvas& canvas);
// The running scene at the director's frame size.
FrameImage captureFrame();
// captureFrame() as an RGB PNG at the path.
bool saveScreenshot(const std::string& path);

}  // namespace eng
