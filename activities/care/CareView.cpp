/*
 * Treats the panda with one tool at a time from a plate. The tray sprites share one spot and
 * opacity shows the current one; a touch hides it and makes a drag copy whose tag is the tool
 * number, and onTouchMoved uses that tag to choose the Use method. A finished job reports to
 * ToolsEntry, which sends the plate out, swaps the tray sprites by kToolOrder and brings it back.
 * The ear bud opens a popup instead, and the X-ray ends with the settings panel. Opacity also
 * marks pieces and scratches: exactly 255 means still to do.
 */
#include "activities/care/CareView.h"

#include <algorithm>
#include <iterator>

#include "activities/care/CareViewPopup.h"
#include "engine/action.h"
#include "engine/log.h"
#include "kit/Effects.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/SettingPanel.h"

namespace {

struct ToolRow {
    const char* name;
    const char* trayImage;
    // In plate space; every tool lies on the same spot, since one shows at a time.
    eng::Vec2 trayPosition;
    // What the finger carries; null: the tray sprite's own picture.
    const char* dragImage;
};

// Index is the tool number.
constexpr ToolRow kTools[CareView::kToolCount] = {
    {"iceBag", "CV_Tray_ice-bag.png", {129, 77}, "CV_UseTool_ice-bag.png"},
    {"tweezers", "CV_Tray_twizzer.png", {130, 45}, "CV_UseTool_twizzer-.png"},
    {"tube", "CV_Tray_TubeThumb.png", {119, 43}, "CV_Tray_Tube.png"},
    {"tissue", "CV_Tray_tissue-pear.png", {123, 59}, "CV_UseTool_towel.png"},
    {"noseDropBottle", "CV_Tray_nose-drop.png", {116, 83}, nullptr},
    {"earBud", "CV_Tray_Earbird.png", {127, 40}, "CV_UseTool_earbird.png"},
    {"xRay", "CV_Tray_xRay.png", {123, 46}, "CV_UseTool_Xrayfront1.png"},
};

// A finished tool that has no row in the list, such as the X-ray, ends the chain: ToolsEntry does
// nothing for it.
struct NextTool {
    int finished;
    int next;
};

// The nose-drop bottle is skipped.
constexpr NextTool kToolOrder[] = {
    {CareView::kIceBag, CareView::kTweezers}, {CareView::kTweezers, CareView::kTube},
    {CareView::kTube, CareView::kTissue},     {CareView::kTissue, CareView::kEarBud},
    {CareView::kEarBud, CareView::kXRay},
};

struct Placed {
    const char* image;
    eng::Vec2 position;
};

// Shared by kScratches and kPieces, so each glass splinter sits exactly in its scratch.
constexpr eng::Vec2 kScratchSpots[] = {{366, 428}, {203, 595}, {561, 578}};

// Three scratches, then the wound.
constexpr Placed kScratches[CareView::kScratchCount] = {
    {"CV_scracth-copy2.png", kScratchSpots[0]},
    {"CV_scracth-copy2.png", kScratchSpots[1]},
    {"CV_scracth-copy2.png", kScratchSpots[2]},
    {"CV_injury.png", {362, 852}},
};

// Three twigs, then three glass splinters in the scratches; the last splinter is mirrored.
constexpr Placed kPieces[CareView::kPieceCount] = {
    {"CV_Injury_Branch1.png", {178, 850}},     {"CV_Injury_Branch2.png", {568, 861}},
    {"CV_Injury_Branch3.png", {611, 803}},     {"CV_Injury_glass.png", kScratchSpots[0]},
    {"CV_Injury_glass.png", kScratchSpots[1]}, {"CV_Injury_glass.png", kScratchSpots[2]},
};

constexpr eng::Vec2 kRoom{384, 650};
constexpr eng::Vec2 kEyelids{395, 703};
constexpr eng::Vec2 kHeadBump{426, 877};
constexpr eng::Vec2 kNoseDrop{374, 589};
constexpr eng::Vec2 kPlateStart{1324, 392};
constexpr int kInjuryZ = 1;
constexpr int kPlateZ = 15;
constexpr int kDragZ = 100;
constexpr int kTapHintZ = 80;
constexpr int kArrowHintZ = 20;
constexpr int kPopupZ = 1000;

// The arrows stand this far above what they point at.
constexpr eng::Vec2 kArrowLift{0, 50};
// Tools leave to the right by this much.
constexpr float kSlideOut = 800;
// Where a used tool waits before it goes, out of sight.
constexpr eng::Vec2 kAway{5000, 0};
// The nose's opacity runs down from 255; at this value or below it is clean.
constexpr int kCleanAt = 9;

constexpr eng::Vec2 kIceBagOnHead{426, 900};
constexpr eng::Vec2 kXRayPlace{259, 434};
constexpr eng::Vec2 kPlaster{263, 454};

eng::Vec2 away(const eng::Node* node) {
    return AwayToTheRight(node, kSlideOut);
}

}  // namespace

