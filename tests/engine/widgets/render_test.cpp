// The widgets through the real renderer: their pictures land where their nodes are.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/menu.h"
#include "engine/particles.h"
#include "engine/render_texture.h"
#include "engine/scroll_view.h"
#include "engine/skeleton.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/engine/widgets/widget_test.h"
#include "tests/support/harness.h"

namespace {

struct Rgb {
    int r, g, b;
};

// Judges positions by single pixels. Missing pictures draw as magenta placeholders, so magenta
// means a node's picture landed there and black means only the background layer did.
class WidgetRenderTest : public brimwell::test::EngineTest {
  protected:
    // The colour at a design point (y up) of a picture of the whole window.
    Rgb at(const eng::Texture& picture, int x, int y) const {
        // Rows are stored from the top down while y counts up, so y is flipped: in a picture 1300
        // high, y = 100 reads row 1199.
        const uint32_t p =
            picture.pixels()[size_t((picture.height() - 1 - y) * picture.width() + x)];
        // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is ignored.
        return {int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)};
    }
    static bool magenta(Rgb c) { return c.r > 200 && c.g < 60 && c.b > 200; }
    static bool black(Rgb c) { return c.r < 10 && c.g < 10 && c.b < 10; }

    services_test::TempDir dir;
};

TEST_F(WidgetRenderTest, PicturesLandWhereTheirNodesAre) {
    eng::Node* layer = runEmptyScene()->children().front();
    // An opaque black backdrop, added first so that everything else draws over it.
    layer->addChild(eng::ColorLayer::create({0, 0, 0, 255}));

    // 64 x 64 placeholder pictures (the files are not in the asset folder).
    auto* item = eng::MenuItemImage::create("render_test_item.png", "", nullptr);
    item->setPosition(100, 100);
    layer->addChild(eng::Menu::create({item}));

    auto* view = eng::ScrollView::create();
    view->setContentSize({300, 100});
    view->setPosition(300, 1000);
    view->setInnerContainerSize({700, 100});
    auto* button = eng::PushButton::create("render_test_button.png");
    button->setPosition(250, 50);
    view->addChild(button);
    layer->addChild(view);
    view->scrollToRight(0);  // the strip moves 400 points left: the button to (150, 1050)

    widgets_test::writeFile(dir.path() / "figure.atlas", "body render_test_body.png\n");
    widgets_test::writeFile(dir.path() / "figure.json",
                            R"({"size": [100, 200], "parts": [{"name": "body", "region": "body",
                                "parent": "", "x": 0, "y": 100}], "animations": {}})");
    auto* figure = eng::SkeletonNode::create(dir.str() + "figure.json", dir.str() + "figure.atlas");
    figure->setPosition(600, 100);  // its feet
    layer->addChild(figure);

    // No speed is given, so the particles pile up at the node. They keep a size of 40 from birth
    // to death and reach 20 points each way.
    widgets_test::writeFile(dir.path() / "glow.plist", R"(<plist version="1.0"><dict>
        <key>maxParticles</key><integer>30</integer><key>particleLifespan</key><real>1</real>
        <key>duration</key><real>-1</real><key>startParticleSize</key><real>40</real>
        <key>finishParticleSize</key><real>40</real>
        <key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>
        <key>finishColorRed</key><real>1</real><key>finishColorAlpha</key><real>1</real>
        <key>blendFuncSource</key><integer>770</integer>
        <key>blendFuncDestination</key><integer>1</integer></dict></plist>)");
    auto* glow = eng::ParticleSystem::create(dir.str() + "glow.plist");
    glow->setPosition(400, 400);
    layer->addChild(glow);
    // At 30 particles a second this leaves about 15 alive, overlapping at one spot.
    advance(0.5);

    auto* rt = eng::RenderTexture::create(768, 1300);
    rt->renderScene();
    const eng::Texture& picture = *rt->image();

    EXPECT_TRUE(magenta(at(picture, 100, 100)));
    // Just inside the corner of the item, which spans 68..132; the next point, at x = 140, is just
    // outside.
    EXPECT_TRUE(magenta(at(picture, 70, 70)));
    EXPECT_TRUE(black(at(picture, 140, 100)));

    EXPECT_TRUE(magenta(at(picture, 150, 1050)));
    EXPECT_TRUE(black(at(picture, 550, 1050)));  // where the button was before the scroll

    EXPECT_TRUE(magenta(at(picture, 600, 200)));  // the body, 100 above the feet
    // The body spans y 168..232, so nothing is drawn below the feet.
    EXPECT_TRUE(black(at(picture, 600, 60)));

    const Rgb centre = at(picture, 400, 400);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 30);
    // The glow ends at about y = 420, so this point 40 above its centre stays black.
    EXPECT_TRUE(black(at(picture, 400, 440)));
}

}  // namespace
