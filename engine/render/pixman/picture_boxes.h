// Where a picture's pixels are see-through: the canvas draws a picture only around what shows,
// hides what lies under its opaque part and copies that part rather than blend it.
#pragma once

#include <cstdint>
#include <span>

namespace eng {

// A rectangle of picture pixels, [x0, x1) x [y0, y1), y down.
struct PictureBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PictureBox&) const = default;
};

struct PictureBoxes {
    // Around every pixel that is not wholly transparent: nothing outside it changes the frame.
    PictureBox visible;
    // A large rectangle of wholly opaque pixels (the whole picture when every pixel is).
    PictureBox solid;
};

// The boxes of premultiplied 0xAARRGGBB pixels, width x height, row-major.
PictureBoxes measurePicture(std::span<const uint32_t> pixels, int width, int height);

}  // namespace eng
