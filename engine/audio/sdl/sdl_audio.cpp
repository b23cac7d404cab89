// SDL2_mixer: music streamed from its file, effects decoded once and cached, one mixer channel
// per playing effect id.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"

namespace eng {

namespace {

// Clamps first, so an effects volume times a gain above 1 still ends at the mixer's maximum.
// Adding 0.5 before the cast rounds to nearest: with a maximum of 128, 0.7 gives 89.6, then 90.1,
// so 90.
int mixerVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}

class SdlAudio final : public AudioBackend {
  public:
    // Expects the mixer device to be open already. The mixer's channel count and channels_ are
    // sized together, because a mixer channel number is used directly as an index.
    explicit SdlAudio(bool ownsSubsystem) : ownsSubsystem_(ownsSubsystem) {
        Mix_AllocateChannels(kChannels);
        channels_.resize(kChannels);
    }

    // Playback stops before the chunks and music it reads from are freed, and both are freed
    // before the mixer closes. Entries for failed loads are null, which the free calls accept.
    ~SdlAudio() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : chunks_)
            Mix_FreeChunk(chunk);
        for (auto& [path, music] : music_)
            Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& path, bool loop) override {
        Mix_Music* music = loadMusic(path);
        if (!music) return;
        // The loop arguments differ between the two calls: here 1 means play once, while for
        // Mix_PlayChannel 0 means no repeats. In both, -1 loops without end.
        if (Mix_PlayMusic(music, loop ? -1 : 1) != 0)
            log("cannot play music %s: %s", path.c_str(), Mix_GetError());
        Mix_VolumeMusic(mixerVolume(musicVolume_));
    }

    void stopMusic() override { Mix_HaltMusic(); }

    void setMusicVolume(float v) override {
        musicVolume_ = v;
        Mix_VolumeMusic(mixerVolume(v));
    }

    void playEffect(unsigned id, const std::string& path, bool loop, float gain) override {
        Mix_Chunk* chunk = loadChunk(path);
        if (!chunk) return;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        // The table doubles along with the mixer, 32 to 64 the first time, and the sound is tried
        // once more. Sounds already playing keep their channels.
        if (channel < 0) {
            // Every channel busy: grow rather than drop the sound.
            const int n = static_cast<int>(channels_.size()) * 2;
            Mix_AllocateChannels(n);
            channels_.resize(static_cast<size_t>(n));
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel < 0) {
            log("cannot play sound %s: %s", path.c_str(), Mix_GetError());
            return;
        }
        // Overwrites the id of the sound that last used this channel, so a late stop of that older
        // id no longer matches. The volume is set for each sound because a mixer channel keeps the
        // one its previous sound had.
        channels_[static_cast<size_t>(channel)] = {id, gain};
        Mix_Volume(channel, mixerVolume(effectsVolume_ * gain));
    }

    void stopEffect(unsigned id) override {
        // A channel is reused once its sound ends, so only halt it while it still plays this id.
        for (size_t c = 0; c < channels_.size(); ++c)
            if (channels_[c].id == id && Mix_Playing(static_cast<int>(c)))
                Mix_HaltChannel(static_cast<int>(c));
    }

    void stopAllEffects() override { Mix_HaltChannel(-1); }

    // Rescales from each channel's stored gain rather than its current volume, so repeated changes
    // don't accumulate: volume 0.5 with gain 0.5 gives 0.25 of the maximum.
    void setEffectsVolume(float v) override {
        effectsVolume_ = v;
        for (size_t c = 0; c < channels_.size(); ++c)
            Mix_Volume(static_cast<int>(c), mixerVolume(v * channels_[c].gain));
    }

  private:
    static constexpr int kChannels = 32;
    // The last effect started on a channel. It stays after the sound ends, so an id here doesn't
    // mean the sound still plays; id 0 matches no effect, since Audio counts from 1.
    struct Channel {
        unsigned id = 0;
        float gain = 1.f;
    };

    Mix_Music* loadMusic(const std::string& path) {
        auto it = music_.find(path);
        if (it != music_.end()) return it->second;
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) log("bad asset: %s: %s", path.c_str(), Mix_GetError());
        return music_[path] = music;  // a failure is remembered too, and logged once
    }

    Mix_Chunk* loadChunk(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) log("bad asset: %s: %s", path.c_str(), Mix_GetError());
        return chunks_[path] = chunk;
    }

    bool ownsSubsystem_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    std::vector<Channel> channels_;
    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

// Remembers whether the audio subsystem was started here, so that neither a failed open nor the
// backend's destructor shuts down one that was already running.
std::unique_ptr<AudioBackend> makeSdlAudio() {
    const bool ownsSubsystem = SDL_WasInit(SDL_INIT_AUDIO) == 0;
    if (ownsSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("no audio: %s", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("no audio device: %s", Mix_GetError());
        Mix_Quit();
        if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudio>(ownsSubsystem);
}

}  // namespace eng
