#include "engine/label.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/codec.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/render/missing_asset.h"

namespace eng {

namespace {

constexpr const char* kBundledFont = "arial.ttf";

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Every system font name stands for the bundled font.
std::string fontFile(const std::string& font) {
    std::string lower = font;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
    return endsWith(lower, ".ttf") ? font : kBundledFont;
}

// Open fonts by file, point size and outline; they live as long as the process.
codec::Font* openFont(const std::string& file, int points, int outline) {
    static bool ready = false;
    if (!ready) {
        std::string error;
        if (!codec::startFonts(error)) {
            log("cannot start the font renderer: %s", error.c_str());
            return nullptr;
        }
        ready = true;
    }
    // Keyed by the file found, so a change of search paths finds the font anew.
    const std::string path = Files::get().fullPath(file);
    if (path.empty()) {
        detail::reportMissingAsset(file);
        return nullptr;
    }
    static std::map<std::tuple<std::string, int, int>, codec::Font*> fonts;
    const auto key = std::make_tuple(path, points, outline);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    std::string error;
    codec::Font* font = codec::openFont(path, points, outline, error);
    if (!font) detail::reportBadAsset(file, error);
    fonts.emplace(key, font);
    return font;
}

// Premultiplied source-over of one pixel.
uint32_t over(uint32_t src, uint32_t dst) {
    const uint32_t inv = 255 - (src >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (src >> shift) & 0xff, d = (dst >> shift) & 0xff;
        out |= std::min<uint32_t>(255, s + (d * inv + 127) / 255) << shift;
    }
    return out;
}

// What the text draws: the plain glyphs over their outline when the label has one.
struct TextLook {
    std::string text;
    codec::Font* font;
    codec::Font* outlined;  // null without an outline
    Color4 color, outlineColor;
    int outline, wrap;
    codec::LineAlign align;
};

// False, with the reason logged, when the plain text cannot be drawn.
bool drawText(const TextLook& look, codec::Image& out) {
    codec::Image inner;
    std::string error;
    if (!codec::renderText(look.font, look.text, look.color, look.wrap, look.align, inner, error)) {
        log("cannot render text \"%s\": %s", look.text.c_str(), error.c_str());
        return false;
    }
    codec::Image ring;
    if (!look.outlined || !codec::renderText(look.outlined, look.text, look.outlineColor, look.wrap,
                                             look.align, ring, error)) {
        out = std::move(inner);
        return true;
    }
    // The outline glyphs are the plain ones grown by the outline on every side.
    for (int y = 0; y < inner.height; ++y)
        for (int x = 0; x < inner.width; ++x) {
            const int ux = x + look.outline, uy = y + look.outline;
            if (ux >= ring.width || uy >= ring.height) continue;
            uint32_t& d = ring.pixels[size_t(uy) * size_t(ring.width) + size_t(ux)];
            d = over(inner.pixels[size_t(y) * size_t(inner.width) + size_t(x)], d);
        }
    out = std::move(ring);
    return true;
}

}  // namespace

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size) {
    return eng::create<Label>(text, font, size);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size) {
    return eng::create<Label>(text, fontFile, size);
}

bool Label::init(const std::string& text, const std::string& font, float size) {
    // Text stands centred on its position unless a caller anchors it otherwise.
    setAnchorPoint({0.5f, 0.5f});
    text_ = text;
    font_ = font;
    size_ = size;
    rebuild();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void Label::setFontSize(float size) {
    size_ = size;
    rebuild();
}

void Label::setTextColor(Color4 c) {
    textColor_ = c;
    rebuild();
}

void Label::enableOutline(Color4 color, int size) {
    outlineColor_ = color;
    outline_ = std::max(size, 0);
    rebuild();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    hAlign_ = h;
    vAlign_ = v;
    rebuild();
}

void Label::setDimensions(float width, float height) {
    boxW_ = std::max(width, 0.f);
    boxH_ = std::max(height, 0.f);
    rebuild();
}

void Label::rebuild() {
    rendered_.reset();
    const Size box{boxW_, boxH_};
    const int points = std::max(1, int(std::lround(size_)));
    codec::Font* font = text_.empty() ? nullptr : openFont(fontFile(font_), points, 0);
    if (!font) {
        setContentSize(box);
        return;
    }
    const TextLook look{text_,
                        font,
                        outline_ > 0 ? openFont(fontFile(font_), points, outline_) : nullptr,
                        textColor_,
                        outlineColor_,
                        outline_,
                        int(boxW_),
                        hAlign_ == TextHAlign::Center  ? codec::LineAlign::Center
                        : hAlign_ == TextHAlign::Right ? codec::LineAlign::Right
                                                       : codec::LineAlign::Left};
    // Most labels are drawn rarely or never (a headless run draws none), so the text is drawn
    // when the picture is first drawn; only a size the font cannot tell without drawing (wrapped
    // or several lines) has it drawn now.
    int w = 0, h = 0;
    std::string error;
    if (codec::measureText(look.outlined ? look.outlined : font, text_, look.wrap, w, h, error)) {
        rendered_ = std::make_shared<Texture>(text_, w, h, Texture::DecodeLater{}, [look] {
            codec::Image image;
            Texture::Decoded d;
            if (drawText(look, image)) d.pixels = std::move(image.pixels);
            return d;
        });
    } else {
        codec::Image image;
        if (!drawText(look, image)) {
            setContentSize(box);
            return;
        }
        w = image.width;
        h = image.height;
        rendered_ = std::make_shared<Texture>(text_, w, h, std::move(image.pixels));
    }
    setContentSize({boxW_ > 0 ? boxW_ : float(w), boxH_ > 0 ? boxH_ : float(h)});
}

void Label::draw(Canvas& canvas, const Affine& toFrame) const {
    if (!rendered_) return;
    const Size cs = contentSize();
    const float w = float(rendered_->width()), h = float(rendered_->height());
    // Within a box the text block keeps to the alignment; without one the box is the text.
    const float x = hAlign_ == TextHAlign::Left     ? 0.f
                    : hAlign_ == TextHAlign::Center ? (cs.width - w) / 2
                                                    : cs.width - w;
    const float y = vAlign_ == TextVAlign::Top      ? cs.height - h
                    : vAlign_ == TextVAlign::Center ? (cs.height - h) / 2
                                                    : 0.f;
    canvas.drawTexture(*rendered_, Rect{0, 0, w, h}, Rect{x, y, w, h}, toFrame, opacity(), color(),
                       BlendMode::Normal);
}

}  // namespace eng
