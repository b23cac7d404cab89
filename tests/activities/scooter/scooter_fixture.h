// The scooter garage played through touches in the 768 x 1300 content area, stage by stage, so
// the playthrough and the edge cases share the same moves.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "activities/scooter/OilPopup.h"
#include "activities/scooter/Scooter.h"
#include "activities/scooter/Scooter_Color.h"
#include "activities/scooter/TyrePopup.h"
#include "app/RedirectView.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "kit/Effects.h"
#include "kit/Globals.h"
#include "kit/HintAnimation.h"
#include "tests/app/shell_fixture.h"

namespace scootertest {

class ScooterTest : public shelltest::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        startActivity(7);
    }

    static Scooter* scooter() { return screen<Scooter>(); }
    // The open popup, if it is a T.
    template <class T>
    static T* popup() {
        Scooter* g = scooter();
        return g ? dynamic_cast<T*>(g->childByTag(garage::kPopupTag)) : nullptr;
    }
    // A sprite of the open popup T, by name; with no such popup open the test ends as for a
    // missing name (a lookup from the scene would find the garage's namesakes instead).
    template <class T>
    static eng::Sprite* popupSprite(const std::string& name) {
        const T* open = popup<T>();
        if (!open) throw std::runtime_error("no open popup to hold \"" + name + "\"");
        return named<eng::Sprite>(name, open);
    }
    // Opens a popup the way the garage does, whatever stage the garage is at.
    template <class T>
    T* openPopup(int z = 5) {
        T* layer = eng::create<T>();
        scooter()->addChild(layer, z);
        layer->setScale(0);
        layer->setTag(garage::kPopupTag);
        PopupOpen(layer, {0, 0}, 0);
        return layer;
    }

    // The garage's nodes, by the names it gives them: the panel icons and their in-hand copies
    // by tool number, the scooter's pieces by role ("wheel", "repairedWheel", "body",
    // "oilingPoint", "partPlace"), the drops 0 to 10.
    static eng::Sprite* icon(int tool) { return named<eng::Sprite>("icon", tool, scooter()); }
    static eng::Sprite* copy(int tool) { return named<eng::Sprite>("copy", tool, scooter()); }
    static eng::Sprite* piece(const char* role) { return named<eng::Sprite>(role, scooter()); }
    static eng::Sprite* drop(int i) { return named<eng::Sprite>("drop", i, scooter()); }
    static eng::Sprite* dirt() { return named<eng::Sprite>("dirt", scooter()); }
    static eng::Sprite* repainted() { return named<eng::Sprite>("repainted", scooter()); }
    // Where the tapping hand of the garage or of a popup stands.
    static eng::Vec2 tapHand(const eng::Node* layer) {
        return named<HintAnimation>("tapHint", layer)->tapHand()->position();
    }
    static bool panelBusy(const eng::Node* popup) {
        return named("panel", popup)->hasRunningAction();
    }

    // The tools' homes in the panel, by tool number.
    static constexpr eng::Vec2 kHome[] = {{672, 136}, {970, 136}, {672, 136}, {672, 136},
                                          {672, 717}, {672, 136}, {672, 136}};
    // Where the in-hand copies wait, and where a hidden hand waits.
    static constexpr eng::Vec2 kCopyParking{-5000, 2000};
    static constexpr eng::Vec2 kHandParking{10000, 10000};

    // The engine's id of the first start of an effect, as the trace gives it.
    std::string effectIdOf(const std::string& file) const {
        const std::string head = "\"" + file + "\" id=";
        for (const std::string& line : sounds())
            if (line.rfind(head, 0) == 0) return line.substr(head.size());
        return "?";
    }
    // Whether the effect's first start has been stopped.
    bool stopped(const std::string& file) const {
        return count(traceTexts("sfx-stop"), "id=" + effectIdOf(file)) > 0;
    }
    int logged(const std::string& text) const { return count(logLines(), text); }

    // Waits until the tool's icon rests at home and the garage takes touches.
    void WaitForTool(int tool) {
        ASSERT_TRUE(advanceUntil(
            [tool] {
                Scooter* g = scooter();
                return g && !g->isGuarded() && !g->childByTag(garage::kPopupTag) &&
                       icon(tool)->position() == kHome[tool] && !icon(tool)->hasRunningAction();
            },
            12.0))
            << "tool " << tool;
    }
    // Where a tool's icon is picked: its home, or for the shower the part inside the area.
    static eng::Vec2 PickPoint(int tool) {
        return tool == Scooter::kShower ? eng::Vec2{690, 136} : kHome[tool];
    }

    // Moves one a frame, alternating around `at`, until done() or `limit` events; returns the
    // number of events.
    template <class Done>
    int RubUntil(eng::Vec2 at, int limit, Done done) {
        return rubWhile(at - eng::Vec2{4, 0}, at + eng::Vec2{4, 0}, limit, [&] { return !done(); });
    }

    // The finger over the body with the sponge held 100 above it.
    static constexpr eng::Vec2 kSpongeOverBody{475, 374};
    // The shower is held 200 right of and 100 above the finger.
    static constexpr eng::Vec2 kShowerOverBody{300, 350};

    int Soap() { return RubDirt(Scooter::kSponge, kSpongeOverBody, Scooter::kSoaped); }
    int Rinse() { return RubDirt(Scooter::kShower, kShowerOverBody, Scooter::kRinsed); }
    // Tool `tool` rubbed with the finger at `over` until the dirt's opacity is down to `until`;
    // returns the number of events.
    int RubDirt(int tool, eng::Vec2 over, int until) {
        WaitForTool(tool);
        downAt(PickPoint(tool));
        const int events = RubUntil(over, 400, [until] { return dirt()->opacity() <= until; });
        upAt(over);
        return events;
    }
    // The towel over each drop in turn (it is held 100 above the finger).
    void Dry() {
        WaitForTool(Scooter::kTowel);
        downAt(PickPoint(Scooter::kTowel));
        for (int i = 0; i < Scooter::kDropCount; ++i) {
            const eng::Sprite* wet = drop(i);
            const eng::Vec2 at{wet->positionX(), wet->positionY() - 100};
            RubUntil(at, 120, [wet] { return wet->opacity() == 0; });
        }
        upAt({400, 300});
    }
    // The plucker (held 100 left of and 100 above the finger, by its top-left corner) onto
    // the damaged wheel.
    void Pluck() {
        WaitForTool(Scooter::kPlucker);
        downAt(PickPoint(Scooter::kPlucker));
        moveTo({350, 300});
        upAt({350, 300});
    }

    // --- The tyre close-up ---
    // Its nodes by name; needles, holes and patches numbered from 1.
    static eng::Sprite* tyreNode(const std::string& name) { return popupSprite<TyrePopup>(name); }
    static eng::Sprite* needle(int k) { return tyreNode("needle" + std::to_string(k)); }
    static eng::Sprite* hole(int k) { return tyreNode("hole" + std::to_string(k)); }
    static eng::Sprite* patch(int k) { return tyreNode("patch" + std::to_string(k)); }
    static constexpr eng::Vec2 kPincerHome{632, 630};

    void WaitForTyreTouches() {
        ASSERT_TRUE(advanceUntil(
            [] {
                TyrePopup* t = popup<TyrePopup>();
                if (!t || !t->isTouchEnabled() || panelBusy(t)) return false;
                const eng::Sprite* icon = tyreNode("pincerIcon");
                return icon->position() == kPincerHome && icon->opacity() == 255 &&
                       !icon->hasRunningAction();
            },
            10.0));
    }
    // The pincer onto needle k: the needle lies in the pincer's box with the finger on it.
    void PullNeedle(int k) {
        WaitForTyreTouches();
        const eng::Vec2 at = needle(k)->position();
        downAt(kPincerHome);
        moveTo(at);
        upAt(at);
    }
    void WaitForPatches() {
        ASSERT_TRUE(advanceUntil(
            [] {
                TyrePopup* t = popup<TyrePopup>();
                return t && t->isTouchEnabled() && patch(5)->scale() == 1.0f;
            },
            10.0));
    }
    // Patch `p` onto hole k: the copy is held 50 left of and 50 above the finger.
    void PatchHole(int p, int k) {
        const eng::Vec2 at = hole(k)->position();
        downAt(patch(p)->position());
        moveTo({at.x + 50, at.y - 50});
        upAt({at.x + 50, at.y - 50});
    }
    // In order 1 to 4, each needle is the first one still in that lies in the pincer's box.
    void FixTyreUpToPatches() {
        for (int k = 1; k <= TyrePopup::kNeedleCount; ++k)
            PullNeedle(k);
        WaitForPatches();
    }
    void FixTyre() {
        FixTyreUpToPatches();
        for (int k = 1; k <= TyrePopup::kNeedleCount; ++k)
            PatchHole(k, k);
    }

    void FitPart() {
        WaitForTool(Scooter::kSparePart);
        downAt(PickPoint(Scooter::kSparePart));
        moveTo({586, 365});
        upAt({586, 365});
    }
    void TipOilCan() {
        WaitForTool(Scooter::kOilCan);
        downAt(PickPoint(Scooter::kOilCan));
        moveTo({644, 326});
        upAt({644, 326});
    }

    // --- The oil close-up ---
    // Its panel items and in-hand copies by tool number, the silhouettes by part.
    static eng::Sprite* item(int tool) {
        return popupSprite<OilPopup>("item" + std::to_string(tool));
    }
    static eng::Sprite* oilCopy(int tool) {
        return popupSprite<OilPopup>("copy" + std::to_string(tool));
    }
    static eng::Sprite* silhouette(int part) {
        return popupSprite<OilPopup>("silhouette" + std::to_string(part));
    }

    void WaitForOilTouches() {
        ASSERT_TRUE(advanceUntil(
            [] {
                OilPopup* o = popup<OilPopup>();
                return o && o->isTouchEnabled() && !panelBusy(o);
            },
            10.0));
    }
    // Part `part` onto its silhouette: the copy is held 100 above the finger.
    void FitMachinePart(int part) {
        const eng::Vec2 target = silhouette(part)->position();
        downAt(item(part)->position());
        moveTo({target.x, target.y - 100});
        upAt({target.x, target.y - 100});
    }
    void OilMachine() {
        WaitForOilTouches();
        FitMachinePart(OilPopup::kFirstPart);
        advance(0.3);
        FitMachinePart(OilPopup::kSecondPart);
    }

    void TapPaint() {
        WaitForTool(Scooter::kPaint);
        tapAt(PickPoint(Scooter::kPaint));
    }
    void WaitForPicker() {
        ASSERT_TRUE(advanceUntil(
            [] {
                Scooter_Color* c = popup<Scooter_Color>();
                return c && c->isTouchEnabled() && c->scale() == 1.0f;
            },
            5.0));
    }
    static constexpr eng::Vec2 kClose{684, 1169};
    static eng::Vec2 SwatchAt(int k) { return {150.f + 120.f * static_cast<float>(k - 1), 178}; }

    // Every stage up to the one named, through touches.
    void PlayUntilTyre() {
        Soap();
        Rinse();
        Dry();
        Pluck();
        ASSERT_TRUE(advanceUntil([] { return popup<TyrePopup>() != nullptr; }, 4.0));
    }
    void PlayUntilOil() {
        PlayUntilTyre();
        FixTyre();
        FitPart();
        TipOilCan();
        ASSERT_TRUE(advanceUntil([] { return popup<OilPopup>() != nullptr; }, 4.0));
    }
};

}  // namespace scootertest
