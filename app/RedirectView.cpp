/*
 * Maps level numbers to scenes and swaps the chosen one in. `RedirectView` writes the global
 * `WhichLevel` only when it wraps and does not store `level` there, so a caller that wants the
 * count to go on from its level sets the global itself.
 */
#include "app/RedirectView.h"

#include "activities/bath/BathView.h"
#include "activities/care/CareView.h"
#include "activities/dental/Dental.h"
#include "activities/eating/EatingView.h"
#include "activities/kitchen/Panda_Eating.h"
#include "activities/playroom/PandaPlaying.h"
#include "activities/scooter/Scooter.h"
#include "activities/shopping/ShoppingView.h"
#include "activities/toyrepair/ToyRepair.h"
#include "app/LevelScreen.h"
#include "bridge/BridgeClass.h"
#include "engine/director.h"
#include "engine/node.h"
#include "kit/Globals.h"

eng::Scene* SceneForLevel(int level) {
    switch (level) {
        case 0:
            return LevelScreen::createScene();
        case 1:
            return BathView::createScene();
        case 2:
            return CareView::createScene();
        case 3:
            return Panda_Eating::createScene();
        case 4:
            return Dental::createScene();
        case 5:
            return EatingView::createScene();
        case 6:
            return PandaPlaying::createScene();
        case 7:
            return Scooter::createScene();
        case 8:
            return ShoppingView::createScene();
        case 9:
            return ToyRepair::createScene();
        default:
            return nullptr;
    }
}

void RedirectView(int level) {
    // The wrap reads the global, not the argument: the loading screen after the ninth activity
    // passes 10, and play starts again at the bath.
    if (WhichLevel >= 10) {
        // Both are needed: the global so that the next raise gives 2, the argument so that the
        // switch finds the bath and not null for 10.
        WhichLevel = 1;
        level = 1;
    }
    BridgeClass::Hide_Box_Ad();
    BridgeClass::Show_Top_Banner_Ad();
    // The advertisements have changed by now even if no scene follows: `level` 12 with
    // `WhichLevel` at 3 still asks for the banner, then leaves the running scene alone.
    if (eng::Scene* scene = SceneForLevel(level)) eng::director().replaceScene(scene);
}