eng::Scene* CareView::createScene() {
    return createSceneFor<CareView>();
}

bool CareView::init() {
    // Screen name, offset, settings panel and listeners come from the frame.
    if (!GuardFrameLayer::init()) return false;
    // PieceOut and TreatScratch compare these counts for equality with the totals, so both have to
    // start from 0.
    piecesRemoved = 0;
    scratchesTreated = 0;
    BuildLayout();

    ToolEntry(plate, kPlatePlace, 0.5f);
    Touch_Method(1.2f);

    // Opacity, not visibility, picks the tool shown on the plate; visibility is used to hide the
    // one in the hand.
    for (eng::Sprite* t : traySprites)
        t->setOpacity(0);
    traySprites[kIceBag]->setOpacity(255);
    // The spot is worked out when the call runs, after 1.1 seconds, because it depends on where
    // the plate stands by then.
    runAction(eng::sequence(eng::delay(1.1), eng::call([this] { PointAtTool(kIceBag); })));

    tapHint = HintAnimation::create();
    tapHint->setName("tapHint");
    addChild(tapHint, kTapHintZ);
    arrowHints.create(this, kArrowHintZ);
    return true;
}

void CareView::BuildLayout() {
    createSprite(this, "CV_BG.png", kRoom);
    background = createSprite(this, "CV_BG1.png", kRoom);
    guard = background;

    eng::Sprite* eyelids = createSprite(this, "BV_NChar_EB.png", kEyelids);
    eyelids->runAction(eng::repeatForever(
        eng::sequence(eng::hide(), eng::delay(2.0), eng::show(), eng::delay(0.1))));

    headBump = createSprite(this, "CV_Injury_headBump.png", kHeadBump, kInjuryZ);
    headBump->setName("bump");
    noseDrop = createSprite(this, "CV_Injury_nose-drop.png", kNoseDrop, kInjuryZ);
    noseDrop->setName("nose");
    for (size_t i = 0; i < scratchSprites.size(); ++i) {
        scratchSprites[i] =
            createSprite(this, kScratches[i].image, kScratches[i].position, kInjuryZ);
        scratchSprites[i]->setName("scratch" + std::to_string(i));
    }
    // Created after the scratches at the same z, so the splinters are drawn over them.
    for (size_t i = 0; i < pieceSprites.size(); ++i) {
        pieceSprites[i] = createSprite(this, kPieces[i].image, kPieces[i].position, kInjuryZ);
        pieceSprites[i]->setName("piece" + std::to_string(i));
    }
    pieceSprites.back()->setFlippedX(true);

    plate = createSprite(this, "CV_PLate.png", kPlateStart, kPlateZ);
    plate->setName("plate");
    // Plate coordinates then name its corner, not its anchor point; kPlateStart and kPlatePlace
    // depend on that.
    plate->setIgnoreAnchorForPosition(true);
    plate->setPosition(kPlateStart);
    for (size_t i = 0; i < traySprites.size(); ++i) {
        traySprites[i] = createSprite(plate, kTools[i].trayImage, kTools[i].trayPosition, kPlateZ);
        traySprites[i]->setName(kTools[i].name);
    }
}

// Tray sprites are children of the plate, so their position goes from plate space to the world and
// back into this layer, where the hint hand lives. The result holds only while the plate stands
// still.
eng::Vec2 CareView::trayPoint(int tool) const {
    const eng::Sprite* t = traySprites[static_cast<size_t>(tool)];
    return convertToNodeSpace(plate->convertToWorldSpace(t->position()));
}

void CareView::PointAtTool(int tool) {
    tapHint->ShowTapHintHand(trayPoint(tool), 0, 0);
}

