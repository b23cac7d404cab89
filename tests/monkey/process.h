// The process around the runs: what a crash report says, the writable folder every game starts
// with empty, and the host stand-in's state between games.
#pragma once

#include <cstdint>
#include <string>

#include "runners/session.h"

namespace monkey {

// What the death handlers print: the last event sent and how to repeat the run.
void setCrashContext(const std::string& text);

// The folder the games write their settings to; emptied before each game.
const std::string& writableDir();

// The stand-in's state outlives a game: nothing shown, nothing loaded, nothing pending.
void settleHost();

// Before each game, a fresh install: the last game's globals, settings, sounds, pictures and
// trace gone, the writable folder empty, the stand-in settled.
void resetForNewGame();
// How each game starts: seeded, the frame size chosen, JNI checked, the writable folder, the
// stand-in's own defaults set again over what the last run left.
runner::SessionOptions newGameOptions(uint32_t seed, float screenWidth, float screenHeight);

// The host's advert activity calls the game's pause or resume ("Pause", "Resume").
void callHostAdActivity(const char* method);

}  // namespace monkey
