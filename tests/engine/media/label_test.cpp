#include <filesystem>

#include "engine/label.h"
#include "tests/engine/media/media_test.h"

namespace media_test {
namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelTest : public MediaTest {
  protected:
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
    EXPECT_GT(l->contentSize().width, two.width * 1.5f);
    EXPECT_EQ(l->contentSize().height, two.height);
    l->setFontSize(100);
    EXPECT_GT(l->contentSize().height, two.height * 1.8f);
    l->setString("");
    EXPECT_EQ(l->contentSize(), (eng::Size{0, 0}));
    EXPECT_EQ(l->string(), "");

    l->setString("two\nlines");
    EXPECT_GT(l->contentSize().height, 180);
}

TEST_F(LabelTest, OutlineGrowsTheTextOnEverySide) {
    eng::Label* plain = eng::Label::createWithTTF("Win", "arial.ttf", 120);
    eng::Label* outlined = eng::Label::createWithTTF("Win", "arial.ttf", 120);
    outlined->enableOutline({0, 0, 0, 255}, 5);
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
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->contentSize(), (eng::Size{0, 0}));
    EXPECT_EQ(traceTexts("log"), std::vector<std::string>{"missing asset: arial.ttf"});
}

TEST_F(LabelTest, DimensionsFixTheBox) {
    eng::Label* l = eng::Label::createWithTTF("Which Items Begins With A", "arial.ttf", 40);
    const float oneLine = l->contentSize().height;
    l->setDimensions(200, 300);
    EXPECT_EQ(l->contentSize(), (eng::Size{200, 300}));
    l->setDimensions(0, 0);
    EXPECT_EQ(l->contentSize().height, oneLine);
}

}  // namespace
}  // namespace media_test
