// SDL surfaces (decoded pictures, rendered text) into the canvas's pixel format.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace eng::detail {

// Premultiplied 0xAARRGGBB pixels of any surface, row 0 at the top; empty if SDL cannot
// convert it.
std::vector<uint32_t> premultipliedPixels(SDL_Surface* surface);

}  // namespace eng::detail
