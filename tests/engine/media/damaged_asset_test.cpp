// Every kind of asset that is there but damaged is named once, in one form, and the loader goes
// on without it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/render/missing_asset.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "tests/engine/media/media_test.h"
#include "tests/engine/widgets/widget_test.h"

namespace {

// A sound figure whose parts ask for the regions body and head, so a case that pairs it with a
// spoiled atlas can fail only on the atlas.
const char* kFigure = R"({"size": [10, 10], "parts": [
    {"name": "body", "region": "body"}, {"name": "head", "region": "head", "parent": "body"}]})";

// Puts raw bytes into the temporary folder that MediaTest adds to the search paths, so the loaders
// find each damaged file by its bare name.
class DamagedAssetTest : public media_test::MediaTest {
  protected:
    void write(const std::string& name, const std::string& content) {
        widgets_test::writeFile(dir.path() / name, content);
    }
};

TEST_F(DamagedAssetTest, IsNamedOnceWithItsReasonAndNeverAsMissing) {
    // One kind of damage: the files to write, the calls that read them, and how the resulting log
    // line must begin.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::function<void()> load;  // run twice
        std::string expected;        // the start of the one log line
    };
    // The closure copies the two pointers, not the text behind them, so the names passed in must
    // outlive it; string literals do.
    auto figure = [](const char* json, const char* atlas) {
        return [=] { eng::SkeletonNode::create(json, atlas); };
    };
    // Names both regions kFigure uses, for the cases where the skeleton is the damaged file.
    const std::string goodAtlas = "body b.png\nhead h.png\n";
    // The binary atlas is built with an explicit length of 14, because a string made from the bare
    // literal would end at its zero byte after "body" and lose the very bytes that make it not
    // text.
    const std::vector<Case> cases = {
        {"a picture that is no PNG",
         {{"broken.png", "not a png"}},
         [] {
             // Two ways to the same file: with the second run that makes four requests, which
             // together may log one line.
             eng::loadTexture("broken.png");
             eng::Sprite::create("broken.png");
         },
         "bad asset: broken.png: "},
        {"a font that is no font",
         {{"broken.ttf", "not a font"}},
         [] {
             // Two sizes of one font file, so a report made once per size instead of once per file
             // would show up as two lines.
             eng::Label::createWithTTF("a", "broken.ttf", 30);
             eng::Label::createWithTTF("b", "broken.ttf", 40);
         },
         "bad asset: broken.ttf: "},
        {"a cut particle file",
         {{"cut.plist", "<plist><dict><key>maxParticles"}},
         [] { eng::ParticleSystem::create("cut.plist"); },
         "bad asset: cut.plist: "},
        {"a particle file without its dictionary",
         {{"bare.plist", "<plist></plist>"}},
         [] { eng::ParticleSystem::create("bare.plist"); },
         "bad asset: bare.plist: no plist dictionary"},
        {"a particle count no memory holds",
         {{"huge.plist",
           "<plist><dict><key>maxParticles</key><integer>4000000000</integer></dict></plist>"}},
         [] { eng::ParticleSystem::create("huge.plist"); },
         "bad asset: huge.plist: maxParticles is over"},
        {"a particle value that is no number",
         {{"nan.plist", "<plist><dict><key>speed</key><real>nan</real></dict></plist>"}},
         [] { eng::ParticleSystem::create("nan.plist"); },
         "bad asset: nan.plist: speed is not a number"},
        {"a cut skeleton",
         {{"cut.json", "{\"parts\": ["}, {"good.atlas", goodAtlas}},
         figure("cut.json", "good.atlas"),
         "bad asset: cut.json: parse error"},
        {"a skeleton of the wrong shape",
         {{"odd.json", "{\"size\": [\"wide\", \"tall\"]}"}, {"good.atlas", goodAtlas}},
         figure("odd.json", "good.atlas"),
         "bad asset: odd.json: type must be number"},
        {"an atlas that is not text",
         {{"figure.json", kFigure}, {"binary.atlas", std::string("body\0\x01\x02 x.png\n", 14)}},
         figure("figure.json", "binary.atlas"),
         "bad asset: binary.atlas: not text"},
        {"an atlas line without its picture",
         {{"figure.json", kFigure}, {"short.atlas", "body\nhead h.png\n"}},
         figure("figure.json", "short.atlas"),
         "bad asset: short.atlas: line 1 names a region but no picture"},
        {"an atlas without the figure's regions",
         {{"figure.json", kFigure}, {"other.atlas", "arm a.png\n"}},
         figure("figure.json", "other.atlas"),
         "bad asset: other.atlas: no region body"},
        {"a sound that is no sound",
         {{"broken.mp3", "not a sound"}},
         [] {
             // Effects and music are asked for separately, yet the file may be reported once
             // between them.
             eng::Audio::get().playEffect("broken.mp3");
             eng::Audio::get().playBackgroundMusic("broken.mp3");
         },
         "bad asset: broken.mp3: no audio frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case without textures left over from the one before.
        eng::clearTextureCache();
        for (const auto& [name, content] : c.files)
            write(name, content);
        // Drops what earlier cases logged, so the count below belongs to this case alone.
        clearTrace();
        // The first run must report the fault and the second must stay silent.
        c.load();
        c.load();
        std::vector<std::string> faults;
        // Log lines that are not asset faults do not count, but the whole log is printed if the
        // count is wrong.
        for (const std::string& line : traceTexts("log"))
            if (eng::isAssetFault(line)) faults.push_back(line);
        EXPECT_EQ(faults.size(), 1u) << ::testing::PrintToString(traceTexts("log"));
        // The check above lets the test go on after a failure, so an empty list has to be skipped
        // before its first element is read.
        if (faults.empty()) continue;
        // A backward search from position 0 can match only at the start, so this tests the prefix
        // and leaves the rest of the reason, such as a decoder's own words, open.
        EXPECT_EQ(faults[0].rfind(c.expected, 0), 0u) << faults[0];
    }
}

}  // namespace
