/*
 * Builds a gear, three drop-down items and a next button in one menu, and sends a tap on any of
 * them to ActionOnSettingPanel, which picks the response by the sender's tag. Two separate locks
 * stop taps: lockFor disables the buttons and schedules their return, while an action running on
 * the layer itself makes the handler return at once. The music state is a global shared with other
 * panels, so each opening works the sound picture out again.
 */
#include "kit/SettingPanel.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "kit/Effects.h"
#include "kit/Globals.h"
#include "kit/Helpers.h"

namespace {
SettingPanelRoutes& Routes() {
    static SettingPanelRoutes routes;
    return routes;
}

constexpr const char* kSoundOn = "Setting_SoundOn.png";
constexpr const char* kSoundOff = "Setting_SoundOff.png";
constexpr const char* kEnableKey = "EnabledPanel";
// Gear and items sit this far in from the left and down from the top of the design area.
constexpr float kCornerInset = 70;
constexpr float kTopInset = 120;
// Below the activity layer's HeightAdjust offset, the panel's buttons end up 155 points below
// the top of the 1300-point area.
constexpr float kPanelDrop = 35;
// OpenSettingPanel leaves this gap between the parked items.
constexpr float kParkedGap = 10;
}  // namespace

void SetSettingPanelRoutes(SettingPanelRoutes routes) {
    Routes() = std::move(routes);
}

SettingPanel* SettingPanel::create() {
    return eng::create<SettingPanel>();
}

const char* SettingPanel::SoundImage() {
    return music ? kSoundOn : kSoundOff;
}

bool SettingPanel::init() {
    if (!eng::Layer::init()) return false;

    const eng::Size win = eng::director().winSize();
    // The y axis points up, so the top inset is subtracted from the height. The gear and its items
    // all start at this one point.
    const eng::Vec2 corner{kCornerInset, win.height - kTopInset};
    auto handler = [this](eng::MenuItemImage* sender) { ActionOnSettingPanel(sender); };
    auto button = [&](const char* file, int tag, eng::Vec2 position) {
        eng::MenuItemImage* item = eng::MenuItemImage::create(file, file, handler);
        if (item) {
            item->setTag(tag);
            item->setPosition(position);
        }
        return item;
    };

    gear_ = button("Setting_Setting.png", kGearTag, corner);
    items_[0] = button("Setting_Menu.png", kMenuTag, corner);
    items_[1] = button(kSoundOn, kSoundTag, corner);
    // Shows nothing and cannot be hit; it only pads the drop-down.
    items_[2] = button("", kEmptyTag, corner);
    next_ = button("Setting_Next.png", kNextTag, {win.width - kCornerInset, corner.y});
    // The other methods use these pointers without a test, so init fails unless all five buttons
    // exist.
    if (!gear_ || !items_[0] || !items_[1] || !items_[2] || !next_) return false;
    gear_->setName("gearButton");
    items_[0]->setName("menuButton");
    items_[1]->setName("soundButton");
    items_[2]->setName("emptyButton");
    next_->setName("nextButton");

    // Later items are hit first where they overlap, so the gear stays on top of its items.
    menu_ = eng::Menu::create({next_, items_[2], items_[1], items_[0], gear_});
    if (!menu_) return false;
    menu_->setPosition(0, 0);
    menu_->setName("panelMenu");
    addChild(menu_);

    gear_->setEnabled(true);
    for (eng::MenuItemImage* item : items_) {
        item->setEnabled(true);
        item->setVisible(false);
    }
    next_->setVisible(false);
    openFlag_ = 0;
    // For a window 2 * HeightAdjust taller than the 1300-point area, the corner's y is 1180 + 2 *
    // HeightAdjust; this shift turns it into 1145, which is the 155 points below the top.
    setPositionY(-2 * HeightAdjust - kPanelDrop);

    if (!music) {
        soundButton()->setNormalImage(kSoundOff);
        eng::Audio::get().setBackgroundMusicVolume(0);
    }
    return true;
}

void SettingPanel::setButtonsEnabled(bool on) {
    gear_->setEnabled(on);
    for (eng::MenuItemImage* item : items_)
        item->setEnabled(on);
    next_->setEnabled(on);
}

void SettingPanel::DisabledPanel() {
    setButtonsEnabled(false);
}

