// The few values that scenes share, process-wide. Nothing here is persisted; all of it lives on
// the engine's main thread.
#pragma once

#include "engine/geometry.h"

// Current activity, 1 to 9; 0 stands for the level screen.
extern int WhichLevel;
// The sound switch: false silences the background music only.
extern bool music;
// Background-music volume used whenever the music is (re)started or switched back on.
extern float BgVolume;
// Half the extra design width on screens wider than 768:1300, else 0.
extern float WidthAdjust;
// Half the extra design height on screens taller than 768:1300, else 0; full-screen layers sit
// at this y so the 1300-point content is centred.
extern float HeightAdjust;
// The level screen's strip position, kept between visits.
extern eng::Vec2 LevelScreenCurrentPosi;
// Set the first time the level screen is built; its opening scroll runs only before that.
extern bool isMainScreen;
// Picture or figure (1 to 3) chosen in the playroom's jigsaw and origami games.
extern int babyPlayingItem;
// Effect ids of the last tool-entry and tool-exit sounds, so a new one cuts the previous off.
extern unsigned int SoundEntry;
extern unsigned int SoundExit;
// Non-zero skips the app-open advertisement.
extern int AppOpen_Show;
// JNI class path of the host activity.
extern const char* const AppActivityClassName;

// Puts every global back to its start value (a new process would; tests and runners that
// launch the game again in one process call this).
void ResetGlobals();
