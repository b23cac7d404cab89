// The pictures of the generated pack as the renderer sees them: what a shape wholly covers is
// fully opaque, for the renderer copies and hides beneath only fully opaque pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/sprite.h"
#include "tests/support/harness.h"

namespace {

class PackPicturesTest : public brimwell::test::EngineTest {};

uint32_t alphaAt(const eng::Texture& t, int x, int y) {
    return t.pixels()[size_t(y) * size_t(t.width()) + size_t(x)] >> 24;
}

TEST_F(PackPicturesTest, WhatAShapeWhollyCoversIsOpaque) {
    // A rounded box, an ellipse drawn at twice the size and scaled down, a popup with its label,
    // and a full-screen board below a bleed.
    for (const std::string file :
         {"panda_arm_l.png", "panda_body.png", "Eating_PJS_popup.png", "TR_bg2.png"}) {
        SCOPED_TRACE(file);
        eng::TexturePtr t = eng::loadTexture(file);
        ASSERT_TRUE(t && !t->isPlaceholder());
        const int w = t->width(), h = t->height();
        if (file == "TR_bg2.png") {
            EXPECT_EQ(alphaAt(*t, w / 2, h - 20), 255u) << "the board at the bottom";
            EXPECT_EQ(alphaAt(*t, w / 2, h / 2), 0u) << "nothing above it";
            continue;
        }
        // Across the middle row, inside the outer antialiased pixels.
        int seeThrough = 0;
        for (int x = 3; x < w - 3; ++x)
            seeThrough += alphaAt(*t, x, h / 2) != 255;
        EXPECT_EQ(seeThrough, 0) << "of " << w - 6 << " pixels across the middle";
        EXPECT_EQ(alphaAt(*t, 0, 0), 0u) << "a corner outside the shape";
    }
}

TEST_F(PackPicturesTest, AFullyCoveredPictureHasNoSeeThroughPixel) {
    eng::TexturePtr t = eng::loadTexture("Eating_Table.png");
    ASSERT_TRUE(t && !t->isPlaceholder());
    EXPECT_TRUE(std::all_of(t->pixels().begin(), t->pixels().end(),
                            [](uint32_t p) { return p >> 24 == 0xff; }));
}

}  // namespace
