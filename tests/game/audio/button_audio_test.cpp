// The button sound components: clicks through the button's click event, press and release sounds, and the
// mute toggles with their two looks.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/audio/ButtonAudio.h"
#include "game/audio/ButtonClickAudio.h"
#include "game/audio/ButtonToggleAudioMute.h"
#include "game/progress/SaveData.h"
#include "GameAudioFixture.h"

namespace game {
namespace {

// The tests load a scene with the audio manager, add the component under test to a fresh object
// and step the runtime before driving it. Fields are filled between AddComponent and that first
// Step, so the component starts up already configured. Input arrives through Button::Click or by
// calling the pointer handlers directly. Results are read from the started voices, the log and
// error count, the saved switches and the manager's own sources.
class ButtonAudioTest : public test::GameAudioFixture {
protected:
    quill::Button* MakeButton(const std::string& name) {
        auto* object = quill::GameObject::Create(name);
        return object->AddComponent<quill::Button>();
    }
};

TEST_F(ButtonAudioTest, ClickPlaysTheConfiguredClickFlat) {
    struct Case {
        ButtonClickAudio::Type type;
        std::vector<std::string> clips;
    };
    // Custom is the case with two clips: each entry of Sets sounds, in order, so one click gives
    // "Short" then "Jingle" and a one-shot count of 2.
    for (const Case& c : {Case{ButtonClickAudio::Type::Positive, {"Click"}},
                          Case{ButtonClickAudio::Type::Negative, {"ClickNegative"}},
                          Case{ButtonClickAudio::Type::Custom, {"Short", "Jingle"}}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The counts below are exact, so every case needs a fresh start: a one-shot left over from
        // Positive would turn Negative's expected 1 into 2.
        Relaunch();
        AudioManager* m = LoadManagerScene(1);
        quill::Button* button = MakeButton("Button");
        auto* audio = button->GetGameObject().AddComponent<ButtonClickAudio>();
        audio->m_type = c.type;
        // Filled for all three types, which also shows that Positive and Negative ignore the
        // custom list.
        audio->m_customAudioToPlay.Sets = {Data("Short"), Data("Jingle")};
        Step();
        // Silence before the click proves that the voices checked afterwards come from it.
        EXPECT_TRUE(VoiceClips().empty());
        ASSERT_TRUE(button->Click());
        EXPECT_EQ(VoiceClips(), c.clips);
        EXPECT_EQ(m->m_sfxSourceFlat->OneShotCount(), static_cast<int>(c.clips.size()));
    }
}

TEST_F(ButtonAudioTest, ClickAudioWithoutAButtonSaysSo) {
    LoadManagerScene(1);
    quill::GameObject::Create("Lonely")->AddComponent<ButtonClickAudio>();
    Step();
    EXPECT_TRUE(LoggedContaining("Couldn't find a Button on \"Lonely\""));
}

TEST_F(ButtonAudioTest, PressAndReleasePlayTheirValidSounds) {
    LoadManagerScene(1);
    auto* audio = quill::GameObject::Create("Pad")->AddComponent<ButtonAudio>();
    audio->m_downAudio = Data("Click");
    Step();
    // The pad has no Button, so the handlers are called directly with an empty event.
    audio->OnPointerDown({});
    audio->OnPointerUp({});  // no up sound: nothing, and no error
    EXPECT_EQ(VoiceClips(), std::vector<std::string>{"Click"});
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ButtonAudioTest, MuteToggleFlipsItsSavedSwitchAndShowsTheMatchingLook) {
    struct Case {
        ButtonToggleAudioMute::Type type;
        bool (*saved)();
    };
    for (Case c : {Case{ButtonToggleAudioMute::Type::SFX, &SaveData::IsSFXMuted},
                   Case{ButtonToggleAudioMute::Type::Music, &SaveData::IsMusicMuted}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Relaunch();
        AudioManager* m = LoadManagerScene(1);
        quill::Button* button = MakeButton("Toggle");
        auto* on = quill::GameObject::Create("On", &button->GetTransform());
        auto* off = quill::GameObject::Create("Off", &button->GetTransform());
        auto* toggle = button->GetGameObject().AddComponent<ButtonToggleAudioMute>();
        toggle->m_type = c.type;
        toggle->m_contentEnabled = on;
        toggle->m_contentDisabled = off;
        Step();
        // Nothing is muted after a relaunch, so the enabled look must show before any click.
        EXPECT_TRUE(on->ActiveSelf());
        EXPECT_FALSE(off->ActiveSelf());

        button->Click();
        EXPECT_TRUE(c.saved());
        EXPECT_FALSE(on->ActiveSelf());
        EXPECT_TRUE(off->ActiveSelf());
        // Each switch is checked on one source it governs: the primary music source for Music, the
        // flat effects source for SFX.
        quill::AudioSource* affected =
            c.type == ButtonToggleAudioMute::Type::Music ? m->m_musicSourcePrimary.Get() : m->m_sfxSourceFlat.Get();
        EXPECT_TRUE(affected->mute);

        button->Click();
        EXPECT_FALSE(c.saved());
        EXPECT_TRUE(on->ActiveSelf());
        EXPECT_FALSE(affected->mute);
    }
}

}  // namespace
}  // namespace game
