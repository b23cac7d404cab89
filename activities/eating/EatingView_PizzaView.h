// The pizza over the eating table: the spoon spreads the sauce on the base (half of it, then the
// spoon drops back and is picked up again for the rest), then four toppings are added in a fixed
// order by tapping their pictures. The layer then shrinks away and the table serves the pizza.
#pragma once

#include <array>
#include <string>

#include "activities/eating/EatingLayer.h"

class EatingView_PizzaView : public EatingLayer {
  public:
    static constexpr int kSpoon = 0;
    static constexpr int kToppingCount = 4;
    // A thumb takes taps only at full opacity; it waits, and is used up, at this one.
    static constexpr uint8_t kThumbIdle = 150;
    // The sauce counts one step per move; past the first it is half spread, past the second done.
    static constexpr int kHalfSauce = 119;
    static constexpr int kFullSauce = 240;

    static EatingView_PizzaView* create();
    static eng::Scene* createScene();
    std::string className() const override { return "EatingView_PizzaView"; }
    bool init() override;

    // 0: the spoon slides in; anything else does nothing.
    void ToolsEntry(int item) override;

    // --- For the tests ---
    eng::Sprite* sauce() const { return sauceLayer; }

  protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

  private:
    int TappedThumb() const;
    void AddTopping(int c);
    void SpreadSauce();
    void SauceDone();
    void Close();

    eng::Sprite* background = nullptr;
    eng::Sprite* sauceLayer = nullptr;
    std::array<eng::Sprite*, kToppingCount> toppingThumbs{};
    std::array<eng::Sprite*, kToppingCount> toppings{};
};
