/*
 * Runs the meal in two rounds. ShowThinkingPopup shows the wish and opens the matching cooking
 * layer as a child under kSubSceneTag; ShowCakeDecorationPopup, ShowCake and ShowRise close such a
 * layer and either open the next or bring the finished food to the plate. The food is dragged to
 * the panda's mouth, and eaten then starts the second round or, after the second food, opens the
 * settings panel. Pauses between layers run on background, and onTouchBegan picks nothing up while
 * it has an action or a sub-scene is present.
 */
#include "activities/kitchen/Panda_Eating.h"

#include "activities/kitchen/CakeDecoration.h"
#include "activities/kitchen/CakeMaking.h"
#include "activities/kitchen/RiseMaking.h"
#include "engine/action.h"
#include "engine/particles.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"

namespace {

constexpr int kHintZ = 20;
constexpr int kPanelZ = 1;
constexpr int kDecorationZ = 3;
constexpr int kParticleZ = 100;
constexpr int kSubSceneZ = 5;
constexpr int kDecorationSubSceneZ = 3;
constexpr float kSubSceneY = -50;
constexpr float kOffScreen = 1000;

constexpr eng::Vec2 kCentre{384, 650};
constexpr eng::Vec2 kPandaAt{147.45f, 819};
constexpr float kPandaTimeScale = 0.65f;
constexpr eng::Vec2 kTableAt{384, 30.76f};
constexpr eng::Vec2 kBubbleAt{522, 784};
// The bubble scales about this point, so it grows out of its lower left part and not from its
// middle.
constexpr eng::Vec2 kBubbleAnchor{0.2f, 0};
constexpr eng::Vec2 kPlateAt{388, 220};
constexpr eng::Vec2 kItemHome{388, 260};
constexpr eng::Vec2 kArrowAt{389, 408};

// The two foods, in the order they are served.
constexpr const char* kItemFiles[] = {"CD_Panel1_Use1.png", "RM_FINAL-RISE.png"};
// The bubble's picture for each food.
constexpr const char* kWishFiles[] = {"BE_ThinkingPopupThumb1.png", "BE_ThinkingPopupThumb2.png"};

// Decorations 3 and 4 sit where the cake's top is; 1 and 2 cover the whole cake.
struct DecorationPlace {
    bool centred;
    eng::Vec2 at;
};
// Entry k belongs to decoration k + 1. The points are in the cake's own space, as the decorations
// are its children.
constexpr DecorationPlace kDecorationPlaces[] = {
    {true, {}}, {true, {}}, {false, {87.9f, 81.96f}}, {false, {85, 91}}};

}  // namespace

eng::Scene* Panda_Eating::createScene() {
    return createSceneFor<Panda_Eating>();
}

bool Panda_Eating::init() {
    // Screen name, offset and settings panel come from the frame.
    if (!ListenerFrameLayer::init()) return false;
    selectedItem = -1;

    hint = HintAnimation::create();
    if (hint) {
        hint->setName("tapHint");
        addChild(hint, kHintZ);
    }

    background = createSprite(this, "C_bg.png", kCentre);

    panda = createPanda(this, kPandaAt, 1.0f, kPandaTimeScale, 0);
    if (panda) panda->setName("panda");

    // Added after the panda, so the table hides its lower body.
    createSprite(this, "E_Table1.png", kTableAt);
    createSprite(this, "E_Table2.png", kTableAt);

    thinkingPopup = createSprite(this, "C_ThinkingPopup.png", kBubbleAt);
    thinkingPopup->setAnchorPoint(kBubbleAnchor);
    // Hidden until ShowThinkingPopup scales it up.
    thinkingPopup->setScale(0);
    thinkingPopup->setName("thinkingPopup");
    thinkingThumb = createSprite(thinkingPopup, kWishFiles[0], CentreOf(thinkingPopup));
    thinkingThumb->setName("thinkingThumb");

    // The cooking layer opens 3 s after this call, long after createPanel has made the foods that
    // the hub brings in later.
    ShowThinkingPopup(0);
    createPanel();
    registerTouchAfter(2.0f);
    return true;
}

