#include "activities/toyrepair/ToyRepair.h"

eng::Scene* ToyRepair::createScene() {
    return createSceneFor<ToyRepair>();
}
