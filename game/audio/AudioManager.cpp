/*
 * Plays the game's music, ambience and sound effects. The first frame fills a pool of sources,
 * applies the saved mute settings and, if there is a level, starts its sounds. The PlaySFX
 * overloads check their records and hand over to PlayClipAt, which uses one shared source for flat
 * sounds and a pooled source for world sounds. Music runs on a primary source; a secondary one
 * carries a clip that interrupts it while the primary's volume is faded down and later brought
 * back.
 */
#include "game/audio/AudioManager.h"

#include <algorithm>
#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/progress/LevelData.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
const bool kSpaceNames =
    quill::RegisterEnum<AudioManager::Space>({{"Flat", AudioManager::Space::Flat}, {"World", AudioManager::Space::World}});
const bool kRegistered = quill::TypeRegistry::Register<AudioManager>("AudioManager", [](auto& t) {
    t.Field("m_musicSourcePrimary", &AudioManager::m_musicSourcePrimary);
    t.Field("m_ambientSourcePrimary", &AudioManager::m_ambientSourcePrimary);
    t.Field("m_musicSourceSecondary", &AudioManager::m_musicSourceSecondary);
    t.Field("m_sfxSourceFlat", &AudioManager::m_sfxSourceFlat);
    t.Field("m_sfxSourceWorld", &AudioManager::m_sfxSourceWorld);
    t.Field("GenericUIAudioClips", &AudioManager::GenericUIAudioClips);
    t.Field("m_initialMusicDelay", &AudioManager::m_initialMusicDelay);
    t.Field("m_sfxSourceCount", &AudioManager::m_sfxSourceCount);
    t.Field("m_dontDestroyOnLoad", &AudioManager::m_dontDestroyOnLoad);
    t.Operation("StopMusic", &AudioManager::StopMusic);
    t.Operation("SetAudioSFXMuted", &AudioManager::SetAudioSFXMuted);
    t.Operation("SetAudioMusicMuted", &AudioManager::SetAudioMusicMuted);
});

// Accepts nullptr, because PlayClipAt gives that when nothing could be played.
void Detach(quill::AudioSource* source) {
    if (source) source->GetTransform().SetParent(nullptr, true);
}
}  // namespace

// --- start -----------------------------------------------------------------

void AudioManager::OnFirstFrame() {
    // The pool comes first so that the mute pass can reach its sources, and both mute settings are
    // in place before the level's sounds start.
    CreateSFXSources();
    SetAudioSFXMuted(SaveData::IsSFXMuted());
    SetAudioMusicMuted(SaveData::IsMusicMuted());
    if (LevelData::Instance) {
        // Must run before InitializeBGTrack, which waits for the delay that this call may change.
        PlayLevelStartClip();
        InitializeAmbientTrack();
        StartRoutine(InitializeBGTrack());
    }
}

void AudioManager::PlayLevelStartClip() {
    LevelData* level = LevelData::Instance.Get();
    if (!level || !level->LevelStartClip.IsValid()) return;
    // The music waits for the start clip to finish: a 3 second clip makes the delay 3 seconds. If
    // the clip is not set or does not load, the delay from content stays.
    if (auto clip = quill::AudioClip::Load(level->LevelStartClip.Clip))
        m_initialMusicDelay = static_cast<float>(clip->Length());
    PlaySFX(level->LevelStartClip, false);
}

void AudioManager::InitializeAmbientTrack() {
    LevelData* level = LevelData::Instance.Get();
    if (!level || !level->BackgroundAmbient.IsValid()) return;
    quill::AudioSource* ambient = m_ambientSourcePrimary.Get();
    if (!ambient) {
        quill::Log::Error("Couldn't find the ambient audio source!");
        return;
    }
    ambient->clip = level->BackgroundAmbient.Clip;
    ambient->volume = level->BackgroundAmbient.Volume;
    ambient->Play();
}

quill::Routine AudioManager::InitializeBGTrack() {
    co_await quill::Seconds{m_initialMusicDelay};
    // Level and source are looked up after the wait, since either may have gone in the meantime.
    LevelData* level = LevelData::Instance.Get();
    quill::AudioSource* music = MusicSource();
    if (!level || !music) co_return;
    music->clip = level->BackgroundTrack.Clip;
    music->volume = level->BackgroundTrack.Volume;
    music->Play();
}

// --- pool ------------------------------------------------------------------

void AudioManager::CreateSFXSources() {
    for (int i = 0; i < m_sfxSourceCount; ++i) CreateNewSFXSource();
}

