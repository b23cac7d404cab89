/*
 * Sends simulated touches at a menu with two items and checks which item fires and whether the
 * touch was claimed. Item callbacks append their sender to fired, while a listener on the layer
 * holding the menu counts in touchesBelow the touches the menu let through. The two records are
 * read together: a tap on an item adds to the first, a refused one to the second.
 */
#include "engine/menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "tests/engine/widgets/widget_test.h"
#include "tests/support/harness.h"

namespace {

using eng::Vec2;
using widgets_test::drawn;

// Pictures that are not in the asset folder load as 64 x 64 placeholders, which is all a hit
// test needs.
class MenuTest : public brimwell::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = runEmptyScene()->children().front();
        a = item("menu_test_a", {100, 100});
        b = item("menu_test_b", {300, 100});
        menu = eng::Menu::create({a, b});
        layer->addChild(menu);

        // Sees every touch the menu does not swallow.
        auto below = std::make_unique<eng::TouchListener>();
        below->onBegan = [this](const eng::Touch&) {
            ++touchesBelow;
            return true;
        };
        layer->addTouchListener(std::move(below));
    }

    // The shared callback records the sender, so fired keeps order and repeats. With 64 x 64
    // pictures, a spans x 68..132 and b 268..332, both y 68..132.
    eng::MenuItemImage* item(const std::string& name, Vec2 at) {
        auto* it = eng::MenuItemImage::create(
            name + ".png", name + "_sel.png", name + "_off.png",
            [this](eng::MenuItemImage* sender) { fired.push_back(sender); });
        it->setPosition(at);
        return it;
    }

    eng::Node* layer = nullptr;
    eng::Menu* menu = nullptr;
    eng::MenuItemImage* a = nullptr;
    eng::MenuItemImage* b = nullptr;
    std::vector<eng::MenuItemImage*> fired;
    int touchesBelow = 0;
};

TEST_F(MenuTest, TapFiresTheItemUnderTheFingerAndSwallowsTheTouch) {
    tap({110, 90});
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], a);
    EXPECT_EQ(touchesBelow, 0);

    tap({200, 100});  // between the items
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(touchesBelow, 1);
}

TEST_F(MenuTest, HitTestIncludesTheEdgesOfTheItem) {
    struct Case {
        Vec2 at;
        bool hits;
    };
    // Half of 64 is 32, so the item at (100, 100) reaches from 68 to 132. Corners on the edge
    // count as hits; half a point further out misses.
    const Case cases[] = {
        {{68, 68}, true},      {{132, 132}, true},     {{68, 132}, true},
        {{67.5f, 100}, false}, {{100, 132.5f}, false},
    };
    for (const Case& c : cases) {
        fired.clear();
        tap(c.at);
        EXPECT_EQ(fired.size(), c.hits ? 1u : 0u) << c.at.x << "," << c.at.y;
    }
}

TEST_F(MenuTest, HitTestFollowsTheItemTransform) {
    a->setScale(2.f);  // now covers 36..164
    // This point misses at scale 1, where the item ends at 132.
    tap({160, 160});
    EXPECT_EQ(fired.size(), 1u);
    // The item's own position stays (100, 100), so on screen it is now at (1100, 100). The old
    // point must miss, which leaves the count at 1.
    menu->setPosition(1000, 0);  // the menu carries its items
    tap({160, 160});
    EXPECT_EQ(fired.size(), 1u);
    tap({1100, 100});
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(MenuTest, FiresOnlyOnReleaseOverTheItemTheTouchBeganOn) {
    down({100, 100});
    EXPECT_TRUE(fired.empty());  // nothing on the way down
    up({300, 100});              // released over the other item
    EXPECT_TRUE(fired.empty());

    drag({100, 100}, {500, 500});  // dragged off and released elsewhere
    EXPECT_TRUE(fired.empty());

    down({100, 100});
    move({500, 500});
    move({105, 95});  // back over it
    up({105, 95});
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], a);
}

