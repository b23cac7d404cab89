#include "activities/eating/EatingView.h"

eng::Scene* EatingView::createScene() {
    return createSceneFor<EatingView>();
}
