// Headless runs and tests: the Audio front writes the trace, nothing is played.
#include "engine/audio.h"

namespace eng {

namespace {

class SilentAudio final : public AudioBackend {
  public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    void playEffect(unsigned, const std::string&, bool, float) override {}
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudio() {
    return std::make_unique<SilentAudio>();
}

}  // namespace eng
