/*
 * Drives two small test scenes, one from each family of framed layers, with simulated fingers,
 * keys and clock time, and checks what reaches their handlers. A scene takes its class name from a
 * static string and its counter from a static pointer, so a test sets both before it creates the
 * scene. The handlers then add to that counter, and the tests compare it with the trace's log and
 * sound lines. The fixture puts the shared statics back after each test, because they outlive the
 * scenes. A last test reads rows of the frame table directly.
 */
#include "kit/SceneFrame.h"

#include "engine/action.h"
#include "engine/jni.h"
#include "kit/SettingPanel.h"
#include "tests/kit/kit_fixture.h"

namespace brimwell::test {
namespace {

// What a framed scene's own handlers saw.
struct Seen {
    int began = 0, moved = 0, ended = 0, cancelled = 0, keys = 0;
};

// Whether the test scenes' began handlers pick something up, with a looping sound.
bool gPicks = false;

// One template serves both scene classes, as each inherits its own `hand`. The touch is taken
// first and the loop's id is then handed over, so that the end of the hold can stop the sound.
template <class Scene>
void PickUp(Scene& scene, const eng::Touch& touch) {
    if (!gPicks) return;
    scene.hand.take(touch);
    scene.hand.keepLoop(eng::Audio::get().playEffect("shower.mp3", true));
}

// A guard-family scene under any class name of the frame table.
class GuardScene : public GuardFrameLayer {
  public:
    // All instances share this string and className() reads it live, so a change also alters what
    // scenes already running answer.
    static inline std::string name = "BathView";
    static inline Seen* seen = nullptr;
    Seen* counts = seen;  // the counter in force when this scene was made
    std::string className() const override { return name; }
    bool init() override {
        if (!GuardFrameLayer::init()) return false;
        background = eng::Node::create();
        addChild(background);
        // The frame looks at this node to decide whether touches are blocked: an action running on
        // it counts as busy, as AnyActionOnTheGuardBlocks shows.
        guard = background;
        return true;
    }
    eng::Node* background = nullptr;

  protected:
    template <class Scene>
    friend void PickUp(Scene&, const eng::Touch&);
    bool onTouchBegan(const eng::Touch& touch) override {
        PickUp(*this, touch);
        // The comma expression counts the call and then returns true, which claims the touch so
        // that its moves and its end follow.
        return ++counts->began, true;
    }
    void onTouchMoved(const eng::Touch&) override { ++counts->moved; }
    void onTouchEnded(const eng::Touch&) override { ++counts->ended; }
    void onTouchCancelled(const eng::Touch&) override { ++counts->cancelled; }
    void onKeyReleased(eng::KeyCode) override { ++counts->keys; }
};

// The listener-family twin of GuardScene. It has no cancelled handler to count with, because in
// this family a cancel arrives as an end. It also registers its own touch listener, which the
// guard scene does not do.
class ListenerScene : public ListenerFrameLayer {
  public:
    static inline std::string name = "Panda_Eating";
    static inline Seen* seen = nullptr;
    Seen* counts = seen;
    std::string className() const override { return name; }
    bool init() override {
        if (!ListenerFrameLayer::init()) return false;
        registerTouch();
        return true;
    }
    // The frame's touchPoint at each end, in order, so a test can tell where a cancelled touch was
    // taken to finish.
    std::vector<eng::Vec2> endedAt;

  protected:
    template <class Scene>
    friend void PickUp(Scene&, const eng::Touch&);
    bool onTouchBegan(const eng::Touch& touch) override {
        PickUp(*this, touch);
        return ++counts->began, true;
    }
    void onTouchMoved(const eng::Touch&) override { ++counts->moved; }
    void onTouchEnded(const eng::Touch&) override {
        ++counts->ended;
        endedAt.push_back(touchPoint);
    }
    void onKeyReleased(eng::KeyCode) override { ++counts->keys; }
};

class FailingScene : public GuardFrameLayer {
  public:
    std::string className() const override { return "BathView"; }
    bool init() override { return false; }
};

class SceneFrameTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        // Both pointers must be set before a scene is made: the scene copies the pointer into
        // `counts` at construction and does not look at the static again.
        GuardScene::seen = &seen;
        ListenerScene::seen = &seen;
    }
    void TearDown() override {
        KitTest::TearDown();
        // Statics survive from one test to the next. Without these resets a later test would start
        // under the last name used here, or with scenes that pick things up.
        gPicks = false;
        GuardScene::name = "BathView";
        ListenerScene::name = "Panda_Eating";
    }
    // Creates and starts a scene and returns its layer, which is the scene's first child. The
    // trace is cleared after the start, so later checks see nothing from the scene's entry. The
    // cast is unchecked and relies on createSceneFor<T> having put a T there.
    template <class T>
    T* run() {
        eng::Scene* scene = runScene(createSceneFor<T>());
        clearTrace();
        return static_cast<T*>(scene->children().at(0));
    }
    Seen seen;
};

