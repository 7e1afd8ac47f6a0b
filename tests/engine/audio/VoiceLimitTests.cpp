// The mixer's real-voice limit: which voices are mixed, how the others keep time,
// and how a voice coming in or going out fades rather than clicks.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoftwareMixer.h"
#include "tests/engine/audio/AudioSceneTest.h"
#include "tests/engine/audio/LevelClip.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using namespace engine;
using audiotest::LevelClip;

namespace {

// A clip whose every frame differs, so a position shows in the samples.
std::shared_ptr<AudioClip> Saw(int frames, int rate) {
    auto c = AudioClip::Create("saw", frames, 1, rate);
    std::vector<float> data(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) data[size_t(i)] = 0.5f * float(i % 97) / 97.0f + 0.1f * std::sin(float(i) * 0.01f);
    c->SetData(data.data(), data.size());
    return c;
}

VoiceParams Params(float volume, int priority = 128, bool loop = true) {
    VoiceParams p;
    p.volume = volume;
    p.priority = priority;
    p.loop = loop;
    return p;
}

float LeftOfFrame(const std::vector<float>& block, int frame) { return block[size_t(frame) * 2]; }

TEST(VoiceLimit, PriorityThenLoudnessChooseTheMixedVoicesAndQuietOnesAreNeverMixed) {
    auto mixerAsset = AudioMixer::Create("Main");
    auto group = mixerAsset->AddGroup("SFX");
    ASSERT_TRUE(mixerAsset->ExposeParameter("SFXVolume", "SFX"));
    ASSERT_TRUE(mixerAsset->SetFloat("SFXVolume", AudioMixer::kSilenceDb));  // silenced by its group
    struct Voice {
        int priority;
        float volume;
        bool silencedGroup = false;
    };
    struct Case {
        const char* name;
        int limit;
        std::vector<Voice> voices;
        std::vector<int> mixed;  // indices of the voices expected in the mix
    };
    std::vector<Voice> crowd;
    for (int i = 0; i < 100; ++i) crowd.push_back({128, 0.0005f + 0.0001f * float((i * 37) % 100)});
    std::vector<int> loudest32;
    {
        std::vector<int> order(100);
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return crowd[size_t(a)].volume > crowd[size_t(b)].volume; });
        loudest32.assign(order.begin(), order.begin() + 32);
    }
    const Case cases[] = {
        {"fewer voices than the limit: all of them", 8, {{128, 0.1f}, {128, 0.2f}, {128, 0.05f}}, {0, 1, 2}},
        {"the loudest four of ten", 4,
         {{128, 0.01f}, {128, 0.10f}, {128, 0.03f}, {128, 0.09f}, {128, 0.02f}, {128, 0.08f}, {128, 0.04f},
          {128, 0.07f}, {128, 0.05f}, {128, 0.06f}},
         {1, 3, 5, 7}},
        {"a crowd of 100 within the default 32", 32, crowd, loudest32},
        {"priority before loudness", 2, {{128, 0.3f}, {0, 0.05f}, {128, 0.2f}, {200, 0.5f}}, {0, 1}},
        {"equal priority and level: the older voice", 1, {{128, 0.2f}, {128, 0.2f}}, {0}},
        {"silent voices take no slot, whatever their priority", 2,
         {{0, 0.0f}, {128, 0.2f}, {0, 0.5f, true}, {128, 0.1f}, {0, 0.00005f}}, {1, 3}},
        {"nothing audible: nothing mixed", 4, {{0, 0.0f}, {128, 0.0f, true}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftwareMixer m(48000);
        m.SetMaxRealVoices(c.limit);
        std::vector<VoiceId> ids;
        for (const Voice& v : c.voices) {
            VoiceParams p = Params(v.volume, v.priority);
            if (v.silencedGroup) p.group = group;
            ids.push_back(m.Play(LevelClip(1.0f, 4800), p));
        }
        std::vector<float> block(800 * 2);
        for (int b = 0; b < 3; ++b) {
            m.Mix(block.data(), 800);
            EXPECT_LE(m.realVoiceCount(), c.limit);
            EXPECT_EQ(m.realVoiceCount(), int(c.mixed.size()));
            EXPECT_EQ(m.virtualVoiceCount(), int(c.voices.size() - c.mixed.size()));
            float expected = 0;
            for (int i : c.mixed) expected += c.voices[size_t(i)].volume;
            // New voices start at full level, so the very first frame is the chosen voices' sum.
            EXPECT_NEAR(LeftOfFrame(block, 0), expected, 1e-5) << "block " << b;
            EXPECT_NEAR(LeftOfFrame(block, 799), expected, 1e-5) << "block " << b;
            for (size_t i = 0; i < ids.size(); ++i) {
                const bool chosen = std::find(c.mixed.begin(), c.mixed.end(), int(i)) != c.mixed.end();
                EXPECT_EQ(m.IsReal(ids[i]), chosen) << "voice " << i;
                EXPECT_TRUE(m.IsPlaying(ids[i])) << "voice " << i;  // every one is still playing
            }
        }
        EXPECT_EQ(m.peakVoices(), int(c.voices.size()));
        EXPECT_EQ(m.peakRealVoices(), int(c.mixed.size()));
    }

    SoftwareMixer m;
    EXPECT_EQ(m.maxRealVoices(), 32);
    m.SetMaxRealVoices(0);
    EXPECT_EQ(m.maxRealVoices(), 1);
    m.SetMaxRealVoices(1 << 30);
    EXPECT_EQ(m.maxRealVoices(), SoftwareMixer::kMaxRealVoicesLimit);
}

// One voice's output and position, mixed alone and always heard, against the same voice in a mixer
// that keeps it virtual for a while (a louder voice holds the only slot, then stops or goes quiet).
TEST(VoiceLimit, AVirtualVoiceComesBackAtThePositionItWouldHaveReached) {
    struct Case {
        const char* name;
        int clipFrames, clipRate;
        float pitch;
        bool loop;
        int block;
        bool rivalStops;  // else the rival is turned down to silence
        int virtualBlocks;
    };
    const Case cases[] = {
        {"same rate, blocks of a 60 Hz frame", 48000, 48000, 1.0f, false, 800, true, 20},
        {"resampled and pitched", 44100, 44100, 0.83f, false, 800, false, 25},
        {"a short loop wrapping many times while unheard", 1000, 22050, 1.3f, true, 800, true, 37},
        {"small device blocks", 30000, 48000, 1.0f, false, 64, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = Saw(c.clipFrames, c.clipRate);
        SoftwareMixer heard(48000), limited(48000);
        limited.SetMaxRealVoices(1);
        VoiceParams p = Params(0.5f, 128, c.loop);
        p.pitch = c.pitch;
        const VoiceId alone = heard.Play(clip, p);
        const VoiceId rival = limited.Play(LevelClip(1.0f, 48000 * 10), Params(0.9f, 128, true));
        const VoiceId voice = limited.Play(clip, p);
        std::vector<float> a(size_t(c.block) * 2), b(size_t(c.block) * 2);
        for (int i = 0; i < c.virtualBlocks; ++i) {
            heard.Mix(a.data(), c.block);
            limited.Mix(b.data(), c.block);
            ASSERT_FALSE(limited.IsReal(voice));
            ASSERT_NEAR(limited.Position(voice), heard.Position(alone), 1e-6 * std::max(1.0, heard.Position(alone)));
        }
        if (c.rivalStops) limited.Stop(rival);
        else limited.SetParams(rival, Params(0.0f));
        // The fades take 5 ms (240 frames); after them the voice sounds exactly as if it had never been away.
        const int settle = 2 * SoftwareMixer::kFadeSeconds * 48000 / c.block + 2;
        for (int i = 0; i < settle; ++i) {
            heard.Mix(a.data(), c.block);
            limited.Mix(b.data(), c.block);
        }
        ASSERT_TRUE(limited.IsReal(voice));
        EXPECT_NEAR(limited.Position(voice), heard.Position(alone), 1e-6 * std::max(1.0, heard.Position(alone)));
        heard.Mix(a.data(), c.block);
        limited.Mix(b.data(), c.block);
        for (int f = 0; f < c.block; ++f) ASSERT_NEAR(b[size_t(f) * 2], a[size_t(f) * 2], 1e-5) << "frame " << f;
    }

    // A one-shot that runs out while virtual ends when it would have ended.
    SoftwareMixer m(48000);
    m.SetMaxRealVoices(1);
    m.Play(LevelClip(1.0f, 48000), Params(0.9f));
    const VoiceId shortOne = m.Play(LevelClip(1.0f, 2000), Params(0.1f, 128, false));
    std::vector<float> block(800 * 2);
    m.Mix(block.data(), 800);
    m.Mix(block.data(), 800);
    EXPECT_TRUE(m.IsPlaying(shortOne));
    EXPECT_NEAR(m.Position(shortOne), 1600, 1e-9);
    m.Mix(block.data(), 800);
    EXPECT_FALSE(m.IsPlaying(shortOne));
}

// Level voices make every step of the output visible: the largest change from one frame to the next
// must stay within what a 5 ms fade of the loudest voice moves, across swaps and block boundaries.
TEST(VoiceLimit, TakingAndGivingUpSlotsFadesWithoutJumpsAndNeverMixesMoreThanTheLimit) {
    const int fadeFrames = int(SoftwareMixer::kFadeSeconds * 48000);
    for (int blockFrames : {800, 64, 1}) {
        SCOPED_TRACE(blockFrames);
        SoftwareMixer m(48000);
        m.SetMaxRealVoices(1);
        const VoiceId quiet = m.Play(LevelClip(1.0f, 48000 * 10), Params(0.4f));
        std::vector<float> out;
        std::vector<float> block(size_t(blockFrames) * 2);
        auto run = [&](int frames) {
            for (int done = 0; done < frames; done += blockFrames) {
                m.Mix(block.data(), blockFrames);
                ASSERT_LE(m.realVoiceCount(), 1);
                for (int f = 0; f < blockFrames; ++f) out.push_back(block[size_t(f) * 2]);
            }
        };
        run(4800);
        const VoiceId loud = m.Play(LevelClip(1.0f, 48000 * 10), Params(0.8f));  // takes the slot
        run(4800);
        EXPECT_TRUE(m.IsReal(loud));
        EXPECT_FALSE(m.IsReal(quiet));
        m.SetParams(loud, Params(0.0f));  // goes silent: the quiet one comes back
        run(4800);
        EXPECT_TRUE(m.IsReal(quiet));
        m.SetParams(quiet, Params(0.1f));  // a plain change of volume glides too
        run(4800);
        m.Stop(loud);
        m.SetParams(quiet, Params(0.0f));
        run(4800);
        EXPECT_EQ(m.realVoiceCount(), 0);
        EXPECT_EQ(m.virtualVoiceCount(), 1);

        float largestStep = 0, loudest = 0;
        for (size_t i = 1; i < out.size(); ++i) {
            largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
            loudest = std::max(loudest, out[i]);
        }
        EXPECT_LE(largestStep, 0.8f / float(fadeFrames) + 1e-5f);
        EXPECT_NEAR(loudest, 0.8f, 1e-5);  // one voice at a time: never 0.4 + 0.8
        EXPECT_NEAR(out[4799], 0.4f, 1e-6);
        EXPECT_NEAR(out[9599], 0.8f, 1e-6);
        EXPECT_NEAR(out[14399], 0.4f, 1e-6);
        EXPECT_NEAR(out[19199], 0.1f, 1e-6);
        EXPECT_EQ(out.back(), 0.0f);
    }
}

class VoiceLimitSourceTest : public audiotest::AudioSceneTest {
protected:
    void TearDown() override {
        Audio::mixer().SetMaxRealVoices(SoftwareMixer::kDefaultMaxRealVoices);
        AudioSceneTest::TearDown();
    }
    AudioSource* Source(Vector3 at, AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic) {
        GameObject* go = GameObject::Create("Grunt");
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->loop = true;
        s->spatialBlend = 1;
        s->maxDistance = 40;
        s->rolloffMode = rolloff;
        s->clip = LevelClip(0.5f, 48000);
        return s;
    }
};

TEST_F(VoiceLimitSourceTest, TheNearestSourcesAndTheImportantOnesAreHeardAndTheLimitIsAListenerField) {
    ASSERT_TRUE(SetField(*listener, "maxRealVoices", 3));
    EXPECT_EQ(GetField(*listener, "maxRealVoices"), 3);
    EXPECT_EQ(Audio::mixer().maxRealVoices(), 3);

    std::vector<AudioSource*> sources;
    for (float d : {30.0f, 2.0f, 16.0f, 4.0f, 8.0f}) sources.push_back(Source({0, 0, d}));
    AudioSource* beyond = Source({0, 0, 41}, AudioRolloffMode::Linear);  // past its max distance: silent
    AudioSource* announcer = Source({0, 0, 35});
    ASSERT_TRUE(SetField(*announcer, "priority", 0));
    for (AudioSource* s : sources) s->Play();
    beyond->Play();
    announcer->Play();
    FrameLoop::Step(3);

    SoftwareMixer& m = Audio::mixer();
    EXPECT_EQ(m.voiceCount(), 7u);
    EXPECT_EQ(m.realVoiceCount(), 3);
    EXPECT_EQ(m.virtualVoiceCount(), 4);
    // The announcer by priority, then the two nearest (2 m and 4 m).
    float out[2 * 2];
    m.Mix(out, 2);
    EXPECT_NEAR(out[0] + out[1], 0.5f * (1.0f / 35 + 1.0f / 2 + 1.0f / 4) * 2, 1e-4);
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying());  // virtual ones play on

    // Walking the listener up to the far ones changes who is heard: the announcer (6 m), the one
    // 1 m away and the linear one now 12 m away.
    listener->transform()->SetPosition({0, 0, 29});
    FrameLoop::Step(3);
    m.Mix(out, 2);
    EXPECT_EQ(m.realVoiceCount(), 3);
    EXPECT_NEAR(out[0] + out[1], 0.5f * (1.0f / 6 + 1.0f + (1.0f - 11.0f / 39.0f)) * 2, 1e-4);
}

}  // namespace
