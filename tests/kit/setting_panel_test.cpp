/*
 * Puts a SettingPanel into a running activity layer, taps its buttons and lets simulated time
 * pass, then checks positions, images, music volume, sounds and scene changes. Much of it turns on
 * the panel's locks: a tap inside a lock is ignored, so tests advance slightly past its end, 1.05
 * s for a 1.0 s lock, before they tap again. Some tests call ActionOnSettingPanel directly to
 * reach the panel without a finger. The last test draws a frame and looks at its pixels.
 */
#include "kit/SettingPanel.h"

#include <cmath>

#include "engine/menu.h"
#include "engine/render/frame.h"
#include "kit/Effects.h"
#include "tests/kit/kit_fixture.h"

namespace brimwell::test {
namespace {

class SettingPanelTest : public KitTest {
  protected:
    // The panel inside an activity layer, as every activity holds it.
    SettingPanel* openActivity() {
        // Starts the layer and clears the trace first. The panel is made after that, so whatever
        // its creation traces is still there unless the test clears it again.
        eng::Layer* layer = runActivityLayer();
        panel = SettingPanel::create();
        EXPECT_NE(panel, nullptr);
        layer->addChild(panel, 1000);
        return panel;
    }
    void tapButton(const eng::Node* button) { tap(worldCentre(button)); }
    // The drop-down's items in their order: menu, sound, the empty pad.
    static eng::MenuItemImage* item(const SettingPanel* p, int i) {
        static const char* const names[] = {"menuButton", "soundButton", "emptyButton"};
        return named<eng::MenuItemImage>(names[i], p);
    }
    std::string soundImage(const SettingPanel* p) const {
        return p->soundButton()->normalImage()->name();
    }
    // Counts the panel's direct children by class name, which shows whether a second tap added
    // another popup.
    size_t exitPopups() const {
        size_t n = 0;
        for (eng::Node* child : panel->children())
            if (child->className() == "ExitPopup") ++n;
        return n;
    }
    SettingPanel* panel = nullptr;
};

TEST_F(SettingPanelTest, ButtonsInOrderWithTheirTags) {
    openActivity();
    std::vector<int> tags;
    for (eng::Node* child : named("panelMenu", panel)->children())
        tags.push_back(child->tag());
    EXPECT_EQ(tags, (std::vector<int>{1004, 1003, 1002, 1001, 1000}));
    EXPECT_FALSE(item(panel, 2)->isHittable());
    EXPECT_FALSE(named("nextButton", panel)->isVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(item(panel, i)->isVisible());
    EXPECT_FALSE(panel->isDropDownOpen());
}

TEST_F(SettingPanelTest, GearAndNextSitBelowTheTopOnATallScreen) {
    useTallPhone();
    openActivity();
    // With HeightAdjust 182 this is -399, so a button at y 1145 in the activity is at 1544 in the
    // panel's own space. The checks below use activity space to leave that offset out.
    EXPECT_FLOAT_EQ(panel->positionY(), -2 * 182 - 35);
    const eng::Vec2 gear = positionIn(named("gearButton", panel), activity);
    const eng::Vec2 next = positionIn(named("nextButton", panel), activity);
    EXPECT_FLOAT_EQ(gear.x, 70);
    EXPECT_FLOAT_EQ(gear.y, 1145);
    EXPECT_FLOAT_EQ(next.x, 768 - 70);
    EXPECT_FLOAT_EQ(next.y, 1145);
}

TEST_F(SettingPanelTest, SecondGearTapWithinTheLockDoesNothing) {
    openActivity();
    tapButton(named("gearButton", panel));
    EXPECT_TRUE(panel->isDropDownOpen());
    // Halfway through the lock. The ignored tap must not sound either, so the count of
    // TapSound.mp3 stays at 1.
    advance(0.5);
    tapButton(named("gearButton", panel));
    EXPECT_TRUE(panel->isDropDownOpen());
    EXPECT_EQ(sfxCount("TapSound.mp3"), 1u);

    advance(0.55);  // the 1.0 s lock is over
    tapButton(named("gearButton", panel));
    EXPECT_FALSE(panel->isDropDownOpen());
    EXPECT_EQ(sfxCount("TapSound.mp3"), 2u);
    // Closing takes time as well. Once it is over, the items are hidden and back at the gear's
    // place, ready for the next opening.
    advance(1.05);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(item(panel, i)->isVisible()) << i;
        EXPECT_EQ(item(panel, i)->position(), named("gearButton", panel)->position()) << i;
    }
}

TEST_F(SettingPanelTest, SoundButtonAnswersOnlyAfterTheLock) {
    openActivity();
    tapButton(named("gearButton", panel));
    advance(0.9);
    tapButton(panel->soundButton());
    EXPECT_TRUE(music);
    // The taps come at 0.9 s and 1.05 s after the gear's, one on each side of the 1.0 s lock.
    advance(0.15);
    tapButton(panel->soundButton());
    EXPECT_FALSE(music);
}

TEST_F(SettingPanelTest, MenuButtonTwiceOpensOneExitPopup) {
    openActivity();
    tapButton(named("gearButton", panel));
    advance(1.05);
    clearTrace();
    tapButton(panel->menuButton());
    tapButton(panel->menuButton());
    advance(0.3);
    // Called directly at 0.3 s, so it is the panel's own lock that must refuse it and not the
    // popup catching a finger.
    panel->ActionOnSettingPanel(panel->menuButton());
    EXPECT_EQ(exitPopups(), 1u);
    eng::Node* popup = panel->childByTag(1000);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->localZOrder(), 100);
    EXPECT_EQ(traceTexts("sfx-stop-all").size(), 1u);
    EXPECT_EQ(sfxCount("TapSound.mp3"), 1u);

