// What each framed scene class does differently from the shared frame, as data in one place:
// the scenes themselves never restate these values. Looked up by the class name a scene returns
// from className().
#pragma once

#include <string>

enum class FrameFamily {
    None,            // not in the table: no screen name, no offset, no panel, no swallowing
    Guard,           // input blocked while the guard node runs any action
    ListenerSwitch,  // input blocked by switching the class's own listeners off
};

struct FrameTraits {
    const char* className;
    FrameFamily family;
    // Reported to the host on creation; null for popups, which report none.
    const char* screenName;
    // The layer sits at y = layerOffset * HeightAdjust (0: a popup inside its hub's layer).
    float layerOffset;
    // Creates the class's SettingPanel at z-order 1000.
    bool settingPanel;
    bool swallowsTouches;
    // Guard family: the began handler takes a touch that arrives while guarded (true) instead
    // of refusing it, so a swallowing popup keeps it from its hub.
    bool takesTouchWhileGuarded;
    // Guard family: moved and ended do not test the guard (the class handles them itself).
    bool movedEndedIgnoreGuard;
    // Listener family: DisableBackKey / EnableBackKey / HoldKeyBackOFF switch the key listener.
    bool backKeySwitch;
};

// The traits of a class; a neutral entry (family None, everything off) for unknown names.
const FrameTraits& FrameTraitsFor(const std::string& className);
