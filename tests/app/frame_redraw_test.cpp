// The window's canvas composes each frame only where it differs from the one before, skips what
// an opaque picture hides and copies opaque pictures: through a whole playthrough, its pixels
// must be those of the same frame composed whole with none of that.
#include <gtest/gtest.h>

#include "engine/render/frame.h"
#include "engine/render/pixman/pixman_canvas.h"
#include "tests/app/shell_fixture.h"

namespace {

// The bath, and the two first scenes where a popup stands over the breathing panda.
class FrameRedrawTest : public shelltest::ShellTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(FrameRedrawTest, FramesComposedWhereTheyChangedAreThoseComposedWhole) {
    constexpr int kWidth = 360, kHeight = 780;
    launch({kWidth, kHeight});
    eng::PixmanCanvas canvas(kWidth, kHeight);
    int frame = 0, compared = 0;
    ASSERT_NO_FATAL_FAILURE(replayScriptFile(GetParam(), [&] {
        frames(1);
        // Every sixth frame, to keep the test quick: the frames between only add to what changed.
        if (++frame % 6 != 0) return;
        eng::renderFrame(canvas);
        const std::vector<uint32_t>& shown = canvas.pixelVector();
        if (frame % 60 != 0) return;
        eng::PixmanCanvas plain(kWidth, kHeight);
        plain.setPlainComposition(true);
        eng::renderFrame(plain);
        const std::vector<uint32_t>& whole = plain.pixelVector();
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != whole[i] && differ++ == 0) first = i;
        ++compared;
        ASSERT_EQ(differ, 0u) << "at " << now() << " s, first at (" << first % kWidth << ", "
                              << first / kWidth << ")";
    }));
    EXPECT_GT(compared, 50);
}

INSTANTIATE_TEST_SUITE_P(Scripts, FrameRedrawTest,
                         ::testing::Values("bath.txt", "eating.txt", "toyrepair.txt"),
                         [](const auto& info) {
                             const std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