TEST_F(SceneFrameTest, FailedInitialisationGivesAnEmptyScene) {
    eng::Scene* scene = createSceneFor<FailingScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->children().empty());
}

TEST_F(SceneFrameTest, HubSitsAtHeightAdjustWithItsPanel) {
    useTallPhone();
    GuardScene* hub = run<GuardScene>();
    EXPECT_FLOAT_EQ(hub->positionY(), 182);
    ASSERT_NE(hub->settingPanelLayer(), nullptr);
    EXPECT_EQ(hub->settingPanelLayer()->parent(), hub);
    EXPECT_EQ(hub->settingPanelLayer()->localZOrder(), 1000);

    // This class has a layerOffset of 0.5 in the frame table, so its layer sits at 182 * 0.5 = 91.
    ListenerScene::name = "PandaPlaying";
    EXPECT_FLOAT_EQ(run<ListenerScene>()->positionY(), 91);

    GuardScene::name = "BathViewPopup";  // a popup lives in its hub's offset layer
    GuardScene* popup = run<GuardScene>();
    EXPECT_FLOAT_EQ(popup->positionY(), 0);
    EXPECT_NE(popup->settingPanelLayer(), nullptr);

    GuardScene::name = "MainScreen";
    EXPECT_EQ(run<GuardScene>()->settingPanelLayer(), nullptr);
}

TEST_F(SceneFrameTest, ReportsItsScreenNameToTheHost) {
    if (!eng::jni::vm()) GTEST_SKIP() << "needs the host stand-in";
    // Uses runScene directly, since run() would clear the trace and with it the report this test
    // looks for.
    runScene(createSceneFor<GuardScene>());
    EXPECT_TRUE(traced("host", "AppActivity.Screen_View_Name \"BathView\""));
    GuardScene::name = "BathViewPopup";
    clearTrace();
    runScene(createSceneFor<GuardScene>());
    EXPECT_FALSE(traced("host", "Screen_View_Name"));
}

TEST_F(SceneFrameTest, TouchPointIsInTheLayersSpaceAndEndIsLogged) {
    useTallPhone();
    GuardScene* scene = run<GuardScene>();
    // The layer sits 182 above the world's origin, so a finger at world y 582 is at y 400 in the
    // layer.
    down({300, 400 + 182});
    EXPECT_EQ(scene->lastTouchPoint(), (eng::Vec2{300, 400}));
    // In the layer this is (310.4, 420.6), which the log line gives in whole numbers as (310,421):
    // rounded, not cut off.
    up({310.4f, 420.6f + 182});
    EXPECT_EQ(seen.ended, 1);
    EXPECT_EQ(logs(), (std::vector<std::string>{"Vec2(310,421)"}));
}

// In the guard family a plain cancel goes to the cancelled handler and does not count as an end.
// That changes when the touch holds something, see OnlyTheHoldingTouchReachesTheScene.
TEST_F(SceneFrameTest, CancelIsOnlyLogged) {
    run<GuardScene>();
    down({300, 400});
    cancel({300, 400});
    EXPECT_EQ(seen.cancelled, 1);
    EXPECT_EQ(seen.ended, 0);
    EXPECT_EQ(logs(), (std::vector<std::string>{"touch cancelled"}));
}