// Arrow slot i belongs to piece or scratch i, so the tweezers and the tube mark only what is left:
// with piece 2 pulled out, slots 0, 1, 3, 4 and 5 are shown. Single targets use slot 0.
void CareView::ShowHint(int tool) {
    switch (tool) {
        case kIceBag:
            arrowHints.Show(0, headBump->position() + kArrowLift);
            break;
        case kTweezers:
            for (size_t i = 0; i < pieceSprites.size(); ++i)
                if (pieceSprites[i]->isVisible())
                    arrowHints.Show(i, pieceSprites[i]->position() + kArrowLift);
            break;
        case kTube:
            for (size_t i = 0; i < scratchSprites.size(); ++i)
                if (scratchSprites[i]->opacity() == 255)
                    arrowHints.Show(i, scratchSprites[i]->position() + kArrowLift);
            break;
        case kTissue:
            arrowHints.Show(0, noseDrop->position() + kArrowLift);
            break;
        case kEarBud:
            arrowHints.Show(0, kEar + kArrowLift);
            break;
        case kXRay:
            arrowHints.Show(0, kFracture);
            break;
        default:
            break;
    }
}

int CareView::PickTool() const {
    return HitTool(traySprites, this, touchPoint);
}

bool CareView::onTouchBegan(const eng::Touch& touch) {
    const int hit = PickTool();
    if (hit < 0) return true;

    tapHint->stopAllActions();
    tapHint->HideHint();
    TapSound();
    ShowHint(hit);
    eng::Sprite* picked = traySprites[static_cast<size_t>(hit)];
    // The tray sprite only hides and takes kInUseTag while its copy is dragged; PieceOut undoes
    // both by hand for the tweezers.
    picked->setVisible(false);
    picked->setTag(kInUseTag);
    const ToolRow& row = kTools[hit];
    eng::Sprite* copy = row.dragImage ? createSprite(this, row.dragImage, touchPoint, kDragZ)
                                      : createSprite(this, picked->texture(), touchPoint, kDragZ);
    // The finger holds the upper right corner, so the picture lies down and to the left of it, and
    // the lower left corner is the tip that UseTweezers tests.
    if (hit == kTweezers) copy->setAnchorPoint({1, 1});
    copy->setTag(hit);
    dragSprite = copy;
    hand.take(touch);
    return true;
}

void CareView::onTouchMoved(const eng::Touch&) {
    eng::Sprite* copy = dragSprite.get();
    if (!hand.holding() || !copy) return;
    copy->setPosition(touchPoint);
    switch (copy->tag()) {
        case kIceBag:
            if (copy->boundingBox().contains(headBump->position()) && headBump->isVisible())
                UseIceBag();
            break;
        case kTweezers:
            UseTweezers();
            break;
        case kTube:
            UseTube();
            break;
        case kTissue:
            // The opacity test also guards the subtraction in UseTissue, which would turn 0 into
            // 255.
            if (copy->boundingBox().intersects(noseDrop->boundingBox()) && noseDrop->opacity() != 0)
                UseTissue();
            break;
        case kEarBud:
            if (copy->boundingBox().contains(kEar)) UseEarBud();
            break;
        case kXRay:
            if (copy->boundingBox().contains(kFracture)) UseXRay();
            break;
        default:  // the nose-drop bottle has no use
            break;
    }
}

void CareView::UseIceBag() {
    arrowHints.HideAllArrowHint();
    headBump->setVisible(false);
    AddParticle(this, headBump->position(), false, true, 100, true);
    hand.letGo();

    eng::Sprite* copy = dragSprite.get();
    copy->setPosition(kIceBagOnHead);
    // The bag rests 3 seconds, then drops 1500 in one second, from y 900 to -600, and only then
    // does the plate change. The hand let go earlier, so lifting the finger in that time does not
    // return the bag to the plate.
    copy->runAction(eng::sequence(eng::delay(3.0), eng::moveBy(1.0, {0, -1500}), eng::call([this] {
                                      ToolsEntry(kIceBag);
                                      AppriciationSound(this);
                                      AddParticle(this, headBump->position(), false, true, 100,
                                                  true);
                                  })));
    Touch_Method(5);
}

// The tip is the lower left corner of the copy's box. The first piece in array order that is under
// it wins, so overlapping pieces come out one per trip.
void CareView::UseTweezers() {
    const eng::Rect box = dragSprite->boundingBox();
    const eng::Vec2 tip{box.minX(), box.minY()};
    for (eng::Sprite* piece : pieceSprites) {
        if (piece->boundingBox().contains(tip) && piece->opacity() == 255) {
            PullPiece(piece);
            return;
        }
    }
}

