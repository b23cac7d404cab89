/*
 * Checks the audio front through a backend that writes each request down as text, then the
 * SDL_mixer backend on its own, and the check that names damaged sound files. The front is one
 * shared object, so the fixture resets it and clears the trace around each test; a test then makes
 * calls and compares the trace, the recorded requests, or both. Front tests play copies of a pack
 * sound from a temporary folder on the search path. The SDL test writes its own WAV and counts
 * playing channels under the dummy driver.
 */
#include "engine/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/sound_file.h"
#include "tests/engine/services/temp_dir.h"

namespace {

// Records what the front asks of its backend.
class RecordingBackend : public eng::AudioBackend {
  public:
    // The list belongs to the test and is held by reference, so the test can still read it after
    // handing the backend over to the front.
    explicit RecordingBackend(std::vector<std::string>& calls, float max = 1.f)
        : calls_(calls), max_(max) {}
    void playMusic(const std::string& path, bool loop) override {
        calls_.push_back("playMusic " + base(path) + (loop ? " loop" : ""));
    }
    void stopMusic() override { calls_.push_back("stopMusic"); }
    void setMusicVolume(float v) override { calls_.push_back("musicVolume " + num(v)); }
    // A looping effect with id 3 at half gain becomes "play 3 tap.mp3 loop gain 0.5", so one
    // string comparison covers every argument.
    void playEffect(unsigned id, const std::string& path, bool loop, float gain) override {
        calls_.push_back("play " + std::to_string(id) + " " + base(path) + (loop ? " loop" : "") +
                         " gain " + num(gain));
    }
    void stopEffect(unsigned id) override { calls_.push_back("stop " + std::to_string(id)); }
    void stopAllEffects() override { calls_.push_back("stopAll"); }
    void setEffectsVolume(float v) override { calls_.push_back("effectsVolume " + num(v)); }
    // The front asks for this cap, so a test can lower it to see effect volumes limited.
    float maxEffectsVolume() const override { return max_; }

  private:
    // Drops the folder, which differs from run to run. Without a slash rfind gives npos, and npos
    // + 1 wraps to 0, so the whole name is kept.
    static std::string base(const std::string& p) { return p.substr(p.rfind('/') + 1); }
    // Six significant digits hide float rounding: 0.8f widened to double is 0.80000001192..., yet
    // prints as "0.8", and 1.f prints as "1".
    static std::string num(float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
        return b;
    }
    std::vector<std::string>& calls_;
    float max_;
};

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both names hold the same sound; the tests only need two names that resolve.
        for (const char* name : {"tap.mp3", "music.mp3"})
            std::filesystem::copy_file(std::string(BRIMWELL_ASSET_DIR) + "/TapSound.mp3",
                                       dir_.path() / name);
        eng::Files::get().addSearchPath(dir_.path().string());
        eng::Audio::get().reset();
        // Cleared last, so nothing the setup itself may have traced shows up in a test's expected
        // lines.
        eng::Trace::get().clear();
    }
    void TearDown() override {
        eng::Audio::get().reset();
        // The temporary folder goes away with the fixture, so its path must not stay in the shared
        // list; the asset folder is put back for the tests that follow.
        eng::Files::get().clearSearchPaths();
        eng::Files::get().addSearchPath(BRIMWELL_ASSET_DIR);
    }
    // The trace as "<kind> <text>" lines, without the clock.
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const auto& l : eng::Trace::get().lines()) {
            std::string s = l.str();
            // Cuts through the first space, which ends the clock. A line without a space would
            // stay whole, since npos + 1 is 0.
            out.push_back(s.substr(s.find(' ') + 1));
        }
        return out;
    }
    eng::Audio& audio() { return eng::Audio::get(); }
    services_test::TempDir dir_;
};

TEST_F(AudioTest, TraceLinesForEveryCall) {
    audio().playBackgroundMusic("music.mp3");
    audio().setBackgroundMusicVolume(0.5f);
    audio().stopBackgroundMusic();
    unsigned a = audio().playEffect("tap.mp3");
    unsigned b = audio().playEffect("tap.mp3", true);
    audio().stopEffect(b);
    audio().setEffectsVolume(0.25f);
    audio().stopAllEffects();
    // Ids are handed out one after another, whether or not the effect loops.
    EXPECT_EQ(b, a + 1);
    // The ids are read back rather than written as constants, because the counter keeps its value
    // through a reset and so depends on the tests run before.
    const std::string ida = std::to_string(a), idb = std::to_string(b);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "music \"music.mp3\"",
                           "music-volume 0.5",
                           "music-stop",
                           "sfx \"tap.mp3\" id=" + ida,
                           "sfx-loop \"tap.mp3\" id=" + idb,
                           "sfx-stop id=" + idb,
                           "sfx-volume 0.25",
                           "sfx-stop-all",
                       }));
}