    // 0.3 + 0.25 = 0.55 s after the first tap. The first popup is still there, so the new one
    // makes two.
    advance(0.25);  // past 0.51 s the panel answers again
    panel->ActionOnSettingPanel(panel->menuButton());
    EXPECT_EQ(exitPopups(), 2u);
}

// Opening the drop-down moves the items on from where they are, not from the gear. With both
// heights at 100, OpenSettingPanel leaves the hidden items 110, 220 and 30 below home. The gear
// tap then starts from the first item's place, 110 below, and ends with them 210, 310 and 110
// below.
TEST_F(SettingPanelTest, ItemsMoveOnFromWhereOpenSettingPanelLeftThem) {
    openActivity();
    const eng::Vec2 home = item(panel, 0)->position();
    // The pad takes part with height 0: it keeps the gap of 10 per place in the first move and
    // gets no step of its own in the second.
    const float h[3] = {item(panel, 0)->contentSize().height, item(panel, 1)->contentSize().height,
                        0.f};
    ASSERT_GT(h[0], 0);
    panel->OpenSettingPanel();
    advance(1.05);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(item(panel, i)->isVisible()) << i;
        EXPECT_FLOAT_EQ(item(panel, i)->position().y, home.y - (h[i] + 10) * float(i + 1)) << i;
    }
    EXPECT_TRUE(named("nextButton", panel)->isVisible());
    EXPECT_NE(named("nextButton", panel)->actionByTag(5556), nullptr);
    EXPECT_FALSE(panel->isDropDownOpen());

    const float first = home.y - (h[0] + 10);
    tapButton(named("gearButton", panel));
    advance(1.05);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(item(panel, i)->isVisible()) << i;
        EXPECT_FLOAT_EQ(item(panel, i)->position().y, first - h[i] * float(i + 1)) << i;
        EXPECT_FLOAT_EQ(item(panel, i)->position().x, home.x) << i;
    }
}

TEST_F(SettingPanelTest, OpenSettingPanelLocksForOneSecond) {
    openActivity();
    panel->OpenSettingPanel();
    // This tap comes with no time passed since OpenSettingPanel and is ignored; the same tap after
    // 1.05 s opens the drop-down.
    tapButton(named("gearButton", panel));
    EXPECT_FALSE(panel->isDropDownOpen());
    advance(1.05);
    tapButton(named("gearButton", panel));
    EXPECT_TRUE(panel->isDropDownOpen());
}

TEST_F(SettingPanelTest, NextButtonOpensTheLoadingScreenAfterASecond) {
    openActivity();
    // The next button is hidden in a new panel, so it has to be shown, and the lock has to run
    // out, before it can be tapped.
    panel->OpenSettingPanel();
    advance(1.05);
    tapButton(named("nextButton", panel));
    EXPECT_FALSE(named<eng::MenuItemImage>("gearButton", panel)->isEnabled());
    EXPECT_EQ(sfxCount("TapSound.mp3"), 1u);
    advance(0.9);
    EXPECT_EQ(eng::director().runningScene()->children()[0], activity);
    advance(0.2);
    // Read afresh, because the scene change replaces the running scene: at 0.9 s it was still the
    // activity's, at 1.1 s it is the loading screen's.
    eng::Scene* running = eng::director().runningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_FALSE(running->children().empty());
    EXPECT_EQ(running->children()[0]->className(), "Loading_Screen");
}

