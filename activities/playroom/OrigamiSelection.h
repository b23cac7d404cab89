// The origami toy's choice panel: three figures, each opening its folding game (Origami).
#pragma once

#include <string>

#include "activities/playroom/ChoicePanel.h"

class OrigamiSelection : public ChoicePanel {
  public:
    static OrigamiSelection* create();
    std::string className() const override { return "OrigamiSelection"; }

  protected:
    const ChoiceLayout& layout() const override;
    eng::Node* createGame() const override;
};
