/*
 * Keeps a table of voices whose clip time moves on in Advance, without producing sound. Start
 * hands out ids, the other calls look them up and ignore unknown ones, and a finished voice is
 * erased, so being alive means being in the table.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace quill {
namespace {
constexpr double kEndEpsilon = 1e-9;
constexpr float kMaxPitch = 10.0f;

double ClampTime(const AudioClip& clip, double t) { return std::clamp(t, 0.0, clip.Length()); }
}  // namespace

float NullAudioBackend::AudibleGain(const VoiceParams& p, const ListenerPose& listener) {
    float gain = std::max(p.gain, 0.0f);
    float blend = std::clamp(p.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f) return gain;
    float distance = glm::length(p.position - listener.position);
    // The blend serves as the roll-off factor: logarithmic with minimum 1 at distance 3, a blend
    // of 0.5 gives 1 / (1 + 0.5 * 2) = 0.5.
    return gain * DistanceGain(p.rolloff, distance, p.minDistance, p.maxDistance, blend);
}

VoiceId NullAudioBackend::Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params, double offset,
                                uint64_t frame) {
    if (!clip) return 0;
    VoiceId id = m_nextId++;
    Voice& v = m_voices[id];
    v.state.id = id;
    v.state.params = params;
    // Reads the clip before the move on the next line empties it. An offset past the end becomes
    // the clip's length.
    v.state.time = ClampTime(*clip, offset);
    v.state.clip = std::move(clip);
    v.state.audibleGain = AudibleGain(params, m_listener);
    v.startFrame = frame;
    return id;
}

void NullAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    it->second.state.params = params;
    it->second.state.audibleGain = AudibleGain(params, m_listener);
}

void NullAudioBackend::Stop(VoiceId voice) { m_voices.erase(voice); }

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.state.paused = paused;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it != m_voices.end() && !it->second.state.paused;
}

bool NullAudioBackend::IsAlive(VoiceId voice) const { return m_voices.count(voice) != 0; }

double NullAudioBackend::Time(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? 0.0 : it->second.state.time;
}

void NullAudioBackend::SetTime(VoiceId voice, double seconds) {
    if (auto it = m_voices.find(voice); it != m_voices.end())
        it->second.state.time = ClampTime(*it->second.state.clip, seconds);
}

void NullAudioBackend::Advance(double unscaledDt, uint64_t frame) {
    if (m_suspended) return;
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        VoiceState& s = it->second.state;
        s.audibleGain = AudibleGain(s.params, m_listener);
        // A voice started this frame keeps its offset until the next one, so it isn't charged for
        // time before it began.
        if (s.paused || it->second.startFrame == frame) {
            ++it;
            continue;
        }
        double length = s.clip->Length();
        s.time += unscaledDt * std::clamp(s.params.pitch, 0.0f, kMaxPitch);
        // The tolerance keeps rounding from adding a frame at the end. A looping clip of zero
        // length is erased as well, since it has nothing to wrap into.
        if (s.time + kEndEpsilon >= length) {
            if (!s.params.loop || length <= 0.0) {
                it = m_voices.erase(it);
                continue;
            }
            // With length 2, a time of 2.2 wraps to 0.2. A time just under 2 but within the
            // tolerance passes through fmod unchanged, so the next line sets it to 0.
            s.time = std::fmod(s.time, length);
            if (s.time + kEndEpsilon >= length) s.time = 0.0;
        }
        ++it;
    }
}

std::optional<NullAudioBackend::VoiceState> NullAudioBackend::Inspect(VoiceId voice) const {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return std::nullopt;
    return it->second.state;
}

std::vector<NullAudioBackend::VoiceState> NullAudioBackend::Voices() const {
    std::vector<VoiceState> out;
    for (const auto& [id, v] : m_voices) out.push_back(v.state);
    return out;
}

}  // namespace quill
