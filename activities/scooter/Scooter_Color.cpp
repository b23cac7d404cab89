/*
 * Turns taps on a row of swatches into one colour number for the garage. That number is kept only
 * in the preview's tag: init gives it a starting value, a swatch tap overwrites it together with
 * the picture, and the close button reads it back through chosenColour and hands it to the garage.
 */
#include "activities/scooter/Scooter_Color.h"

#include "activities/scooter/Scooter.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"

namespace {
constexpr eng::Vec2 kFirstSwatchAt{150, 178};
// Swatch centres stand at x 150, 270, 390, 510 and 630.
constexpr float kSwatchSpacing = 120;
constexpr eng::Vec2 kPreviewAt{409, 683};
constexpr eng::Vec2 kCloseAt{684, 1169};

std::string PreviewImage(int colour) {
    return "SColor_Use" + std::to_string(colour) + ".png";
}
}  // namespace

eng::Scene* Scooter_Color::createScene() {
    return createSceneFor<Scooter_Color>();
}

bool Scooter_Color::init() {
    if (!initPopup("SO_panal.png")) return false;
    for (size_t k = 0; k < swatches.size(); ++k)
        swatches[k] = createSprite(
            this, "SColor_Thumb" + std::to_string(k + 1) + ".png",
            {kFirstSwatchAt.x + kSwatchSpacing * static_cast<float>(k), kFirstSwatchAt.y});
    preview = createSprite(this, PreviewImage(1), kPreviewAt);
    // Matches the picture loaded just above, so closing without touching a swatch reports colour
    // 1.
    preview->setTag(1);
    preview->setName("preview");
    closeButton = createSprite(this, "Close.png", kCloseAt);
    closeButton->setName("closeButton");
    return true;
}

int Scooter_Color::chosenColour() const {
    return preview->tag();
}

bool Scooter_Color::onTouchBegan(const eng::Touch&) {
    if (panelBusy()) return true;

    if (closeButton->boundingBox().contains(touchPoint) && !closeButton->hasRunningAction()) {
        TapButtonSound();
        if (Scooter* scooter = hub()) {
            // The garage is closing this picker; a second tap must not end the level again.
            DisableTouch();
            scooter->ScooterColor(chosenColour());
        }
    }

    for (size_t k = 0; k < swatches.size(); ++k) {
        const eng::Sprite* swatch = swatches[k];
        if (!swatch->boundingBox().contains(touchPoint) || swatch->hasRunningAction()) continue;
        TapButtonSound();
        // Colours count from 1 and the array from 0: the third swatch, k = 2, is colour 3 and
        // shows SColor_Use3.png.
        const int colour = static_cast<int>(k + 1);
        preview->setTexture(PreviewImage(colour));
        // Must change along with the picture, since chosenColour looks only at the tag.
        preview->setTag(colour);
        AddParticle(this, preview->position(), false, true, 10, true);
        AppriciationSound(this);
    }
    return true;
}
