// What the garage's three popups share: the listener-switch frame with the listener made 2 s
// after creation, the dark backdrop, their panel sprite (while it runs any action, touches pick
// nothing) and the garage they report back to.
#pragma once

#include "kit/SceneFrame.h"

class Scooter;

namespace eng {
class Sprite;
}

class GaragePopup : public ListenerFrameLayer {
  public:
    static constexpr float kListenAfter = 2.0f;

  protected:
    // Frame, backdrop and panel; registerTouch() is scheduled 2 s on.
    bool initPopup(const char* panelImage);
    // The parent, when it really is the garage.
    Scooter* hub() const;
    bool panelBusy() const;

    eng::Sprite* panel = nullptr;
};
