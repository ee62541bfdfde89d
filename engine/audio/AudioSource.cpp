/*
 * Turns an object's sound settings into backend voices: m_voice for the clip and m_oneShots for
 * overlapping sounds, where id 0 means no voice. Play and PlayOneShot start voices from a Params
 * snapshot, and Refresh, called from AudioSystem::Update, pushes fresh snapshots and drops the ids
 * of voices that have ended. Between passes an id can outlive its voice, so the state queries ask
 * the backend first. m_registered holds from OnEnable to OnDisable and lets methods such as Pause
 * use System() without a null check.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace quill {
namespace {
// Runs during static initialization. The quoted names don't follow a renamed C++ member, and
// "PlayOneShot" is bound to the variant that takes a plain string.
const bool kRegistered = TypeRegistry::Register<AudioSource>("AudioSource", [](auto& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("loop", &AudioSource::loop);
    t.Field("mute", &AudioSource::mute);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("spatialBlend", &AudioSource::spatialBlend);
    t.Field("dopplerLevel", &AudioSource::dopplerLevel);
    t.Field("spread", &AudioSource::spread);
    t.Field("rolloffMode", &AudioSource::rolloffMode);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
    t.Field("priority", &AudioSource::priority);
    t.Operation("Play", &AudioSource::Play);
    t.Operation("Stop", &AudioSource::Stop);
    t.Operation("Pause", &AudioSource::Pause);
    t.Operation("UnPause", &AudioSource::UnPause);
    t.Operation("PlayOneShot", &AudioSource::PlayOneShotByName);
});
}  // namespace

AudioSource::~AudioSource() = default;

AudioSystem* AudioSource::System() const { return AudioSystem::Of(GetRuntime()); }

std::shared_ptr<const AudioClip> AudioSource::Clip() {
    if (clip.Empty()) return nullptr;
    // The name comparison catches a clip field that was reassigned directly. A clip handed to
    // SetClip passes it, since the field took that clip's name, so one made in code isn't loaded
    // again.
    if (!m_decoded || m_decoded->Name() != clip.Name()) m_decoded = AudioClip::Load(clip);
    return m_decoded;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> decoded) {
    m_decoded = std::move(decoded);
    clip = m_decoded ? SoundRef(m_decoded->Name()) : SoundRef();
}

double AudioSource::ClipLength() {
    auto c = Clip();
    return c ? c->Length() : 0.0;
}

bool AudioSource::CanPlay(const char* operation) const {
    if (IsActiveAndEnabled() && System()) return true;
    Log::Warning(std::string("AudioSource on \"") + GetGameObject().Name() + "\" can't " + operation +
                 ": the source is disabled or its object is inactive");
    return false;
}

// Loop isn't set here: Play and Refresh add it for the clip, and one-shots keep the VoiceParams
// default. The velocity is the one from the last Refresh.
VoiceParams AudioSource::Params(float volumeScale) const {
    VoiceParams p;
    // Only volume is capped at 1, so a one-shot's scale can raise the gain above it: volume 0.5
    // with scale 3 gives 1.5. A negative scale counts as 0.
    p.gain = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f);
    p.pitch = pitch;
    p.spatialBlend = std::clamp(spatialBlend, 0.0f, 1.0f);
    p.position = GetTransform().Position();
    p.velocity = m_velocity;
    p.spread = spread;
    p.rolloff = rolloffMode;
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    p.priority = std::clamp(priority, 0, 256);
    return p;
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    auto decoded = Clip();
    AudioSystem& system = *System();
    AudioBackend& backend = system.Backend();
    if (m_voice) backend.Stop(m_voice);
    m_voice = 0;
    m_paused = false;
    // A time set while stopped serves one Play. It is cleared even when the clip turns out to be
    // missing, so a later Play starts at 0.
    double start = m_startTime;
    m_startTime = 0.0;
    if (!decoded) return;  // no clip, or one that doesn't load (said once by the loader)
    VoiceParams p = Params(1.0f);
    p.loop = loop;
    m_voice = backend.Start(decoded, p, start, system.Frame());
}

void AudioSource::PlayOneShot(const SoundRef& sound, float volumeScale) {
    if (sound.Empty()) {
        Log::Error("PlayOneShot on \"" + GetGameObject().Name() + "\" was called without a sound");
        return;
    }
    if (!CanPlay("play a one-shot")) return;
    if (auto decoded = AudioClip::Load(sound)) PlayOneShot(std::move(decoded), volumeScale);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> sound, float volumeScale) {
    if (!sound) {
        Log::Error("PlayOneShot on \"" + GetGameObject().Name() + "\" was called without a sound");
        return;
    }
    if (!CanPlay("play a one-shot")) return;
    AudioSystem& system = *System();
    VoiceParams p = Params(volumeScale);
    // Start returns 0 when it made no voice, and then there is nothing to track. The scale is kept
    // with the id because Refresh rebuilds the gain from the current volume.
    if (VoiceId v = system.Backend().Start(std::move(sound), p, 0.0, system.Frame()))
        m_oneShots.push_back({v, volumeScale});
}

void AudioSource::PlayOneShotByName(const std::string& sound) {
    std::string_view name = sound;
    if (name.starts_with("@sound/")) name.remove_prefix(7);
    PlayOneShot(SoundRef(std::string(name)), 1.0f);
}

void AudioSource::StopVoices() {
    AudioSystem* system = m_registered ? System() : nullptr;
    if (system) {
        AudioBackend& backend = system->Backend();
        if (m_voice) backend.Stop(m_voice);
        for (const OneShot& s : m_oneShots) backend.Stop(s.voice);
    }
    m_voice = 0;
    m_oneShots.clear();
}

void AudioSource::Stop() {
    StopVoices();
    m_paused = false;
    m_startTime = 0.0;
}

void AudioSource::Pause() {
    if (m_paused || !m_registered) return;
    AudioBackend& backend = System()->Backend();
    // Pausing takes hold only if some voice is still alive. Otherwise IsPaused would report a
    // pause with nothing to resume.
    if (m_voice && backend.IsAlive(m_voice)) m_paused = true;
    for (const OneShot& s : m_oneShots)
        if (backend.IsAlive(s.voice)) m_paused = true;
    if (!m_paused) return;
    if (m_voice) backend.SetPaused(m_voice, true);
    for (const OneShot& s : m_oneShots) backend.SetPaused(s.voice, true);
}

void AudioSource::UnPause() {
    if (!m_paused || !m_registered) return;
    m_paused = false;
    AudioBackend& backend = System()->Backend();
    if (m_voice) backend.SetPaused(m_voice, false);
    for (const OneShot& s : m_oneShots) backend.SetPaused(s.voice, false);
}

bool AudioSource::IsPlaying() const {
    if (!m_registered || m_paused) return false;
    AudioBackend& backend = System()->Backend();
    if (m_voice && backend.IsPlaying(m_voice)) return true;
    return std::any_of(m_oneShots.begin(), m_oneShots.end(),
                       [&](const OneShot& s) { return backend.IsPlaying(s.voice); });
}

double AudioSource::Time() const {
    if (m_registered && m_voice) {
        AudioBackend& backend = System()->Backend();
        if (backend.IsAlive(m_voice)) return backend.Time(m_voice);
    }
    return m_startTime;
}

void AudioSource::SetTime(double seconds) {
    seconds = std::max(seconds, 0.0);
    if (m_registered && m_voice) {
        AudioBackend& backend = System()->Backend();
        // An ended voice whose id Refresh hasn't cleared yet counts as stopped, so the time is
        // kept for the next Play.
        if (backend.IsAlive(m_voice)) {
            backend.SetTime(m_voice, seconds);
            return;
        }
    }
    m_startTime = seconds;
}

int AudioSource::OneShotCount() const {
    if (!m_registered) return 0;
    AudioBackend& backend = System()->Backend();
    return static_cast<int>(std::count_if(m_oneShots.begin(), m_oneShots.end(),
                                          [&](const OneShot& s) { return backend.IsAlive(s.voice); }));
}

void AudioSource::Refresh(double dt, Vec3 listenerVelocity) {
    AudioBackend& backend = System()->Backend();
    Vec3 position = GetTransform().Position();
    // Speed comes from the distance moved since the last pass, relative to the listener. Moving 2
    // units in 0.5 s gives 4, a listener moving at 1 the same way leaves 3, and dopplerLevel 2
    // makes it 6. This comes before the Params calls below, which read m_velocity.
    Vec3 velocity = dt > 0.0 ? (position - m_lastPosition) / static_cast<float>(dt) : Vec3(0.0f);
    m_lastPosition = position;
    m_velocity = (velocity - listenerVelocity) * std::max(dopplerLevel, 0.0f);
    if (m_voice) {
        if (!backend.IsAlive(m_voice)) {
            m_voice = 0;
        } else {
            VoiceParams p = Params(1.0f);
            p.loop = loop;
            backend.Update(m_voice, p);
        }
    }
    std::erase_if(m_oneShots, [&](const OneShot& s) { return !backend.IsAlive(s.voice); });
    for (const OneShot& s : m_oneShots) backend.Update(s.voice, Params(s.volumeScale));
    if (m_paused && !m_voice && m_oneShots.empty()) m_paused = false;
}

void AudioSource::OnEnable() {
    AudioSystem* system = System();
    if (!system) return;
    system->AddSource(*this);
    m_registered = true;
    // The first Refresh measures from this position. Without the reset, an object moved while
    // disabled would seem to have covered that distance in one frame.
    m_lastPosition = GetTransform().Position();
    m_velocity = Vec3(0.0f);
    if (playOnAwake && !clip.Empty()) Play();
}

void AudioSource::OnDisable() {
    // Has to come before m_registered is cleared, or StopVoices would forget the ids without
    // ending the voices.
    Stop();
    if (!m_registered) return;
    if (AudioSystem* system = System()) system->RemoveSource(*this);
    m_registered = false;
}

void AudioSource::OnAppSuspend() {
    if (AudioSystem* system = System()) system->SetSuspended(true);
}

void AudioSource::OnAppResume() {
    if (AudioSystem* system = System()) system->SetSuspended(false);
}

}  // namespace quill
