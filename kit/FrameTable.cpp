/*
 * Keeps one constant row of frame settings per scene class and finds a row by class name with a
 * linear search. Both the rows and the neutral fallback have static storage, so the returned
 * reference stays valid for the whole run and callers can keep it without copying.
 */
#include "kit/FrameTable.h"

#include <array>

namespace {

// Row marks for the table below. Guard rows leave the back-key column false, and listener rows
// leave the two guard columns false, since those flags belong to the other family. A row with a
// screen name has a non-zero offset and does not swallow touches; a row without one has offset 0.
// For example, PandaPlaying's 0.5 puts its layer at y = 20 when HeightAdjust is 40. The array size
// must equal the number of rows: a larger one would leave entries with a null class name, which
// the lookup cannot compare.
constexpr FrameFamily G = FrameFamily::Guard;
constexpr FrameFamily L = FrameFamily::ListenerSwitch;

// clang-format off
constexpr std::array<FrameTraits, 33> kFrames = {{
    // class                   family screen name      offset panel  swallow takesGuarded ignoreGuard backKeySwitch
    {"MainScreen",             G, "MainScreen",     1.0f, false, false, true,  true,  false},
    {"LevelScreen",            G, "LevelScreen",    1.0f, false, false, false, true,  false},
    {"BathView",               G, "BathView",       1.0f, true,  false, false, false, false},
    {"BathViewPopup",          G, nullptr,          0.0f, true,  true,  false, false, false},
    {"BathViewZoom",           G, nullptr,          0.0f, true,  false, false, false, false},
    {"CareView",               G, "CareView",       1.0f, true,  false, false, false, false},
    {"CareViewPopup",          G, nullptr,          0.0f, true,  true,  false, false, false},
    {"Dental",                 G, "Dental",         1.0f, true,  false, false, false, false},
    {"EatingView",             G, "EatingView",     1.0f, true,  false, false, false, false},
    {"EatingView_DishJigsaw",  G, nullptr,          0.0f, true,  true,  true,  false, false},
    {"EatingView_PizzaView",   G, nullptr,          0.0f, true,  true,  true,  false, false},
    {"Scooter",                G, "Scooter",        1.0f, true,  false, false, true,  false},
    {"ShoppingView",           G, "ShoppingView",   1.0f, true,  false, true,  true,  false},
    {"ToyRepair",              G, "ToyRepair",      1.0f, true,  false, false, false, false},
    {"ToyRepairPart1",         G, nullptr,          0.0f, true,  true,  true,  false, false},
    {"ToyRepairPart2",         G, nullptr,          0.0f, true,  true,  false, false, false},
    {"ToyRepairPart3",         G, nullptr,          0.0f, true,  true,  false, false, false},

    {"Panda_Eating",           L, "Panda_Eating",   1.0f, true,  false, false, false, true},
    {"CakeMaking",             L, nullptr,          0.0f, false, false, false, false, true},
    {"CakeDecoration",         L, nullptr,          0.0f, false, false, false, false, true},
    {"RiseMaking",             L, nullptr,          0.0f, false, false, false, false, true},
    {"PandaPlaying",           L, "PandaPlaying",   0.5f, true,  false, false, false, true},
    {"Alphabet",               L, nullptr,          0.0f, false, true,  false, false, false},
    {"Balloon",                L, nullptr,          0.0f, false, true,  false, false, false},
    {"JIgSawSelection",        L, nullptr,          0.0f, false, true,  false, false, true},
    {"JIgSaw",                 L, nullptr,          0.0f, false, false, false, false, true},
    {"OrigamiSelection",       L, nullptr,          0.0f, false, true,  false, false, true},
    {"Origami",                L, nullptr,          0.0f, false, false, false, false, true},
    {"Scooter_Color",          L, nullptr,          0.0f, false, false, false, false, true},
    {"OilPopup",               L, nullptr,          0.0f, false, false, false, false, true},
    {"TyrePopup",              L, nullptr,          0.0f, false, false, false, false, true},
    {"ExitPopup",              L, nullptr,          0.0f, false, true,  false, false, false},
    {"Loading_Screen",         L, nullptr,          0.0f, false, false, false, false, true},
}};
// clang-format on

constexpr FrameTraits kNeutral = {
    "", FrameFamily::None, nullptr, 0.0f, false, false, false, false, false};

}  // namespace

const FrameTraits& FrameTraitsFor(const std::string& className) {
    // Compares text, not pointers, and case counts: "JIgSaw" is found but "Jigsaw" is not. The
    // first match wins, so a second row for the same class would never be reached.
    for (const FrameTraits& traits : kFrames)
        if (className == traits.className) return traits;
    // An unlisted class gets a usable row rather than an error, so callers need no null test, but
    // a misspelt name shows up only as a scene without its offset, panel and input blocking.
    return kNeutral;
}
