// Turned pictures resampled as pixman's bilinear filter resamples them, bit for bit, at a
// fraction of the cost of its general path (which fetches, weighs and checks every sample
// through several layers for each pixel). Scaled pictures need none of this: pixman has fast
// paths of its own for them.
#pragma once

#include <pixman.h>

#include <cstdint>

namespace eng {

// Writes `count` pixels of a destination row, the first at destination pixel (x, y), as
// PIXMAN_OP_SRC would composite `source` (a8r8g8b8, premultiplied) through the affine
// `toSource` (destination to source, pixman's fixed point) with PIXMAN_FILTER_BILINEAR and
// PIXMAN_REPEAT_NONE: samples outside the picture count as transparent.
void resampleBilinearRow(pixman_image_t* source, const pixman_transform_t& toSource, int x, int y,
                         int count, uint32_t* out);

}  // namespace eng
