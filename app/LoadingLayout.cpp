/*
 * Stacks the background, the panda and the bar's back on the caller's layer, then hangs the bar
 * inside its back, so the two move together. The caller runs the filling itself on the returned
 * bar.
 */
#include "app/LoadingLayout.h"

#include "engine/progress_bar.h"
#include "engine/sprite.h"
#include "kit/Helpers.h"

namespace {
constexpr int kPandaZ = 3;
}

eng::ProgressBar* BuildLoadingLayout(eng::Node* layer, eng::Vec2 barPosition) {
    eng::Sprite* background = createSprite(layer, "Loading_BG.png", {384, 650});
    background->setScaleY(1.1f);

    createPanda(layer, {202, 814}, 0.7f, 0.65f, kPandaZ);

    eng::Sprite* barBack = createSprite(layer, "Loading_ProgressBack.png", barPosition);
    eng::Sprite* picture = eng::Sprite::create("Loading_Progress.png");
    eng::ProgressBar* bar = picture ? eng::ProgressBar::create(picture) : nullptr;
    if (!bar) return nullptr;
    // The fill starts at the left edge and changes in width only, so at 50 % the left half shows
    // at full height.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setName("loadingBar");
    bar->setPosition(CentreOf(barBack));
    barBack->addChild(bar);
    return bar;
}
