// The jigsaw toy's choice panel: three pictures, each opening a twelve-piece puzzle (JIgSaw).
#pragma once

#include <string>

#include "activities/playroom/ChoicePanel.h"

class JIgSawSelection : public ChoicePanel {
  public:
    static JIgSawSelection* create();
    std::string className() const override { return "JIgSawSelection"; }

  protected:
    const ChoiceLayout& layout() const override;
    eng::Node* createGame() const override;
};
