// The restless hand: an activity's playthrough script replayed as finger 0, with seeded touches
// of fingers 1 and 2 (down, a few moves, up, sometimes cancelled) only while finger 0 is down, as
// a child's other hand or palm would make them. The activity must tell the same story as the
// plain playthrough: the same scenes, "Done" lines and completion cheers in the same order, on to
// the next level's scene. A run that tells another story is played again with fewer extra
// touches until the one that breaks it is found.
//
// The game's own random sources are seeded alike in every run; the seed chooses the extra
// touches only, so the plain playthrough is the same for every seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/monkey/monkey.h"

namespace monkey {

struct RestlessResult {
    int extraTouches = 0;  // made by the seed (those on the settings panel are left out)
    double seconds = 0;    // simulated seconds of every game played, the search included
    std::vector<Failure> failures;
};

// Plays the activity's playthrough (the script file) plainly once (kept for later seeds of the
// same script), then with the seed's extra touches.
RestlessResult restless(const std::string& activity, const std::string& script, uint32_t seed,
                        const Options& options);

}  // namespace monkey