TEST_F(SceneFrameTest, RefusedTouchUnderGuardNeverReachesMovedOrEnded) {
    GuardScene* scene = run<GuardScene>();
    // The guard lasts 0.5 s and the finger goes down inside it. By the move the guard is gone, yet
    // the touch stays refused: the decision made at its start holds until it lifts.
    scene->Touch_Method(0.5f);
    down({300, 400});
    advance(1.0);  // the guard ends during the touch
    EXPECT_FALSE(scene->isGuarded());
    move({310, 400});
    up({320, 400});
    EXPECT_EQ(seen.began, 0);
    EXPECT_EQ(seen.moved, 0);
    EXPECT_EQ(seen.ended, 0);
    EXPECT_TRUE(logs().empty());
}

// Which classes take a touch that starts under the guard, and whose moved and ended handlers
// skip the guard test. Two touches each: one during which the guard ends, one wholly guarded.
TEST_F(SceneFrameTest, GuardExceptionsPerClass) {
    const struct {
        const char* name;
        bool taken;        // a touch begun under the guard still reaches moved and ended
        bool ignoreGuard;  // moved and ended run while the guard runs
    } cases[] = {
        {"BathView", false, false},
        {"LevelScreen", false, true},
        {"ToyRepairPart2", false, false},
        {"MainScreen", true, true},
        {"ShoppingView", true, true},
        {"EatingView_DishJigsaw", true, false},
        {"EatingView_PizzaView", true, false},
        {"ToyRepairPart1", true, false},
    };
    for (const auto& c : cases) {
        GuardScene::name = c.name;
        GuardScene* scene = run<GuardScene>();

        // First touch: the guard is over before the move, so `taken` alone decides. LevelScreen
        // gets 0 here although its ignoreGuard is true. Resetting `seen` in place keeps the
        // scene's pointer to it valid.
        seen = {};
        scene->Touch_Method(0.5f);
        down({300, 400});
        advance(1.0);
        move({310, 400});
        up({320, 400});
        EXPECT_EQ(seen.began, 0) << c.name;
        EXPECT_EQ(seen.moved, c.taken ? 1 : 0) << c.name;
        EXPECT_EQ(seen.ended, c.taken ? 1 : 0) << c.name;

        // Second touch: no time is advanced, so the 5 s guard covers all of it. Both flags are now
        // needed: MainScreen reaches 1, EatingView_PizzaView is taken but stays at 0.
        seen = {};
        clearTrace();
        scene->Touch_Method(5);
        down({300, 400});
        move({310, 400});
        up({320, 400});
        const int reached = c.taken && c.ignoreGuard ? 1 : 0;
        EXPECT_EQ(seen.moved, reached) << c.name;
        EXPECT_EQ(seen.ended, reached) << c.name;
        // The end is logged only where the ended handler got past the guard.
        EXPECT_EQ(logs().size(), size_t(reached)) << c.name;
    }
}

TEST_F(SceneFrameTest, AnyActionOnTheGuardBlocks) {
    GuardScene* scene = run<GuardScene>();
    scene->background->runAction(eng::moveBy(1, {1, 0}));
    tap({300, 400});
    EXPECT_EQ(seen.began, 0);
    // The move lasts 1 s; the extra 0.05 s carries the clock clearly past its end.
    advance(1.05);
    tap({300, 400});
    EXPECT_EQ(seen.began, 1);
    EXPECT_EQ(seen.ended, 1);
}

TEST_F(SceneFrameTest, SwallowingPopupKeepsTouchesFromItsHub) {
    const struct {
        const char* popup;
        int hubBegan;
    } cases[] = {{"BathViewPopup", 0}, {"BathViewZoom", 1}};
    for (const auto& c : cases) {
        // The previous round left the popup's name and counter in the statics, so both are put
        // back before the new hub is made.
        GuardScene::name = "BathView";
        GuardScene::seen = &seen;
        seen = {};
        GuardScene* hub = run<GuardScene>();
        GuardScene::name = c.popup;
        Seen popupSeen;
        GuardScene::seen = &popupSeen;
        GuardScene* popup = eng::create<GuardScene>();
        ASSERT_NE(popup, nullptr);
        // The popup joins the running hub instead of replacing it, so both layers are offered the
        // same tap, the popup first. BathViewPopup swallows it and the hub counts 0; BathViewZoom
        // does not, and the hub counts 1 as well.
        hub->addChild(popup, 1000);
        frames(1);
        tap({300, 400});
        EXPECT_EQ(popupSeen.began, 1) << c.popup;
        EXPECT_EQ(seen.began, c.hubBegan) << c.popup;
    }
}

