// Golden images: the stages of tests/scripts/stages.txt marked "golden", played through their
// scripts on a tall phone and a 4:3 tablet, each compared with its reference picture in
// tests/golden/<screen>/. The generator and the renderer are deterministic, so a reference only
// changes when the art or a layout does; then it is written again with
//
//     BRIMWELL_GOLDEN_UPDATE=1 build/tests/game_tests --gtest_filter='*GoldenTest*'
//
// and the new pictures are looked at before they are committed. A failing stage leaves its
// picture and a difference picture in build/golden-failures/<screen>/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/particles.h"
#include "engine/random.h"
#include "engine/render/frame.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "runners/script.h"
#include "tests/app/shell_fixture.h"

namespace {

namespace fs = std::filesystem;

// References are kept at a sixth of the screen's size: small in the repository (about 10 kB a
// picture), and still more than 2 pixels wide where a picture moved by 10 points.
constexpr int kShrink = 6;
// What the renderer may change without a test noticing: a channel of a shrunk pixel may differ
// by this much (a moving picture snapped to whole pixels moves its edges by up to half a pixel,
// a twelfth of a shrunk pixel)...
constexpr int kChannelAllowance = 40;
// ...and this share of the shrunk pixels may differ by more (a picture of 100 points moved by
// 10 changes about three times as many).
constexpr double kDifferingShare = 0.0005;

const char* const kScreens[] = {"1080x2340", "1536x2048"};

struct Stage {
    std::string name;
    double time = 0;
};

// The golden stages of each script, in the order of the table.
std::map<std::string, std::vector<Stage>> GoldenStages() {
    std::map<std::string, std::vector<Stage>> byScript;
    std::ifstream in(std::string(BRIMWELL_TESTS_DIR) + "/scripts/stages.txt");
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string name, script, mark;
        double time = 0;
        if (words >> name >> script >> time >> mark && mark == "golden")
            byScript[script].push_back({name, time});
    }
    return byScript;
}

struct Case {
    std::string script;
    std::string screen;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const auto& [script, stages] : GoldenStages())
        for (const char* screen : kScreens)
            cases.push_back({script, screen});
    return cases;
}

// The frame shrunk by kShrink, each pixel the mean of its block (opaque ARGB).
eng::FrameImage Shrink(const eng::FrameImage& frame) {
    eng::FrameImage out;
    out.width = frame.width / kShrink;
    out.height = frame.height / kShrink;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int dy = 0; dy < kShrink; ++dy)
                for (int dx = 0; dx < kShrink; ++dx) {
                    const uint32_t p = frame.pixel(x * kShrink + dx, y * kShrink + dy);
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (p >> (16 - 8 * c)) & 0xFF;
                }
            uint32_t p = 0xFF000000;
            for (int c = 0; c < 3; ++c)
                p |= (sum[c] / (kShrink * kShrink)) << (16 - 8 * c);
            out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = p;
        }
    return out;
}

int ChannelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {16, 8, 0})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

// The frame's pure black pixels along its top, bottom and right edges: where no picture
// reaches (the content stays at the left, so the left edge is always covered).
int BlackEdgePixels(const eng::FrameImage& frame) {
    int black = 0;
    for (int x = 0; x < frame.width; ++x)
        black +=
            (frame.pixel(x, 0) == 0xFF000000) + (frame.pixel(x, frame.height - 1) == 0xFF000000);
    for (int y = 0; y < frame.height; ++y)
        black += frame.pixel(frame.width - 1, y) == 0xFF000000;
    return black;
}

// The screen edges (top, bottom, right) along which the outermost pixel is markedly darker than
// the one two in, over most of the edge: a picture that ends exactly on the screen's edge, its
// last pixel blended over black, a seam a tablet or a tall phone shows as a dark line. A picture
// of the scene that only crosses the edge darkens a few of its pixels, not most of them.
std::vector<std::string> SeamEdges(const eng::FrameImage& frame) {
    const auto level = [&](int x, int y) {
        const uint32_t p = frame.pixel(x, y);
        return int(p >> 16 & 0xFF) + int(p >> 8 & 0xFF) + int(p & 0xFF);
    };
    const auto seam = [&](int n, auto edgeLevel, auto innerLevel) {
        int darker = 0;
        for (int i = 0; i < n; ++i)
            darker += innerLevel(i) - edgeLevel(i) > 24;
        return darker * 2 > n;
    };
    const int w = frame.width, h = frame.height;
    std::vector<std::string> seams;
    if (seam(
            w, [&](int x) { return level(x, 0); }, [&](int x) { return level(x, 2); }))
        seams.push_back("top");
    if (seam(
            w, [&](int x) { return level(x, h - 1); }, [&](int x) { return level(x, h - 3); }))
        seams.push_back("bottom");
    if (seam(
            h, [&](int y) { return level(w - 1, y); }, [&](int y) { return level(w - 3, y); }))
        seams.push_back("right");
    return seams;
}

