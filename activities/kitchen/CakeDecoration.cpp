#include "activities/kitchen/CakeDecoration.h"

#include <algorithm>
#include <cstdio>

#include "activities/kitchen/CookingLayer.h"
#include "activities/kitchen/Panda_Eating.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"

namespace {

constexpr eng::Vec2 kBackgroundAt{384, 661};
constexpr eng::Vec2 kPanelAt{384, 100};
constexpr float kScrollMargin = 90;
constexpr eng::Vec2 kPlateAt{370.82f, 509.47f};
constexpr eng::Vec2 kPreviewAt[] = {{373, 543}, {375, 563}, {375, 587}, {379, 603}};
constexpr eng::Vec2 kDoneAt{705, 202};

// Buttons are packed from here with this gap, whichever pictures exist.
constexpr int kFirstButtonX = 60;
constexpr int kButtonGap = 30;

}  // namespace

std::string CakeDecoration::UseFile(int panel, int picture) {
    char name[48];
    std::snprintf(name, sizeof name, "CD_Panel%d_Use%d.png", panel, picture);
    return name;
}

std::string CakeDecoration::ThumbFile(int panel, int picture) {
    char name[48];
    std::snprintf(name, sizeof name, "CD_Panel%d_Thumb%d.png", panel, picture);
    return name;
}

eng::Scene* CakeDecoration::createScene() {
    return createSceneFor<CakeDecoration>();
}

CakeDecoration* CakeDecoration::create() {
    return eng::create<CakeDecoration>();
}

bool CakeDecoration::init() {
    if (!ListenerFrameLayer::init()) return false;
    currentPanel = 0;

    AddPopupDimmer(this);
    background = createSprite(this, "CM_BG.png", kBackgroundAt);
    decorationPanel = createSprite(this, "CD_Panel.png", kPanelAt, 1);
    for (int panel = 0; panel < kPanels; ++panel)
        buildScrollView(panel);

    plate = createSprite(this, "CD_plate.png", kPlateAt);
    for (int k = 0; k < kPanels; ++k) {
        eng::Sprite* preview = createSprite(this, UseFile(k + 1, 1), kPreviewAt[k], k + 2);
        preview->setVisible(false);
        preview->setName("preview" + std::to_string(k));
        decorationPreviews[static_cast<size_t>(k)] = preview;
    }
    doneButton = createSprite(this, "Close.png", kDoneAt, 3);
    doneButton->setOpacity(0);
    doneButton->setName("doneButton");

    const eng::Size strip = decorationPanel->contentSize();
    scrollViews[0]->setPosition(strip.width / 2, strip.height / 2);
    scrollViews[0]->scrollToRight(0.1f);
    slideStrip(0);
    registerTouchAfter(2.0f);
    return true;
}

void CakeDecoration::buildScrollView(int panel) {
    const eng::Size strip = decorationPanel->contentSize();
    eng::ScrollView* view = eng::ScrollView::create();
    view->setAnchorPoint({0.5f, 0.5f});
    view->setContentSize({strip.width - kScrollMargin, strip.height});
    view->setPosition(kScrollParking);
    view->setBounceEnabled(true);
    view->setScrollBarEnabled(false);
    view->setName("strip" + std::to_string(panel));
    decorationPanel->addChild(view);
    scrollViews[static_cast<size_t>(panel)] = view;

    const float height = view->contentSize().height;
    int x = kFirstButtonX;
    for (int picture = 1; picture <= kMaxPictures; ++picture) {
        const std::string file = ThumbFile(panel + 1, picture);
        if (!eng::Files::get().exists(file)) continue;
        eng::PushButton* button = eng::PushButton::create(file, file, file);
        if (!button) continue;
        button->setPosition(static_cast<float>(x), height / 2);
        button->setName("thumb" + std::to_string(picture));
        view->addChild(button, 0, picture - 1);
        button->setTouchCallback([this](eng::PushButton* sender, eng::ButtonEvent type) {
            TouchEvent_SubThumb(sender, type);
        });
        thumbButtons[static_cast<size_t>(panel)].push_back(button);
        x += static_cast<int>(button->contentSize().width) + kButtonGap;
    }
    view->setInnerContainerSize({static_cast<float>(x - kFirstButtonX), height});
}

void CakeDecoration::slideStrip(int panel) {
    eng::ScrollView* view = scrollViews[static_cast<size_t>(panel)];
    background->runAction(
        eng::sequence(eng::delay(0.5), eng::call([view] { view->scrollToLeft(1.0f); })));
}

void CakeDecoration::TouchEvent_SubThumb(eng::PushButton* sender, eng::ButtonEvent type) {
    if (type != eng::ButtonEvent::Ended) return;
    // Only the strip on show answers: after the last round the panel slides away with its
    // buttons still live, and no fifth preview exists.
    if (currentPanel >= kPanels) return;
    const auto& own = thumbButtons[static_cast<size_t>(currentPanel)];
    if (std::find(own.begin(), own.end(), sender) == own.end()) return;

    TapSound();
    ScaleInOutEffectOnce(sender);
    eng::Sprite* preview = decorationPreviews[static_cast<size_t>(currentPanel)];
    preview->setVisible(true);
    preview->setTexture(UseFile(currentPanel + 1, sender->tag() + 1));
    preview->setTag(sender->tag() + 1);
    doneButton->setOpacity(255);
    AddParticle(this, decorationPreviews[0]->position(), false, false, 100, true);
    AppriciationSound(this);
}

bool CakeDecoration::onTouchBegan(const eng::Touch&) {
    if (background->hasRunningAction()) return true;
    if (!doneButton->boundingBox().contains(touchPoint) || doneButton->opacity() != 255)
        return true;

    TapButtonSound();
    ScaleInOutEffectOnce(doneButton);
    HoldTouchOFF(0.1f);
    doneButton->runAction(eng::sequence(eng::delay(0.3), eng::fadeOut(0)));
    ++currentPanel;

    if (currentPanel < kPanels) {
        eng::ScrollView* view = scrollViews[static_cast<size_t>(currentPanel)];
        view->scrollToRight(0.1f);
        slideStrip(currentPanel);
        for (eng::ScrollView* each : scrollViews)
            each->setPosition(kScrollParking);
        const eng::Size strip = decorationPanel->contentSize();
        view->setPosition(strip.width / 2, strip.height / 2);
    } else {
        HoldTouchOFF(3);
        const eng::Size win = eng::director().winSize();
        AddParticle(this, {win.width / 2, win.height / 2}, false, true, 10, false);
        ToolExit(decorationPanel, {650, -2000}, 0);
        background->runAction(eng::sequence(
            eng::delay(3.0), eng::call([this] {
                Panda_Eating* kitchen = dynamic_cast<Panda_Eating*>(parent());
                if (!kitchen) return;
                kitchen->ShowCake(decorationPreviews[0]->tag(), decorationPreviews[1]->tag(),
                                  decorationPreviews[2]->tag(), decorationPreviews[3]->tag());
            })));
    }
    return true;
}
