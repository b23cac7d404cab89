/*
 * Builds the common frame of a garage popup and answers whether its panel is busy and which garage
 * it reports to.
 */
#include "activities/scooter/GaragePopup.h"

#include "activities/scooter/GarageHelpers.h"
#include "activities/scooter/Scooter.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"

namespace {
constexpr eng::Vec2 kPanelAt{395.98f, 587.16f};
}

bool GaragePopup::initPopup(const char* panelImage) {
    if (!ListenerFrameLayer::init()) return false;
    AddPopupDimmer(this);
    panel = createSprite(this, panelImage, kPanelAt);
    registerTouchAfter(kListenAfter);
    // The panel is needed from here on: panelBusy() reads it without a check, so a popup without
    // one must fail.
    if (!panel) return false;
    panel->setName("panel");
    return true;
}

Scooter* GaragePopup::hub() const {
    return garage::GarageOf(this);
}

bool GaragePopup::panelBusy() const {
    return panel->hasRunningAction();
}
