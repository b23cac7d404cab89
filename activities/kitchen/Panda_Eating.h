// Stand-in hub of this activity: its screen name, its settings panel, opened at once.
#pragma once

#include <string>

#include "app/StandInHub.h"

class Panda_Eating : public StandInHub<ListenerFrameLayer> {
  public:
    static eng::Scene* createScene();
    std::string className() const override { return "Panda_Eating"; }
};
