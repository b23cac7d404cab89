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
    const codec::LineAlign align = hAlign_ == TextHAlign::Center  ? codec::LineAlign::Center
                                   : hAlign_ == TextHAlign::Right ? codec::LineAlign::Right
                                                                  : codec::LineAlign::Left;
    const int wrap = int(boxW_);
    codec::Image inner;
    std::string error;
    if (!codec::renderText(font, text_, textColor_, wrap, align, inner, error)) {
        log("cannot render text \"%s\": %s", text_.c_str(), error.c_str());
        setContentSize(box);
        return;
    }
    int w = inner.width, h = inner.height;
    std::vector<uint32_t> pixels = std::move(inner.pixels);
    codec::Font* outlined = outline_ > 0 ? openFont(fontFile(font_), points, outline_) : nullptr;
    codec::Image ring;
    if (outlined && codec::renderText(outlined, text_, outlineColor_, wrap, align, ring, error)) {
        // The outline glyphs are the plain ones grown by the outline on every side.
        std::vector<uint32_t> under = std::move(ring.pixels);
        const int ow = ring.width, oh = ring.height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int ux = x + outline_, uy = y + outline_;
                if (ux >= ow || uy >= oh) continue;
                uint32_t& d = under[size_t(uy) * size_t(ow) + size_t(ux)];
                d = over(pixels[size_t(y) * size_t(w) + size_t(x)], d);
            }
        pixels = std::move(under);
        w = ow;
        h = oh;
    }
    rendered_ = std::make_shared<Texture>(text_, w, h, std::move(pixels));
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
