// Stand-in hub of this activity: its screen name, its settings panel, opened at once.
#pragma once

#include <string>

#include "app/StandInHub.h"

class Dental : public StandInHub<GuardFrameLayer> {
  public:
    static eng::Scene* createScene();
    std::string className() const override { return "Dental"; }
};
