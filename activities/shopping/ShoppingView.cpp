#include "activities/shopping/ShoppingView.h"

eng::Scene* ShoppingView::createScene() {
    return createSceneFor<ShoppingView>();
}