TEST_F(AudioTest, IdsAreNeverReusedAndStaleIdsDoNothing) {
    std::vector<std::string> calls;
    audio().setBackend(std::make_unique<RecordingBackend>(calls));
    // Drops whatever the front asks of a backend while taking it over, such as passing on volumes.
    calls.clear();
    unsigned first = audio().playEffect("tap.mp3", true);
    audio().stopEffect(first);
    audio().stopEffect(first);  // already stopped
    unsigned second = audio().playEffect("tap.mp3", true);
    EXPECT_GT(second, first);
    audio().stopEffect(first);       // stale: must not stop the newer sound
    audio().stopEffect(second + 5);  // never handed out
    audio().stopEffect(0);
    unsigned third = audio().playEffect("tap.mp3");
    audio().stopAllEffects();
    audio().stopEffect(third);  // gone with the stop-all
    audio().reset();
    audio().setBackend(std::make_unique<RecordingBackend>(calls));
    // The lists start afresh here, so the expectations below cover only what follows the reset:
    // one play and one stop.
    calls.clear();
    eng::Trace::get().clear();
    audio().stopEffect(second);  // from before the reset
    unsigned fourth = audio().playEffect("tap.mp3");
    EXPECT_GT(fourth, third) << "a reset does not recycle ids";
    audio().stopEffect(fourth);
    // Only the stop of the fourth id leaves a line; the stop of the id from before the reset
    // leaves none.
    EXPECT_EQ(eng::Trace::get().find("sfx-stop").size(), 1u);
    EXPECT_EQ(calls, (std::vector<std::string>{"play " + std::to_string(fourth) + " tap.mp3 gain 1",
                                               "stop " + std::to_string(fourth)}));
}

TEST_F(AudioTest, BackendSeesResolvedPathsAndCappedVolumes) {
    std::vector<std::string> calls;
    audio().setBackend(std::make_unique<RecordingBackend>(calls, 0.8f));
    calls.clear();
    audio().playBackgroundMusic("music.mp3", false);
    // The 0.5 at the end arrives as the gain. The backend's playEffect takes no other sound
    // setting.
    unsigned id = audio().playEffect("tap.mp3", false, 1.f, 0.f, 0.5f);
    // Effect volumes are held between 0 and the backend's own cap, here 0.8: 3 becomes 0.8 and -1
    // becomes 0. Music has a separate limit of 1, so 2 becomes 1 and not 0.8.
    audio().setEffectsVolume(3.f);
    audio().setEffectsVolume(-1.f);
    audio().setBackgroundMusicVolume(2.f);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "playMusic music.mp3", "play " + std::to_string(id) + " tap.mp3 gain 0.5",
                         "effectsVolume 0.8", "effectsVolume 0", "musicVolume 1"}));
    // The trace carries the volume after capping, not the 3 that was asked for.
    EXPECT_EQ(eng::Trace::get().find("sfx-volume")[0].text, "0.8");
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.f);
}

TEST_F(AudioTest, MissingSoundIsLoggedOnceAndStillTraced) {
    std::vector<std::string> calls;
    audio().setBackend(std::make_unique<RecordingBackend>(calls));
    calls.clear();
    unsigned a = audio().playEffect("nowhere.mp3");
    unsigned b = audio().playEffect("nowhere.mp3");
    audio().playBackgroundMusic("nowhere.mp3");
    EXPECT_NE(a, b);
    // Neither the effects nor the music reach the backend, as there is no resolved path to give
    // it.
    EXPECT_TRUE(calls.empty());
    auto logs = eng::Trace::get().find("log");
    // Three requests for the same name, two as effects and one as music, share a single log line.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "missing asset: nowhere.mp3");
    EXPECT_EQ(eng::Trace::get().find("sfx", "nowhere.mp3").size(), 2u);
    audio().stopEffect(a);  // a missing sound's id is still live for the game
    EXPECT_EQ(eng::Trace::get().find("sfx-stop").size(), 1u);
}

