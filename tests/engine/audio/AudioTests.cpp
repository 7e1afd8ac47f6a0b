/*
 * Checks sound from file bytes to mixed samples. Clips are decoded or generated and played as
 * voices of a SoftwareMixer, whose output is scaled by the AudioMixer group each voice is routed
 * to. The plain tests build their own mixers and read the samples directly, while the
 * AudioSourceTest cases play through the global Audio::mixer() in a scene and advance time with
 * FrameLoop::Step. The asset path tests touch process-wide AssetDatabase state and have to put
 * back the root or clear the cache before they end.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoftwareMixer.h"
#include "tests/engine/audio/AudioSceneTest.h"
#include "tests/engine/audio/LevelClip.h"

#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;
using audiotest::LevelClip;

namespace {

// A 16-bit mono PCM WAV file in memory.
std::vector<uint8_t> Wav(const std::vector<int16_t>& samples, int rate) {
    // Writes the low byte first, as WAV requires, whatever the byte order of the host.
    auto put32 = [](std::vector<uint8_t>& v, uint32_t x) { for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i))); };
    auto put16 = [](std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); };
    std::vector<uint8_t> w;
    // Two bytes for each sample: four samples give 8 bytes of data and a file of 52.
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own tag and itself, so the 44 header bytes count as 36.
    put32(w, 36 + dataBytes);
    // The format tag is four characters long, and the trailing space is part of it.
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(w, 16);
    // The first 1 is the format code for PCM, the second the channel count.
    put16(w, 1);
    put16(w, 1);
    put32(w, uint32_t(rate));
    // Bytes per second: one channel of two-byte samples, so 22050 Hz gives 44100.
    put32(w, uint32_t(rate * 2));
    put16(w, 2);
    put16(w, 16);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put32(w, dataBytes);
    // The cast keeps the bit pattern, so -32768 is written as the bytes 00 80.
    for (int16_t s : samples) put16(w, uint16_t(s));
    return w;
}

// Sets group volumes in decibels and compares the mixed samples with the same sum worked out by
// hand. One mixer and two voices serve all the cases, so each case starts from the gains of the
// one before.
TEST(AudioMixer, DecibelParametersScaleTheSamplesOfTwoMixedSources) {
    auto mixer = AudioMixer::FromJson(nlohmann::json::parse(R"({
        "name": "Main",
        "groups": [ {"name": "Master"}, {"name": "Music", "volume": -5}, {"name": "SFX"} ],
        "exposedParameters": [ {"name": "MasterVolume", "group": "Master"}, {"name": "MusicVolume", "group": "Music"},
                               {"name": "SFXVolume", "group": "SFX"} ]
    })"), nullptr);
    ASSERT_TRUE(mixer);
    float v = 1;
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", v));
    EXPECT_FLOAT_EQ(v, -5);

    SoftwareMixer out(48000);
    VoiceParams music, sfx;
    music.group = mixer->FindGroup("Music");
    sfx.group = mixer->FindGroup("SFX");
    // One second of a constant level. The seven cases mix 7 * 512 = 3584 frames in total, so
    // neither voice runs out on the way.
    out.Play(LevelClip(0.4f, 48000), music);
    out.Play(LevelClip(0.2f, 48000), sfx);
    // Gain changes glide over the mixer's fade (5 ms): the block's last frame has the new level.
    constexpr int kFrames = 512;
    std::vector<float> block(kFrames * 2);

    // 6.0206 dB is a factor of two. The third case gives 0.5 * (0.4 + 0.2 * 2) = 0.4, which shows
    // Master scaling both groups while SFX scales only its own voice.
    struct Case {
        float masterDb, musicDb, sfxDb;
    } cases[] = {{0, 0, 0}, {0, -6.0206f, 0}, {-6.0206f, 0, 6.0206f}, {0, -80, 0}, {0, 0, -80}, {-80, 0, 0}, {0, -5, -20}};
    for (const auto& c : cases) {
        ASSERT_TRUE(mixer->SetFloat("MasterVolume", c.masterDb));
        ASSERT_TRUE(mixer->SetFloat("MusicVolume", c.musicDb));
        ASSERT_TRUE(mixer->SetFloat("SFXVolume", c.sfxDb));
        // The 5 ms glide takes 240 frames at 48 kHz, so it is over well before the end of the
        // 512-frame block.
        out.Mix(block.data(), kFrames);
        // -80 dB counts as full silence here; the formula alone would still give 0.0001.
        auto lin = [](float db) { return db <= -80 ? 0.0f : std::pow(10.0f, db / 20.0f); };
        float expected = lin(c.masterDb) * (0.4f * lin(c.musicDb) + 0.2f * lin(c.sfxDb));
        // The samples are interleaved, so index 1022 is the left side of the last frame and 1023
        // the right.
        EXPECT_NEAR(block[2 * kFrames - 2], expected, 1e-4) << c.masterDb << " " << c.musicDb << " " << c.sfxDb;
        EXPECT_NEAR(block[2 * kFrames - 1], expected, 1e-4);  // centred: both sides alike
    }
    EXPECT_FALSE(mixer->SetFloat("NoSuchVolume", 0));
    // A NaN is refused, whereas a level that is merely too low is accepted and clamped to -80
    // below.
    EXPECT_FALSE(mixer->SetFloat("SFXVolume", std::nanf("")));
    EXPECT_FALSE(mixer->GetFloat("NoSuchVolume", v));
    ASSERT_TRUE(mixer->SetFloat("SFXVolume", -200));  // below silence is silence
    mixer->GetFloat("SFXVolume", v);
    EXPECT_FLOAT_EQ(v, -80);
    ASSERT_TRUE(mixer->ClearFloat("MusicVolume"));
    mixer->GetFloat("MusicVolume", v);
    EXPECT_FLOAT_EQ(v, -5);
}

// One mixer can feed a group of another, and gains multiply along the whole chain. A link that
// would lead back to its start is refused, because following it would not end.
TEST(AudioMixer, RoutesIntoAnotherMixerAndRefusesCyclesAndBadFiles) {
    auto main = AudioMixer::Create("Main");
    main->ExposeParameter("MasterVolume", "Master");
    auto vehicles = AudioMixer::Create("Vehicles");
    vehicles->AddGroup("Engine");
    ASSERT_TRUE(vehicles->SetOutput(main->masterGroup()));
    EXPECT_FALSE(main->SetOutput(vehicles->FindGroup("Engine")));  // would loop
    main->SetFloat("MasterVolume", -80);
    // The Engine group is untouched itself; the silence comes from the other mixer's master,
    // through the output link.
    EXPECT_EQ(vehicles->FindGroup("Engine")->EffectiveGain(), 0.0f);
    // The search takes part of a path, so "Master/Eng" finds Engine, which was added without a
    // parent and sits under Master.
    EXPECT_EQ(vehicles->FindMatchingGroups("Master/Eng").size(), 1u);

    // In order: a document that is not an object, an unknown parent, a volume that is not a
    // number, and a parameter for a group that does not exist.
    const char* bad[] = {R"([])", R"({"groups": [{"name": "Music", "parent": "Nope"}]})",
                         R"({"groups": [{"name": "Music", "volume": "loud"}]})",
                         R"({"exposedParameters": [{"name": "X", "group": "Missing"}]})"};
    for (const char* doc : bad) {
        // Declared inside the loop, so each document has to fill in its own message.
        std::string error;
        EXPECT_FALSE(AudioMixer::FromJson(nlohmann::json::parse(doc), &error)) << doc;
        EXPECT_FALSE(error.empty());
    }
    LogCapture log;
    // Unlike FromJson, Load does not hand back null on failure: the caller gets a mixer with a
    // master group, and the log names the file.
    auto fallback = AudioMixer::Load("/nonexistent/Main.mixer.json");
    ASSERT_TRUE(fallback->masterGroup());
    EXPECT_TRUE(log.Contains("Main.mixer.json", LogLevel::Warning));
}

TEST(SoftwareMixer, PitchLoopPanAndEndOfClip) {
    SoftwareMixer m(8000);
    // The clip has the mixer's own rate of 8000 Hz, so pitch alone decides how far the position
    // moves per frame.
    auto ramp = AudioClip::Create("ramp", 4, 1, 8000);
    const float data[4] = {0.0f, 0.1f, 0.2f, 0.3f};
    ramp->SetData(data, 4);
    VoiceParams p;
    p.pitch = 0.5f;  // half speed: interpolated half steps
    VoiceId id = m.Play(ramp, p);
    float out[6 * 2];
    m.Mix(out, 6);
    // At pitch 0.5 the positions are 0, 0.5, 1 and so on. Frame 1 lies halfway between 0.0 and
    // 0.1, and frame 5 at position 2.5 gives 0.25.
    EXPECT_NEAR(out[2], 0.05f, 1e-6);
    EXPECT_NEAR(out[10], 0.25f, 1e-6);
    EXPECT_TRUE(m.IsPlaying(id));
    // The position stands at 3 after six frames and passes the end of the four-frame clip during
    // these four.
    m.Mix(out, 4);
    EXPECT_FALSE(m.IsPlaying(id));  // ran off the end

    // Resets the pitch to its default along with the rest, so the looped voice moves one clip
    // frame per output frame.
    p = {};
    p.loop = true;
    p.pan = 1.0f;
    id = m.Play(ramp, p);
    m.Mix(out, 6);
    EXPECT_NEAR(out[2 * 5 + 1], 0.1f, 1e-6);  // wrapped to frame 1
    EXPECT_EQ(out[2 * 5], 0.0f);             // hard right: nothing on the left
    m.SetPaused(id, true);
    // The voice would have gone on with clip frame 2, whose value is 0.2, so the zero below comes
    // from the pause. To the mixer a paused voice still counts as playing.
    m.Mix(out, 2);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_TRUE(m.IsPlaying(id));
    m.masterVolume = 0.5f;
    m.SetPaused(id, false);
    m.SetPosition(id, 3);
    float resumed[41 * 2];
    m.Mix(resumed, 41);  // comes back in over the 5 ms fade (40 frames at 8 kHz)
    // At full gain this sample would be 0.3 * 0.5 = 0.15; a lower value shows that the fade starts
    // near zero, which avoids a click.
    EXPECT_LT(resumed[1], 0.01f);
    EXPECT_NEAR(resumed[2 * 40 + 1], 0.15f, 1e-6);  // 3 + 40 frames: frame 3 again, at half volume
}

// Decode reports bad data with a null clip and a message, while Load turns a missing file into an
// empty clip that can be played like any other.
TEST(AudioClip, DecodesWavAndTurnsMissingOrBrokenFilesIntoSilence) {
    std::vector<uint8_t> wav = Wav({0, 16384, -32768, 32767}, 22050);
    std::string error;
    auto clip = AudioClip::Decode("click", wav.data(), wav.size(), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples(), 4);
    EXPECT_EQ(clip->frequency(), 22050);
    // Samples are divided by 32768, so 16384 becomes 0.5 and -32768 becomes -1.
    EXPECT_NEAR(clip->data()[1], 0.5f, 1e-4);
    EXPECT_NEAR(clip->data()[2], -1.0f, 1e-4);

    // Starts with the Ogg signature and continues with bytes that form no valid stream; the
    // unlisted bytes are zero.
    const uint8_t junk[16] = {'O', 'g', 'g', 'S', 1, 2, 3};
    EXPECT_FALSE(AudioClip::Decode("junk", junk, sizeof junk, &error));
    // Skips the first four bytes, so this time no known signature is left to recognise.
    EXPECT_FALSE(AudioClip::Decode("junk", junk + 4, 12, &error));
    LogCapture log;
    auto missing = AudioClip::Load("/nonexistent/cannon.ogg");
    EXPECT_TRUE(missing->isMissing());
    EXPECT_EQ(missing->samples(), 0);
    EXPECT_TRUE(log.Contains("cannon.ogg", LogLevel::Warning));
    SoftwareMixer m(48000);
    VoiceId id = m.Play(missing, {});
    float out[4];
    // With no samples to read, the voice writes silence and is dropped within this first block.
    m.Mix(out, 2);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FALSE(m.IsPlaying(id));
}

class AudioSourceTest : public audiotest::AudioSceneTest {
protected:
    AudioSource* Source(Vector3 at) {
        GameObject* go = GameObject::Create("Speaker");
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<AudioSource>();
        // Turned off so that the test itself decides when the sound starts.
        s->playOnAwake = false;
        return s;
    }
};

// Playback follows the stepped frames, not the wall clock, so the times below are the same on a
// slow machine.
TEST_F(AudioSourceTest, PlaysForTheClipLengthOnTheVirtualClockAndOneShotsOverlap) {
    AudioSource* s = Source({0, 0, 0});
    s->clip = LevelClip(0.1f, 48000 / 2);  // half a second
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    FrameLoop::Step(20);  // a third of a second at 60 frames a second
    EXPECT_TRUE(s->isPlaying());
    // The tolerance is a little more than one frame, 1/60 s or about 0.017 s.
    EXPECT_NEAR(s->time(), 20.0f / 60.0f, 0.02f);
    // 35 frames make 0.583 s, which is past the clip's 0.5 s.
    FrameLoop::Step(15);
    EXPECT_FALSE(s->isPlaying());

    s->PlayOneShot(LevelClip(0.1f, 4800));
    s->PlayOneShot(LevelClip(0.1f, 4800));
    EXPECT_TRUE(s->isPlaying());
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Half a second is five times the length of the one-shots; had they kept running, nothing
    // would be left to resume.
    FrameLoop::Step(30);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());  // paused voices kept their place
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Stop removes the one-shot voices from the mixer too, instead of only silencing them.
    EXPECT_EQ(Audio::mixer().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeDisableAndLoopAndDisabledSourcesStaySilent) {
    GameObject* go = GameObject::Create("Waves");
    // Made inactive before the component is added, so that the clip and loop can be set before
    // playOnAwake takes effect.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = LevelClip(0.1f, 480);
    s->loop = true;
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains("disabled audio source", LogLevel::Warning));
    go->SetActive(true);  // playOnAwake starts it when it comes alive
    EXPECT_TRUE(s->isPlaying());
    // 10 frames are about 0.17 s, while the 480-frame clip lasts 0.01 s.
    FrameLoop::Step(10);
    EXPECT_TRUE(s->isPlaying());  // looping past the clip's end
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
}

// Calls Spatialise directly, so gain and pan are checked as numbers without mixing any sound.
TEST_F(AudioSourceTest, ThreeDSoundsFadeWithDistanceAndPanToTheListenersSide) {
    AudioSource* s = Source({0, 0, 0});
    s->spatialBlend = 1.0f;
    s->minDistance = 1;
    s->maxDistance = 50;
    float gain, pan;
    struct Case {
        Vector3 at;
        AudioRolloffMode mode;
        float gain, pan;
    } cases[] = {
        {{0, 0, 0.5f}, AudioRolloffMode::Logarithmic, 1.0f, 0.0f},
        {{0, 0, 10}, AudioRolloffMode::Logarithmic, 0.1f, 0.0f},
        {{0, 0, 100}, AudioRolloffMode::Logarithmic, 1.0f / 50, 0.0f},  // holds the level reached at max
        {{10, 0, 0}, AudioRolloffMode::Linear, 1.0f - 9.0f / 49.0f, 1.0f},
        {{-50, 0, 0}, AudioRolloffMode::Linear, 0.0f, -1.0f},
    };
    for (const auto& c : cases) {
        s->transform()->SetPosition(c.at);
        s->rolloffMode = c.mode;
        // The listener stands at the origin with +x as its right, so a source at x = 10 pans to 1
        // and one at x = -50 to -1.
        s->Spatialise({0, 0, 0}, {1, 0, 0}, gain, pan);
        EXPECT_NEAR(gain, c.gain, 1e-4) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(pan, c.pan, 1e-4) << c.at.x << "," << c.at.z;
    }
    // The source is still at x = -50 with linear rolloff, where the 3D gain was 0, so a gain of 1
    // shows that distance no longer counts.
    s->spatialBlend = 0.0f;  // 2D sounds ignore distance
    s->Spatialise({0, 0, 0}, {1, 0, 0}, gain, pan);
    EXPECT_EQ(gain, 1.0f);
}

TEST_F(AudioSourceTest, ListenerVolumeAndPauseApplyToEverything) {
    AudioSource* s = Source({0, 0, 0});
    s->clip = LevelClip(0.5f, 48000);
    s->Play();
    // Set before the first mix, so the very first sample is already at 0.5 * 0.5 = 0.25.
    AudioListener::SetVolume(0.5f);
    float out[4];
    Audio::mixer().Mix(out, 2);
    EXPECT_NEAR(out[0], 0.25f, 1e-5);
    AudioListener::SetVolume(7);  // clamped
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::SetPause(true);
    Audio::mixer().Mix(out, 2);
    EXPECT_EQ(out[0], 0.0f);
    // Pausing the listener mutes the output but leaves the source playing, unlike the source's own
    // Pause, after which isPlaying() is false.
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, InstantiatedCopiesShareClipAndMixerGroup) {
    AudioSource* s = Source({0, 0, 0});
    s->clip = LevelClip(0.1f, 100);
    auto mixer = AudioMixer::Create("Main");
    s->outputAudioMixerGroup = mixer->AddGroup("SFX");
    GameObject* copy = Instantiate(s->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    ASSERT_TRUE(c);
    // Compared as pointers: the copy refers to the same clip and group instead of getting its own.
    EXPECT_EQ(c->clip, s->clip);
    EXPECT_EQ(c->outputAudioMixerGroup, s->outputAudioMixerGroup);
    std::string error;
    // The mixer is given as a number, which cannot name one; the field setter refuses it and
    // explains why.
    EXPECT_FALSE(SetField(*c, "outputAudioMixerGroup", nlohmann::json{{"mixer", 5}}, &error));
    EXPECT_FALSE(error.empty());
}

// A path the asset database refuses ("..", absolute) is never opened as it stands:
// the loaders used to fall back to the raw path and read /etc/passwd as a mixer.
TEST(AudioAssetPaths, RefusedPathsAreNotOpened) {
    // This test has no fixture to register the types that the loads below need.
    RegisterAudioTypes();
    // An absolute path, one that climbs at once, and one that starts in a subfolder but climbs out
    // of the root.
    for (const std::string path : {"/etc/passwd", "../../../../etc/passwd", "Audio/../../etc/passwd"}) {
        LogCapture log;
        auto mixer = AssetDatabase::Load<AudioMixer>(path);
        auto clip = AssetDatabase::Load<AudioClip>(path);
        ASSERT_TRUE(mixer && clip) << path << ": a plain mixer and a silent clip stand in";
        EXPECT_EQ(clip->samples(), 0) << path;
        EXPECT_TRUE(log.Contains("refused", LogLevel::Error)) << path;
        EXPECT_FALSE(log.Contains("Audio mixer " + path)) << path << ": the raw path was not tried";
    }
    AssetDatabase::ClearCache();
}

// The document is valid JSON, but its members have the wrong types. Reading them as strings makes
// nlohmann throw, and that must end in a warning instead of reaching the caller.
TEST(AudioAssetPaths, AMixerWithMembersOfAnotherKindIsBrokenNotFatal) {
    // The root is shared by the whole process, so it is saved here and restored at the end for the
    // tests that follow.
    const std::string shipped = AssetDatabase::root();
    // The process id keeps test runs that happen at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("saltmarrow-broken-mixer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the load reads it.
    std::ofstream(folder / "Broken.mixer.json") << R"({"name": 5, "groups": [{"name": ["Master"]}]})";
    AssetDatabase::SetRoot(folder.string());
    RegisterAudioTypes();
    LogCapture log;
    std::shared_ptr<AudioMixer> mixer;
    EXPECT_NO_THROW(mixer = AssetDatabase::Load<AudioMixer>("Broken"));
    EXPECT_TRUE(log.Contains("Broken", LogLevel::Warning));
    AssetDatabase::SetRoot(shipped);
    std::filesystem::remove_all(folder);
}

}  // namespace
