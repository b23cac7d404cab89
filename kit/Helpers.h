// One-call helpers every scene uses to place sprites and labels and to play sounds.
// They keep no state; a created node belongs to its parent and is returned for the caller to
// keep if it needs it later. Sound effects play once at pitch 1, pan 0, gain 1; the sound switch
// `music` silences only the background music, never these.
#pragma once

#include <string>

#include "engine/canvas.h"
#include "engine/geometry.h"

namespace eng {
class Node;
class Sprite;
class Label;
class SkeletonNode;
}  // namespace eng

// The middle of a node's content, in its own space: where a child stands centred on it.
eng::Vec2 CentreOf(const eng::Node* node);

// The sprite's opacity moved by `delta`, held within 0..255.
void AddOpacity(eng::Sprite* sprite, int delta);

// A sprite from an image file at `position` in the parent's space, added with z-order 0.
eng::Sprite* createSprite(eng::Node* parent, const std::string& file, eng::Vec2 position);
// As above, then its local z-order is set to `z` (added first, reordered after).
eng::Sprite* createSprite(eng::Node* parent, const std::string& file, eng::Vec2 position, int z);
// A sprite showing an already loaded texture (the drag copy of a tool), as above.
eng::Sprite* createSprite(eng::Node* parent, eng::TexturePtr texture, eng::Vec2 position, int z);

// A system-font label: no size box, left/top alignment, anchor (0.5, 0.7), scale 1, the tag and
// colour given, added under the parent with z-order 1 (always; the tag only tags).
eng::Label* createLabelSystem(eng::Node* parent, const std::string& text, const std::string& font,
                              float x, float y, float fontSize, eng::Color3 color, int tag);

// The panda ("panda.json", "panda.atlas") breathing its looping "normal_animation" on track 1
// at the given scale and time scale, added under the parent with z-order `z`.
eng::SkeletonNode* createPanda(eng::Node* parent, eng::Vec2 position, float scale, float timeScale,
                               int z);

// Stops the running music (its data stays loaded), loops `file`, sets the music volume.
void PlayBackgroundMusic(const std::string& file, float volume);
// Plays the effect once; returns the engine's effect id.
unsigned PlaySound(const std::string& file);
// "TapSound.mp3", for taps on scene objects and buttons.
unsigned TapSound();
// The same sound, under the name the playroom games and several popups use for their buttons.
unsigned TapButtonSound();

// A random praise line, at most one per 3 s per throttle node: while the node runs any action
// the call is silent. Draws 1..15 on the shared Mersenne Twister; 12..15 are silent draws, but
// they start the 3 s throttle too.
void AppriciationSound(eng::Node* node);

// The praise line for a draw of 1..15; null for the silent draws and anything else.
const char* AppriciationSoundFile(int draw);
