// What a sound file must look like before the audio layer is given it: the one check that also
// runs where nothing is played (the headless runs and the tests), so a damaged sound is named
// there as a damaged picture is.
#pragma once

#include <string>

namespace eng {

// Why the sound in `bytes` cannot be played, or the empty text. MPEG audio (after any ID3 tag)
// is walked frame by frame, each frame's length from its header: a file cut inside a frame is
// told from a whole one. Ogg and WAV are taken from their first bytes.
std::string soundFileProblem(const std::string& bytes);

}  // namespace eng
