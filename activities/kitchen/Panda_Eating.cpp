#include "activities/kitchen/Panda_Eating.h"

eng::Scene* Panda_Eating::createScene() {
    return createSceneFor<Panda_Eating>();
}