void Panda_Eating::createPanel() {
    createSprite(this, "CD_plate.png", kPlateAt, kPanelZ);
    for (size_t i = 0; i < panelItems.size(); ++i) {
        itemHome[i] = kItemHome;
        // Each food waits at x 388 + 1000 = 1388 until ShowCake or ShowRise brings it in. The
        // different x also keeps ShowHint from pointing at it.
        panelItems[i] =
            createSprite(this, kItemFiles[i], {itemHome[i].x + kOffScreen, itemHome[i].y}, kPanelZ);
        panelItems[i]->setName("panelItem" + std::to_string(i));
    }
    eng::Sprite* cake = panelItems[0];
    for (size_t k = 0; k < cakeDecorations.size(); ++k) {
        const DecorationPlace& place = kDecorationPlaces[k];
        // As children of the cake the decorations travel with it and shrink with it when it is
        // eaten. Picture 1 is loaded just to have a sprite; ShowCake sets the chosen texture and
        // makes it visible.
        cakeDecorations[k] = createSprite(cake, CakeDecoration::UseFile(static_cast<int>(k) + 1, 1),
                                          place.centred ? CentreOf(cake) : place.at, kDecorationZ);
        cakeDecorations[k]->setOpacity(0);
        cakeDecorations[k]->setName("cakeDecoration" + std::to_string(k));
    }
}

// The bubble takes 0.5 + 2 + 0.5 = 3 s, then the layer opens: cake making for 0, rice making for
// 1. Another number plays the bubble but opens nothing and leaves its picture as it was.
void Panda_Eating::ShowThinkingPopup(int which) {
    thinkingPopup->runAction(eng::sequence(eng::scaleTo(0.5, 1.0f), eng::delay(2.0),
                                           eng::scaleTo(0.5, 0.0f), eng::call([this, which] {
                                               eng::Node* layer = nullptr;
                                               if (which == 0) layer = CakeMaking::create();
                                               if (which == 1) layer = RiseMaking::create();
                                               if (layer)
                                                   openSubScene(layer, kSubSceneZ, kSubSceneY);
                                           })));
    // A one-frame animation is used to swap the picture in the bubble.
    if (which == 0 || which == 1)
        thinkingThumb->runAction(eng::animateFrames({kWishFiles[which]}, 0.1));
}

void Panda_Eating::HideThinkingPopup() {
    thinkingPopup->runAction(eng::scaleTo(0.3, 0.0f));
}

// The shared tag is how the later steps find the layer to close and how onTouchBegan knows that
// one is open, so a sub-scene has to be added through here.
void Panda_Eating::openSubScene(eng::Node* layer, int z, float y) {
    layer->setScale(0);
    layer->setPositionY(y);
    addChild(layer, z, kSubSceneTag);
    PopupOpen(layer, {0, 0}, 0);
}

void Panda_Eating::ShowCakeDecorationPopup() {
    // Looked up at once, before the next layer is added under the same tag a second later.
    PopupClose(childByTag(kSubSceneTag), {0, 0}, 0);
    // Runs on background and not on the closing layer, so the callback does not depend on that
    // layer's life. It also keeps touches from picking up food during the wait.
    background->runAction(eng::sequence(eng::delay(1.0), eng::call([this] {
                                            if (CakeDecoration* layer = CakeDecoration::create())
                                                openSubScene(layer, kDecorationSubSceneZ, 0);
                                        })));
}

void Panda_Eating::ShowCake(int p1, int p2, int p3, int p4) {
    PopupClose(childByTag(kSubSceneTag), {0, 0}, 0);
    background->runAction(eng::sequence(eng::delay(0.5), eng::call([this] {
                                            ToolEntry(panelItems[0], itemHome[0], 0);
                                            hint->ShowTapHintHand(itemHome[0], 0, 0.5);
                                        })));
    // The textures are set right away while the cake stays off screen for another 0.5 s, so it
    // arrives decorated. Pictures count from 1 and so do panels: with p3 = 5, k = 2 loads
    // UseFile(3, 5).
    const int pictures[] = {p1, p2, p3, p4};
    for (size_t k = 0; k < cakeDecorations.size(); ++k) {
        cakeDecorations[k]->setTexture(
            CakeDecoration::UseFile(static_cast<int>(k) + 1, pictures[k]));
        cakeDecorations[k]->setOpacity(255);
    }
}

// Brings in the second food the way ShowCake brings in the first, after 1 s instead of 0.5 s and
// with nothing to decorate.
void Panda_Eating::ShowRise() {
    PopupClose(childByTag(kSubSceneTag), {0, 0}, 0);
    background->runAction(eng::sequence(eng::delay(1.0), eng::call([this] {
                                            ToolEntry(panelItems[1], itemHome[1], 0);
                                            hint->ShowTapHintHand(itemHome[1], 0, 0.5);
                                        })));
}