// The large pictures shown (a popup's panel, a game's board: wider than half the content area
// yet smaller than the screen both ways, so neither a background nor a table) that stand mostly
// on the screen but are cut by its edge: a child would see such a panel run off the screen.
// What is parked off the screen, or slides along a strip, shows little or nothing of itself.
std::vector<std::string> PanelsCutByTheScreen() {
    const eng::Size screen = eng::director().designSize();
    std::vector<std::string> cut;
    std::function<void(const eng::Node*)> walk = [&](const eng::Node* node) {
        if (!node->isVisible() || node->opacity() == 0) return;
        const auto* sprite = dynamic_cast<const eng::Sprite*>(node);
        if (sprite && sprite->texture()) {
            const eng::Size size = node->contentSize();
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const eng::Vec2 corner :
                 {eng::Vec2{0, 0}, eng::Vec2{size.width, 0}, eng::Vec2{0, size.height},
                  eng::Vec2{size.width, size.height}}) {
                const eng::Vec2 p = node->convertToWorldSpace(corner);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            const float w = x1 - x0, h = y1 - y0;
            const float shownW = std::min(x1, screen.width) - std::max(x0, 0.0f);
            const float shownH = std::min(y1, screen.height) - std::max(y0, 0.0f);
            const bool panel = w > 384 && w < screen.width && h < screen.height;
            const bool mostlyShown = shownW > 0 && shownH > 0 && shownW * shownH > 0.75f * w * h;
            if (panel && mostlyShown && shownW * shownH < w * h - 2 * (w + h))
                cut.push_back(sprite->texture()->name());
        }
        for (const eng::Node* child : node->children())
            walk(child);
    };
    if (const eng::Node* scene = eng::director().runningScene()) walk(scene);
    return cut;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.script << " on " << c.screen;
}

class GoldenTest : public shelltest::ShellTest, public ::testing::WithParamInterface<Case> {
  protected:
    // Compares the shrunk frame with the stage's reference (or writes the reference).
    void Check(const std::string& stage, const eng::FrameImage& frame) {
        std::string flat = stage;
        std::replace(flat.begin(), flat.end(), '/', '_');
        const fs::path reference =
            fs::path(BRIMWELL_TESTS_DIR) / "golden" / GetParam().screen / (flat + ".png");
        const eng::FrameImage shrunk = Shrink(frame);
        if (std::getenv("BRIMWELL_GOLDEN_UPDATE")) {
            fs::create_directories(reference.parent_path());
            ASSERT_TRUE(eng::savePng(reference.string(), shrunk.width, shrunk.height,
                                     shrunk.pixels.data(), false));
            return;
        }
        ASSERT_TRUE(fs::exists(reference)) << reference << " is missing: write it with "
                                           << "BRIMWELL_GOLDEN_UPDATE=1";
        const eng::TexturePtr golden = eng::loadTexture(reference.string());
        ASSERT_TRUE(golden && !golden->isPlaceholder()) << reference;
        ASSERT_EQ(golden->width(), shrunk.width) << reference;
        ASSERT_EQ(golden->height(), shrunk.height) << reference;

        eng::FrameImage difference = shrunk;
        size_t differing = 0;
        for (size_t i = 0; i < shrunk.pixels.size(); ++i) {
            const int d = ChannelDifference(shrunk.pixels[i], golden->pixels()[i]);
            // The picture greyed, and what differs beyond the allowance in red.
            const uint32_t p = shrunk.pixels[i];
            const uint32_t grey = (((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3) / 2 + 64;
            difference.pixels[i] =
                d > kChannelAllowance ? 0xFFFF0000 : 0xFF000000 | grey << 16 | grey << 8 | grey;
            differing += d > kChannelAllowance;
        }
        const double share = double(differing) / double(shrunk.pixels.size());
        if (share <= kDifferingShare) return;
        const fs::path failures =
            fs::path(BRIMWELL_BINARY_DIR) / "golden-failures" / GetParam().screen;
        fs::create_directories(failures);
        const fs::path actual = failures / (flat + ".png");
        const fs::path diff = failures / (flat + "-difference.png");
        eng::savePng(actual.string(), shrunk.width, shrunk.height, shrunk.pixels.data(), false);
        eng::savePng(diff.string(), difference.width, difference.height, difference.pixels.data(),
                     false);
        ADD_FAILURE() << stage << " on " << GetParam().screen << ": " << differing
                      << " pixels differ by more than " << kChannelAllowance << " (" << share * 100
                      << " %, at most " << kDifferingShare * 100
                      << " % may); the picture: " << actual << ", the difference: " << diff;
    }
};

TEST_P(GoldenTest, EachStageLooksAsItsReferenceAndFillsTheScreen) {
    const Case& c = GetParam();
    const runner::ParsedScript script =
        runner::parseScriptFile(std::string(BRIMWELL_TESTS_DIR) + "/scripts/" + c.script);
    ASSERT_EQ(script.error, "") << c.script;
    const std::vector<Stage> stages = GoldenStages()[c.script];
    ASSERT_FALSE(stages.empty());

    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(c.screen.c_str(), "%dx%d", &w, &h), 2);
    // Seeded as the gallery's runs are, so the random draws (and the pictures) repeat.
    eng::seedSharedRandom(1);
    eng::seedArc4random(1);
    eng::ParticleSystem::seedRandom(1);
    launch({float(w), float(h)});
    size_t next = 0;
    for (const Stage& stage : stages) {
        while (next < script.events.size() && script.events[next].time <= stage.time) {
            while (now() + 1e-9 < script.events[next].time)
                frames(1);
            deliverScriptEvent(script.events[next++]);
        }
        while (now() + 1e-9 < stage.time)
            frames(1);
        const eng::FrameImage frame = eng::captureFrame();
        EXPECT_EQ(BlackEdgePixels(frame), 0)
            << stage.name << " on " << c.screen << ": the screen's edge shows black";
        EXPECT_EQ(SeamEdges(frame), std::vector<std::string>{})
            << stage.name << " on " << c.screen << ": a dark seam along the screen's edge";
        EXPECT_EQ(PanelsCutByTheScreen(), std::vector<std::string>{})
            << stage.name << " on " << c.screen << ": a panel runs off the screen";
        Check(stage.name, frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, GoldenTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.script + "_" + info.param.screen;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
