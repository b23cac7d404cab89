// The skeleton every screen and popup is built on, written once: two-phase creation and the
// scene factory, the touch point, the hand that holds what a touch picked up, the settings panel,
// the back key, and the two ways of blocking input. A scene derives from GuardFrameLayer or
// ListenerFrameLayer, returns its class name from className() (its differences come from
// FrameTable.h), overrides the handlers it needs, and builds its own content in init() after
// calling the base init().
//
//   class BathView : public GuardFrameLayer {
//   public:
//       static eng::Scene* createScene() { return createSceneFor<BathView>(); }
//       std::string className() const override { return "BathView"; }
//       bool init() override {
//           if (!GuardFrameLayer::init()) return false;
//           background = createSprite(this, "BV_BG.png", {384, 650});
//           guard = background;
//           ...
//       }
//   protected:
//       bool onTouchBegan(const eng::Touch& touch) override;  // touchPoint is already set
//   };
//
// Members that point at nodes. The scene graph owns every node; a scene's members only point.
// A raw pointer member (`eng::Sprite* background`) is for the holder's own child (or a
// descendant it built) that stays in the tree for the holder's whole life: it is never removed,
// only moved, hidden or parked. Anything that can go away before the holder does (a drag copy, a
// popup or close-up layer, a particle burst, a node another scene may remove) is held as
// `eng::Weak<T>`, and read through `if (auto* n = member.get())`, so that a removed node is seen
// as gone instead of being used again.
#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/ref.h"
#include "kit/FrameTable.h"
#include "kit/ToolPickup.h"

class SettingPanel;

namespace eng {
class Scene;
}

// A new scene holding one new T as its only layer; an empty scene when T fails to initialise
// (null only when even the scene cannot be made).
template <class T>
eng::Scene* createSceneFor();

// Shared by both families: frame steps up to the settings panel, and the touch point.
class FramedLayer : public eng::Layer {
  public:
    // Every framed class names itself; the name selects its row of the frame table.
    std::string className() const override = 0;
    // This class's row of the frame table (looked up once, on initialisation).
    const FrameTraits& frameTraits() const {
        return traits_ ? *traits_ : FrameTraitsFor(className());
    }

    // The last location, in this layer's node space, of a touch the scene heard.
    eng::Vec2 lastTouchPoint() const { return touchPoint; }
    // Whether a touch holds what the scene picked up.
    bool holding() const { return hand.holding(); }
    // The class's settings panel, or null where the table gives it none.
    SettingPanel* settingPanelLayer() const { return settingPanel; }
    // Whether the layer is on show: neither it nor a node holding it stands at scale 0 (a popup
    // not yet grown) or shrinks away to be removed. A layer not on show takes no new touch, so
    // what lies under it (the settings gear of its hub) gets it.
    bool isOnShow() const;

  protected:
    // Layer base, screen name, offset, settings panel (in that order).
    bool initFrame();
    // Carries the touch into the layer's node space and stores it as touchPoint.
    void storeTouchPoint(const eng::Touch& touch);
    // The debug line of a touch's end: "Vec2(%.0f,%.0f)" with the point given.
    static void LogTouchEnd(eng::Vec2 at);

    // Back key released (any key: the code says which). Does nothing unless a class overrides.
    virtual void onKeyReleased(eng::KeyCode key);

    // Whether a touch that begins while another holds is taken (default: taken, so no layer
    // beneath hears it either); the scene hears nothing of it.
    virtual bool takesTouchWhileHeld() const { return true; }
    // Whether the scene hears this event: not while another touch holds. A hold whose touch
    // ended unheard (the listener was off, or the layer paused) is over by the next touch.
    bool hears(const eng::Touch& touch, eng::TouchPhase phase);

    eng::Vec2 touchPoint;
    SettingPanel* settingPanel = nullptr;
    // The touch that holds what this scene picked up: the scene calls hand.take() when a touch
    // picks something up and hand.letGo() when the hold ends before the touch does; the frame
    // lets go when the holding touch ends.
    Hand hand;
    // Owned by the engine's dispatcher; it lives as long as this layer.
    eng::TouchListener* touchListener = nullptr;

