// The walking character's sounds: a step at every leg switch, a bump, the dash, and one sound per way of dying.
// Lives on the walking controller's object; every sound goes through the audio manager.
#pragma once

#include "engine/core/Component.h"
#include "game/audio/AudioClipData.h"
#include "game/audio/AudioClipDataList.h"
#include "game/character/DeathCause.h"

namespace game {

struct CharacterAudioSet {
    AudioClipDataList Steps;
    AudioClipDataList Bumps;
    AudioClipDataList Dash;
    AudioClipData DeathByFalling;
    AudioClipData DeathByBurnt;
    AudioClipData DeathBySquished;
    AudioClipData DeathByCut;
    AudioClipData DeathByDrown;
    AudioClipData DeathByHit;

    const AudioClipData& DeathClip(DeathCause cause) const;
};

class CharacterAudioController : public quill::Component {
public:
    CharacterAudioSet AudioSet;

    void PlayStep();
    void PlayBump();
    void PlayDash();
    void PlayDead(DeathCause cause);

private:
    static void PlayRandom(const AudioClipDataList& list);
};

}  // namespace game
