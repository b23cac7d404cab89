// Until an activity is built, its hub is this: it reports its screen name, sits at its offset
// and carries its settings panel (all from the frame) and opens the panel at once, so the next
// and menu buttons, and with them every route through the game, can be walked.
#pragma once

#include <type_traits>

#include "kit/SceneFrame.h"
#include "kit/SettingPanel.h"

template <class Frame>
class StandInHub : public Frame {
  public:
    bool init() override {
        if (!Frame::init()) return false;
        if constexpr (std::is_base_of_v<ListenerFrameLayer, Frame>) this->registerTouch();
        if (SettingPanel* panel = this->settingPanelLayer()) panel->OpenSettingPanel();
        return true;
    }
};