PooledAudioSource* AudioManager::CreateNewSFXSource() {
    quill::GameObject* object = GetRuntime().CreateObject("SFXSource");
    // A manager that outlives its scene keeps its pool with it.
    if (GetGameObject().GetScene() == &GetRuntime().PersistentScene()) GetRuntime().DontDestroyOnLoad(*object);
    auto* pooled = object->AddComponent<PooledAudioSource>();
    auto* source = object->AddComponent<quill::AudioSource>();
    source->playOnAwake = false;
    // PlayClipAt reaches the source through this link, and FindFreeSource drops an entry whose
    // link is empty.
    pooled->ASource = source;
    m_aSourcePool.emplace_back(pooled);
    return pooled;
}

// Leaves out entries whose object is gone but does not remove them; FindFreeSource does that.
std::vector<PooledAudioSource*> AudioManager::Pool() const {
    std::vector<PooledAudioSource*> out;
    for (const auto& ref : m_aSourcePool)
        if (PooledAudioSource* p = ref.Get()) out.push_back(p);
    return out;
}

PooledAudioSource* AudioManager::FindFreeSource() {
    // Entries whose object was destroyed (with a parent they followed) leave the pool for good.
    std::erase_if(m_aSourcePool, [](const quill::Ref<PooledAudioSource>& ref) {
        PooledAudioSource* p = ref.Get();
        return !p || p->IsDestroyPending() || p->GetGameObject().IsDestroyPending() || !p->ASource;
    });
    PooledAudioSource* found = nullptr;
    // The search runs to the end, so the last free entry wins. No entry is null here, because the
    // pass above removed the dead ones. A nullptr result means that the whole pool is busy.
    for (const auto& ref : m_aSourcePool) {
        PooledAudioSource* p = ref.Get();
        // An object deactivated with its parent has stopped its sound and its reservation: it is free, and is
        // brought back to the root before it plays again.
        if (!p->GetGameObject().ActiveInHierarchy() || p->IsFree()) found = p;
    }
    return found;
}

// --- effects ---------------------------------------------------------------

quill::AudioSource* AudioManager::PlayClipAt(const quill::SoundRef& clip, quill::Vec3 position, float volume,
                                             bool loop, float radius, Space space) {
    std::shared_ptr<const quill::AudioClip> decoded = quill::AudioClip::Load(clip);
    if (!decoded) {
        quill::Log::Error("Trying to play null audio clip!");
        return nullptr;
    }
    PooledAudioSource* pooled = FindFreeSource();
    // The pool grows when it is full instead of dropping the sound, and the added source stays in
    // it for later use.
    if (!pooled) {
        quill::Log::Warning(
            "Creating new Audio Source. There are a lot of simultaneous SFX playing, consider optimizing.");
        pooled = CreateNewSFXSource();
    }

    quill::AudioSource* result = nullptr;
    if (space == Space::Flat) {
        // Flat sounds share this one source, so position and radius are not used here.
        result = FlatSource();
        if (!result) return nullptr;
        if (loop) {
            // A looping flat sound keeps the source's own volume.
            result->SetClip(decoded);
            result->loop = true;
            result->Play();
        } else {
            result->PlayOneShot(decoded, volume);
        }
    } else {
        quill::GameObject& object = pooled->GetGameObject();
        if (!object.ActiveInHierarchy()) {
            // Leaves the parent before being activated: under an inactive parent the object would
            // stay inactive in the hierarchy.
            object.GetTransform().SetParent(nullptr, true);
            object.SetActive(true);
        }
        result = pooled->ASource.Get();
        result->SetEnabled(true);
        result->SetClip(decoded);
        result->volume = volume;
        result->loop = loop;
        object.GetTransform().SetPosition(position);
        // The world source serves as a template. Its settings are copied at each play, so a change
        // to it reaches the next sound. The maximum distance is the exception and comes from the
        // caller's radius.
        if (const quill::AudioSource* world = m_sfxSourceWorld.Get()) {
            result->spatialBlend = world->spatialBlend;
            result->dopplerLevel = world->dopplerLevel;
            result->spread = world->spread;
            result->rolloffMode = world->rolloffMode;
            result->minDistance = world->minDistance;
        }
        result->maxDistance = radius;
        result->Play();
        // Tells the pool entry how long it is in use: 2.5 for a 2.5 second clip, infinity for a
        // loop, which has no end of its own.
        pooled->OnPlay(loop ? std::numeric_limits<float>::infinity() : static_cast<float>(decoded->Length()));
    }
    // Applied at each play, so a sound started while effects are muted is silent too, even on a
    // source created after the setting was changed.
    result->mute = m_mutedSFX;
    return result;
}