void CareView::PullPiece(eng::Sprite* piece) {
    Touch_Method(2.5f);
    // Letting go here keeps onTouchMoved from pulling a second piece and onTouchEnded from putting
    // the tweezers back during the pluck.
    hand.letGo();
    piece->setOpacity(kTreatedOpacity);
    arrowHints.HideAllArrowHint();

    PluckOut(this, dragSprite.get(), piece, [this, piece] { PieceOut(piece); });
}

void CareView::PieceOut(eng::Sprite* piece) {
    piece->setVisible(false);
    AppriciationSound(this);
    ++piecesRemoved;
    // The last piece ends the job; the earlier ones fall through and offer the tweezers again.
    if (piecesRemoved == kPieceCount) {
        ToolsEntry(kTweezers);
        return;
    }
    // The tweezers go back on the plate for the next piece.
    arrowHints.HideAllArrowHint();
    tapHint->HideHint();
    eng::Sprite* tweezers = traySprites[kTweezers];
    tweezers->setVisible(true);
    tweezers->setTag(0);
    PointAtTool(kTweezers);
}

// The nozzle is the middle of the copy's left edge. Unlike the tweezers, the tube stays in the
// hand from one scratch to the next until TreatScratch counts the last.
void CareView::UseTube() {
    const eng::Rect box = dragSprite->boundingBox();
    const eng::Vec2 nozzle{box.minX(), box.midY()};
    for (eng::Sprite* item : scratchSprites) {
        if (item->boundingBox().contains(nozzle) && item->opacity() == 255) {
            TreatScratch(item);
            return;
        }
    }
}

void CareView::TreatScratch(eng::Sprite* item) {
    // Marked at once, because the fade waits 0.3 seconds and a scratch still at 255 would be
    // treated again by the next move event.
    item->setOpacity(kTreatedOpacity);
    // Delay and fade match the ointment's 0.3 of growth and 2.0 of fading, so both are gone after
    // 2.3 seconds, just before the 2.5 at which the last scratch calls ToolsEntry.
    item->runAction(eng::sequence(eng::delay(0.3), eng::fadeTo(2.0, 0)));
    arrowHints.HideAllArrowHint();
    tapHint->HideHint();
    AppriciationSound(this);
    ++scratchesTreated;
    PlaySound("plunger put.mp3");

    const eng::Vec2 spot = item->position();
    eng::Sprite* ointment = createSprite(this, "CV_UseTool_TubeUSe.png", spot, 2);
    ointment->setScale(0);
    // Gone once it has faded: nothing is left of it to see.
    ointment->runAction(
        eng::sequence(eng::scaleTo(0.3, 1.0f), eng::fadeTo(2.0, 0),
                      eng::call([this, spot] { AddParticle(this, spot, false, true, 1000, true); }),
                      eng::removeSelf()));

    if (scratchesTreated == kScratchCount) {
        runAction(eng::sequence(eng::delay(2.5), eng::call([this] { ToolsEntry(kTube); })));
        Touch_Method(3.5f);
        hand.letGo();
        eng::Sprite* tube = dragSprite.get();
        ToolExit(tube, away(tube), 1);
    }
}

void CareView::UseTissue() {
    // One step per move event over the nose: 246 of them bring the opacity from 255 to kCleanAt.
    noseDrop->setOpacity(static_cast<uint8_t>(noseDrop->opacity() - 1));
    // The nose's own delay keeps the rubbing sound to once a second.
    if (!noseDrop->hasRunningAction()) {
        noseDrop->runAction(eng::delay(1.0));
        PlaySound("towel clean.mp3");
    }
    if (noseDrop->opacity() > kCleanAt) return;

    AddParticle(this, noseDrop->position(), false, true, 1000, true);
    AppriciationSound(this);
    noseDrop->setOpacity(0);
    arrowHints.HideAllArrowHint();
    eng::log("Done");
    hand.letGo();
    Touch_Method(5);
    // The tray tissue is shown again here, and ToolsEntry later clears it by opacity, after the
    // plate has been sent out.
    traySprites[kTissue]->setVisible(true);
    eng::Sprite* copy = dragSprite.get();
    // The copy is moved out of sight instead of removed, because its own sequence still has to
    // call ToolsEntry a second later.
    copy->setPosition(kAway);
    copy->runAction(eng::sequence(eng::delay(1.0), eng::call([this] { ToolsEntry(kTissue); }),
                                  eng::removeSelf()));
}

