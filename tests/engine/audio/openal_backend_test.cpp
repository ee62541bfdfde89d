// Runs against a real OpenAL device when one opens. Without a sound card OpenAL Soft's "null" output (chosen
// here unless ALSOFT_DRIVERS says otherwise) mixes in real time into nothing, which is enough to check the mapping.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

std::unique_ptr<OpenALAudioBackend> OpenDevice(int pool = 64) {
    ::setenv("ALSOFT_DRIVERS", "null", 0);  // read by OpenAL Soft on its first use in the process
    return OpenALAudioBackend::Open(pool);
}

std::shared_ptr<const AudioClip> Clip(const char* name, double seconds, int channels = 1) {
    return AudioClip::FromSamples(name, channels, 8000, std::vector<int16_t>(static_cast<size_t>(seconds * 8000) * channels));
}

TEST(OpenALBackend, MapsVoicesOntoSources) {
    auto al = OpenDevice();
    if (!al) GTEST_SKIP() << "no OpenAL device opens here";
    auto clip = Clip("Tone", 2.0);

    VoiceParams flat;
    flat.gain = 0.5f;
    flat.pitch = 1.5f;
    flat.loop = true;
    VoiceId a = al->Start(clip, flat, 0.0, 0);
    ASSERT_NE(a, 0u);
    EXPECT_TRUE(al->IsPlaying(a));
    auto sa = al->Inspect(a).value();
    EXPECT_FLOAT_EQ(sa.gain, 0.5f);
    EXPECT_FLOAT_EQ(sa.pitch, 1.5f);
    EXPECT_TRUE(sa.looping);
    EXPECT_TRUE(sa.relative);  // 2D: at the listener, no roll-off
    EXPECT_EQ(sa.rolloffFactor, 0.0f);

    VoiceParams world;
    world.spatialBlend = 0.75f;
    world.position = {1, 2, 3};
    world.rolloff = AudioRolloffMode::Linear;
    world.minDistance = 2.0f;
    world.maxDistance = 45.0f;
    VoiceId b = al->Start(Clip("Stereo", 1.0, 2), world, 0.25, 0);  // stereo plays as mono when placed
    ASSERT_NE(b, 0u);
    auto sb = al->Inspect(b).value();
    EXPECT_FALSE(sb.relative);
    EXPECT_TRUE(sb.linearModel);
    EXPECT_FLOAT_EQ(sb.referenceDistance, 2.0f);
    EXPECT_FLOAT_EQ(sb.maxDistance, 45.0f);
    EXPECT_FLOAT_EQ(sb.rolloffFactor, 0.75f);
    EXPECT_EQ(sb.position, Vec3(1, 2, -3));  // OpenAL looks down -z
    EXPECT_GE(al->Time(b), 0.25);

    al->SetPaused(a, true);
    EXPECT_FALSE(al->IsPlaying(a));
    EXPECT_TRUE(al->IsAlive(a));
    al->SetTime(a, 1.5);
    EXPECT_NEAR(al->Time(a), 1.5, 1e-3);
    al->SetPaused(a, false);
    EXPECT_TRUE(al->IsPlaying(a));

    al->SetSuspended(true);
    EXPECT_TRUE(al->IsPlaying(a));  // the device holds still; the voice itself still plays
    al->SetSuspended(false);

    al->Stop(a);
    EXPECT_FALSE(al->IsAlive(a));
    EXPECT_FALSE(al->IsPlaying(a));
    EXPECT_EQ(al->Time(a), 0.0);
    al->Advance(0.02, 1);
}

TEST(OpenALBackend, FullPoolGivesWayByPriority) {
    auto al = OpenDevice(2);
    if (!al) GTEST_SKIP() << "no OpenAL device opens here";
    auto clip = Clip("Long", 5.0);
    VoiceParams p;
    p.priority = 128;
    VoiceId a = al->Start(clip, p, 0.0, 0);
    p.priority = 100;
    VoiceId b = al->Start(clip, p, 0.0, 0);
    p.priority = 200;
    EXPECT_EQ(al->Start(clip, p, 0.0, 0), 0u);  // less important than every playing voice
    p.priority = 50;
    VoiceId c = al->Start(clip, p, 0.0, 0);
    ASSERT_NE(c, 0u);
    EXPECT_FALSE(al->IsAlive(a));  // the least important gave way
    EXPECT_TRUE(al->IsPlaying(b));
    EXPECT_TRUE(al->IsPlaying(c));
}

class OpenALSystemTest : public test::HeadlessFixture {
protected:
    ~OpenALSystemTest() override { AudioSystem::ForceBackend(AudioBackendChoice::Automatic); }
};

TEST_F(OpenALSystemTest, SourcesPlayThroughTheDevice) {
    if (!OpenDevice()) GTEST_SKIP() << "no OpenAL device opens here";
    AudioSystem::ForceBackend(AudioBackendChoice::OpenAL);
    auto* s = runtime->CreateObject("Source")->AddComponent<AudioSource>();
    s->SetClip(Clip("Tone", 2.0));
    s->spatialBlend = 1.0f;
    s->Play();
    EXPECT_STREQ(AudioSystem::Of(*runtime)->Backend().Name(), "openal");
    EXPECT_TRUE(s->IsPlaying());
    Step(3);
    EXPECT_TRUE(s->IsPlaying());
    s->GetGameObject().SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
}

}  // namespace
}  // namespace quill
