#include "engine/audio.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/render/missing_asset.h"
#include "engine/sound_file.h"

namespace eng {

namespace {

// The one Audio's bookkeeping of which effect ids are still playing as far as the game knows.
// Ids only grow, so "every id below the last stop-all is gone" plus the few ids stopped one by
// one since describes it without keeping every id ever played.
struct EffectIds {
    unsigned allStoppedBelow = 1;
    std::set<unsigned> stopped;
    std::set<std::string> missingLogged;
    // Sounds looked at once, and those found damaged (never handed to the backend).
    std::set<std::string> looked, damaged;
};

EffectIds& ids() {
    static EffectIds state;
    return state;
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// The file's full path, or empty after logging a missing or damaged one (once per name). A
// sound is looked at the first time it is asked for, whether or not the backend plays it.
std::string resolve(const std::string& file) {
    std::string path = Files::get().fullPath(file);
    if (path.empty()) {
        if (ids().missingLogged.insert(file).second) log("missing asset: %s", file.c_str());
        return path;
    }
    if (ids().looked.insert(file).second) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const std::string problem = in.bad() ? "cannot be read" : soundFileProblem(bytes);
        if (!problem.empty()) {
            ids().damaged.insert(file);
            detail::reportBadAsset(file, problem);
        }
    }
    return ids().damaged.count(file) ? std::string() : path;
}

}  // namespace

Audio::Audio() : backend_(makeSilentAudio()) {}

Audio& Audio::get() {
    static Audio audio;
    return audio;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : makeSilentAudio();
    backend_->setMusicVolume(musicVolume_);
    effectsVolume_ = std::clamp(effectsVolume_, 0.f, backend_->maxEffectsVolume());
    backend_->setEffectsVolume(effectsVolume_);
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    trace("music", "\"" + file + "\"");
    std::string path = resolve(file);
    if (!path.empty()) backend_->playMusic(path, loop);
}

void Audio::stopBackgroundMusic() {
    trace("music-stop", "");
    backend_->stopMusic();
}

void Audio::setBackgroundMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.f, 1.f);
    trace("music-volume", number(musicVolume_));
    backend_->setMusicVolume(musicVolume_);
}

unsigned Audio::playEffect(const std::string& file, bool loop, float /*pitch*/, float /*pan*/,
                           float gain) {
    const unsigned id = nextId_++;
    trace(loop ? "sfx-loop" : "sfx", "\"" + file + "\" id=" + std::to_string(id));
    std::string path = resolve(file);
    if (!path.empty()) backend_->playEffect(id, path, loop, std::max(gain, 0.f));
    return id;
}

void Audio::stopEffect(unsigned id) {
    auto& state = ids();
    if (id < state.allStoppedBelow || id >= nextId_ || !state.stopped.insert(id).second) return;
    trace("sfx-stop", "id=" + std::to_string(id));
    backend_->stopEffect(id);
}

void Audio::stopAllEffects() {
    trace("sfx-stop-all", "");
    ids().allStoppedBelow = nextId_;
    ids().stopped.clear();
    backend_->stopAllEffects();
}

void Audio::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.f, backend_->maxEffectsVolume());
    trace("sfx-volume", number(effectsVolume_));
    backend_->setEffectsVolume(effectsVolume_);
}

void Audio::reset() {
    // Ids keep counting up: an id handed out before a reset must stay stale after it.
    backend_ = makeSilentAudio();
    ids().allStoppedBelow = nextId_;
    ids().stopped.clear();
    ids().missingLogged.clear();
    ids().looked.clear();
    ids().damaged.clear();
    musicVolume_ = 1.f;
    effectsVolume_ = 1.f;
}

}  // namespace eng
