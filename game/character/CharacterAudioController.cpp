/*
 * Picks a sound for a step, a bump, the dash or a death and hands it to the audio manager. Step,
 * bump and dash share one path that draws a clip set from a list, while a death maps its cause to
 * a single clip. Nothing is kept between calls, and a missing audio manager or an unusable clip
 * simply means silence.
 */
#include "game/character/CharacterAudioController.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRecord = quill::RegisterRecord<CharacterAudioSet>("CharacterAudioSet", [](auto& r) {
    r.Field("Steps", &CharacterAudioSet::Steps);
    r.Field("Bumps", &CharacterAudioSet::Bumps);
    r.Field("Dash", &CharacterAudioSet::Dash);
    r.Field("DeathByFalling", &CharacterAudioSet::DeathByFalling);
    r.Field("DeathByBurnt", &CharacterAudioSet::DeathByBurnt);
    r.Field("DeathBySquished", &CharacterAudioSet::DeathBySquished);
    r.Field("DeathByCut", &CharacterAudioSet::DeathByCut);
    r.Field("DeathByDrown", &CharacterAudioSet::DeathByDrown);
    r.Field("DeathByHit", &CharacterAudioSet::DeathByHit);
});
const bool kRegistered = quill::TypeRegistry::Register<CharacterAudioController>("CharacterAudioController", [](auto& t) {
    t.Field("AudioSet", &CharacterAudioController::AudioSet);
    t.Operation("PlayStep", &CharacterAudioController::PlayStep);
    t.Operation("PlayBump", &CharacterAudioController::PlayBump);
    t.Operation("PlayDash", &CharacterAudioController::PlayDash);
});
}  // namespace

// Hit leaves the switch and shares the last return with a value outside the enumerators, so a clip
// comes back on every path. The reference points into this set and must not outlive it.
const AudioClipData& CharacterAudioSet::DeathClip(DeathCause cause) const {
    switch (cause) {
        case DeathCause::NotOnGround: return DeathByFalling;
        case DeathCause::Burnt: return DeathByBurnt;
        case DeathCause::Squished: return DeathBySquished;
        case DeathCause::Cut: return DeathByCut;
        case DeathCause::Drown: return DeathByDrown;
        case DeathCause::Hit: break;
    }
    return DeathByHit;
}

void CharacterAudioController::PlayRandom(const AudioClipDataList& list) {
    if (auto clip = list.GetRandomClipSet())
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(*clip);
}

void CharacterAudioController::PlayStep() { PlayRandom(AudioSet.Steps); }
void CharacterAudioController::PlayBump() { PlayRandom(AudioSet.Bumps); }
void CharacterAudioController::PlayDash() { PlayRandom(AudioSet.Dash); }

// A cause without a valid clip stays silent; no other clip stands in for it.
void CharacterAudioController::PlayDead(DeathCause cause) {
    const AudioClipData& clip = AudioSet.DeathClip(cause);
    if (!clip.IsValid()) return;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(clip);
}

}  // namespace game
