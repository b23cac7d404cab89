// What the playroom's game popups share: the press of their close button, and the way a game finds
// the hub or the choice panel that opened it.
#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/node.h"

class ListenerFrameLayer;

namespace playroom {

// The close button's feedback: the tap sound, one pulse, and the layer's touches off for 1.0 s.
void PressClose(ListenerFrameLayer* layer, eng::Node* closeButton);

// A toy or a choice that runs only its endless idle action (hopping, breathing) and lies under
// the point takes the tap: the tap sound, and a 1.0 s lock (a second action) before it takes
// another. Returns whether it took the tap.
bool TakeLockedTap(eng::Node* node, eng::Vec2 point);

// The back key of the two games that have one: to the level screen through a 0.5 s fade, with
// none of the advertisement calls of a level change.
void LeaveToLevelScreen();

// An asset name made from a printf format with one or two numbers ("PP_Level%d.png").
std::string FileName(const char* format, int a, int b = 0);

// The parent of `node` when it is a T (the class a game reports to), else null.
template <class T>
T* ParentAs(const eng::Node* node) {
    return node ? dynamic_cast<T*>(node->parent()) : nullptr;
}

}  // namespace playroom