void SettingPanel::EnabledPanel() {
    setButtonsEnabled(true);
}

void SettingPanel::lockFor(float seconds) {
    DisabledPanel();
    // Scheduling under the same key replaces a pending re-enable.
    scheduleOnce(
        kEnableKey, [this](float) { EnabledPanel(); }, seconds);
}

void SettingPanel::toggleDropDown() {
    if (openFlag_) {
        openFlag_ = 0;
        const eng::Vec2 home = gear_->position();
        for (eng::MenuItemImage* item : items_) {
            // Actions left over from an earlier tap would fight the new move, and an effect cut
            // off midway could leave an odd size, hence the reset to 1.
            item->stopAllActions();
            item->setScale(1.0f);
            item->runAction(eng::sequence(eng::moveTo(kSwitchLock, home), eng::hide()));
        }
    } else {
        openFlag_ = 1;
        // Another panel (a popup's, or its room's) may have switched the music meanwhile.
        soundButton()->setNormalImage(SoundImage());
        // The drop is measured from where items_[0] stands now, so an opening must wait until a
        // closing move has ended; the lock set below lasts as long as the move.
        const eng::Vec2 first = items_[0]->position();
        for (int i = 0; i < itemCount_; ++i) {
            eng::MenuItemImage* item = items_[static_cast<size_t>(i)];
            item->stopAllActions();
            item->setScale(1.0f);
            item->setVisible(true);
            // With items 100 points tall the drops are 100, 200 and 300, a column without gaps.
            const float drop = item->contentSize().height * static_cast<float>(i + 1);
            item->runAction(eng::backOut(eng::moveTo(kSwitchLock, first - eng::Vec2{0, drop})));
        }
    }
    lockFor(kSwitchLock);
}

void SettingPanel::ActionOnSettingPanel(eng::MenuItemImage* sender) {
    // hasRunningAction looks at the layer, not the buttons, so a button's own scale effect blocks
    // nothing; the delays run on the layer below are what close the handler.
    if (!sender || hasRunningAction()) return;
    eng::Audio& audio = eng::Audio::get();
    switch (sender->tag()) {
        case kGearTag:
            ScaleInOutEffectOnce(gear_);
            TapSound();
            toggleDropDown();
            break;
        case kMenuTag:
            // Must come before TapSound, or it would cut off the tap's own sound.
            audio.stopAllEffects();
            ScaleInOutEffectOnce(menuButton());
            TapSound();
            if (eng::Node* popup = Routes().createExitPopup ? Routes().createExitPopup() : nullptr)
                addChild(popup, kExitPopupZ, kExitPopupTag);
            // Holds off a second tap while the popup opens.
            runAction(eng::sequence(eng::delay(kMenuLock), eng::call([] {})));
            break;
        case kSoundTag:
            ScaleInOutEffectOnce(soundButton());
            TapSound();
            music = !music;
            audio.setBackgroundMusicVolume(music ? BgVolume : kMutedVolume);
            soundButton()->setNormalImage(SoundImage());
            break;
        case kNextTag:
            // No return is scheduled here, unlike in lockFor, so the buttons stay off through the
            // wait and the scene change.
            DisabledPanel();
            TapSound();
            runAction(eng::sequence(eng::delay(kSwitchLock), eng::call([] {
                                        const auto& next = Routes().createNextScene;
                                        if (eng::Scene* scene = next ? next() : nullptr)
                                            eng::director().replaceScene(scene);
                                    })));
            break;
        default:
            break;
    }
}

void SettingPanel::OpenSettingPanel() {
    lockFor(kSwitchLock);
    const eng::Vec2 first = items_[0]->position();
    for (int i = 0; i < itemCount_; ++i) {
        eng::MenuItemImage* item = items_[static_cast<size_t>(i)];
        item->stopAllActions();
        // With items 100 points tall the drops are 110, 220 and 330. Visibility is left alone, so
        // the items of a closed drop-down move unseen.
        const float drop = (item->contentSize().height + kParkedGap) * static_cast<float>(i + 1);
        item->runAction(eng::backOut(eng::moveTo(kSwitchLock, first - eng::Vec2{0, drop})));
    }
    next_->setVisible(true);
    ScaleInOutEffect(next_);
}
