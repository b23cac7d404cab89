// Pictures read from and written to files, and text drawn into pixels. The SDL2_image and
// SDL2_ttf backend lives in engine/codec/sdl/; nothing else in the engine includes their headers.
// Every call reports a failure through its result, with the reason in `error`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace eng::codec {

// Premultiplied 0xAARRGGBB pixels, row 0 at the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// The picture's size from its file header, and its chunks walked (their headers only, the
// pixels not decoded) so that a file cut short is known at once. False when the file is no PNG
// the header can be read from (another format may still decode), and also, with the header's
// size set and `error` saying why, when its chunks run past the end of the file.
bool readPictureSize(const std::string& path, int& width, int& height, std::string& error);
bool decodePicture(const std::string& path, Image& out, std::string& error);
// Writes tightly packed 8-bit RGB (or RGBA) rows, top row first, as a PNG at the path.
bool encodePng(const std::string& path, int width, int height, const uint8_t* bytes, bool alpha,
               std::string& error);

// A font at one point size and outline, owned by the backend for the rest of the run.
struct Font;
enum class LineAlign { Left, Center, Right };
// Once, before the first font is opened.
bool startFonts(std::string& error);
Font* openFont(const std::string& path, int points, int outline, std::string& error);
// The text in one colour, broken at its newlines and, when wrap > 0, at wrap pixels; each line
// aligned within the block. The glyphs of an outlined font are the plain ones grown by the
// outline on every side.
bool renderText(Font* font, const std::string& text, Color4 color, int wrap, LineAlign align,
                Image& out, std::string& error);
// The size renderText gives the text, found without drawing it. False, drawing being the only
// way to know, for text broken into lines (at newlines or at wrap pixels), for a font whose line
// spacing is taller than its glyphs, and for text renderText cannot draw.
bool measureText(Font* font, const std::string& text, int wrap, int& width, int& height,
                 std::string& error);

}  // namespace eng::codec
