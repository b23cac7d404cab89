// Pictures of whole scenes: the screenshot and the render texture, read back from their files.
#include <filesystem>
#include <fstream>

#include "engine/label.h"
#include "engine/render/frame.h"
#include "tests/engine/media/media_test.h"

namespace media_test {
namespace {

// A PNG read back through the engine's own loader (SDL_image).
struct Png {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Png readPng(const std::string& path) {
    eng::clearTextureCache();
    eng::TexturePtr t = eng::loadTexture(path);
    EXPECT_FALSE(t->isPlaceholder()) << path;
    return {t->width(), t->height(), t->pixels()};
}

// The PNG header's colour type: 2 is RGB, 6 is RGBA.
int pngColorType(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[26] = {};
    in.read(header, sizeof header);
    return header[25];
}

class ScreenshotTest : public MediaTest {
  protected:
    // A blue layer, a red bar of 100 x 40 turned upright at (200, 900), a green square drawn
    // above it by global z although added first, a hidden yellow square and a white label.
    void buildScene() {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(eng::ColorLayer::create({0, 0, 255, 255}));
        eng::Sprite* green = eng::Sprite::create(writeSolid("green.png", 20, 20, {0, 255, 0, 255}));
        green->setPosition(200, 900);
        green->setGlobalZOrder(1);
        scene->addChild(green, 0);
        eng::Sprite* red = eng::Sprite::create(writeSolid("red.png", 100, 40, {255, 0, 0, 255}));
        red->setPosition(200, 900);
        red->setRotation(90);
        scene->addChild(red, 5);
        eng::Sprite* hidden =
            eng::Sprite::create(writeSolid("yellow.png", 50, 50, {255, 255, 0, 255}));
        hidden->setPosition(600, 1100);
        hidden->setVisible(false);
        scene->addChild(hidden, 9);
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                   dir.path() / "bold.ttf");
        eng::Label* label = eng::Label::createWithTTF("HI", "bold.ttf", 80);
        label->setPosition(500, 300);
        scene->addChild(label, 3);
        runScene(scene);
    }

    static bool isBlue(uint32_t p) { return near(p, 0xff0000ffu, 3); }
    static bool isRed(uint32_t p) { return near(p, 0xffff0000u, 3); }
};

TEST_F(ScreenshotTest, ScreenshotShowsTheSceneInDrawOrderWithItsTransforms) {
    // Half-size frame: one pixel per two design points.
    setResolution({384, 650}, {768, 1300});
    buildScene();
    const std::string path = dir.str() + "shot.png";
    ASSERT_TRUE(eng::saveScreenshot(path));
    const Png png = readPng(path);
    ASSERT_EQ(png.width, 384);
    ASSERT_EQ(png.height, 650);
    EXPECT_EQ(pngColorType(path), 2);

    EXPECT_TRUE(isBlue(png.at(3, 3)));
    EXPECT_TRUE(isBlue(png.at(380, 640)));
    // The upright bar covers frame x 90..110, y 175..225; the green square sits on top at its
    // centre (95..105, 195..205).
    EXPECT_TRUE(isRed(png.at(100, 180)));
    EXPECT_TRUE(isRed(png.at(92, 222)));
    EXPECT_TRUE(near(png.at(100, 200), 0xff00ff00u, 3));
    EXPECT_TRUE(isBlue(png.at(125, 200))) << "not turned";
    EXPECT_TRUE(isBlue(png.at(300, 100))) << "hidden node drawn";

    // The label around (250, 500): white strokes over blue, nothing else of it outside.
    int white = 0;
    for (int y = 470; y < 530; ++y)
        for (int x = 200; x < 300; ++x)
            white += near(png.at(x, y), 0xffffffffu, 40);
    EXPECT_GT(white, 100);
    EXPECT_TRUE(isBlue(png.at(250, 440)));
    EXPECT_TRUE(isBlue(png.at(320, 500)));

    // The frame a test reads directly is the same picture.
    const eng::FrameImage frame = eng::captureFrame();
    ASSERT_EQ(frame.width, 384);
    EXPECT_TRUE(near(frame.pixel(100, 200), png.at(100, 200), 0));
}

// Counts how often the renderer asks it for its picture.
class CountingNode : public eng::Node {
  public:
    void draw(eng::Canvas&, const eng::Affine&) const override { ++draws; }
    mutable int draws = 0;
};

TEST_F(ScreenshotTest, FramesDrawNothingUntilAPictureIsAskedFor) {
    runEmptyScene();
    auto* node = eng::create<CountingNode>();
    eng::director().runningScene()->addChild(node);
    advance(1.0);
    EXPECT_EQ(node->draws, 0);
    eng::captureFrame();
    EXPECT_EQ(node->draws, 1);
}

TEST_F(ScreenshotTest, RenderTextureSavesAnUprightRgbPngReplacingTheOldOne) {
    buildScene();
    eng::RenderTexture* target = eng::RenderTexture::create(768, 1300);
    ASSERT_TRUE(target);
    target->setPosition(384, 650);
    eng::director().runningScene()->addChild(target);
    target->renderScene();

    const std::string path = dir.str() + "Image_Save.png";
    {
        std::ofstream old(path);
        old << "an earlier file";
    }
    ASSERT_TRUE(target->saveToFile(path));
    EXPECT_EQ(pngColorType(path), 2);
    const Png png = readPng(path);
    ASSERT_EQ(png.width, 768);
    ASSERT_EQ(png.height, 1300);
    // Design (200, 900) is 400 rows from the top.
    EXPECT_TRUE(isRed(png.at(200, 360)));
    EXPECT_TRUE(near(png.at(200, 400), 0xff00ff00u, 3));
    EXPECT_TRUE(isBlue(png.at(200, 1300 - 360)));
    EXPECT_TRUE(near(target->image()->pixels()[400 * 768 + 200], 0xff00ff00u, 0));
    EXPECT_TRUE(target->isVisible());
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(ScreenshotTest, RgbaPngKeepsStraightColourAndAlpha) {
    const std::vector<uint32_t> px = {premultiply({255, 0, 0, 128}), 0u};
    const std::string path = dir.str() + "alpha.png";
    ASSERT_TRUE(eng::savePng(path, 2, 1, px.data(), true));
    EXPECT_EQ(pngColorType(path), 6);
    const Png png = readPng(path);
    ASSERT_EQ(png.width, 2);
    EXPECT_TRUE(near(png.at(0, 0), px[0], 1));
    EXPECT_EQ(png.at(1, 0), 0u);
    EXPECT_FALSE(eng::savePng(dir.str() + "no/such/folder.png", 2, 1, px.data(), true));
}

}  // namespace
}  // namespace media_test
