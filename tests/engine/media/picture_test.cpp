/*
 * Checks how pictures are loaded, cached, decoded, replaced and released, and how sprites show
 * them. Each test writes small PNG files into the temporary folder, loads them by bare name and
 * looks at sizes, pixels and the log. A picture's size is known on loading while its pixels are
 * decoded at the first drawing, so several tests check the state both before and after
 * drawRunningScene(). Damaged and missing pictures become magenta placeholders and are logged
 * once. The texture cache is shared by all loads, so the order of loading, running frames and
 * replacing scenes matters.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/action.h"
#include "engine/sprite.h"
#include "tests/engine/media/media_test.h"

namespace media_test {
namespace {

using eng::Color4;

class PictureTest : public MediaTest {};

TEST_F(PictureTest, LoadsAPictureAtItsSizeWithPremultipliedPixels) {
    // Only the top left pixel differs, so a picture read upside down or mirrored is noticed.
    writePicture("two.png", 3, 2, [](int x, int y) {
        return x == 0 && y == 0 ? Color4{255, 0, 0, 128} : Color4{0, 0, 255, 255};
    });
    eng::TexturePtr t = eng::loadTexture("two.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_FALSE(t->isPlaceholder());
    // Row 0 is the top row of the file.
    EXPECT_TRUE(near(t->pixels()[0], 0x80800000u, 1));
    // Index 5 is row 1 times width 3 plus column 2, the last pixel.
    EXPECT_TRUE(near(t->pixels()[5], opaque(0, 0, 255), 0));
    // Equal pointers mean the second load gave back the same texture, not an equal copy.
    EXPECT_EQ(eng::loadTexture("two.png"), t) << "cached by file name";

    eng::Sprite* s = eng::Sprite::create("two.png");
    EXPECT_EQ(s->contentSize(), (eng::Size{3, 2}));
    EXPECT_EQ(s->anchorPoint(), (eng::Vec2{0.5f, 0.5f}));
}

TEST_F(PictureTest, MissingPictureIsAMagentaPlaceholderLoggedOnce) {
    eng::Sprite* a = eng::Sprite::create("nowhere.png");
    eng::Sprite* b = eng::Sprite::create("nowhere.png");
    ASSERT_TRUE(a && b);
    // With no file to give a size, the placeholder is 64 by 64; a damaged file whose header can be
    // read keeps its own size, as a later test shows.
    EXPECT_EQ(a->contentSize(), (eng::Size{64, 64}));
    ASSERT_TRUE(a->texture()->isPlaceholder());
    const auto& px = a->texture()->pixels();
    // In 0xAARRGGBB this is full alpha, full red, no green and full blue.
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint32_t p) { return p == 0xffff00ffu; }));
    // Compares the whole log, so two sprites asking for the file must leave one line between them.
    EXPECT_EQ(traceTexts("log"), std::vector<std::string>{"missing asset: nowhere.png"});

    // A file that exists but is no picture is a placeholder too, named as damaged.
    std::FILE* f = std::fopen((dir.str() + "broken.png").c_str(), "wb");
    std::fputs("not a png", f);
    std::fclose(f);
    EXPECT_TRUE(eng::loadTexture("broken.png")->isPlaceholder());
    EXPECT_TRUE(traced("log", "bad asset: broken.png: "));
}

// Spoils the pixels of a PNG in place: its chunks keep their lengths, so only decoding tells.
void spoilPixels(const std::filesystem::path& file) {
    // Opening for both reading and writing keeps the existing content; writing alone would empty
    // the file first.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // These iterators read the stream's buffer directly and leave its end-of-file flag unset, so
    // the seek and write below still work.
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Skips the four letters of the chunk type to reach the chunk's data.
    const size_t data = bytes.find("IDAT") + 4;
    // If the chunk is not found, npos + 4 wraps round to 3, so the same sum is compared. A failure
    // here leaves only this helper, which is why the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(data, std::string::npos + 4);
    f.seekp(static_cast<std::streamoff>(data));
    // Overwrites the start of the compressed data, including its zlib header, so decoding cannot
    // succeed.
    f.write("\xff\xff\xff\xff", 4);
}

TEST_F(PictureTest, APictureIsDecodedWhenFirstDrawnAndADamagedOneReportedOnce) {
    // Three different sizes, so each size check below can tell which file it came from.
    writeSolid("whole.png", 6, 4, {0, 255, 0, 255});
    writeSolid("damaged.png", 5, 3, {0, 255, 0, 255});
    // Cut to 40 bytes below: the signature takes 8 and the header chunk 25, which leaves 7 bytes
    // of what follows, too few for a whole chunk.
    writeSolid("cut.png", 7, 2, {0, 255, 0, 255});
    ASSERT_NO_FATAL_FAILURE(spoilPixels(dir.path() / "damaged.png"));
    // The header stays; the pixels after it are cut off.
    std::filesystem::resize_file(dir.path() / "cut.png", 40);
    eng::Scene* scene = runEmptyScene();
    eng::Sprite* whole = eng::Sprite::create("whole.png");
    eng::Sprite* damaged = eng::Sprite::create("damaged.png");
    eng::Sprite* cut = eng::Sprite::create("cut.png");
    EXPECT_EQ(whole->contentSize(), (eng::Size{6, 4}));
    EXPECT_EQ(damaged->contentSize(), (eng::Size{5, 3}));
    EXPECT_FALSE(whole->texture()->isDecoded());
    EXPECT_FALSE(damaged->texture()->isDecoded());
    EXPECT_FALSE(traced("log", "bad asset: damaged.png")) << "its pixels are not read before drawn";
    // A file cut short is known from its chunks alone, so a run that never draws it hears of it;
    // it keeps its header's size.
    EXPECT_TRUE(traced("log", "bad asset: cut.png: the PNG file is cut short"));
    EXPECT_EQ(cut->contentSize(), (eng::Size{7, 2}));
    EXPECT_TRUE(cut->texture()->isPlaceholder());

    // The cut picture is left out of the scene, since its fault must be known without drawing it.
    scene->addChild(whole);
    scene->addChild(damaged);
    drawRunningScene();
    EXPECT_TRUE(whole->texture()->isDecoded());
    EXPECT_TRUE(near(whole->texture()->pixels()[0], opaque(0, 255, 0), 0));
    ASSERT_TRUE(damaged->texture()->isPlaceholder());
    const auto& px = damaged->texture()->pixels();
    // 5 times 3 pixels: the placeholder takes the size from the damaged file's header, so the
    // sprite's layout does not jump when decoding fails.
    ASSERT_EQ(px.size(), 15u);
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint32_t p) { return p == 0xffff00ffu; }));
    EXPECT_TRUE(traced("log", "bad asset: damaged.png: "));

    // Released with its scene and read again for the next: still reported only once.
    const size_t reports = traceTexts("log").size();
    runEmptyScene()->addChild(eng::Sprite::create("damaged.png"));
    frames(1);
    drawRunningScene();
    // Counts every log line, so a repeated report in any wording would fail.
    EXPECT_EQ(traceTexts("log").size(), reports);
}

// A picture stays cached while a running scene shows it, and goes when the last scene showing it
// has gone (after a fade, once the fade is over).
TEST_F(PictureTest, PicturesNoRunningSceneShowsAreReleasedWhenASceneIsReplaced) {
    writeSolid("shared.png", 2, 2, {255, 0, 0, 255});
    writeSolid("first.png", 2, 2, {0, 0, 255, 255});
    // How the scene is replaced and after how many frames the old one must be gone.
    struct Case {
        float fade;
        int framesUntilGone;
    };
    // Without a fade the old scene goes in the next frame; a fade of 0.5 seconds takes 30 frames
    // at sixty to the second.
    for (const Case c : {Case{0, 1}, Case{0.5f, 30}}) {
        SCOPED_TRACE(c.fade);
        eng::clearTextureCache();
        eng::Scene* first = runEmptyScene();
        first->addChild(eng::Sprite::create("shared.png"));
        first->addChild(eng::Sprite::create("first.png"));
        const eng::TexturePtr shared = eng::loadTexture("shared.png");
        // Keeps the serial number instead of an address, because a texture read anew could land
        // where the released one was.
        const uint64_t firstPicture = eng::loadTexture("first.png")->serial();
        drawRunningScene();

        eng::Scene* next = eng::Scene::create();
        next->addChild(eng::Sprite::create("shared.png"));
        if (c.fade > 0)
            eng::director().replaceScene(next, c.fade);
        else
            eng::director().replaceScene(next);
        // Stops one frame short of the end: no frames at all without a fade, 29 with one.
        frames(c.framesUntilGone - 1);
        EXPECT_EQ(eng::loadTexture("first.png")->serial(), firstPicture)
            << "the outgoing scene still shows it";
        frames(1);
        EXPECT_EQ(eng::loadTexture("shared.png"), shared);
        EXPECT_TRUE(shared->isDecoded()) << "kept with its pixels";
        // This load finds nothing in the cache and reads the file again, which gives a new serial
        // number.
        EXPECT_NE(eng::loadTexture("first.png")->serial(), firstPicture) << "read anew";
    }
}

TEST_F(PictureTest, ShowingAnotherPictureResizesTheSprite) {
    writeSolid("small.png", 4, 4, {255, 255, 255, 255});
    writeSolid("wide.png", 10, 2, {255, 255, 255, 255});
    eng::Sprite* s = eng::Sprite::create("small.png");
    s->setTexture("wide.png");
    EXPECT_EQ(s->contentSize(), (eng::Size{10, 2}));
    // A null texture is allowed and leaves the sprite with no size, like one created without a
    // picture.
    s->setTexture(eng::TexturePtr());
    EXPECT_EQ(s->contentSize(), (eng::Size{0, 0}));
    EXPECT_EQ(eng::Sprite::create()->contentSize(), (eng::Size{0, 0}));
}

TEST_F(PictureTest, FlippedSpriteMirrorsItsPictureInItsOwnBox) {
    writePicture("halves.png", 4, 1, [](int x, int) {
        return x < 2 ? Color4{255, 0, 0, 255} : Color4{0, 255, 0, 255};
    });
    eng::Sprite* s = eng::Sprite::create("halves.png");
    // With the anchor at its lower left corner and x at 2, the sprite covers columns 2 to 5 of the
    // canvas.
    s->setAnchorPoint({0, 0});
    s->setPosition(2, 0);
    eng::PixmanCanvas canvas(8, 1);
    canvas.clear({0, 0, 0, 255});
    // Turns y up into rows down: y becomes 1 - y on a canvas one pixel high.
    eng::director().drawNode(*s, canvas, eng::Affine{1, 0, 0, -1, 0, 1});
    EXPECT_TRUE(near(canvas.pixel(2, 0), opaque(255, 0, 0), 0));
    // The canvas is not cleared in between; the opaque picture simply covers the same four pixels
    // again.
    s->setFlippedX(true);
    eng::director().drawNode(*s, canvas, eng::Affine{1, 0, 0, -1, 0, 1});
    // Mirroring about the anchor at x = 2 instead of the box's middle would move the picture to
    // columns -2 to 1 and colour this pixel.
    EXPECT_TRUE(near(canvas.pixel(1, 0), opaque(0, 0, 0), 0));
    EXPECT_TRUE(near(canvas.pixel(2, 0), opaque(0, 255, 0), 0));
    EXPECT_TRUE(near(canvas.pixel(5, 0), opaque(255, 0, 0), 0));
    EXPECT_TRUE(near(canvas.pixel(6, 0), opaque(0, 0, 0), 0));
}

TEST_F(PictureTest, FrameAnimationShowsEachFrameForItsDelayAndKeepsTheLast) {
    // Each frame has its own file name, by which the checks below tell which one is shown.
    const std::vector<std::string> files = {writeSolid("f1.png", 1, 1, {255, 0, 0, 255}),
                                            writeSolid("f2.png", 2, 1, {0, 255, 0, 255}),
                                            writeSolid("f3.png", 3, 1, {0, 0, 255, 255})};
    runEmptyScene();
    eng::Sprite* s = eng::Sprite::create("f1.png");
    eng::director().runningScene()->addChild(s);
    s->runAction(eng::animateFrames(files, 0.1));
    auto shown = [&] { return s->texture()->name(); };
    // One frame starts the action, which shows the first picture at once.
    frames(1);
    EXPECT_EQ(shown(), "f1.png");
    advance(0.1);
    EXPECT_EQ(shown(), "f2.png");
    advance(0.1);
    EXPECT_EQ(shown(), "f3.png");
    // Well past the end the last picture stays and the action has finished; it neither loops nor
    // restores the first one.
    advance(0.5);
    EXPECT_EQ(shown(), "f3.png");
    EXPECT_FALSE(s->hasRunningAction());
}

}  // namespace
}  // namespace media_test
