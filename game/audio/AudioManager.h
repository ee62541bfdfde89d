// The one place the game plays sound through: music (a primary track and a secondary source that interrupts
// it), the level's ambient loop, a shared flat effects source and a growing pool of positional sources; the
// level start's jingle, ambient and track; the two persisted mute switches. Expects the designers to assign the
// music, ambient, flat and template sources (AudioSources on the manager's object or its children).
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/audio/AudioClipData.h"
#include "game/audio/AudioClipDataList.h"
#include "game/audio/AudioClipList.h"
#include "game/audio/PooledAudioSource.h"
#include "game/core/SingletonBehaviour.h"

namespace quill {
class AudioClip;
}

namespace game {

class AudioManager : public SingletonBehaviour<AudioManager> {
public:
    enum class Space : int { Flat = 0, World = 1 };

    // Designer fields.
    quill::Ref<quill::AudioSource> m_musicSourcePrimary;    // the background track
    quill::Ref<quill::AudioSource> m_ambientSourcePrimary;  // the level's ambient loop (an effects source for muting)
    quill::Ref<quill::AudioSource> m_musicSourceSecondary;  // a one-off clip over faded-down music
    quill::Ref<quill::AudioSource> m_sfxSourceFlat;         // shared non-positional effects
    quill::Ref<quill::AudioSource> m_sfxSourceWorld;        // never played: its 3D settings go onto pooled sources
    AudioClipList GenericUIAudioClips;
    float m_initialMusicDelay = 0.0f;  // seconds before the level's track starts (the jingle's length when one plays)
    int m_sfxSourceCount = 10;         // pooled sources made on the first frame

    // Effects. Each returns the source that plays (nullptr / empty when the data is invalid).
    quill::AudioSource* PlaySFX(const AudioClipData& aSet, bool loop = false);
    std::vector<quill::AudioSource*> PlaySFX(const AudioClipDataList& aSetList, bool loop = false);
    // At a world position; the pooled object ends up at the scene root.
    quill::AudioSource* PlaySFX(const AudioClipData& aSet, quill::Vec3 position, bool loop = false);
    std::vector<quill::AudioSource*> PlaySFX(const AudioClipDataList& aSetList, quill::Vec3 position, bool loop = false);
    // At the parent's position, following it (and destroyed with it).
    quill::AudioSource* PlaySFX(const AudioClipData& aSet, quill::GameObject* parent, bool loop = false);
    std::vector<quill::AudioSource*> PlaySFX(const AudioClipDataList& aSetList, quill::GameObject* parent,
                                             bool loop = false);
    // The worker behind every PlaySFX.
    quill::AudioSource* PlayClipAt(const quill::SoundRef& clip, quill::Vec3 position, float volume, bool loop,
                                   float radius, Space space);

    // True with a clip; else logs "AudioClipData is null!".
    bool IsAudioDataValid(const AudioClipData& data) const;
    bool IsAudioDataValid(const AudioClipDataList& data) const;

    // Music. PlayMusic sets the primary's clip when the record has one and (re)starts the primary either way.
    void PlayMusic(const AudioClipData& music);
    void StopMusic();
    // Plays `data` on the secondary source over the primary faded to 0, then (with a valid `newMusic`) switches
    // the track and fades the primary back to its volume. Without a clip in `data` only the switch happens.
    void InterruptMusicWithClip(const AudioClipData& data, const AudioClipData& newMusic);

    // Mute switches, persisted in the save data. Effects: every source on an active object except the two music
    // sources; music: the two music sources.
    void SetAudioSFXMuted(bool muted);
    void SetAudioMusicMuted(bool muted);
    bool IsSFXMuted() const { return m_mutedSFX; }

    // Level start and pool (used by the manager itself; public for tests and tools).
    void PlayLevelStartClip();
    void InitializeAmbientTrack();
    void CreateSFXSources();
    PooledAudioSource* CreateNewSFXSource();
    // The live pool in creation order.
    std::vector<PooledAudioSource*> Pool() const;

protected:
    void OnFirstFrame() override;

private:
    quill::Routine InitializeBGTrack();
    quill::Routine InterruptMusicRoutine(AudioClipData data, AudioClipData newMusic);
    quill::Routine FadeAudioSourceVolume(quill::Ref<quill::AudioSource> source, float from, float to, float fadeTime);
    PooledAudioSource* FindFreeSource();
    quill::AudioSource* FlatSource() const;
    quill::AudioSource* MusicSource() const;

    std::vector<quill::Ref<PooledAudioSource>> m_aSourcePool;
    bool m_mutedSFX = false;
    int m_runningInterrupts = 0;      // interrupts not yet back at full volume
    float m_interruptedVolume = 1.0f;  // the primary's volume before the first of them
};

}  // namespace game
