// The small animations that give the game its feel: button pulses, tools swooping in and out of
// the tool panel, popups growing in and shrinking away, a tool plucking a piece out, and
// particle bursts. Each starts engine actions on the node it is given and returns at once; only
// a popup's close and a pluck call back when done (the others last their delay plus 0.5 s). A
// null node is skipped: a failed layer creation yields none.
#pragma once

#include <functional>

#include "engine/geometry.h"

namespace eng {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace eng

// Tag of the pulse actions, so a scene can stop a pulse without stopping its other actions.
inline constexpr int kPulseActionTag = 5556;
// Tag of a popup's shrink on its way out, so its frame can tell it is closing.
inline constexpr int kPopupCloseTag = 5557;

// One pulse: to scale 1.1 in 0.2 s and back to 1.0 in 0.2 s.
void ScaleInOutEffectOnce(eng::Node* node);
// The same pulse at half speed, forever (stacking when called twice).
void ScaleInOutEffect(eng::Node* node);

// After `delay`: cuts the previous entry sound (`SoundEntry`), plays "panel_come.mp3", then moves
// to `target` in 0.5 s with a back-out ease.
void ToolEntry(eng::Node* node, eng::Vec2 target, float delay);
// After `delay`: cuts the previous exit sound (`SoundExit`), plays "pop_up_close.mp3", then moves
// to `target` in 0.5 s with a back-in ease. The node stays where it lands.
void ToolExit(eng::Node* node, eng::Vec2 target, float delay);

// `target` pushed right as far as needed for `node`, standing there, to lie wholly beyond the
// right edge of the screen, however wide the screen is: where a scene sends something away
// sideways to the right (the screen's width is the director's visible width, in the node's
// parent's space as it stands now).
eng::Vec2 OffScreenRight(const eng::Node* node, eng::Vec2 target);
// Where `node` goes when it is sent `by` points away to the right: as OffScreenRight.
eng::Vec2 AwayToTheRight(const eng::Node* node, float by);

// Black at opacity 150, 2600 x 975.36 points at scale 3 from the popup's origin, added under
// everything else in it (z-order 0): it darkens the scene around a popup wherever the popup
// sits on the screen and while it grows.
void AddPopupDimmer(eng::Node* popup);

// After `delay`: plays "panel_come.mp3" and scales to 1.0 in 0.5 s from the caller's scale.
// `point` is not used.
void PopupOpen(eng::Node* node, eng::Vec2 point, float delay);
// After `delay`: plays "pop_up_close.mp3", scales to 0 in 0.5 s, runs `done` (the node still in
// its parent, so `done` may reach the scene that opened it), then removes the node (tagged
// kPopupCloseTag from the start, so it takes no new touch while it shrinks).
void PopupClose(eng::Node* node, eng::Vec2 point, float delay, std::function<void()> done = {});

// A tool-complete burst (file by `WhichLevel`, at `position`, "PARTICLE.mp3") or, with
// toolComplete false, the phase-complete shower ("PhaseComplete1.plist", "cheer.mp3"), which
// ignores `position` and rises from 10 points below the screen at (384, -10 - HeightAdjust).
// Returns the system, or null (and plays nothing) without a parent.
eng::ParticleSystem* AddParticle(eng::Node* parent, eng::Vec2 position, bool stopAtOnce,
                                 bool removeWhenFinished, int z, bool toolComplete);

// A plucking tool (the drag copy `copy`) takes `piece` out: it moves in 0.2 s to grip it, three
// quarters of its own size up and right of the piece's position, wiggles to -8 and 8 degrees
// four times and straightens in 0.2 s; then the tool-complete burst comes at the piece (on
// `layer`) and the piece flies 500 points up as it fades; 0.5 s later `done` runs and the copy
// removes itself.
void PluckOut(eng::Node* layer, eng::Sprite* copy, eng::Sprite* piece, std::function<void()> done);
// The tool-complete particle file for a level; levels outside 1..9 use the menu's file.
const char* ToolCompleteParticleFile(int level);