  private:
    const FrameTraits* traits_ = nullptr;
};

// Family 1: touches are blocked while the guard node (as a rule the background sprite) runs any
// action, not only Touch_Method's delay.
class GuardFrameLayer : public FramedLayer {
  public:
    // Frame steps, then the key listener and the one-by-one touch listener (swallowing where
    // the table says so). A subclass builds its content after this and sets `guard`.
    bool init() override;

    // Stops the guard's actions and runs a delay of `seconds` on it.
    void Touch_Method(float seconds);
    // True while the guard node runs any action.
    bool isGuarded() const;

  protected:
    // Called with touchPoint already set, and only when the guard lets the touch through.
    // Began returns whether the touch is taken (default: taken).
    virtual bool onTouchBegan(const eng::Touch& touch);
    virtual void onTouchMoved(const eng::Touch& touch);
    // The frame logs "Vec2(%.0f,%.0f)" with touchPoint after this returns.
    virtual void onTouchEnded(const eng::Touch& touch);
    // The frame logs "touch cancelled"; nothing else happens unless a class overrides. A
    // cancelled holding touch instead ends as a lift at its last point would (onTouchEnded,
    // unlogged) and stops the hold's looping sound.
    virtual void onTouchCancelled(const eng::Touch& touch);
    // Whether the frame logs the end of this touch (asked after onTouchEnded); a class that logs
    // only some ends says which. The end of a touch the scene does not hear is logged too.
    virtual bool logsTouchEnd() const { return true; }
    // Whether the end's line comes before onTouchEnded rather than after (so that it comes
    // before the stop of a tool's sound).
    virtual bool logsTouchEndFirst() const { return false; }
    // Whether a touch that begins while the guard runs is taken (asked with touchPoint set);
    // the frame table says, unless a class knows better.
    virtual bool takesTouchWhileGuarded() const;

    eng::Weak<eng::Node> guard;

  private:
    bool began(const eng::Touch& touch);
    void moved(const eng::Touch& touch);
    void ended(const eng::Touch& touch);
    void cancelled(const eng::Touch& touch);
};

// Family 2: touches and the back key are blocked by switching this class's own listeners off;
// other listeners go on receiving.
class ListenerFrameLayer : public FramedLayer {
  public:
    // Frame steps only; the class calls registerTouch() where its own set-up says.
    bool init() override;

    // Creates and registers the touch listener (swallowing where the table says so), then the
    // key listener. A second call changes nothing.
    void registerTouch();
    // The name Alphabet, Balloon and ExitPopup use for registerTouch().
    void setTouchRegister() { registerTouch(); }
    // registerTouch() once, `seconds` from now: the layer hears nothing until then.
    void registerTouchAfter(float seconds);

    void DisableTouch();
    void EnableTouch();
    // Touches off now, and back on `seconds` later; a pending switch-on is replaced.
    void HoldTouchOFF(float seconds);
    // The same for the key listener, in classes the table gives the back-key switch.
    void DisableBackKey();
    void EnableBackKey();
    void HoldKeyBackOFF(float seconds);

    bool isTouchEnabled() const;
    bool isBackKeyEnabled() const;
    // Whether registerTouch() has made the listeners; before it nothing is switched off, so an
    // inspector looking for input that stays off counts only registered listeners.
    bool hasRegisteredListeners() const { return touchListener != nullptr; }

  protected:
    virtual bool onTouchBegan(const eng::Touch& touch);
    virtual void onTouchMoved(const eng::Touch& touch);
    virtual void onTouchEnded(const eng::Touch& touch);
    // A cancelled touch ends like any other, at its last point; a cancelled holding touch does
    // so whatever the class overrides, and stops the hold's looping sound.
    virtual void onTouchCancelled(const eng::Touch& touch);

    // Owned by the engine's dispatcher; it lives as long as this layer.
    eng::KeyListener* keyListener = nullptr;
};

template <class T>
eng::Scene* createSceneFor() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (T* layer = eng::create<T>()) scene->addChild(layer);
    return scene;
}
