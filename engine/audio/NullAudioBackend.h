// A backend without output: voices run on a virtual clock advanced by real frame time (time += dt × pitch; a voice
// ends at length / pitch, a looping one wraps). Used headless, in tests and without a device; voices can be inspected.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace quill {

class NullAudioBackend : public AudioBackend {
public:
    struct VoiceState {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        double time = 0.0;
        bool paused = false;
        float audibleGain = 0.0f;  // gain after distance roll-off, as heard at the listener
    };

    const char* Name() const override { return "null"; }
    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params, double offset,
                  uint64_t frame) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsAlive(VoiceId voice) const override;
    double Time(VoiceId voice) const override;
    void SetTime(VoiceId voice, double seconds) override;
    void SetListener(const ListenerPose& pose) override { m_listener = pose; }
    void Advance(double unscaledDt, uint64_t frame) override;
    void SetSuspended(bool suspended) override { m_suspended = suspended; }

    bool Suspended() const { return m_suspended; }
    const ListenerPose& Listener() const { return m_listener; }
    std::optional<VoiceState> Inspect(VoiceId voice) const;
    // Every live voice, oldest first.
    std::vector<VoiceState> Voices() const;
    // The gain a voice with these parameters has at the listener.
    static float AudibleGain(const VoiceParams& params, const ListenerPose& listener);

private:
    struct Voice {
        VoiceState state;
        uint64_t startFrame = 0;
    };
    std::map<VoiceId, Voice> m_voices;
    VoiceId m_nextId = 1;
    ListenerPose m_listener;
    bool m_suspended = false;
};

}  // namespace quill
