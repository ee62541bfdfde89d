// A trigger event's music and sounds through the level's audio manager: the background track switches at once
// without an event clip and only after it with one; the activation sounds play within the firing itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/audio/GameAudioFixture.h"
#include "game/level/TriggerEvent.h"

namespace game::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class TriggerEventMusicTest : public GameAudioFixture {
protected:
    // The level track plays; the event is added beside it.
    TriggerEvent& StartLevel() {
        AudioManager* m = LoadManagerScene(2);
        Step(1, kFrame);
        m->PlayMusic(Data("Track"));
        return *quill::GameObject::Create("Event")->AddComponent<TriggerEvent>();
    }
    quill::AudioSource& Primary() { return *AudioManager::Instance.Get()->m_musicSourcePrimary.Get(); }
    quill::AudioSource& Secondary() { return *AudioManager::Instance.Get()->m_musicSourceSecondary.Get(); }
};

TEST_F(TriggerEventMusicTest, WithoutAnEventClipTheTrackSwitchesWithinTheCall) {
    TriggerEvent& e = StartLevel();
    e.m_bgTrack = Data("Track2");
    e.m_activationAudio.Sets = {Data("Short")};
    e.Trigger();
    EXPECT_EQ(Primary().clip.Name(), "Track2");
    EXPECT_TRUE(Primary().IsPlaying());
    const std::vector<std::string> voices = VoiceClips();
    EXPECT_NE(std::find(voices.begin(), voices.end(), "Short"), voices.end())
        << "the activation sound plays inside the firing";
}

TEST_F(TriggerEventMusicTest, WithAnEventClipTheTrackSwitchesOnlyAfterIt) {
    TriggerEvent& e = StartLevel();
    e.m_eventAudio = Data("Interrupt");  // 3 s
    e.m_bgTrack = Data("Track2");
    e.m_delayBeforeEventAudio = 0.5f;
    e.Trigger();
    EXPECT_FALSE(Secondary().IsPlaying());
    Step(36, kFrame);
    EXPECT_TRUE(Secondary().IsPlaying());
    EXPECT_EQ(Primary().clip.Name(), "Track");
    Step(60 * 3 + 12, kFrame);
    EXPECT_FALSE(Secondary().IsPlaying());
    EXPECT_EQ(Primary().clip.Name(), "Track2");
}

}  // namespace
}  // namespace game::test
