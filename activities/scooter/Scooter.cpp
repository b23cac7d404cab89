#include "activities/scooter/Scooter.h"

eng::Scene* Scooter::createScene() {
    return createSceneFor<Scooter>();
}
