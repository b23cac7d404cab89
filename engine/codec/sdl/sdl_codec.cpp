/*
 * Reads and writes pictures and draws text through SDL2_image and SDL2_ttf. Decoded pictures and
 * rendered text both arrive as SDL surfaces and leave through take, which converts them to
 * premultiplied pixels and frees the surface. Picture sizes are read straight from the PNG bytes
 * instead, without SDL. startFonts has to succeed before openFont is called, and the Font it
 * returns is what renderText and measureText work on.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "engine/codec.h"
#include "engine/codec/sdl/sdl_pixels.h"

namespace eng::codec {

// Wraps the SDL_ttf handle so that the header can declare the type without including SDL_ttf.
struct Font {
    TTF_Font* ttf;
};

namespace {

// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never reaches a
// sign bit. Bytes 0, 0, 1, 0 give 256.
uint32_t bigEndian(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Takes the surface's pixels and frees it.
bool take(SDL_Surface* surface, Image& out, std::string& error) {
    out.width = surface->w;
    out.height = surface->h;
    out.pixels = detail::premultipliedPixels(surface);
    SDL_FreeSurface(surface);
    // A failed conversion returns no pixels, so a count that doesn't match the surface's size is
    // the sign of failure.
    if (out.pixels.size() == size_t(out.width) * size_t(out.height)) return true;
    error = *SDL_GetError() ? SDL_GetError() : "pixels that cannot be converted";
    return false;
}

// Steps over each chunk by its length, from the header chunk to the end chunk, reading only the
// chunk headers: a chunk that runs past the file's end, or a file that ends before the end
// chunk, is cut short.
bool chunksReachTheEnd(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f);
    long at = 8;  // the signature
    std::array<unsigned char, 8> chunk{};
    // A chunk takes 12 bytes besides its data: length, type and check value, four each. A 13-byte
    // header chunk at 8 therefore puts the next one at 33.
    while (at + 12 <= size) {
        if (std::fseek(f, at, SEEK_SET) != 0 || std::fread(chunk.data(), 1, 8, f) != 8)
            return false;
        const long length = long(bigEndian(chunk.data()));
        // Checked before the type, so the end chunk must fit in the file too. In a 100-byte file,
        // a chunk at 33 may hold at most 55 bytes of data.
        if (length > size - at - 12) return false;
        if (std::memcmp(chunk.data() + 4, "IEND", 4) == 0) return true;
        at += 12 + length;  // length, type, data, check value
    }
    return false;
}

}  // namespace

bool readPictureSize(const std::string& path, int& width, int& height, std::string& error) {
    // The signature, then the header chunk's length and type, then its width and height.
    constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes are the signature (8), the chunk's length and type (4 each), then width and height
    // (4 each), which puts the type at 12, the width at 16 and the height at 20.
    std::array<unsigned char, 24> head{};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open the file";
        return false;
    }
    const size_t got = std::fread(head.data(), 1, head.size(), f);
    if (got < head.size() || std::memcmp(head.data(), kSignature.data(), kSignature.size()) != 0 ||
        std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
        std::fclose(f);
        error = "no PNG header";
        return false;
    }
    const uint32_t w = bigEndian(head.data() + 16), h = bigEndian(head.data() + 20);
    // Sizes above 0x7fffffff wouldn't fit the int results.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        std::fclose(f);
        error = "the PNG header gives no size";
        return false;
    }
    width = int(w);
    height = int(h);
    const bool whole = chunksReachTheEnd(f);
    std::fclose(f);
    if (!whole) error = "the PNG file is cut short";
    return whole;
}

bool decodePicture(const std::string& path, Image& out, std::string& error) {
    // Clears any message left by an earlier SDL call, so the fallback text below is used when this
    // load fails without giving a reason.
    SDL_ClearError();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = *IMG_GetError() ? IMG_GetError() : "not a picture that can be decoded";
        return false;
    }
    return take(loaded, out, error);
}

bool encodePng(const std::string& path, int width, int height, const uint8_t* bytes, bool alpha,
               std::string& error) {
    const int depth = alpha ? 4 : 3;
    // Both formats are defined by byte order in memory, so the caller's R, G, B(, A) bytes can be
    // copied unchanged on any machine.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, width, height, depth * 8, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    SDL_LockSurface(surface);
    // Copied row by row because the surface may pad its rows: 5 RGB pixels are 15 bytes, but a row
    // aligned to four takes 16.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                    bytes + size_t(y) * size_t(width) * size_t(depth),
                    size_t(width) * size_t(depth));
    SDL_UnlockSurface(surface);
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

bool startFonts(std::string& error) {
    if (TTF_Init() == 0) return true;
    error = TTF_GetError();
    return false;
}

Font* openFont(const std::string& path, int points, int outline, std::string& error) {
    SDL_ClearError();
    TTF_Font* ttf = TTF_OpenFont(path.c_str(), points);
    if (!ttf) {
        error = *TTF_GetError() ? TTF_GetError() : "not a font";
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(ttf, outline);
    return new Font{ttf};
}

bool renderText(Font* font, const std::string& text, Color4 c, int wrap, LineAlign align,
                Image& out, std::string& error) {
    // Alignment is a setting of the font, which keeps it between calls, so it is set again for
    // each text.
    TTF_SetFontWrappedAlign(font->ttf, align == LineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                       : align == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                   : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color color{c.r, c.g, c.b, c.a};
    // Wrapped rendering also breaks the text at its newlines.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font->ttf, text.c_str(), color, Uint32(wrap > 0 ? wrap : 0));
    if (!surface) {
        error = TTF_GetError();
        return false;
    }
    return take(surface, out, error);
}

bool measureText(Font* font, const std::string& text, int wrap, int& width, int& height,
                 std::string& error) {
    // A carriage return or newline counts as a break even without wrapping, because renderText
    // always uses the wrapped call.
    if (wrap > 0 || text.find_first_of("\r\n") != std::string::npos) {
        error = "text broken into lines";
        return false;
    }
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font->ttf, text.c_str(), &w, &h) != 0 || w <= 0) {
        error = *TTF_GetError() ? TTF_GetError() : "text of no width";
        return false;
    }
    // A drawn line's height may also follow the line spacing when that is the taller.
    if (h < TTF_FontLineSkip(font->ttf)) {
        error = "a line spaced taller than its glyphs";
        return false;
    }
    // Width and height are written only on success; each failure above leaves the caller's values
    // alone.
    width = w;
    height = h;
    return true;
}

}  // namespace eng::codec
