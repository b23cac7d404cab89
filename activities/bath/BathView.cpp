#include "activities/bath/BathView.h"

eng::Scene* BathView::createScene() {
    return createSceneFor<BathView>();
}
