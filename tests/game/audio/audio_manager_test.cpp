// The audio manager: the pool (growth, reservation in scaled time, loops, objects that die with a parent), flat
// playback, the mute switches, the level start, music interrupts and the errors for invalid data.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Time.h"
#include "game/progress/SaveData.h"
#include "GameAudioFixture.h"

namespace game {
namespace {

// Drives an audio manager frame by frame and checks what it plays, reserves, mutes and logs. Most
// tests load the fixture's scene, step once so that the manager's first frame runs, and then call
// it; the tests of saved switches and level start look at that first frame itself. Frame counts
// follow from the clip lengths at 60 frames a second, so Short's 0.5 s is 30 frames. Pool sizes
// are kept small where a test needs the pool to run out.
class AudioManagerTest : public test::GameAudioFixture {};

constexpr double kFrame = 1.0 / 60.0;

TEST_F(AudioManagerTest, PoolGrowsByOneWhenEveryPositionalSourceIsReservedAndReusesFreedOnes) {
    AudioManager* m = LoadManagerScene(10);
    Step();
    ASSERT_EQ(m->Pool().size(), 10u);
    std::set<quill::AudioSource*> used;
    // A source handed out twice would collapse into one set element, so a size of 10 proves that
    // they differ.
    for (int i = 0; i < 10; ++i) used.insert(m->PlaySFX(Data("Short"), quill::Vec3(float(i), 0, 0)));
    EXPECT_EQ(used.size(), 10u) << "ten sounds, ten different sources";
    EXPECT_EQ(CountLogged(kPoolWarning), 0);

    quill::AudioSource* eleventh = m->PlaySFX(Data("Short"), quill::Vec3(0, 0, 5));
    ASSERT_NE(eleventh, nullptr);
    EXPECT_EQ(CountLogged(kPoolWarning), 1);
    EXPECT_EQ(m->Pool().size(), 11u);
    EXPECT_EQ(eleventh, m->Pool().back()->ASource.Get()) << "the new source plays the eleventh sound";
    EXPECT_TRUE(eleventh->IsPlaying());
    EXPECT_EQ(eleventh->GetTransform().Position(), quill::Vec3(0, 0, 5));

    // 31 frames are about 0.517 s, just beyond the 30 frames that the reservations last.
    Step(31, kFrame);  // past the clip's 0.5 s
    for (PooledAudioSource* p : m->Pool()) EXPECT_FALSE(p->InUse);
    // All eleven entries are free now, so which one comes back shows the search order, and the
    // unchanged warning count shows that nothing grew.
    quill::AudioSource* again = m->PlaySFX(Data("Short"), quill::Vec3(0));
    EXPECT_EQ(again, m->Pool().back()->ASource.Get()) << "the last free entry wins";
    EXPECT_EQ(m->Pool().size(), 11u);
    EXPECT_EQ(CountLogged(kPoolWarning), 1);
}

TEST_F(AudioManagerTest, PositionalPlaybackCopiesTheTemplateSettingsAndTheRecord) {
    AudioManager* m = LoadManagerScene(2);
    Step();
    // Volume and maximum distance come from the record. The other checked settings come from the
    // world source, which serves only as a template.
    quill::AudioSource* s = m->PlaySFX(Data("Short", 0.3f, 12.0f), quill::Vec3(1, 2, 3));
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->volume, 0.3f);
    EXPECT_FLOAT_EQ(s->maxDistance, 12.0f);
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(s->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(s->dopplerLevel, 0.5f);
    EXPECT_FLOAT_EQ(s->spread, 90.0f);
    EXPECT_EQ(s->rolloffMode, quill::AudioRolloffMode::Linear);
    EXPECT_EQ(s->GetTransform().Parent(), nullptr);
    EXPECT_FALSE(m->m_sfxSourceWorld->IsPlaying()) << "the template never plays";
}

// The reservation lasts the clip's length in scaled time: it stands still at time scale 0, while the sound
// itself plays out in real time.
TEST_F(AudioManagerTest, ReservationRunsInScaledTimeAndFreezesAtTimeScaleZero) {
    AudioManager* m = LoadManagerScene(1);
    Step();
    quill::AudioSource* s = m->PlaySFX(Data("Short"), quill::Vec3(0));
    PooledAudioSource* pooled = m->Pool().front();
    quill::Time::SetTimeScale(0.0);
    // One real second passes, twice the clip's length, but no scaled time.
    Step(60, kFrame);
    EXPECT_FALSE(s->IsPlaying()) << "the clip ended in real time";
    EXPECT_TRUE(pooled->InUse) << "but the reservation is frozen";
    quill::Time::SetTimeScale(1.0);
    // 20 frames use up 0.333 s of the 0.5 s reservation, so it still holds; the next 12 bring the
    // total to 0.533 s and release it.
    Step(20, kFrame);
    EXPECT_TRUE(pooled->InUse);
    Step(12, kFrame);
    EXPECT_FALSE(pooled->InUse);
}

// A loop holds its source while it plays; once the caller stops it the source is free again.
TEST_F(AudioManagerTest, LoopingSourceIsReservedWhilePlayingAndFreedOnceStopped) {
    AudioManager* m = LoadManagerScene(1);
    Step();
    quill::AudioSource* loop = m->PlaySFX(Data("Short"), quill::Vec3(0), true);
    ASSERT_NE(loop, nullptr);
    // Two seconds are four times the clip's length, so a reservation based on length alone would
    // have lapsed by now.
    Step(120, kFrame);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_TRUE(m->Pool().front()->InUse);
    // With the only entry held by the loop, this request has to grow the pool.
    quill::AudioSource* other = m->PlaySFX(Data("Short"), quill::Vec3(0));
    EXPECT_NE(other, loop);
    EXPECT_EQ(CountLogged(kPoolWarning), 1);
    ASSERT_EQ(m->Pool().size(), 2u);

    loop->Stop();
    Step(40, kFrame);  // the one-shot's source is free again too
    // Both entries are free. The grown one is last in the pool and goes first, which leaves the
    // stopped loop's source for the next request.
    EXPECT_EQ(m->PlaySFX(Data("Short"), quill::Vec3(0)), m->Pool().back()->ASource.Get());
    quill::AudioSource* reused = m->PlaySFX(Data("Short"), quill::Vec3(0));
    EXPECT_EQ(reused, loop) << "the stopped loop's source is handed out";
    EXPECT_EQ(CountLogged(kPoolWarning), 1);
    EXPECT_EQ(m->Pool().size(), 2u);
}

TEST_F(AudioManagerTest, FlatOneShotsShareTheFlatSourceAndStillGrowABusyPool) {
    AudioManager* m = LoadManagerScene(1);
    Step();
    // Occupies the single pooled source, so that the flat requests below meet a busy pool.
    m->PlaySFX(Data("Short"), quill::Vec3(0));
    quill::AudioSource* a = m->PlaySFX(Data("Short", 0.4f));
    // Finds the entry added by the request before it still free, because a flat sound doesn't
    // reserve one. That is why there is one warning and not two.
    quill::AudioSource* b = m->PlaySFX(Data("Jingle"));
    EXPECT_EQ(a, m->m_sfxSourceFlat.Get());
    EXPECT_EQ(b, a);
    EXPECT_EQ(a->OneShotCount(), 2);
    EXPECT_EQ(CountLogged(kPoolWarning), 1) << "the flat request found every pooled source busy";
    EXPECT_EQ(m->Pool().size(), 2u);

    // A looping flat sound takes the flat source's clip and keeps its volume.
    a->volume = 0.9f;
    // The record's volume of 0.2 must not show: the flat source keeps the 0.9 set just above.
    m->PlaySFX(Data("Track", 0.2f), true);
    EXPECT_EQ(a->clip.Name(), "Track");
    EXPECT_TRUE(a->loop);
    EXPECT_FLOAT_EQ(a->volume, 0.9f);
}

// A source playing on an object follows it; when the object is destroyed the pool drops the entry, and a
// source whose parent was deactivated comes back to the scene root before it plays again.
TEST_F(AudioManagerTest, SourcesOnDestroyedOrInactiveParentsAreNeverHandedOutAsTheyAre) {
    AudioManager* m = LoadManagerScene(2);
    Step();
    quill::GameObject* doomed = quill::GameObject::Create("Doomed");
    quill::GameObject* sleeper = quill::GameObject::Create("Sleeper");
    doomed->GetTransform().SetPosition(quill::Vec3(4, 0, 0));
    quill::AudioSource* onDoomed = m->PlaySFX(Data("Short"), doomed);
    quill::AudioSource* onSleeper = m->PlaySFX(Data("Short"), sleeper);
    ASSERT_TRUE(onDoomed && onSleeper);
    EXPECT_EQ(onDoomed->GetTransform().Position(), quill::Vec3(4, 0, 0));
    doomed->GetTransform().SetPosition(quill::Vec3(8, 0, 0));
    EXPECT_EQ(onDoomed->GetTransform().Position(), quill::Vec3(8, 0, 0)) << "the sound follows its object";

    // The raw pointer dangles once the object is gone; the Ref, taken beforehand, can still be
    // asked.
    quill::Ref<quill::AudioSource> doomedRef(onDoomed);
    runtime->Destroy(*doomed);
    sleeper->SetActive(false);
    Step();
    EXPECT_FALSE(doomedRef) << "the pooled object died with its parent";

    // Two things are checked at once: the dead entry is dropped, leaving a pool of one, and the
    // survivor is moved out from under its inactive parent, where it could not be heard.
    quill::AudioSource* next = m->PlaySFX(Data("Short"), quill::Vec3(1, 1, 1));
    ASSERT_EQ(next, onSleeper) << "the entry under the inactive parent is the only one left";
    EXPECT_EQ(next->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(next->GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(next->IsPlaying());
    EXPECT_EQ(m->Pool().size(), 1u);
    EXPECT_EQ(CountLogged(kPoolWarning), 0);
    // The one remaining entry is now reserved, so this request grows the pool back to two and logs
    // the first warning.
    EXPECT_NE(m->PlaySFX(Data("Short"), quill::Vec3(0)), nullptr);
    EXPECT_EQ(CountLogged(kPoolWarning), 1);
    EXPECT_EQ(m->Pool().size(), 2u);
}

TEST_F(AudioManagerTest, EffectsMuteReachesEveryActiveSourceButTheMusicAndPersists) {
    AudioManager* m = LoadManagerScene(2);
    // A source the manager neither made nor refers to: the effects mute has to reach it through
    // the scene.
    quill::AudioSource* stranger = quill::GameObject::Create("Radio")->AddComponent<quill::AudioSource>();
    quill::GameObject* hidden = quill::GameObject::Create("Hidden");
    quill::AudioSource* inactive = hidden->AddComponent<quill::AudioSource>();
    hidden->SetActive(false);
    Step();
    m->PlayMusic(Data("Track"));
    // Started before the mute, so the gain check further down covers a sound that is already
    // playing.
    m->PlaySFX(Data("Short"));
    m->SetAudioSFXMuted(true);
    EXPECT_TRUE(SaveData::IsSFXMuted());
    for (quill::AudioSource* s : {m->m_sfxSourceFlat.Get(), m->m_ambientSourcePrimary.Get(),
                                  m->m_sfxSourceWorld.Get(), stranger, m->Pool().front()->ASource.Get()})
        EXPECT_TRUE(s->mute) << s->GetGameObject().Name();
    EXPECT_FALSE(inactive->mute) << "an inactive object's source is left alone";
    EXPECT_FALSE(m->m_musicSourcePrimary->mute);
    EXPECT_FALSE(m->m_musicSourceSecondary->mute);
    Step();  // the audio pass of the frame: the flat one-shot is silent, the music is not
    ASSERT_EQ(VoiceClips(), (std::vector<std::string>{"Track", "Short"}));
    // Compares two conditions for equality: the gain must be zero for Short and must not be zero
    // for Track.
    for (const auto& v : Backend().Voices())
        EXPECT_EQ(v.params.gain == 0.0f, v.clip->Name() == "Short") << v.clip->Name();
    EXPECT_TRUE(m->m_musicSourcePrimary->IsPlaying());
    EXPECT_TRUE(m->PlaySFX(Data("Short"), quill::Vec3(0), false)->mute) << "later sounds come back muted";

    m->SetAudioMusicMuted(true);
    EXPECT_TRUE(SaveData::IsMusicMuted());
    EXPECT_TRUE(m->m_musicSourcePrimary->mute);
    EXPECT_TRUE(m->m_musicSourceSecondary->mute);
    // Lifting the effects mute while the music mute stays on shows that neither switch undoes the
    // other.
    m->SetAudioSFXMuted(false);
    EXPECT_FALSE(m->m_ambientSourcePrimary->mute) << "music mute never touches the ambient loop";
    EXPECT_TRUE(m->m_musicSourcePrimary->mute);
}

TEST_F(AudioManagerTest, SavedSwitchesApplyOnTheFirstFrame) {
    // Saved before the scene exists, so the manager can only learn of the switches by reading the
    // save data itself.
    SaveData::SetSFXMuted(true);
    SaveData::SetMusicMuted(true);
    AudioManager* m = LoadManagerScene(3);
    Step();
    EXPECT_TRUE(m->IsSFXMuted());
    EXPECT_TRUE(m->m_sfxSourceFlat->mute);
    EXPECT_TRUE(m->m_musicSourcePrimary->mute);
    for (PooledAudioSource* p : m->Pool()) EXPECT_TRUE(p->ASource->mute) << "made before the switches apply";
}

// The jingle plays flat at once with the ambient loop; the track waits for the jingle's length.
TEST_F(AudioManagerTest, LevelStartPlaysJingleAndAmbientThenTheTrackAfterTheJingle) {
    struct Case {
        const char* jingle;
        int framesBeforeTrack;  // 60 fps frames after the first one
    };
    // Without a jingle the track still waits one frame. With one it waits 2.5 s, which is 150
    // frames at 60 a second.
    for (Case c : {Case{"", 1}, Case{"Jingle", 150}}) {
        SCOPED_TRACE(c.jingle);
        // Each case needs a fresh start, or the first case's music would still be playing in the
        // second.
        Relaunch();
        LevelSounds level{"Track", "Ambient", c.jingle};
        AudioManager* m = LoadManagerScene(2, &level);
        Step(1, kFrame);
        EXPECT_EQ(m->m_sfxSourceFlat->OneShotCount(), std::string(c.jingle).empty() ? 0 : 1);
        EXPECT_TRUE(m->m_ambientSourcePrimary->IsPlaying());
        EXPECT_EQ(m->m_ambientSourcePrimary->clip.Name(), "Ambient");
        EXPECT_FLOAT_EQ(m->m_ambientSourcePrimary->volume, 0.7f);
        EXPECT_FALSE(m->m_musicSourcePrimary->IsPlaying());
        // Stops one frame short of the start: 149 frames with the jingle, none without. The single
        // step after it must then start the track, which pins the delay to the exact frame.
        Step(c.framesBeforeTrack - 1, kFrame);
        EXPECT_FALSE(m->m_musicSourcePrimary->IsPlaying());
        Step(1, kFrame);
        EXPECT_TRUE(m->m_musicSourcePrimary->IsPlaying());
        EXPECT_EQ(m->m_musicSourcePrimary->clip.Name(), "Track");
        EXPECT_FLOAT_EQ(m->m_musicSourcePrimary->volume, 0.7f);
    }
}

TEST_F(AudioManagerTest, MenuSceneWithoutLevelDataStartsNoMusic) {
    AudioManager* m = LoadManagerScene(2, nullptr, [](AudioManager& manager) {
        // Gives the music source a clip, so the silence checked below comes from the missing level
        // data and not from having nothing to play.
        manager.m_musicSourcePrimary->clip = quill::SoundRef("Track");
    });
    Step(10);
    EXPECT_FALSE(m->m_musicSourcePrimary->IsPlaying());
    EXPECT_TRUE(Backend().Voices().empty());
}

// Starts each interrupt test from the same state: the track playing at 0.8, a volume unlike the
// record's 1.0. The later checks for 0.8 hold because PlayMusic leaves the source's own volume
// alone.
class InterruptTest : public AudioManagerTest {
protected:
    AudioManager* StartTrack() {
        AudioManager* m = LoadManagerScene(1);
        Step();
        m->m_musicSourcePrimary->volume = 0.8f;
        m->PlayMusic(Data("Track"));
        return m;
    }
};

TEST_F(InterruptTest, FadesDownPlaysTheClipThenSwitchesTrackAndFadesBack) {
    AudioManager* m = StartTrack();
    quill::AudioSource* primary = m->m_musicSourcePrimary.Get();
    quill::AudioSource* secondary = m->m_musicSourceSecondary.Get();
    m->InterruptMusicWithClip(Data("Interrupt"), Data("Track2"));
    EXPECT_TRUE(secondary->IsPlaying());
    EXPECT_FALSE(secondary->loop);
    // 12 frames are 0.2 s, halfway through a fade of 0.4 s, so 0.8 has come down to about 0.4.
    Step(12, kFrame);
    EXPECT_NEAR(primary->volume, 0.4f, 0.05f);
    Step(12, kFrame);  // 0.4 s
    EXPECT_FLOAT_EQ(primary->volume, 0.0f);
    // Frame 174, or 2.9 s: the 3 s clip is still playing and the track must not have switched yet.
    Step(150, kFrame);  // 2.9 s
    EXPECT_TRUE(secondary->IsPlaying());
    EXPECT_EQ(primary->clip.Name(), "Track");
    // Frame 182, or 3.03 s: the clip is over, and the new track starts while the volume is still
    // low.
    Step(8, kFrame);  // past 3 s
    EXPECT_FALSE(secondary->IsPlaying());
    EXPECT_EQ(primary->clip.Name(), "Track2");
    EXPECT_TRUE(primary->IsPlaying());
    // The way back takes about a second, slower than the way down: 30 frames reach roughly half of
    // 0.8, and the next 32 complete it.
    Step(30, kFrame);
    EXPECT_NEAR(primary->volume, 0.4f, 0.05f);
    Step(32, kFrame);
    EXPECT_FLOAT_EQ(primary->volume, 0.8f);
}

// A second interrupt during the first returns to the volume from before the first, not a half-faded one.
TEST_F(InterruptTest, OverlappingInterruptsRestoreTheOriginalVolume) {
    AudioManager* m = StartTrack();
    quill::AudioSource* primary = m->m_musicSourcePrimary.Get();
    m->InterruptMusicWithClip(Data("Short"), AudioClipData{});
    Step(12, kFrame);
    ASSERT_NEAR(primary->volume, 0.4f, 0.05f);
    // Begins at 0.2 s with the volume near 0.4, so remembering the current volume here would end
    // at 0.4. The first clip ends at 0.5 s, inside this one's 3 s, and must not cut it short.
    m->InterruptMusicWithClip(Data("Interrupt"), AudioClipData{});  // outlasts the first
    // Ten seconds leave ample room for the 3 s clip and both fades.
    Step(600, kFrame);
    EXPECT_FLOAT_EQ(primary->volume, 0.8f);
    EXPECT_EQ(primary->clip.Name(), "Track") << "no new track: the old one stays";
    m->InterruptMusicWithClip(Data("Short"), AudioClipData{});
    Step(600, kFrame);
    EXPECT_FLOAT_EQ(primary->volume, 0.8f) << "a later interrupt remembers afresh";
}

TEST_F(InterruptTest, WithoutAnInterruptingClipOnlyTheTrackSwitches) {
    AudioManager* m = StartTrack();
    quill::AudioSource* primary = m->m_musicSourcePrimary.Get();
    // The switch is checked before any frame runs, so it has to happen within the call.
    m->InterruptMusicWithClip(AudioClipData{}, Data("Track2"));
    EXPECT_EQ(primary->clip.Name(), "Track2");
    EXPECT_TRUE(primary->IsPlaying());
    EXPECT_FALSE(m->m_musicSourceSecondary->IsPlaying());
    m->InterruptMusicWithClip(AudioClipData{}, AudioClipData{});
    // 30 frames are 0.5 s, longer than the 0.4 s fade down, so a fade started by mistake would
    // show in the volume.
    Step(30, kFrame);
    EXPECT_FLOAT_EQ(primary->volume, 0.8f);
    EXPECT_EQ(primary->clip.Name(), "Track2");
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(AudioManagerTest, PlayMusicWithoutAClipRestartsTheCurrentOne) {
    AudioManager* m = LoadManagerScene(1);
    Step();
    m->PlayMusic(Data("Track"));
    // Moves the playhead half a second in; otherwise a restart could not be told from carrying on.
    Step(30, kFrame);
    m->PlayMusic(AudioClipData{});
    EXPECT_EQ(m->m_musicSourcePrimary->clip.Name(), "Track");
    EXPECT_NEAR(m->m_musicSourcePrimary->Time(), 0.0, 1e-9);
    m->StopMusic();
    EXPECT_FALSE(m->m_musicSourcePrimary->IsPlaying());
}

TEST_F(AudioManagerTest, InvalidDataLogsAndPlaysNothing) {
    AudioManager* m = LoadManagerScene(2);
    Step();
    // Drops whatever loading and the first frame logged, so the counts below belong to the calls
    // below.
    log.clear();
    EXPECT_EQ(m->PlaySFX(AudioClipData{}), nullptr);
    EXPECT_EQ(m->PlaySFX(AudioClipData{}, quill::Vec3(0)), nullptr);
    // The valid first entry must not play either: the list is checked as a whole before anything
    // starts, and the call logs once like the two before it.
    EXPECT_TRUE(m->PlaySFX(AudioClipDataList{{Data("Short"), AudioClipData{}}}, quill::Vec3(0)).empty());
    EXPECT_EQ(CountLogged("AudioClipData is null!"), 3);
    EXPECT_TRUE(Backend().Voices().empty()) << "a list with a clip-less entry plays none of it";

    // The record names a sound and so passes the data check, but no such file exists. It fails one
    // step later, with a different message.
    EXPECT_EQ(m->PlaySFX(Data("NoSuchSound"), quill::Vec3(0)), nullptr);
    EXPECT_TRUE(Logged("Trying to play null audio clip!"));
    EXPECT_EQ(m->PlayClipAt(quill::SoundRef(), quill::Vec3(0), 1, false, 45, AudioManager::Space::World), nullptr);
    EXPECT_EQ(CountLogged("Trying to play null audio clip!"), 2);
    // A refused sound must not leave an entry reserved, or each failure would shrink the usable
    // pool.
    for (PooledAudioSource* p : m->Pool()) EXPECT_FALSE(p->InUse);
}

TEST_F(AudioManagerTest, ListsPlayEveryEntryAtOnce) {
    // Four entries are just enough: two for the list at a point and two for the list on the
    // carrier. The flat list shares one source, yet each of its sounds is a voice, which makes six
    // in all.
    AudioManager* m = LoadManagerScene(4);
    Step();
    AudioClipDataList list{{Data("Short"), Data("Jingle")}};
    EXPECT_EQ(m->PlaySFX(list).size(), 2u);
    EXPECT_EQ(m->m_sfxSourceFlat->OneShotCount(), 2);
    auto atPoint = m->PlaySFX(list, quill::Vec3(3, 0, 0));
    ASSERT_EQ(atPoint.size(), 2u);
    EXPECT_NE(atPoint[0], atPoint[1]);
    quill::GameObject* carrier = quill::GameObject::Create("Carrier");
    auto onCarrier = m->PlaySFX(list, carrier);
    ASSERT_EQ(onCarrier.size(), 2u);
    for (quill::AudioSource* s : onCarrier) EXPECT_EQ(s->GetTransform().Parent(), &carrier->GetTransform());
    EXPECT_EQ(VoiceClips().size(), 6u);
}

}  // namespace
}  // namespace game
