#include "activities/care/CareView.h"

eng::Scene* CareView::createScene() {
    return createSceneFor<CareView>();
}