TEST_F(SceneFrameTest, BackKeyDoesNothingByDefault) {
    GuardScene* scene = run<GuardScene>();
    back();
    EXPECT_EQ(seen.keys, 1);  // the scene's own handler, which here only counts
    EXPECT_EQ(eng::director().runningScene()->children().at(0), scene);
}

TEST_F(SceneFrameTest, SecondHoldReplacesThePendingSwitchOn) {
    ListenerScene* scene = run<ListenerScene>();
    // On the test's clock the first call would switch touch on at 2.0 s. The second, made at 1.0
    // s, moves that to 1.5 s, so touch is still off at 1.45 s and on again at 1.55 s.
    scene->HoldTouchOFF(2);
    advance(1.0);
    scene->HoldTouchOFF(0.5f);
    advance(0.45);
    EXPECT_FALSE(scene->isTouchEnabled());
    tap({300, 400});
    EXPECT_EQ(seen.began, 0);
    advance(0.1);  // 1.5 s after the first call
    EXPECT_TRUE(scene->isTouchEnabled());
    tap({300, 400});
    EXPECT_EQ(seen.began, 1);
    advance(1.0);  // the replaced 2 s switch-on never comes
    // Unlike HoldTouchOFF, this call sets no time for switching on again, so touch is still off a
    // second later.
    scene->DisableTouch();
    advance(1.0);
    EXPECT_FALSE(scene->isTouchEnabled());
}

TEST_F(SceneFrameTest, EnableTouchWhileAHoldIsPending) {
    ListenerScene* scene = run<ListenerScene>();
    scene->HoldTouchOFF(2);
    // Takes effect at once, without waiting for the hold. When the 2 s are up, touch must still be
    // on.
    scene->EnableTouch();
    EXPECT_TRUE(scene->isTouchEnabled());
    advance(2.1);
    EXPECT_TRUE(scene->isTouchEnabled());
}

TEST_F(SceneFrameTest, CancelledTouchEndsAtItsLastPoint) {
    ListenerScene* scene = run<ListenerScene>();
    down({300, 400});
    move({350, 420});
    cancel({350, 420});
    EXPECT_EQ(seen.ended, 1);
    ASSERT_EQ(scene->endedAt.size(), 1u);
    EXPECT_EQ(scene->endedAt[0], (eng::Vec2{350, 420}));
    EXPECT_TRUE(logs().empty());
}

// While a touch holds what the scene picked up, another touch reaches none of the scene's
// handlers (the guard family still logs its end); the holder's cancel ends the hold as its lift
// would and stops the hold's loop, after which a second finger is heard as a first.
TEST_F(SceneFrameTest, OnlyTheHoldingTouchReachesTheScene) {
    gPicks = true;
    const struct {
        // The guard family's two lines come from different fingers: the second finger's lift at
        // (110,110), then the holder's cancel. The cancel is logged as such although the scene
        // sees it as an end.
        bool guardFamily;
        std::vector<std::string> logs;
    } cases[] = {{true, {"Vec2(110,110)", "touch cancelled"}}, {false, {}}};
    for (const auto& c : cases) {
        seen = {};
        if (c.guardFamily)
            run<GuardScene>();
        else
            run<ListenerScene>();
        down({300, 400});
        // Finger 1 goes down, moves and lifts while finger 0 holds, and none of the three counters
        // changes.
        down({100, 100}, 1);
        move({110, 110}, 1);
        up({110, 110}, 1);
        EXPECT_EQ(seen.began, 1) << c.guardFamily;
        EXPECT_EQ(seen.moved, 0) << c.guardFamily;
        EXPECT_EQ(seen.ended, 0) << c.guardFamily;
        move({320, 420});
        EXPECT_EQ(seen.moved, 1) << c.guardFamily;
        cancel({320, 420});
        EXPECT_EQ(seen.ended, 1) << c.guardFamily;
        EXPECT_EQ(seen.cancelled, 0) << c.guardFamily;
        const std::vector<std::string> loops = traceTexts("sfx-loop");
        ASSERT_EQ(loops.size(), 1u) << c.guardFamily;
        // A loop line starts with the quoted file name and a space, 13 characters for
        // "shower.mp3". What follows is the id in the same form as in the stop line, so the two
        // can be compared whole.
        EXPECT_EQ(traceTexts("sfx-stop"), (std::vector<std::string>{loops[0].substr(13)}))
            << c.guardFamily;
        EXPECT_EQ(logs(), c.logs) << c.guardFamily;
        // This touch picks up a second loop, which is why the loops are counted before it. Its
        // lift ends that hold too, and the next round starts with no finger down.
        down({500, 500}, 1);
        EXPECT_EQ(seen.began, 2) << c.guardFamily;
        up({500, 500}, 1);
    }
}

