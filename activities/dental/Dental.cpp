#include "activities/dental/Dental.h"

eng::Scene* Dental::createScene() {
    return createSceneFor<Dental>();
}
