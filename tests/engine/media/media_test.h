// Shared by the picture, text and rendering tests: a harness with a temporary asset folder,
// pictures written on the spot, and pixel comparison with a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/geometry.h"
#include "engine/render/pixman/pixman_canvas.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/support/harness.h"

namespace media_test {

inline uint32_t premultiply(eng::Color4 c) {
    auto p = [&](uint8_t v) { return uint32_t((v * c.a + 127) / 255); };
    return uint32_t(c.a) << 24 | p(c.r) << 16 | p(c.g) << 8 | p(c.b);
}

inline uint32_t opaque(uint8_t r, uint8_t g, uint8_t b) {
    return premultiply({r, g, b, 255});
}

// Every channel of a premultiplied pixel within `tolerance` of the expected one.
inline ::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 3) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xff), e = int((expected >> shift) & 0xff);
        if (std::abs(a - e) > tolerance) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "0x%08x, expected 0x%08x", actual, expected);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

// Draws the whole of a picture through `m` (local points, y up, onto frame pixels).
inline void draw(eng::PixmanCanvas& c, const eng::Texture& t, const eng::Affine& m,
                 uint8_t opacity = 255, eng::Color3 tint = eng::colors::white,
                 eng::BlendMode blend = eng::BlendMode::Normal) {
    const eng::Rect whole{0, 0, float(t.width()), float(t.height())};
    c.drawTexture(t, whole, whole, m, opacity, tint, blend);
}

// Draws the running scene onto a small canvas.
inline void drawRunningScene() {
    eng::PixmanCanvas canvas(64, 64);
    eng::director().drawScene(canvas);
}

class MediaTest : public brimwell::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::clearTextureCache();
        eng::Files::get().addSearchPath(dir.str());
    }
    void TearDown() override {
        eng::clearTextureCache();
        eng::Files::get().clearSearchPaths();
        eng::Files::get().addSearchPath(BRIMWELL_ASSET_DIR);
        EngineTest::TearDown();
    }

    // Writes an RGBA picture into the temporary asset folder; returns its file name.
    std::string writePicture(const std::string& name, int w, int h,
                             const std::function<eng::Color4(int x, int y)>& colorAt) {
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[size_t(y) * size_t(w) + size_t(x)] = premultiply(colorAt(x, y));
        EXPECT_TRUE(eng::savePng(dir.str() + name, w, h, px.data(), true));
        return name;
    }
    std::string writeSolid(const std::string& name, int w, int h, eng::Color4 c) {
        return writePicture(name, w, h, [c](int, int) { return c; });
    }

    services_test::TempDir dir;
};

}  // namespace media_test
