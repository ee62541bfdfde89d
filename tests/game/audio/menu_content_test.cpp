// The shipped menu scene carries the audio manager with its sources, the UI clicks and a looping menu track.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/content/ContentLibrary.h"
#include "game/audio/AudioManager.h"
#include "support/GameFixture.h"

namespace game {
namespace {

// Loads the real MainMenu scene from the source content directory and checks that its audio
// references resolve to loadable clips and that the music starts without a click.
class MenuAudioContentTest : public test::GameFixture {};

TEST_F(MenuAudioContentTest, MainMenuHoldsTheManagerAndPlaysTheMenuTrack) {
    quill::ContentLibrary content(QUILL_SOURCE_CONTENT_DIR);
    quill::ContentLibrary::SetCurrent(&content);
    // Clips cached by an earlier test would hide a missing file here, so loading starts from an
    // empty cache.
    quill::AudioClip::ClearCache();
    runtime->SetSceneSource(&content);
    EXPECT_TRUE(content.CheckScene("MainMenu").empty());
    ASSERT_TRUE(runtime->LoadSceneNow("MainMenu"));
    Step(3);
    AudioManager* m = AudioManager::Instance.Get();
    ASSERT_NE(m, nullptr);
    for (auto* s : {m->m_musicSourcePrimary.Get(), m->m_ambientSourcePrimary.Get(), m->m_musicSourceSecondary.Get(),
                    m->m_sfxSourceFlat.Get(), m->m_sfxSourceWorld.Get()})
        EXPECT_NE(s, nullptr);
    EXPECT_EQ(m->Pool().size(), 10u);
    EXPECT_TRUE(m->m_musicSourcePrimary->IsPlaying());
    EXPECT_TRUE(m->m_musicSourcePrimary->loop);
    // A length above one second shows that real audio data was loaded, not just a named reference.
    EXPECT_GT(m->m_musicSourcePrimary->ClipLength(), 1.0);
    for (const AudioClipData* d : {&m->GenericUIAudioClips.ButtonClickPositive,
                                   &m->GenericUIAudioClips.ButtonClickNegative, &m->GenericUIAudioClips.OnRevive})
        EXPECT_TRUE(d->IsValid() && quill::AudioClip::Load(d->Clip)) << d->Clip.Name();
    EXPECT_NE(m->PlaySFX(m->GenericUIAudioClips.ButtonClickPositive), nullptr);
    EXPECT_EQ(ErrorCount(), 0);
    // The runtime was given a pointer to the local content library as its scene source, so it is
    // torn down before that library leaves scope.
    runtime.reset();
    quill::AudioClip::ClearCache();
}

}  // namespace
}  // namespace game
