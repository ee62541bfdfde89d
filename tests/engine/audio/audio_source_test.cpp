/*
 * Steps a headless runtime in fixed slices of time and compares each source's own clock with the
 * voices the null backend holds. Most tests make a source with a silent clip of known length,
 * start it and count steps, so an end that comes one step early or late fails. Changes to volume,
 * mute or position reach a playing voice on the next step, which is why a step precedes those
 * reads. The distance curve is checked alone as a table, then used to predict what a moving source
 * sounds like. Tests that load sounds write their files before making the library current.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioRolloff.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/engine/audio/AudioFixture.h"

namespace quill::test {
namespace {

constexpr double kDt = 0.02;

class AudioSourceTest : public AudioFixture {};

TEST_F(AudioSourceTest, PlayingEndsAtClipLengthOverPitch) {
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(pitch);
        AudioSource* s = MakeSource("Source", Clip("OneSecond", 1.0));
        s->pitch = pitch;
        s->Play();
        // Gives 50, 25 and 100 steps for the three pitches. Rounding matters because the division
        // can land just under a whole number, and a plain cast would then lose a step.
        int frames = static_cast<int>(std::lround(1.0 / pitch / kDt));
        Step(frames - 1, kDt);
        EXPECT_TRUE(s->IsPlaying());
        // Time is the position in the clip, not the time elapsed. At pitch 2, 24 steps of 0.02 s
        // reach 0.96.
        EXPECT_NEAR(s->Time(), (frames - 1) * kDt * pitch, 1e-9);
        Step(1, kDt);
        EXPECT_FALSE(s->IsPlaying());
        // The voice is given up in the same step that ends the sound.
        EXPECT_TRUE(Null().Voices().empty());
        runtime->Destroy(s->GetGameObject());
        Step(1, kDt);
    }
}

TEST_F(AudioSourceTest, ClockStartsTheFrameAfterPlay) {
    AudioSource* s = MakeSource("Source", Clip("Half", 0.5));
    Step(1, kDt);
    s->Play();  // outside a frame: counts from the next one
    EXPECT_EQ(s->Time(), 0.0);
    Step(1, kDt);
    EXPECT_NEAR(s->Time(), kDt, 1e-12);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWrapsItsTime) {
    AudioSource* s = MakeSource("Source", Clip("Loop", 0.5));
    s->loop = true;
    s->Play();
    Step(60, kDt);  // 1.2 s: two and a half passes
    EXPECT_TRUE(s->IsPlaying());
    // 1.2 s less two full passes of 0.5 s leaves 0.2.
    EXPECT_NEAR(s->Time(), 0.2, 1e-9);
    s->loop = false;  // the pass under way is the last
    // From 0.2 the pass has 0.3 s to go, which is 15 steps: still playing after 14, ended by the
    // next.
    Step(14, kDt);
    EXPECT_TRUE(s->IsPlaying());
    Step(1, kDt);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapOnOneSource) {
    AudioSource* s = MakeSource("Flat");
    s->volume = 0.5f;
    s->PlayOneShot(Clip("A", 0.2), 1.0f);
    Step(5, kDt);
    s->PlayOneShot(Clip("B", 0.2), 0.5f);
    // A one-shot's gain is the source's volume times its own scale, so the three give 0.5, 0.25
    // and 1. A scale above 1 is accepted, and the same clip may sound twice at once.
    s->PlayOneShot(Clip("A", 0.2), 2.0f);
    EXPECT_EQ(s->OneShotCount(), 3);
    auto voices = Null().Voices();
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_FLOAT_EQ(voices[0].params.gain, 0.5f);
    EXPECT_FLOAT_EQ(voices[1].params.gain, 0.25f);
    EXPECT_FLOAT_EQ(voices[2].params.gain, 1.0f);
    // The source's clip plays alongside without cutting them.
    s->SetClip(Clip("Main", 1.0));
    s->Play();
    EXPECT_EQ(s->OneShotCount(), 3);
    // The first shot started five steps before the other two, so it reaches its 10 steps now and
    // they reach theirs five steps later.
    Step(5, kDt);  // the first has ended
    EXPECT_EQ(s->OneShotCount(), 2);
    Step(5, kDt);
    EXPECT_EQ(s->OneShotCount(), 0);
    EXPECT_TRUE(s->IsPlaying());
    s->PlayOneShot(Clip("C", 1.0));
    s->Stop();  // stops one-shots too
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(Null().Voices().empty());
}

TEST_F(AudioSourceTest, MuteAndVolumeApplyToPlayingSoundsAtOnce) {
    AudioSource* s = MakeSource("Flat");
    s->PlayOneShot(Clip("A", 1.0), 0.8f);
    s->mute = true;
    Step(1, kDt);
    ASSERT_EQ(Null().Voices().size(), 1u);
    EXPECT_EQ(Null().Voices()[0].params.gain, 0.0f);
    EXPECT_TRUE(s->IsPlaying());  // muted, not stopped
    s->mute = false;
    s->volume = 0.5f;
    Step(1, kDt);
    // The shot keeps its own scale of 0.8, which is multiplied by the source's present volume: 0.8
    // * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(Null().Voices()[0].params.gain, 0.4f);
}

TEST_F(AudioSourceTest, PlaysOnInRealTimeWhileTimeScaleIsZero) {
    AudioSource* s = MakeSource("Source", Clip("OneSecond", 1.0));
    s->Play();
    Time::SetTimeScale(0.0);
    // Audio counts unscaled time, so 49 steps still move the clock to 0.98 while game time stands
    // still.
    Step(49, kDt);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.98, 1e-9);
    Step(1, kDt);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, DisabledSourceOrInactiveObjectStops) {
    GameObject* parent = runtime->CreateObject("Car");
    // The source sits on a child, so switching off the parent has to reach it through the
    // hierarchy.
    AudioSource* s = MakeSource("Engine", Clip("Hum", 1.0), &parent->GetTransform());
    s->loop = true;
    s->Play();
    s->PlayOneShot(Clip("Horn", 1.0));
    Step(3, kDt);
    parent->SetActive(false);
    // No step has run since SetActive, so the stop happens inside that call, for the looping clip
    // and the one-shot alike.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(Null().Voices().empty());
    s->Play();  // refused while inactive
    EXPECT_TRUE(LoggedContaining("AudioSource on \"Engine\" can't play"));
    EXPECT_TRUE(Null().Voices().empty());

    // Cleared before reactivating, because becoming active enables the source again and would
    // start its clip. That would hide whether the old sound had resumed by itself.
    s->playOnAwake = false;
    parent->SetActive(true);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(Null().Voices().empty());
    s->playOnAwake = true;  // plays its clip each time it is enabled
    s->SetEnabled(true);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsTheClockAndTimeCanBeSet) {
    AudioSource* s = MakeSource("Source", Clip("OneSecond", 1.0));
    s->SetTime(0.5);  // while stopped: where the next play starts
    s->Play();
    EXPECT_EQ(s->Time(), 0.5);
    Step(5, kDt);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    Step(10, kDt);
    // Five steps from 0.5 give 0.6, and the ten steps spent paused add nothing.
    EXPECT_NEAR(s->Time(), 0.6, 1e-9);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    s->SetTime(0.9);
    // From 0.9 there is 0.1 s left, which is five steps.
    Step(4, kDt);
    EXPECT_TRUE(s->IsPlaying());
    Step(1, kDt);
    EXPECT_FALSE(s->IsPlaying());
    // Reaching the end puts the position back to 0, not to the 0.5 set before the first play.
    EXPECT_EQ(s->Time(), 0.0);
}

TEST_F(AudioSourceTest, OutputPausesWhileTheAppIsSuspended) {
    AudioSource* s = MakeSource("Source", Clip("OneSecond", 1.0));
    s->Play();
    Step(5, kDt);
    runtime->QueueAppSuspend();
    // The suspend is only queued, yet none of these steps counts: it takes effect before audio
    // moves on in the first of them. The resume likewise comes in time for all five of its steps
    // to count, which gives 10 in total.
    Step(20, kDt);
    EXPECT_TRUE(Null().Suspended());
    EXPECT_NEAR(s->Time(), 5 * kDt, 1e-9);
    runtime->QueueAppResume();
    Step(5, kDt);
    EXPECT_NEAR(s->Time(), 10 * kDt, 1e-9);
}

TEST(AudioRolloff, GainOverDistance) {
    struct Case {
        AudioRolloffMode mode;
        float distance, min, max, factor, gain;
    };
    const auto Log = AudioRolloffMode::Logarithmic;
    const auto Lin = AudioRolloffMode::Linear;
    for (const Case& c : std::vector<Case>{
             {Log, 0.5f, 1, 45, 1, 1.0f},      // inside the minimum distance: full
             {Log, 2, 1, 45, 1, 0.5f},         // min / distance
             {Log, 10, 2, 45, 1, 0.2f},
             {Log, 90, 1, 45, 1, 1.0f / 45},   // held at its value at the maximum
             {Log, 3, 1, 45, 0.5f, 0.5f},      // half blend: half the attenuation slope
             {Lin, 1, 1, 45, 1, 1.0f},
             {Lin, 23, 1, 45, 1, 0.5f},
             {Lin, 45, 1, 45, 1, 0.0f},        // faded out at the maximum distance (an audible radius)
             {Lin, 100, 1, 45, 1, 0.0f},
             {Lin, 23, 1, 45, 0.5f, 0.75f},    // half blend: halfway between plain and attenuated
             {Lin, 10, 5, 2, 1, 1.0f},         // a maximum below the minimum counts as the minimum
             {Log, 10, 0, 45, 1, 1e-5f},       // a zero minimum is floored, not a division by zero
         }) {
        SCOPED_TRACE(testing::Message() << (c.mode == Lin ? "linear" : "log") << " d=" << c.distance);
        // Logarithmic gain is min / (min + factor * (d - min)): at 3 with factor 0.5, 1 / (1 + 0.5
        // * 2) = 0.5. Linear gain is 1 - factor * (d - min) / (max - min): at 23 that is 1 - 22 /
        // 44 = 0.5, or 0.75 with half the factor.
        EXPECT_NEAR(DistanceGain(c.mode, c.distance, c.min, c.max, c.factor), c.gain, 1e-5f);
    }
}

TEST_F(AudioSourceTest, PositionalGainFollowsObjectAndListener) {
    GameObject* camera = runtime->CreateObject("Camera");
    camera->AddComponent<AudioListener>();
    camera->GetTransform().SetPosition({0, 0, 5});
    GameObject* car = runtime->CreateObject("Car");
    // As a child of the car, the source moves whenever the car does.
    AudioSource* s = MakeSource("Engine", Clip("Hum", 1.0), &car->GetTransform());
    s->loop = true;
    s->spatialBlend = 1.0f;
    s->rolloffMode = AudioRolloffMode::Linear;
    s->maxDistance = 45.0f;
    s->volume = 0.8f;
    s->Play();
    for (float z : {5.0f, 15.0f, 27.0f, 60.0f}) {
        car->GetTransform().SetPosition({0, 0, z});
        Step(1, kDt);
        auto voice = Null().Voices().at(0);
        EXPECT_EQ(voice.params.position, Vec3(0, 0, z));
        float d = std::abs(z - 5.0f);
        // The listener is at z = 5, so the distances are 0, 10, 22 and 55. At 22 the gain is 0.8 *
        // (1 - 21 / 44), about 0.418, and at 55 it is 0, past the maximum distance.
        EXPECT_NEAR(voice.audibleGain, 0.8f * DistanceGain(AudioRolloffMode::Linear, d, 1, 45), 1e-6f) << z;
    }
    EXPECT_EQ(Null().Listener().position, Vec3(0, 0, 5));
    // The car is still at z = 60, where the positional sound was silent, so the full 0.8 can only
    // come from ignoring distance.
    s->spatialBlend = 0.0f;  // 2D: distance no longer matters
    Step(1, kDt);
    EXPECT_FLOAT_EQ(Null().Voices().at(0).audibleGain, 0.8f);
}

TEST_F(AudioSourceTest, OnlyTheFirstListenerIsHeard) {
    GameObject* a = runtime->CreateObject("MenuCamera");
    a->AddComponent<AudioListener>();
    GameObject* b = runtime->CreateObject("GameCamera");
    b->AddComponent<AudioListener>();
    b->GetTransform().SetPosition({3, 0, 0});
    MakeSource("Source", Clip("A", 1.0))->Play();
    Step(3, kDt);
    EXPECT_EQ(Null().Listener().position, Vec3(0.0f));
    int warnings = 0;
    for (const auto& l : log) warnings += l.text.find("audio listeners are enabled") != std::string::npos;
    // Three steps ran with two listeners enabled, so a single line shows that the warning isn't
    // repeated every frame.
    EXPECT_EQ(warnings, 1);
    // With the first listener's object inactive, the other one takes over on the next step.
    a->SetActive(false);
    Step(1, kDt);
    EXPECT_EQ(Null().Listener().position, Vec3(3, 0, 0));
}

TEST_F(AudioSourceTest, MissingOrUndecodableSoundIsReportedOnceAndPlayGoesOn) {
    // The file starts with the right four letters but isn't a WAVE, so it is found and opened,
    // then refused by the decoder.
    Write("sounds/Broken.wav", "RIFF....this is not a wave file");
    ContentLibrary::SetCurrent(&Library());
    AudioSource* s = MakeSource("Source");
    s->clip = SoundRef("Broken");
    s->Play();
    // The second attempt fails as well but logs nothing new, so a sound triggered over and over
    // doesn't flood the log.
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Sound \"Broken\" couldn't be loaded: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("sounds/Broken.wav: not a RIFF/WAVE file"), std::string::npos) << errors[0];

    // A different name gets its own report, this time for a file that isn't there.
    s->PlayOneShot(SoundRef("Missing"));
    errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("Sound \"Missing\" couldn't be loaded: "), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("sounds/Missing.wav: the file does not exist"), std::string::npos) << errors[1];
    EXPECT_EQ(s->ClipLength(), 0.0);
    Step(3, kDt);
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(AudioSourceTest, SceneSourcesLoadTheirClipsAndPlayOnAwake) {
    std::filesystem::copy_file(std::filesystem::path(QUILL_SOURCE_CONTENT_DIR) / "sounds" / "Jingle.wav",
                               folder / "sounds" / "Jingle.wav");
    Write("sounds/Theme.mp3", "not read");
    Write("scenes/Level.json", R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource",
        "clip": "@sound/Jingle", "loop": true, "volume": 0.25, "spatialBlend": 1, "rolloffMode": "Linear",
        "maxDistance": 30, "priority": 10}]}]})");
    ContentLibrary::SetCurrent(&Library());
    EXPECT_TRUE(Library().AssetExists(AssetKind::Sound, "Jingle"));
    EXPECT_FALSE(Library().AssetExists(AssetKind::Sound, "Theme"));  // only WAV and Ogg Vorbis files are sounds
    ASSERT_TRUE(runtime->LoadSceneNow("Level")) << (Errors().empty() ? "" : Errors()[0]);
    auto* s = runtime->FindFirst<AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->ClipLength(), 0.72, 1e-9);
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(s->rolloffMode, AudioRolloffMode::Linear);
    auto voice = Null().Voices().at(0);
    // The voice's own gain is just the volume, even with spatialBlend at 1. Distance enters only
    // in audibleGain.
    EXPECT_FLOAT_EQ(voice.params.gain, 0.25f);
    EXPECT_FLOAT_EQ(voice.params.maxDistance, 30.0f);
    EXPECT_EQ(voice.params.priority, 10);
    // Operations are called by name, as content does it. The text argument below is turned into a
    // sound reference for PlayOneShot.
    EXPECT_TRUE(TypeRegistry::Call(*s, "Stop"));
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(TypeRegistry::Call(*s, "PlayOneShot", "@sound/Jingle"));
    EXPECT_EQ(s->OneShotCount(), 1);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace quill::test
