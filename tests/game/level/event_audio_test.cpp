// The sound and music event components through the level's audio manager: a music change at once, an
// interruption that continues with new music (or only switches it when there is no clip), and a flat sound.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/audio/GameAudioFixture.h"
#include "game/level/EventChangeMusic.h"
#include "game/level/EventPlayAudio.h"
#include "game/level/EventPlayEventAudio.h"

namespace game::test {
namespace {

// One frame of the 60 Hz steps; the waits below are written as 60 times the seconds.
constexpr double kFrame = 1.0 / 60.0;

// Each test starts with "Track" playing, activates an event and reads the result from the two
// music sources or the list of voices. The primary source holds the level's music, the secondary
// one plays the interruption.
class EventAudioTest : public GameAudioFixture {
protected:
    // Must run before the source accessors below, which go through the audio manager's instance
    // without a null check. The manager gets one frame before it is asked for music.
    void StartLevel() {
        AudioManager* m = LoadManagerScene(2);
        Step(1, kFrame);
        m->PlayMusic(Data("Track"));
    }
    template <class T>
    T& Add() {
        // A new object for every call, so two events in one test don't share components. The
        // object owns the returned component.
        return *quill::GameObject::Create("Event")->AddComponent<T>();
    }
    quill::AudioSource& Primary() { return *AudioManager::Instance.Get()->m_musicSourcePrimary.Get(); }
    quill::AudioSource& Secondary() { return *AudioManager::Instance.Get()->m_musicSourceSecondary.Get(); }
};

TEST_F(EventAudioTest, AMusicChangeAndAFlatSoundPlayAtOnce) {
    StartLevel();
    auto& music = Add<EventChangeMusic>();
    music.m_music = Data("Track2");
    music.Activate();
    // No frame is stepped after Activate, so the change has to happen within the call.
    EXPECT_EQ(Primary().clip.Name(), "Track2");
    EXPECT_TRUE(Primary().IsPlaying());
    auto& sound = Add<EventPlayAudio>();
    sound.m_audio = Data("Short");
    sound.Activate();
    const std::vector<std::string> voices = VoiceClips();
    // Searches all voices, since the position of the sound in the list doesn't matter.
    EXPECT_NE(std::find(voices.begin(), voices.end(), "Short"), voices.end());
}

TEST_F(EventAudioTest, AnInterruptionContinuesWithTheNewMusicAndWithoutAClipOnlySwitches) {
    StartLevel();
    auto& event = Add<EventPlayEventAudio>();
    event.m_eventAudio = Data("Interrupt");  // 3 s
    event.m_newMusic = Data("Track2");
    event.Activate();
    // Six frames are 0.1 s, well inside the 3 s clip: the interruption is heard while the primary
    // source still holds the old music.
    Step(6, kFrame);
    EXPECT_TRUE(Secondary().IsPlaying());
    EXPECT_EQ(Primary().clip.Name(), "Track");
    // 4.1 s have now passed since the activation, which leaves 1.1 s after the clip's end for the
    // music to change.
    Step(60 * 4, kFrame);
    EXPECT_FALSE(Secondary().IsPlaying());
    EXPECT_EQ(Primary().clip.Name(), "Track2");

    // The primary source holds "Track2" by now, so finding "Track" there afterwards shows that the
    // event without a clip did switch the music.
    auto& bare = Add<EventPlayEventAudio>();
    bare.m_newMusic = Data("Track");
    bare.Activate();
    Step(60 * 2, kFrame);
    EXPECT_FALSE(Secondary().IsPlaying()) << "nothing interrupts without a clip";
    EXPECT_EQ(Primary().clip.Name(), "Track");
}

}  // namespace
}  // namespace game::test
