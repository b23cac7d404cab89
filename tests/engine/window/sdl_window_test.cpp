// The desktop window shows a frame sent in parts exactly as the same frame sent whole: only the
// changed part is scaled into the window, and it reaches every window pixel the change touches.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/window.h"

namespace {

// The window's pixels, row by row.
std::vector<uint32_t> shown() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) window = w;
    SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!s) return {};
    std::vector<uint32_t> out(size_t(s->w) * size_t(s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.data() + size_t(y) * size_t(s->w),
                    static_cast<const char*>(s->pixels) + size_t(y) * size_t(s->pitch),
                    size_t(s->w) * 4);
    return out;
}

std::vector<uint32_t> shownWhole(const std::vector<uint32_t>& frame, int w, int h, float scale) {
    std::string error;
    auto window = eng::openSdlWindow("whole", {float(w), float(h)}, scale, error);
    if (!window) return {};
    window->present(frame.data(), w, h, {0, 0, float(w), float(h)});
    return shown();
}

TEST(SdlWindowTest, AFrameSentInPartsIsShownAsTheSameFrameSentWhole) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    constexpr int w = 40, h = 30;
    std::vector<uint32_t> first(size_t(w) * h), second;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            first[size_t(y) * w + size_t(x)] =
                0xff000000u | uint32_t(x * 6) << 16 | uint32_t(y * 8);
    second = first;
    const eng::Rect changed{11, 7, 9, 5};  // a box of white, set on odd pixels
    for (int y = 7; y < 12; ++y)
        for (int x = 11; x < 20; ++x)
            second[size_t(y) * w + size_t(x)] = 0xffffffffu;

    for (const float scale : {0.3f, 1.f, 2.f}) {
        SCOPED_TRACE(scale);
        const std::vector<uint32_t> whole = shownWhole(second, w, h, scale);
        ASSERT_FALSE(whole.empty());
        std::string error;
        auto window = eng::openSdlWindow("parts", {float(w), float(h)}, scale, error);
        ASSERT_TRUE(window) << error;
        window->present(first.data(), w, h, {0, 0, float(w), float(h)});
        window->present(second.data(), w, h, changed);
        EXPECT_EQ(shown(), whole);
    }
}

}  // namespace