TEST_F(SettingPanelTest, SoundButtonSwitchesTheMusicOnly) {
    openActivity();
    tapButton(named("gearButton", panel));
    advance(1.05);
    clearTrace();
    tapButton(panel->soundButton());
    EXPECT_FALSE(music);
    // Muting from the button leaves a tiny volume and not zero. The float comparison is relative,
    // so an exact 0 would fail here. Effects are not stopped, and the tap sound still plays for
    // both taps.
    EXPECT_FLOAT_EQ(eng::Audio::get().backgroundMusicVolume(), 1e-7f);
    EXPECT_EQ(soundImage(panel), "Setting_SoundOff.png");
    EXPECT_TRUE(traceTexts("sfx-stop-all").empty());

    tapButton(panel->soundButton());
    EXPECT_TRUE(music);
    EXPECT_FLOAT_EQ(eng::Audio::get().backgroundMusicVolume(), BgVolume);
    EXPECT_EQ(soundImage(panel), "Setting_SoundOn.png");
    EXPECT_EQ(sfxCount("TapSound.mp3"), 2u);
}

TEST_F(SettingPanelTest, NewPanelWithMusicOffShowsSoundOffAtVolumeZero) {
    runActivityLayer();
    music = false;
    // An audible volume to start from, so that the 0 below can only have been set by the new
    // panel. It is an exact zero, unlike the button's 1e-7.
    eng::Audio::get().setBackgroundMusicVolume(0.2f);
    SettingPanel* fresh = SettingPanel::create();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(soundImage(fresh), "Setting_SoundOff.png");
    EXPECT_FLOAT_EQ(eng::Audio::get().backgroundMusicVolume(), 0.0f);
}

TEST_F(SettingPanelTest, EachPanelShowsTheCurrentSoundWhenItOpens) {
    // A popup's panel above its room's: muting from one must show in the other.
    openActivity();
    SettingPanel* room = panel;
    eng::Layer* popup = eng::Layer::create();
    activity->addChild(popup, 1000);  // over the room and its panel, as hubs add popups
    SettingPanel* popupPanel = SettingPanel::create();
    popup->addChild(popupPanel, 1000);
    frames(1);

    tapButton(named("gearButton", popupPanel));
    advance(1.05);
    tapButton(popupPanel->soundButton());
    ASSERT_FALSE(music);

    // The room's panel was made while the music was on and has not been touched since, so its
    // image must be renewed on opening. The direct call is needed because the popup's layer lies
    // above it.
    room->ActionOnSettingPanel(named<eng::MenuItemImage>("gearButton", room));
    EXPECT_EQ(soundImage(room), "Setting_SoundOff.png");
}

// The drop-down open on a 1080 x 2340 phone, drawn: each shown button covers its own place.
TEST_F(SettingPanelTest, ScreenshotWithTheDropDownOpen) {
    useTallPhone();
    eng::Layer* layer = runActivityLayer();
    const eng::Color4 green{0, 160, 0, 255};
    eng::ColorLayer* backdrop = eng::ColorLayer::create(green, {768, 1664});
    // Cancels the activity's offset of 182, so the backdrop fills the screen from world y 0 to
    // 1664.
    backdrop->setPositionY(-182);
    layer->addChild(backdrop, -1);
    panel = SettingPanel::create();
    layer->addChild(panel, 1000);
    panel->OpenSettingPanel();
    advance(1.05);
    tapButton(named("gearButton", panel));
    advance(1.05);

    const eng::FrameImage frame = eng::captureFrame();
    ASSERT_EQ(frame.width, 1080);
    ASSERT_EQ(frame.height, 2340);
    // The backdrop's green of 160 is 0xa0, with full alpha in the top byte.
    const uint32_t backdropPixel = 0xff00a000u;
    // Does any pixel of a 5 x 5 patch around a design point (in activity coordinates) differ
    // from the backdrop?
    auto covered = [&](eng::Vec2 activityPoint) {
        // From design units to pixels: 1080 / 768 = 1.40625 along both axes, as 1664 * 1.40625 =
        // 2340.
        const eng::Vec2 px = eng::director().worldToView(layer->convertToWorldSpace(activityPoint));
        const int cx = int(std::lround(px.x)), cy = int(std::lround(px.y));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = cx + dx, y = cy + dy;
                if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
                if (frame.pixel(x, y) != backdropPixel) return true;
            }
        return false;
    };
    // Independent of the panel's code: the gear and the next button at (70, 1145) and
    // (698, 1145); the menu and sound buttons one and two heights below the first item.
    const float hMenu = panel->menuButton()->contentSize().height;
    const float hSound = panel->soundButton()->contentSize().height;
    const float first = 1145 - (hMenu + 10);
    EXPECT_TRUE(covered({70, 1145}));
    EXPECT_TRUE(covered({698, 1145}));
    EXPECT_TRUE(covered({70, first - hMenu}));
    EXPECT_TRUE(covered({70, first - 2 * hSound}));
    // Two places where nothing should be drawn. Without them, a frame that differs from the
    // backdrop everywhere would pass the checks above.
    EXPECT_FALSE(covered({384, 650}));
    EXPECT_FALSE(covered({698, 900}));
}

}  // namespace
}  // namespace brimwell::test
