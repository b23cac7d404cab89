#include "activities/playroom/PandaPlaying.h"

eng::Scene* PandaPlaying::createScene() {
    return createSceneFor<PandaPlaying>();
}
