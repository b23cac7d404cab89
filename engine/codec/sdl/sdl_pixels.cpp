/*
 * Copies a surface into a tightly packed vector, dropping any row padding and multiplying each
 * colour by its alpha. The caller's surface is never freed here, only a converted copy.
 */
#include "engine/codec/sdl/sdl_pixels.h"

#include <SDL.h>

namespace eng::detail {

std::vector<uint32_t> premultipliedPixels(SDL_Surface* surface) {
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return {};
    std::vector<uint32_t> out(size_t(argb->w) * size_t(argb->h));
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch));
        uint32_t* dst = out.data() + size_t(y) * size_t(argb->w);
        for (int x = 0; x < argb->w; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            // Adding 127 rounds to nearest: 200 at alpha 128 is 25727 / 255, so 100. Alpha 255
            // leaves the colour unchanged and 0 clears it.
            auto premul = [a](uint32_t v) { return (v * a + 127) / 255; };
            dst[x] = a << 24 | premul((p >> 16) & 0xff) << 16 | premul((p >> 8) & 0xff) << 8 |
                     premul(p & 0xff);
        }
    }
    SDL_UnlockSurface(argb);
    if (argb != surface) SDL_FreeSurface(argb);
    return out;
}

}  // namespace eng::detail