bool Panda_Eating::onTouchBegan(const eng::Touch& touch) {
    if (background->hasRunningAction() || childByTag(kSubSceneTag)) return true;
    for (size_t i = 0; i < panelItems.size(); ++i) {
        eng::Sprite* item = panelItems[i];
        // Both foods have the same home, so the tests on size, tag and opacity are what keep an
        // eaten cake from being picked in place of the rice.
        if (item->boundingBox().contains(touchPoint) && item->scaleX() > 0 &&
            item->tag() != kEatenTag && item->opacity() == 255) {
            TapSound();
            selectedItem = static_cast<int>(i);
            hand.take(touch);
            hint->stopAllActions();
            hint->HideHint();
            hint->ShowArrowHint(kArrowAt, 0, 0, 0);
        }
    }
    return true;
}

void Panda_Eating::onTouchMoved(const eng::Touch&) {
    if (selectedItem == -1) return;
    eng::Sprite* item = panelItems[static_cast<size_t>(selectedItem)];
    item->setPosition(touchPoint.x, touchPoint.y + kLift);
    // The food's box has to cover the mouth point itself; coming close is not enough.
    if (!item->boundingBox().contains(kMouth) || item->tag() == kEatenTag) return;

    HoldTouchOFF(2);
    hint->HideHint();
    if (eng::ParticleSystem* crumbs = eng::ParticleSystem::create("EatingParticle.plist")) {
        crumbs->setPosition(kMouth);
        // No pointer to the crumbs is kept, so the node has to remove itself when the burst ends.
        crumbs->setAutoRemoveOnFinish(true);
        addChild(crumbs, kParticleZ);
    }
    PlaySound("BearEating.mp3");
    if (panda) {
        // The happy animation plays once and the normal one is queued behind it as a loop, so the
        // panda returns to rest without a timer here.
        panda->setAnimation(1, "happy_animation", false);
        panda->addAnimation(1, "normal_animation", true, 0);
    }
    // Copied for the callback, which runs 1.5 s later and should not depend on selectedItem still
    // being set.
    const int which = selectedItem;
    item->setPosition(kMouth);
    // The shrinking takes 1.5 s, less than the 2 given to HoldTouchOFF, and eaten follows at once.
    item->runAction(eng::sequence(eng::scaleTo(1.5, 0.0f), eng::place({100000, 100000}),
                                  eng::call([this, which] { eaten(which); })));
}

void Panda_Eating::eaten(int which) {
    eng::Sprite* item = panelItems[static_cast<size_t>(which)];
    hint->HideHint();
    AppriciationSound(this);
    // The cake leads to the second wish; the rice ends the meal, and with no settings panel
    // nothing more opens.
    if (which == 0) {
        AddParticle(this, kMouth, false, true, 1000, true);
        ShowThinkingPopup(1);
    } else {
        AddParticle(this, kMouth, false, true, 1000, false);
        if (settingPanel) settingPanel->OpenSettingPanel();
    }
    const eng::Vec2 home = itemHome[static_cast<size_t>(which)];
    ToolExit(item, OffScreenRight(item, {home.x + kOffScreen, home.y}), 0);
    // onTouchBegan and onTouchMoved pass over a food with this tag, so it is not eaten twice.
    item->setTag(kEatenTag);
    AppriciationSound(this);
    selectedItem = -1;
    hand.letGo();
}

void Panda_Eating::onTouchEnded(const eng::Touch&) {
    toolTouchEnd();
}

void Panda_Eating::toolTouchEnd() {
    // Also the case after a meal, when eaten has already cleared selectedItem.
    if (selectedItem == -1) return;
    eng::Sprite* item = panelItems[static_cast<size_t>(selectedItem)];
    hint->HideHint();
    // 0.1 s for the way back and 0.4 s of waiting put the hint half a second after the release.
    // The move has to end first, because ShowHint accepts a food only exactly at its home x.
    item->runAction(eng::sequence(eng::moveTo(0.1, itemHome[static_cast<size_t>(selectedItem)]),
                                  eng::call([this] {
                                      scheduleOnce(
                                          "ShowHint", [this](float) { ShowHint(); }, 0.4f);
                                  })));
    selectedItem = -1;
    hand.letGo();
}

// Points at the first food on the plate: one not yet served is 1000 off in x, and an eaten one has
// been scaled to 0. With neither food there, no hand appears.
void Panda_Eating::ShowHint() {
    for (size_t i = 0; i < panelItems.size(); ++i) {
        eng::Sprite* item = panelItems[i];
        if (item->scaleX() > 0 && item->opacity() == 255 && item->positionX() == itemHome[i].x) {
            hint->ShowTapHintHand(item->position(), 0, 0);
            return;
        }
    }
}

void Panda_Eating::ShowArrowHint(int) {
    hint->ShowArrowHint(kArrowAt, 0, 0, 0);
}