TEST_F(MenuTest, OneFingerAtATime) {
    down({100, 100}, 0);
    down({300, 100}, 1);  // a second finger on the other button falls through
    EXPECT_EQ(touchesBelow, 1);
    EXPECT_FALSE(b->isSelected());
    up({300, 100}, 1);
    EXPECT_TRUE(fired.empty());
    up({100, 100}, 0);  // the first finger still fires its button
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], a);

    // A button removed under the finger: the next touch is the menu's again.
    down({100, 100}, 2);
    // Finger 2 is still down when its item goes. Its release must fire nothing, and finger 3 must
    // then be accepted, which shows the menu no longer waits for the old touch.
    a->removeFromParent();
    up({100, 100}, 2);
    tap({300, 100}, 3);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1], b);
}

TEST_F(MenuTest, ShowsTheSelectedPictureOnlyWhileTheFingerIsOverTheItem) {
    ASSERT_EQ(drawn(*a).at(0).texture, "menu_test_a.png");
    down({100, 100});
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(drawn(*a).at(0).texture, "menu_test_a_sel.png");
    move({500, 500});
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(drawn(*a).at(0).texture, "menu_test_a.png");
    move({100, 100});
    EXPECT_TRUE(a->isSelected());
    up({100, 100});
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
}

TEST_F(MenuTest, DisabledItemIgnoresTapsAndKeepsItsLook) {
    a->setEnabled(false);
    tap({100, 100});
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(touchesBelow, 1);  // not claimed
    EXPECT_EQ(drawn(*a).at(0).texture, "menu_test_a_off.png");

    // Created without a disabled picture, so the disabled item goes on drawing its normal one.
    auto* plain = eng::MenuItemImage::create("menu_test_c.png", "menu_test_c_sel.png", nullptr);
    plain->setEnabled(false);
    EXPECT_EQ(drawn(*plain).at(0).texture, "menu_test_c.png");

    a->setEnabled(true);
    tap({100, 100});
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MenuTest, ItemDisabledDuringTheTouchDoesNotFire) {
    down({100, 100});
    // Enabled on the way down but not at the release, so being claimed earlier is not enough to
    // fire.
    a->setEnabled(false);
    up({100, 100});
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTest, ItemWithNoImageIsNeverHit) {
    // Empty names give the item no picture, hence no area to hit, and the tap at its position
    // falls through to the layer.
    auto* empty =
        eng::MenuItemImage::create("", "", [this](eng::MenuItemImage* s) { fired.push_back(s); });
    empty->setPosition(500, 500);
    menu->addItem(empty);
    EXPECT_FALSE(empty->isHittable());
    EXPECT_TRUE(drawn(*empty).empty());
    tap({500, 500});
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(touchesBelow, 1);
}

TEST_F(MenuTest, HiddenItemsAndHiddenParentsAreNotHit) {
    a->setVisible(false);
    tap({100, 100});
    EXPECT_TRUE(fired.empty());

    a->setVisible(true);
    menu->setVisible(false);
    tap({100, 100});
    EXPECT_TRUE(fired.empty());

    menu->setVisible(true);
    menu->setEnabled(false);
    tap({100, 100});
    EXPECT_TRUE(fired.empty());
    // One for each refused tap: hidden item, hidden menu, disabled menu.
    EXPECT_EQ(touchesBelow, 3);
}

TEST_F(MenuTest, LastAddedItemWinsWhereItemsOverlap) {
    // b now spans 88..152 and a 68..132, so x = 115 lies on both.
    b->setPosition(120, 100);
    tap({115, 100});
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], b);
    b->setLocalZOrder(-1);  // now drawn below a
    tap({115, 100});
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1], a);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    const long before = eng::Node::liveCount();
    // Removes the menu while it is still delivering the touch. The first tap was swallowed, so the
    // single touch counted below is the second tap, made once the menu is gone.
    a->setCallback([this](eng::MenuItemImage*) { menu->removeFromParent(); });
    tap({100, 100});
    frames(1);
    EXPECT_EQ(eng::Node::liveCount(), before - 3);  // the menu and its two items
    tap({100, 100});
    EXPECT_EQ(touchesBelow, 1);
}

}  // namespace
