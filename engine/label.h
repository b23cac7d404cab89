// Text through TrueType fonts. System font names ("Arial", "Marker Felt", ...) map to the
// bundled "arial.ttf"; a name ending in ".ttf" is a font file among the assets.
#pragma once

#include <string>

#include "engine/canvas.h"
#include "engine/node.h"

namespace eng {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Node {
  public:
    static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                       float size);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size);

    bool init() override { return true; }
    bool init(const std::string& text, const std::string& font, float size);
    std::string className() const override { return "Label"; }

    // The content size follows the text.
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFontSize(float size);
    float fontSize() const { return size_; }
    // Text colour (also settable through Node::setColor, which tints).
    void setTextColor(Color4 c);
    void enableOutline(Color4 color, int size);
    void setAlignment(TextHAlign h, TextVAlign v = TextVAlign::Top);
    // Wrap width and box height; 0 means no box.
    void setDimensions(float width, float height);

    // The picture of the text (null without text). A single line is drawn into it when the
    // label is first drawn; wrapped or broken text, whose size only drawing tells, at once.
    const TexturePtr& texture() const { return rendered_; }

    void draw(Canvas& canvas, const Affine& toFrame) const override;

  private:
    void rebuild();
    std::string text_, font_;
    float size_ = 12.f;
    Color4 textColor_{255, 255, 255, 255};
    Color4 outlineColor_{0, 0, 0, 255};
    int outline_ = 0;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    float boxW_ = 0, boxH_ = 0;
    TexturePtr rendered_;
};

}  // namespace eng
