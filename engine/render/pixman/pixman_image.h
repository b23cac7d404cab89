// What a Texture keeps for the pixman canvas: images that share the texture's pixels, and where
// those pixels are see-through.
#pragma once

#include <pixman.h>

#include "engine/render/pixman/picture_boxes.h"

namespace eng {

struct PixmanTextureImage {
    pixman_image_t* image = nullptr;
    // The same pixels marked as having no alpha, when every pixel is opaque: pixman then copies
    // instead of blending. Only for untransformed draws, where no sample falls outside the picture.
    pixman_image_t* opaque = nullptr;
    PictureBoxes boxes;
};

}  // namespace eng
