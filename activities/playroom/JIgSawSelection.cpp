/*
 * Fills in the choice panel for the jigsaw: its pictures, its toy number on the hub and the puzzle
 * layer; building, touches and closing stay in ChoicePanel.
 */
#include "activities/playroom/JIgSawSelection.h"

#include "activities/playroom/JIgSaw.h"
#include "activities/playroom/PandaPlaying.h"

namespace {
constexpr ChoiceLayout kLayout = {"F_bord.png", "JS_Selection%d.png", -50,
                                  PandaPlaying::kJigsawToy};
}  // namespace

JIgSawSelection* JIgSawSelection::create() {
    return eng::create<JIgSawSelection>();
}

const ChoiceLayout& JIgSawSelection::layout() const {
    return kLayout;
}

eng::Node* JIgSawSelection::createGame() const {
    return JIgSaw::create();
}
