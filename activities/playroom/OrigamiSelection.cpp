/*
 * Fills in the choice panel for origami: its pictures, its toy number on the hub and the folding
 * layer; the behaviour itself stays in ChoicePanel.
 */
#include "activities/playroom/OrigamiSelection.h"

#include "activities/playroom/Origami.h"
#include "activities/playroom/PandaPlaying.h"

namespace {
constexpr ChoiceLayout kLayout = {"O_Penal.png", "O_Level%d.png", 0, PandaPlaying::kOrigamiToy};
}  // namespace

OrigamiSelection* OrigamiSelection::create() {
    return eng::create<OrigamiSelection>();
}

const ChoiceLayout& OrigamiSelection::layout() const {
    return kLayout;
}

eng::Node* OrigamiSelection::createGame() const {
    return Origami::create();
}
