// The in-game control panel every activity carries at z-order 1000: a gear (top left) that drops
// down a menu button (exit popup) and a sound button (music switch), and a next-level button
// (top right) shown once the activity is finished. Every switch of the drop-down, and
// OpenSettingPanel, locks the whole panel for 1.0 s; the menu button locks it for 0.51 s.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/node.h"

namespace eng {
class Menu;
class MenuItemImage;
}  // namespace eng

// Where the panel's menu and next buttons lead: the shell's exit popup and loading screen. The
// shell sits above the kit, so it hands them over at launch rather than the kit reaching up for
// them. A route left empty makes its button do nothing but its sound.
struct SettingPanelRoutes {
    std::function<eng::Node*()> createExitPopup;   // added to the panel
    std::function<eng::Scene*()> createNextScene;  // replaces the running scene
};
void SetSettingPanelRoutes(SettingPanelRoutes routes);

class SettingPanel : public eng::Layer {
  public:
    static constexpr int kGearTag = 1000;
    static constexpr int kMenuTag = 1001;
    static constexpr int kSoundTag = 1002;
    static constexpr int kEmptyTag = 1003;
    static constexpr int kNextTag = 1004;
    // The exit popup's place inside the panel.
    static constexpr int kExitPopupZ = 100;
    static constexpr int kExitPopupTag = 1000;
    // Music volume set by the sound button: not 0, so the music keeps its place.
    static constexpr float kMutedVolume = 0.0000001f;
    static constexpr float kSwitchLock = 1.0f;
    static constexpr float kMenuLock = 0.51f;

    // Null when the panel cannot be made.
    static SettingPanel* create();
    bool init() override;
    std::string className() const override { return "SettingPanel"; }

    // The one handler of all five buttons; ignored while the panel layer runs an action.
    void ActionOnSettingPanel(eng::MenuItemImage* sender);
    // Gear, items and next button ignore taps (keeping their look) / answer again.
    void DisabledPanel();
    void EnabledPanel();
    // The activity is complete: shows the breathing next button.
    void OpenSettingPanel();

    eng::MenuItemImage* menuButton() const { return items_[0]; }
    eng::MenuItemImage* soundButton() const { return items_[1]; }
    bool isDropDownOpen() const { return openFlag_ != 0; }
    // The image the sound button shows for the current `music`.
    static const char* SoundImage();

  private:
    void setButtonsEnabled(bool on);
    void lockFor(float seconds);
    void toggleDropDown();

    int itemCount_ = 3;
    int openFlag_ = 0;
    eng::MenuItemImage* gear_ = nullptr;
    std::array<eng::MenuItemImage*, 3> items_{};
    eng::MenuItemImage* next_ = nullptr;
    eng::Menu* menu_ = nullptr;
};
