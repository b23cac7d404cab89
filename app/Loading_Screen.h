// MINIMAL STAND-IN for the loading screen between two activities, so the settings panel's next
// button has a scene to open; the shell replaces it with the real screen under the same name.
#pragma once

#include <string>

#include "engine/node.h"

namespace eng {
class Scene;
}

class Loading_Screen : public eng::Layer {
  public:
    static eng::Scene* createScene();
    bool init() override;
    std::string className() const override { return "Loading_Screen"; }
};