quill::AudioSource* AudioManager::PlaySFX(const AudioClipData& aSet, bool loop) {
    if (!IsAudioDataValid(aSet)) return nullptr;
    // The zero position is only a filler, as the flat branch does not read it.
    return PlayClipAt(aSet.Clip, quill::Vec3(0.0f), aSet.Volume, loop, aSet.Radius, Space::Flat);
}

std::vector<quill::AudioSource*> AudioManager::PlaySFX(const AudioClipDataList& aSetList, bool loop) {
    std::vector<quill::AudioSource*> out;
    // The whole list is checked first, so one entry without a clip keeps all of them from playing.
    // An entry whose clip fails to load is merely left out of the result.
    if (!IsAudioDataValid(aSetList)) return out;
    for (const AudioClipData& set : aSetList.Sets)
        if (quill::AudioSource* s = PlayClipAt(set.Clip, quill::Vec3(0.0f), set.Volume, loop, set.Radius, Space::Flat))
            out.push_back(s);
    return out;
}

quill::AudioSource* AudioManager::PlaySFX(const AudioClipData& aSet, quill::Vec3 position, bool loop) {
    if (!IsAudioDataValid(aSet)) return nullptr;
    quill::AudioSource* source = PlayClipAt(aSet.Clip, position, aSet.Volume, loop, aSet.Radius, Space::World);
    // A reused source may still hang under the parent of its last sound; at the root it no longer
    // follows that object.
    Detach(source);
    return source;
}

std::vector<quill::AudioSource*> AudioManager::PlaySFX(const AudioClipDataList& aSetList, quill::Vec3 position,
                                                       bool loop) {
    std::vector<quill::AudioSource*> out;
    if (!IsAudioDataValid(aSetList)) return out;
    for (const AudioClipData& set : aSetList.Sets)
        if (quill::AudioSource* s = PlayClipAt(set.Clip, position, set.Volume, loop, set.Radius, Space::World))
            out.push_back(s);
    for (quill::AudioSource* s : out) Detach(s);
    return out;
}

quill::AudioSource* AudioManager::PlaySFX(const AudioClipData& aSet, quill::GameObject* parent, bool loop) {
    if (!IsAudioDataValid(aSet)) return nullptr;
    if (!parent) {
        quill::Log::Error("Couldn't find the parent to play a sound on!");
        return nullptr;
    }
    quill::AudioSource* source =
        PlayClipAt(aSet.Clip, parent->GetTransform().Position(), aSet.Volume, loop, aSet.Radius, Space::World);
    // Starts at the parent's position and then follows it. If the parent is destroyed the source
    // goes too, and FindFreeSource later drops its entry.
    if (source) source->GetTransform().SetParent(&parent->GetTransform(), true);
    return source;
}

std::vector<quill::AudioSource*> AudioManager::PlaySFX(const AudioClipDataList& aSetList, quill::GameObject* parent,
                                                       bool loop) {
    std::vector<quill::AudioSource*> out;
    if (!IsAudioDataValid(aSetList)) return out;
    // With a null parent, the single-sound overload logs an error for each entry and the result
    // stays empty.
    for (const AudioClipData& set : aSetList.Sets)
        if (quill::AudioSource* s = PlaySFX(set, parent, loop)) out.push_back(s);
    return out;
}

bool AudioManager::IsAudioDataValid(const AudioClipData& data) const {
    if (data.IsValid()) return true;
    quill::Log::Error("AudioClipData is null!");
    return false;
}

bool AudioManager::IsAudioDataValid(const AudioClipDataList& data) const {
    // Stops at the first bad entry, so one call logs at most one error. An empty list passes and
    // plays nothing.
    for (const AudioClipData& set : data.Sets)
        if (!IsAudioDataValid(set)) return false;
    return true;
}

quill::AudioSource* AudioManager::FlatSource() const {
    quill::AudioSource* s = m_sfxSourceFlat.Get();
    if (!s) quill::Log::Error("Couldn't find the flat SFX audio source!");
    return s;
}

quill::AudioSource* AudioManager::MusicSource() const {
    quill::AudioSource* s = m_musicSourcePrimary.Get();
    if (!s) quill::Log::Error("Couldn't find the music audio source!");
    return s;
}

// --- music -----------------------------------------------------------------

void AudioManager::PlayMusic(const AudioClipData& music) {
    quill::AudioSource* source = MusicSource();
    if (!source) return;
    // A record without a clip restarts the current track. The record's Volume is not applied: the
    // source keeps its present volume, which an interrupt may be fading at that moment.
    if (music.IsValid()) source->clip = music.Clip;
    source->Play();
}

void AudioManager::StopMusic() {
    if (quill::AudioSource* source = MusicSource()) source->Stop();
}