void CareView::UseEarBud() {
    arrowHints.HideAllArrowHint();
    eng::log("Done");
    hand.letGo();
    Touch_Method(5);
    eng::Sprite* copy = dragSprite.get();
    copy->setPosition(kAway);
    // There is no ToolsEntry call here: the popup takes over as soon as the sequence starts, and
    // the copy removes itself right after.
    copy->runAction(eng::sequence(eng::call([this] {
                                      CareViewPopup* popup = eng::create<CareViewPopup>();
                                      if (!popup) return;
                                      addChild(popup, kPopupZ);
                                      popup->setScale(0);
                                      PopupOpen(popup, {0, 0}, 0);
                                  }),
                                  eng::removeSelf()));
}

void CareView::UseXRay() {
    arrowHints.HideAllArrowHint();
    eng::log("Done");
    hand.letGo();
    Touch_Method(10);
    eng::Sprite* copy = dragSprite.get();
    // Timeline in seconds: the X-ray is in place at 0.5, pulses nine times for 0.5 each until 5,
    // and has the round hint until 10; then it leaves with the plate and the plaster appears, and
    // the settings panel opens at 14.
    copy->runAction(eng::sequence(
        eng::moveTo(0.5, kXRayPlace), eng::callWithNode([](eng::Node* xray) {
            // The fracture shows through the X-ray.
            eng::Sprite* bones = createSprite(xray, "CV_UseTool_Xrayfront2.png", CentreOf(xray));
            bones->setOpacity(0);
            // Runs on the child, so the bones fade in alongside the pulses, from 0.5 to 7 seconds.
            bones->runAction(eng::fadeTo(6.5, 255));
        }),
        eng::repeat(eng::sequence(eng::scaleTo(0.25, 0.9f), eng::scaleTo(0.25, 1.0f)), 9),
        eng::callWithNode([this](eng::Node* xray) {
            // Raised from 80 to the X-ray's own z of 100, as a lower hint would be drawn beneath
            // it.
            tapHint->setLocalZOrder(100);
            tapHint->RoundHint({xray->positionX() - 30, xray->positionY()}, 0);
        }),
        eng::delay(5.0), eng::callWithNode([this](eng::Node* xray) {
            tapHint->HideHint();
            ToolExit(plate, away(plate), 0);
            ToolExit(xray, away(xray), 0);
            createSprite(this, "CV_UseTool_plaster.png", kPlaster, kInjuryZ);
            AddParticle(this, kPlaster, false, true, 1000, true);
            AppriciationSound(this);
        }),
        eng::delay(4.0), eng::call([this] {
            settingPanel->OpenSettingPanel();
            AddParticle(this, kRoom, false, true, 100, false);
        })));
}

void CareView::onTouchEnded(const eng::Touch&) {
    if (!hand.holding()) return;
    // Let go before the job was done: the tool goes back; what it treated stays treated.
    hand.letGo();
    arrowHints.HideAllArrowHint();
    tapHint->HideHint();
    eng::Sprite* copy = dragSprite.get();
    if (!copy) return;
    const int number = copy->tag();
    PointAtTool(number);
    PutBackTool(traySprites[static_cast<size_t>(number)], dragSprite);
}

void CareView::ToolsEntry(int tool) {
    const auto step = std::find_if(std::begin(kToolOrder), std::end(kToolOrder),
                                   [tool](const NextTool& s) { return s.finished == tool; });
    if (step == std::end(kToolOrder)) return;
    const int next = step->next;

    Touch_Method(3);
    ToolExit(plate, away(plate), 0);
    // The swap is made 1.8 seconds after the plate starts to leave, together with the start of its
    // return, so the tools do not change while it rests in place. The hand points 0.7 later, at
    // 2.5, as trayPoint needs the plate back.
    plate->runAction(eng::sequence(eng::delay(1.8), eng::call([this, tool, next] {
                                       ToolEntry(plate, kPlatePlace, 0);
                                       traySprites[static_cast<size_t>(tool)]->setOpacity(0);
                                       traySprites[static_cast<size_t>(next)]->setOpacity(255);
                                   }),
                                   eng::delay(0.7),
                                   eng::call([this, next] { PointAtTool(next); })));
}