// A hold whose touch ended while the listener was off is over: the next touch is heard.
TEST_F(SceneFrameTest, AHoldWhoseEndWentUnheardIsOver) {
    gPicks = true;
    ListenerScene* scene = run<ListenerScene>();
    down({300, 400});
    // With the listener off, the lift below cannot end the hold in the usual way. If the hold were
    // kept, finger 1 would be refused and `began` would stay at 1.
    scene->DisableTouch();
    up({300, 400});
    scene->EnableTouch();
    down({100, 100}, 1);
    EXPECT_EQ(seen.began, 2);
}

TEST_F(SceneFrameTest, BackKeySwitchFollowsTheTable) {
    ListenerScene* scene = run<ListenerScene>();
    scene->HoldKeyBackOFF(1);
    back();
    EXPECT_EQ(seen.keys, 0);
    advance(1.05);
    back();
    EXPECT_EQ(seen.keys, 1);

    ListenerScene::name = "Alphabet";  // its back key always leaves the game
    ListenerScene* quiz = run<ListenerScene>();
    // For this class the table has no back key switch, so the call changes nothing and the key
    // stays on.
    quiz->DisableBackKey();
    EXPECT_TRUE(quiz->isBackKeyEnabled());
}

TEST_F(SceneFrameTest, SwitchedOffListenerLetsOthersReceive) {
    ListenerScene* hub = run<ListenerScene>();
    Seen popupSeen;
    // The hub already holds its pointer to `seen`, so changing the static here affects the child
    // alone and the two counts stay apart.
    ListenerScene::seen = &popupSeen;
    ListenerScene::name = "CakeMaking";
    ListenerScene* child = eng::create<ListenerScene>();
    ASSERT_NE(child, nullptr);
    hub->addChild(child);
    frames(1);
    child->DisableTouch();
    tap({300, 400});
    EXPECT_EQ(popupSeen.began, 0);
    EXPECT_EQ(seen.began, 1);
}

// Needs no fixture, as it only reads the table. A null screenName marks a class with no name to
// report, and an unknown class gives family None rather than an error.
TEST(FrameTable, RowsOfTheTwoFamilies) {
    EXPECT_EQ(FrameTraitsFor("BathView").family, FrameFamily::Guard);
    EXPECT_STREQ(FrameTraitsFor("BathView").screenName, "BathView");
    EXPECT_EQ(FrameTraitsFor("BathViewZoom").screenName, nullptr);
    EXPECT_FALSE(FrameTraitsFor("BathViewZoom").swallowsTouches);
    EXPECT_EQ(FrameTraitsFor("ExitPopup").family, FrameFamily::ListenerSwitch);
    EXPECT_TRUE(FrameTraitsFor("ExitPopup").swallowsTouches);
    EXPECT_FALSE(FrameTraitsFor("ExitPopup").backKeySwitch);
    EXPECT_TRUE(FrameTraitsFor("JIgSawSelection").backKeySwitch);
    EXPECT_FLOAT_EQ(FrameTraitsFor("PandaPlaying").layerOffset, 0.5f);
    EXPECT_EQ(FrameTraitsFor("NoSuchClass").family, FrameFamily::None);
}

}  // namespace
}  // namespace brimwell::test
