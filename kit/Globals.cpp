/*
 * Defines the state that scenes share, such as the level, screen offsets and sound slots, with a
 * function to restore its starting values.
 */
#include "kit/Globals.h"

int WhichLevel = 1;
bool music = true;
float BgVolume = 0.2f;
float WidthAdjust = 0.f;
float HeightAdjust = 0.f;
eng::Vec2 LevelScreenCurrentPosi{0.f, 0.f};
bool isMainScreen = false;
int babyPlayingItem = 1;
unsigned int SoundEntry = 0;
unsigned int SoundExit = 0;
int AppOpen_Show = 0;
const char* const AppActivityClassName = "org/kivra/cpp/AppActivity";

// Repeats the initial values above, so a changed default must be changed here too.
void ResetGlobals() {
    WhichLevel = 1;
    music = true;
    BgVolume = 0.2f;
    WidthAdjust = 0.f;
    HeightAdjust = 0.f;
    LevelScreenCurrentPosi = {0.f, 0.f};
    isMainScreen = false;
    babyPlayingItem = 1;
    SoundEntry = 0;
    SoundExit = 0;
    AppOpen_Show = 0;
}
