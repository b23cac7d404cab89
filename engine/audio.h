// Background music and sound effects. The backend is SDL2_mixer in the window and silent
// headless; both write the trace: music "<file>", music-stop, music-volume <v>,
// sfx "<file>" id=<n>, sfx-loop "<file>" id=<n>, sfx-stop id=<n>, sfx-stop-all, sfx-volume <v>.
#pragma once

#include <memory>
#include <string>

namespace eng {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float v) = 0;
    // id is the engine's own; the backend maps it to its channel.
    virtual void playEffect(unsigned id, const std::string& path, bool loop, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float v) = 0;
    // Highest effects volume the backend supports.
    virtual float maxEffectsVolume() const { return 1.f; }
};

std::unique_ptr<AudioBackend> makeSilentAudio();
// SDL2_mixer; null when no audio device opens.
std::unique_ptr<AudioBackend> makeSdlAudio();

class Audio {
  public:
    static Audio& get();
    void setBackend(std::unique_ptr<AudioBackend> backend);

    void playBackgroundMusic(const std::string& file, bool loop = true);
    // Stops the music; its data stays loaded for a restart.
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float v);
    float backgroundMusicVolume() const { return musicVolume_; }

    // Returns an id never reused within the run; stopping a stale or unknown id does nothing.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                        float pan = 0.f, float gain = 1.f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    // Capped at the backend's maximum.
    void setEffectsVolume(float v);
    float effectsVolume() const { return effectsVolume_; }

    void reset();

  private:
    Audio();
    std::unique_ptr<AudioBackend> backend_;
    unsigned nextId_ = 1;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace eng
