/*
 * Checks that a text label knows its size as soon as its text or look is set, although its picture
 * is drawn only with the first frame that shows it. The fixture copies a system font into the
 * temporary asset folder as arial.ttf, and the labels find it there through the search paths.
 * Sizes are mostly compared with one another or with loose bounds, which keeps the tests from
 * hanging on exact font metrics. The last two tests compare the early size with real drawing, once
 * through a running scene and once by rendering the same text directly with eng::codec.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/codec.h"
#include "engine/label.h"
#include "tests/engine/media/media_test.h"

namespace media_test {
namespace {

// Has to be installed on the machine running the tests: copy_file throws when its source is
// absent, and every test of the fixture then fails in SetUp.
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelTest : public MediaTest {
  protected:
    // The base set-up adds the temporary folder to the search paths, which is what lets the copy
    // be found as plain arial.ttf.
    void SetUp() override {
        MediaTest::SetUp();
        // The bundled font, should the asset pack be absent.
        std::filesystem::copy_file(kSystemFont, dir.path() / "arial.ttf");
    }
};

TEST_F(LabelTest, SizeFollowsTheText) {
    eng::Label* l = eng::Label::createWithTTF("0%", "arial.ttf", 50);
    ASSERT_TRUE(l);
    const eng::Size two = l->contentSize();
    EXPECT_GT(two.width, 20);
    EXPECT_GT(two.height, 40);
    EXPECT_LT(two.height, 80);

    l->setString("100%");
    // Four characters against two: the factor 1.5 leaves room for glyphs of different widths.
    EXPECT_GT(l->contentSize().width, two.width * 1.5f);
    // The height comes from the font and the number of lines, not from which characters are shown.
    EXPECT_EQ(l->contentSize().height, two.height);
    l->setFontSize(100);
    // The size doubles from 50 to 100, and 1.8 allows for rounding in the font's metrics.
    EXPECT_GT(l->contentSize().height, two.height * 1.8f);
    l->setString("");
    // An empty text has no size at all, not the height of an empty line.
    EXPECT_EQ(l->contentSize(), (eng::Size{0, 0}));
    EXPECT_EQ(l->string(), "");

    l->setString("two\nlines");
    // The font size is still 100 here, so two lines must come to well over 180.
    EXPECT_GT(l->contentSize().height, 180);
}

TEST_F(LabelTest, OutlineGrowsTheTextOnEverySide) {
    eng::Label* plain = eng::Label::createWithTTF("Win", "arial.ttf", 120);
    eng::Label* outlined = eng::Label::createWithTTF("Win", "arial.ttf", 120);
    outlined->enableOutline({0, 0, 0, 255}, 5);
    // An outline of 5 adds 5 on the left and 5 on the right, 10 in all, and the same for the
    // height.
    EXPECT_EQ(outlined->contentSize().width, plain->contentSize().width + 10);
    EXPECT_EQ(outlined->contentSize().height, plain->contentSize().height + 10);
}

TEST_F(LabelTest, SystemFontNamesUseTheBundledFont) {
    for (const char* name : {"Arial", "Helvetica", "Marker Felt", "Comic Sans"}) {
        eng::Label* l = eng::Label::createWithSystemFont("$42", name, 55);
        ASSERT_TRUE(l) << name;
        EXPECT_GT(l->contentSize().width, 0) << name;
    }
    EXPECT_TRUE(traceTexts("log").empty());

    // Without the bundled font the label is empty and says why, once.
    eng::Files::get().clearSearchPaths();
    eng::Label* a = eng::Label::createWithSystemFont("x", "Arial", 30);
    eng::Label* b = eng::Label::createWithSystemFont("y", "Arial", 30);
    // Creation still succeeds without a font, so callers get a usable label of size zero instead
    // of null.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->contentSize(), (eng::Size{0, 0}));
    EXPECT_EQ(traceTexts("log"), std::vector<std::string>{"missing asset: arial.ttf"});
}

TEST_F(LabelTest, DimensionsFixTheBox) {
    eng::Label* l = eng::Label::createWithTTF("Which Items Begins With A", "arial.ttf", 40);
    const float oneLine = l->contentSize().height;
    l->setDimensions(200, 300);
    EXPECT_EQ(l->contentSize(), (eng::Size{200, 300}));
    // Zero dimensions give the box up again, and the label returns to its natural one-line height.
    l->setDimensions(0, 0);
    EXPECT_EQ(l->contentSize().height, oneLine);
}

// Text is drawn into its picture only when the label is first drawn, and then only its latest
// text, while its size is known from the moment it is set.
TEST_F(LabelTest, TextIsDrawnOnlyWhenTheLabelIsFirstDrawn) {
    eng::Scene* scene = runEmptyScene();
    eng::Label* changed = eng::Label::createWithTTF("0", "arial.ttf", 40);
    for (int i = 1; i <= 50; ++i) {
        // The last round, i = 50, leaves the text "350", size 30 + 50 % 3 = 32 and green 50; the
        // label named fresh below is built with just these values.
        changed->setString(std::to_string(i * 7));
        changed->setFontSize(float(30 + i % 3));
        changed->setTextColor({255, uint8_t(i), 0, 255});
        ASSERT_FALSE(changed->texture()->isDecoded()) << i;
    }
    changed->enableOutline({0, 0, 80, 255}, 3);
    EXPECT_FALSE(changed->texture()->isDecoded());
    // Taken before any drawing, to show below that drawing does not change the size.
    const eng::Size before = changed->contentSize();

    eng::Label* fresh = eng::Label::createWithTTF("350", "arial.ttf", 32);
    fresh->setTextColor({255, 50, 0, 255});
    fresh->enableOutline({0, 0, 80, 255}, 3);
    scene->addChild(changed);
    scene->addChild(fresh);
    drawRunningScene();
    ASSERT_TRUE(changed->texture()->isDecoded());
    EXPECT_EQ(changed->contentSize(), before);
    EXPECT_EQ(changed->texture()->size(), before);
    const auto& px = changed->texture()->pixels();
    // The top byte is alpha. One fully opaque pixel proves that something was drawn; otherwise two
    // blank pictures would pass the comparison below.
    EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](uint32_t p) { return p >> 24 == 255; }));
    EXPECT_EQ(px, fresh->texture()->pixels()) << "the latest text, in its latest look";
}

// The size known before drawing is the size the text is drawn at.
TEST_F(LabelTest, SizeBeforeDrawingIsTheDrawnSize) {
    // A text with its font size and outline width, where an outline of 0 means none.
    struct Case {
        const char* text;
        int points, outline;
    };
    // Spaces at either end, letters outside ASCII, outlines and a very small size are where a
    // measured width could differ from the drawn one.
    const Case cases[] = {
        {"7", 30, 0},       {"Level 3", 48, 0}, {"trailing  ", 40, 0},   {"  leading", 40, 0},
        {"Größe ½", 36, 0}, {"Win", 120, 5},    {"Tap to play!", 22, 2}, {"i", 8, 1}};
    std::string error;
    // The test calls the font backend directly, so it starts it itself instead of relying on a
    // label having done so.
    ASSERT_TRUE(eng::codec::startFonts(error)) << error;
    for (const Case& c : cases) {
        eng::Label* l = eng::Label::createWithTTF(c.text, "arial.ttf", float(c.points));
        if (c.outline) l->enableOutline({0, 0, 0, 255}, c.outline);
        const eng::Size measured = l->contentSize();
        // The backend keeps its fonts for the rest of the run, as the labels' own are kept.
        static std::vector<eng::codec::Font*> fonts;
        // The outline is part of opening the font, so each case opens its own with the same size
        // and outline as its label.
        fonts.push_back(
            eng::codec::openFont((dir.path() / "arial.ttf").string(), c.points, c.outline, error));
        eng::codec::Font* font = fonts.back();
        ASSERT_TRUE(font) << error;
        eng::codec::Image drawn;
        ASSERT_TRUE(eng::codec::renderText(font, c.text, {255, 255, 255, 255}, 0,
                                           eng::codec::LineAlign::Left, drawn, error));
        // Compared exactly: a difference of one pixel would stretch or cut the text when it is
        // drawn into the label's box.
        EXPECT_EQ(measured, (eng::Size{float(drawn.width), float(drawn.height)})) << c.text;
    }
}

}  // namespace
}  // namespace media_test