void AudioManager::InterruptMusicWithClip(const AudioClipData& data, const AudioClipData& newMusic) {
    StartRoutine(InterruptMusicRoutine(data, newMusic));
}

// Takes the records by value because the routine runs on over many frames, when references to the
// caller's records could be dangling.
quill::Routine AudioManager::InterruptMusicRoutine(AudioClipData data, AudioClipData newMusic) {
    std::shared_ptr<const quill::AudioClip> clip = data.IsValid() ? quill::AudioClip::Load(data.Clip) : nullptr;
    quill::AudioSource* secondary = m_musicSourceSecondary.Get();
    quill::AudioSource* primary = MusicSource();
    if (!clip || !secondary || !primary) {
        // Nothing to interrupt with: only the switch of track remains.
        if (!secondary && clip) quill::Log::Error("Couldn't find the secondary music audio source!");
        if (newMusic.IsValid()) PlayMusic(newMusic);
        co_return;
    }
    secondary->SetClip(clip);
    secondary->loop = false;
    secondary->Play();

    // Overlapping interrupts all return to the volume from before the first, not to a half-faded one.
    if (m_runningInterrupts == 0) m_interruptedVolume = primary->volume;
    // Stays raised until the volume is back. If the music began at 0.8 and a second interrupt
    // arrives with it faded to 0.3, the count is not 0 and 0.8 is still what gets remembered.
    ++m_runningInterrupts;
    const float remembered = m_interruptedVolume;
    // A Ref, not a raw pointer, since the source may be destroyed during the frames ahead; the
    // fade ends quietly when it is.
    quill::Ref<quill::AudioSource> primaryRef(primary);
    // Started without being awaited, so the music fades down while the clip is already playing.
    StartRoutine(FadeAudioSourceVolume(primaryRef, remembered, 0.0f, 0.4f));

    const double length = clip->Length();
    // Waits by summing frame times. A 1 second clip at 0.25 seconds a frame waits five frames,
    // since a timer equal to the length goes round once more.
    for (double timer = 0.0; timer <= length;) {
        timer += quill::Time::DeltaTime();
        co_await quill::NextFrame{};
    }

    // The track is switched before the fade up, so the new music rises from silence.
    if (newMusic.IsValid()) PlayMusic(newMusic);
    if (quill::AudioSource* s = m_musicSourceSecondary.Get()) s->Stop();
    // Awaited, unlike the fade down, so the count drops only once the volume is restored.
    co_await FadeAudioSourceVolume(primaryRef, 0.0f, remembered, 1.0f);
    --m_runningInterrupts;
}

quill::Routine AudioManager::FadeAudioSourceVolume(quill::Ref<quill::AudioSource> source, float from, float to,
                                                   float fadeTime) {
    float t = 0.0f;
    while (true) {
        quill::AudioSource* s = source.Get();
        if (!s) co_return;
        s->volume = from + (to - from) * std::clamp(t, 0.0f, 1.0f);
        // t is the fraction of the fade that is done: with a fade time of 0.4, a frame of 0.1
        // seconds adds about 0.25. A fade time of zero jumps to 2, so the start value is written
        // once and the end value a frame later.
        t = fadeTime > 0.0f ? t + static_cast<float>(quill::Time::DeltaTime()) / fadeTime : 2.0f;
        co_await quill::NextFrame{};
        if (t > 1.0f) {
            // Writes the exact end value, because t can step past 1 without the loop having
            // written it. The source is fetched again as it may have gone during the wait.
            if (quill::AudioSource* end = source.Get()) end->volume = to;
            co_return;
        }
    }
}

// --- mute ------------------------------------------------------------------

void AudioManager::SetAudioSFXMuted(bool muted) {
    for (quill::AudioSource* source : GetRuntime().FindAll<quill::AudioSource>()) {
        // Whatever is not one of the two music sources counts as an effect, so the ambient source
        // follows this setting as well.
        if (source == m_musicSourcePrimary.Get() || source == m_musicSourceSecondary.Get()) continue;
        source->mute = muted;
    }
    // Kept for PlayClipAt, which applies it to sounds started later.
    m_mutedSFX = muted;
    SaveData::SetSFXMuted(muted);
}

void AudioManager::SetAudioMusicMuted(bool muted) {
    // A missing source is skipped without an error, and the choice is still saved. Playback is not
    // stopped, only muted.
    if (quill::AudioSource* s = m_musicSourcePrimary.Get()) s->mute = muted;
    if (quill::AudioSource* s = m_musicSourceSecondary.Get()) s->mute = muted;
    SaveData::SetMusicMuted(muted);
}

}  // namespace game
