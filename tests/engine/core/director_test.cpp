// The director: resolution, scene changes and fades, pause, the frame loop, posting, drawing.
#include "engine/director.h"

#include <thread>

#include "engine/action.h"
#include "engine/canvas.h"
#include "engine/node.h"
#include "tests/support/harness.h"

namespace {

using namespace eng;
using brimwell::test::EngineTest;

class DirectorTest : public EngineTest {};

// A layer whose class name is chosen at run time, so that a test can tell from the scene trace
// which scene was announced.
class NamedLayer : public Layer {
  public:
    bool init(std::string n) {
        name = std::move(n);
        return Layer::init();
    }
    std::string className() const override { return name; }
    std::string name;
};

// Builds three nodes, the scene, a plain node and the layer; the live-count check further down
// relies on that number.
Scene* sceneWith(const std::string& layerClass) {
    Scene* s = Scene::create();
    s->addChild(Node::create());  // a first child that is not a layer does not name the scene
    s->addChild(create<NamedLayer>(layerClass));
    return s;
}

struct ResolutionCase {
    Size frame, design, win;
};

TEST_F(DirectorTest, FixedHeightKeepsTheHeightAndRoundsTheWidthUp) {
    // The expected width is frame width * design height / frame height, rounded up: 1200 * 1300 /
    // 1920 = 812.5 becomes 813. The first case comes to exactly 768, so a rounding error must not
    // lift it to 769.
    const ResolutionCase cases[] = {
        {{1080, 2340}, {768, 1664}, {768, 1664}},
        {{1200, 1920}, {812.5f, 1300}, {813, 1300}},
        {{768, 1300}, {768, 1300}, {768, 1300}},
        {{1080, 1920}, {768, 1300}, {732, 1300}},   // 731.25
        {{2048, 1536}, {768, 1300}, {1734, 1300}},  // 1733.33
    };
    for (const auto& c : cases) {
        setResolution(c.frame, c.design);
        EXPECT_EQ(director().winSize(), c.win) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(director().frameSize(), c.frame);
        EXPECT_FLOAT_EQ(director().contentScale(), c.frame.height / c.design.height);
        // Both corners and an inner point must survive the way to the view and back.
        for (Vec2 p : {Vec2{0, 0}, Vec2{100, 250}, Vec2{c.win.width, c.win.height}}) {
            const Vec2 back = director().viewToWorld(director().worldToView(p));
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
    }
    // The frame's vertical middle line is the design area's middle, bottom row is y = 0.
    setResolution({1200, 1920}, {812.5f, 1300});
    // View y runs downwards and world y upwards, so the bottom row 1920 maps to 0. The middle is
    // half of the rounded 813 and not of 812.5.
    const Vec2 mid = director().viewToWorld({600, 1920});
    EXPECT_NEAR(mid.x, 813 / 2.0, 1e-3);
    EXPECT_NEAR(mid.y, 0, 1e-3);
}

TEST_F(DirectorTest, RunAndReplaceTraceTheFirstLayersClass) {
    director().runWithScene(sceneWith("MainScreen"));
    EXPECT_EQ(traceTexts("scene"), (std::vector<std::string>{"MainScreen"}));
    frames(1);
    Scene* plain = Scene::create();
    director().replaceScene(plain);
    // No frame has run since the call: the trace is written when the change is requested, not when
    // it takes effect. A scene without a layer falls back to its own class name.
    EXPECT_EQ(traceTexts("scene").back(), "Scene");
    director().replaceScene(sceneWith("LevelScreen"), 1.0f);
    EXPECT_EQ(traceTexts("scene").back(), "LevelScreen fade=1.0");
    director().replaceScene(sceneWith("Kitchen"), 0.5f);
    EXPECT_EQ(traceTexts("scene").back(), "Kitchen fade=0.5");
    EXPECT_EQ(traceStrings("scene").front(), "0.000 scene MainScreen");
}

TEST_F(DirectorTest, ReplacementTakesEffectAtTheNextFrameAndFreesTheOldScene) {
    // Taken before the first scene exists, so the final count also shows that nothing of that
    // scene is left.
    const long base = Node::liveCount();
    Scene* first = runEmptyScene();
    // A weak pointer, so that the test does not itself keep the old scene alive.
    Weak<Scene> weakFirst = first;
    Scene* second = sceneWith("Second");
    director().replaceScene(second);
    // Until the next frame the old scene stays in charge, so code that requests a change can go on
    // using it.
    EXPECT_EQ(director().runningScene(), first);
    EXPECT_TRUE(first->isRunning());
    EXPECT_FALSE(second->isRunning());
    frames(1);
    EXPECT_EQ(director().runningScene(), second);
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(weakFirst);
    // The three nodes built by sceneWith and nothing else.
    EXPECT_EQ(Node::liveCount(), base + 3);
}

TEST_F(DirectorTest, FadeEntersTheNewSceneAtTheStartAndExitsTheOldAtTheEnd) {
    Scene* first = runEmptyScene();
    Weak<Scene> weakFirst = first;
    Scene* second = sceneWith("Second");
    int oldTicks = 0, newTicks = 0;
    first->schedule("t", [&](float) { ++oldTicks; });
    second->schedule("t", [&](float) { ++newTicks; });
    director().replaceScene(second, 1.0f);
    frames(1);
    // Read after the first frame of the fade, which already counts towards its length. That is why
    // 59 further frames complete the second, not 60.
    const double start = now();
    EXPECT_TRUE(director().isInTransition());
    EXPECT_TRUE(second->isRunning());
    EXPECT_TRUE(first->isRunning());
    frames(58);
    // 59 frames of the fade are done, and the old scene must live until the last one.
    EXPECT_TRUE(weakFirst);
    EXPECT_TRUE(advanceUntil([] { return !director().isInTransition(); }, 2));
    EXPECT_NEAR(now() - start, 59 / 60.0, 1e-9);
    EXPECT_FALSE(weakFirst);
    EXPECT_EQ(director().runningScene(), second);
    // One tick in the first frame and 58 in the next ones. The new scene also ticks in the last
    // frame, which gives it 60.
    EXPECT_EQ(oldTicks, 59);  // the old scene exits before the last frame's timers
    EXPECT_EQ(newTicks, 60);
}

// Records what is drawn.
class RecordingCanvas : public Canvas {
  public:
    struct Fill {
        Rect rect;
        Affine toFrame;
        Color4 color;
    };
    void drawTexture(const Texture&, Rect, Rect, const Affine&, uint8_t, Color3,
                     BlendMode) override {}
    void fillRect(Rect dst, const Affine& toFrame, Color4 color) override {
        // Fills are kept in drawing order, so index 0 is the scene's layer and a later entry lies
        // on top of it.
        fills.push_back({dst, toFrame, color});
    }
    Size size() const override { return {768, 1300}; }
    std::vector<Fill> fills;
};

TEST_F(DirectorTest, FadeDrawsTheRightSceneUnderABlackOverlay) {
    Scene* first = Scene::create();
    first->addChild(ColorLayer::create({255, 0, 0, 255}));
    runScene(first);
    Scene* second = Scene::create();
    second->addChild(ColorLayer::create({0, 0, 255, 200}));
    director().replaceScene(second, 1.0f);
    struct Stop {
        int frames;
        uint8_t sceneRed, overlay;
    };
    // The frames add up to 15, 29 and 45 of 60. The overlay darkens over the first 30 and clears
    // over the rest: 15/30 of 255 is 128, 29/30 is 247, and at 45 it is back at 128. Red 255 marks
    // the old scene, 0 the new one, so the scenes swap around the darkest point.
    for (const Stop& s : {Stop{15, 255, 128}, Stop{14, 255, 247}, Stop{16, 0, 128}}) {
        frames(s.frames);
        RecordingCanvas canvas;
        director().drawScene(canvas);
        ASSERT_EQ(canvas.fills.size(), 2u);
        EXPECT_EQ(canvas.fills[0].color.r, s.sceneRed);
        EXPECT_NEAR(canvas.fills[1].color.a, s.overlay, 1);
        EXPECT_EQ(canvas.fills[1].color.r, 0);
    }
    frames(15);
    RecordingCanvas canvas;
    director().drawScene(canvas);
    // Once the fade is over the overlay is not drawn at all, not even with zero alpha, and the
    // layer keeps its own alpha of 200.
    ASSERT_EQ(canvas.fills.size(), 1u);
    EXPECT_EQ(canvas.fills[0].color, (Color4{0, 0, 255, 200}));
    // The colour layer covers the window: design (0,0) is the frame's bottom-left pixel.
    const Vec2 corner = canvas.fills[0].toFrame.apply(Vec2{0, 0});
    EXPECT_NEAR(corner.x, 0, 1e-3);
    // Frame y runs downwards, so the design's bottom edge is row 1300.
    EXPECT_NEAR(corner.y, 1300, 1e-3);
}

// Appends its id to a shared list when it is drawn. The list belongs to the test and must outlive
// the drawing.
class Marker : public Node {
  public:
    bool init(std::vector<int>* out, int id) {
        out_ = out;
        id_ = id;
        return true;
    }
    void draw(Canvas&, const Affine&) const override { out_->push_back(id_); }

  private:
    std::vector<int>* out_ = nullptr;
    int id_ = 0;
};

TEST_F(DirectorTest, DrawOrderIsGlobalZThenTreeOrderAndSkipsHiddenSubtrees) {
    std::vector<int> drawn;
    Scene* scene = Scene::create();
    Node* a = create<Marker>(&drawn, 1);
    Node* b = create<Marker>(&drawn, 2);
    Node* c = create<Marker>(&drawn, 3);
    Node* d = create<Marker>(&drawn, 4);
    Node* hidden = create<Marker>(&drawn, 5);
    scene->addChild(a, 1);
    scene->addChild(b, 0);
    a->addChild(c, -1);
    b->addChild(d);
    // The global order beats the tree, so this child is drawn before its own parent and everything
    // else.
    d->setGlobalZOrder(-1);
    scene->addChild(hidden);
    // The child is visible itself; it is left out only because its parent is hidden.
    hidden->addChild(create<Marker>(&drawn, 6));
    hidden->setVisible(false);
    runScene(scene);
    RecordingCanvas canvas;
    director().drawScene(canvas);
    // After 4 the tree decides: the second marker has the lower z and precedes the first, and 3
    // sits under its parent 1 with z -1, so it is drawn just before it.
    EXPECT_EQ(drawn, (std::vector<int>{4, 2, 3, 1}));
}

TEST_F(DirectorTest, PauseStopsActionsAndTimersButNotTasksOrInput) {
    Scene* scene = runEmptyScene();
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0, tasks = 0, touches = 0;
    n->schedule("t", [&](float) { ++ticks; });
    n->runAction(moveBy(1, {60, 0}));
    auto l = std::make_unique<TouchListener>();
    l->onBegan = [&](const Touch&) {
        ++touches;
        return true;
    };
    n->addTouchListener(std::move(l));
    director().pause();
    director().post([&] { ++tasks; });
    // The pause stops game time but not the loop, so the posted task runs in the first of these
    // frames.
    frames(5);
    tap({1, 1});
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->positionX(), 0);
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(director().runningScene(), scene);
    director().resume();
    frames(1);
    // One tick for one frame: the five paused frames are not caught up on.
    EXPECT_EQ(ticks, 1);
}

TEST_F(DirectorTest, AStoppedLoopRunsOnlyPostedTasks) {
    Scene* scene = runEmptyScene();
    int ticks = 0, tasks = 0;
    scene->schedule("t", [&](float) { ++ticks; });
    const double t0 = director().time();
    // Stronger than a pause: the clock stands still and a requested scene change is held back too.
    director().stopAnimation();
    director().replaceScene(Scene::create());
    director().post([&] { ++tasks; });
    frames(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(director().time(), t0);
    EXPECT_EQ(director().runningScene(), scene);
    director().startAnimation();
    frames(1);
    // The change requested while the loop stood still was kept and takes place in the first frame
    // after the start.
    EXPECT_NE(director().runningScene(), scene);
}

TEST_F(DirectorTest, PostIsSafeFromOtherThreadsAndRunsInOrderNextFrame) {
    std::vector<int> got;
    std::thread t1([&] {
        for (int i = 0; i < 100; ++i)
            director().post([&got, i] { got.push_back(i); });
    });
    std::thread t2([&] {
        for (int i = 100; i < 200; ++i)
            director().post([&got, i] { got.push_back(i); });
    });
    t1.join();
    t2.join();
    // Both threads are done, yet no task has run. Tasks run inside the frame on the main thread,
    // which is why the list needs no lock.
    EXPECT_TRUE(got.empty());
    frames(1);
    ASSERT_EQ(got.size(), 200u);
    // Each thread's tasks keep their order.
    std::vector<int> first, second;
    // How the two threads interleave is not fixed, so the values are split by range and the order
    // is checked per thread.
    for (int v : got)
        (v < 100 ? first : second).push_back(v);
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    EXPECT_TRUE(std::is_sorted(second.begin(), second.end()));
}

TEST_F(DirectorTest, ResetTearsTheGameDown) {
    const long base = Node::liveCount();
    Scene* scene = runEmptyScene();
    scene->schedule("t", [](float) {});
    frames(3);
    // Fails the test if it is run, which the frame after the reset would do were the queue kept.
    director().post([] { FAIL() << "a task survived the reset"; });
    director().pause();
    director().reset();
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_EQ(Node::liveCount(), base);
    EXPECT_EQ(director().time(), 0);
    EXPECT_FALSE(director().isPaused());
    // A frame without a scene must pass quietly as well.
    frames(1);
}

TEST_F(DirectorTest, StatsAndIntervalAreRecorded) {
    director().setDisplayStats(true);
    director().setAnimationInterval(1.0 / 30);
    EXPECT_TRUE(director().isDisplayingStats());
    EXPECT_DOUBLE_EQ(director().animationInterval(), 1.0 / 30);
}

}  // namespace