// The check that names a damaged sound must take every sound that plays: each of the pack's, and
// one wrapped in the tags a sound editor adds (ID3v2 before the frames, ID3v1 after them).
TEST(SoundFile, EverySoundOfThePackAndATaggedOneIsTakenWhole) {
    auto read = [](const std::filesystem::path& p) {
        // Binary mode, since the check looks at the exact bytes.
        std::ifstream in(p, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    int sounds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BRIMWELL_ASSET_DIR)) {
        if (entry.path().extension() != ".mp3") continue;
        ++sounds;
        EXPECT_EQ(eng::soundFileProblem(read(entry.path())), "") << entry.path();
    }
    // Keeps the loop from passing on an empty or wrong folder, where it would check nothing.
    EXPECT_GT(sounds, 40);
    const std::string music = read(std::string(BRIMWELL_ASSET_DIR) + "/MUSIC.mp3");
    // The tag header is 10 bytes, given with an explicit length because it contains zero bytes.
    // Its last four bytes hold the body size with 7 bits in each: 1 * 128 + 5 = 133, the number of
    // filler bytes that follow.
    const std::string id3v2 = std::string("ID3\x04\0\0\0\0\x01\x05", 10) + std::string(133, 'x');
    // An ID3v1 tag is 128 bytes long: "TAG" and 125 more.
    const std::string id3v1 = "TAG" + std::string(125, ' ');
    EXPECT_EQ(eng::soundFileProblem(id3v2 + music + id3v1), "");
    // A sound cut off after 300 bytes, and then a tag with no sound behind it, must both be
    // reported; the tag alone does not make a file good.
    EXPECT_NE(eng::soundFileProblem(id3v2 + music.substr(0, 300)), "");
    EXPECT_NE(eng::soundFileProblem(id3v2), "");
}

// A short mono 16-bit WAV of silence.
void writeWav(const std::string& path, int samples) {
    std::ofstream f(path, std::ios::binary);
    // Both helpers write the number as it lies in memory, so the machine must be little-endian,
    // the order a RIFF file uses.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples) * 2;
    f << "RIFF";
    // The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's header make 36, plus the samples.
    u32(36 + bytes);
    f << "WAVEfmt ";
    // The format chunk is 16 bytes: PCM, one channel, 22050 samples a second, 22050 * 2 = 44100
    // bytes a second, 2 bytes a frame, 16 bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    f << "data";
    u32(bytes);
    f << std::string(bytes, '\0');
}

TEST(SdlAudio, StaleIdDoesNotStopTheEffectThatReusedItsChannel) {
    // Has to be set before the backend opens the device; SDL reads it then, and no sound hardware
    // is needed.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = eng::makeSdlAudio();
    ASSERT_NE(backend, nullptr) << "the dummy driver always opens";
    services_test::TempDir dir;
    const std::string wav = (dir.path() / "beep.wav").string();
    // One second of sound, played looping below so that the channel counts do not depend on how
    // fast the test runs.
    writeWav(wav, 22050);
    EXPECT_FLOAT_EQ(backend->maxEffectsVolume(), 1.f);

    backend->playEffect(1, wav, true, 1.f);
    // With -1, Mix_Playing returns the number of effect channels in use; music is not counted.
    EXPECT_EQ(Mix_Playing(-1), 1);
    backend->stopEffect(1);
    EXPECT_EQ(Mix_Playing(-1), 0);
    backend->playEffect(2, wav, true, 0.5f);  // most likely on the channel id 1 had
    // If the backend still tied id 1 to its old channel, this would silence id 2 and the count
    // would drop to 0.
    backend->stopEffect(1);
    EXPECT_EQ(Mix_Playing(-1), 1);
    backend->setEffectsVolume(0.5f);
    // 40 looping effects: more than the channels first allocated.
    for (unsigned id = 3; id < 43; ++id)
        backend->playEffect(id, wav, true, 1.f);
    // Id 2 plus ids 3 to 42, so no effect was dropped or pushed out for want of a channel.
    EXPECT_EQ(Mix_Playing(-1), 41);
    backend->stopEffect(2);
    EXPECT_EQ(Mix_Playing(-1), 40);
    backend->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    backend->playMusic(wav, true);
    backend->stopMusic();

    // A damaged sound is named once, as a damaged asset, and plays as silence.
    const std::string damaged = (dir.path() / "damaged.wav").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // backend reads it.
    std::ofstream(damaged) << "RIFF, but no more";
    eng::Trace::get().clear();
    // The second round must add nothing: four attempts give two log lines, one for each kind of
    // use.
    for (int i = 0; i < 2; ++i) {
        backend->playEffect(50, damaged, false, 1.f);
        backend->playMusic(damaged, false);
    }
    const auto logs = eng::Trace::get().find("log");
    ASSERT_EQ(logs.size(), 2u);  // as an effect, then as music
    // rfind from position 0 can only match at the start, so this asks whether the line begins with
    // the prefix; the reason after it is left open.
    for (const auto& line : logs)
        EXPECT_EQ(line.text.rfind("bad asset: " + damaged + ": ", 0), 0u) << line.text;
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Destroying the backend must also shut down SDL's audio subsystem.
    backend.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
