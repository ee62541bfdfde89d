// Output through OpenAL Soft: pooled OpenAL sources (the least important voice gives way), a buffer per clip,
// roll-off as OpenAL's clamped distance models, the device paused while suspended. OpenAL stays inside the .cpp.
#pragma once

#include <memory>
#include <optional>

#include "engine/audio/AudioBackend.h"

namespace quill {

class OpenALAudioBackend : public AudioBackend {
public:
    // Opens the default output device; nullptr (nothing logged) when none opens.
    static std::unique_ptr<OpenALAudioBackend> Open(int poolSize = 64);
    ~OpenALAudioBackend() override;

    const char* Name() const override { return "openal"; }
    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params, double offset,
                  uint64_t frame) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsAlive(VoiceId voice) const override;
    double Time(VoiceId voice) const override;
    void SetTime(VoiceId voice, double seconds) override;
    void SetListener(const ListenerPose& pose) override;
    void Advance(double unscaledDt, uint64_t frame) override;
    void SetSuspended(bool suspended) override;

    // What OpenAL holds for a voice (read back from OpenAL), for checks of the mapping.
    struct SourceState {
        float gain = 0.0f, pitch = 0.0f, referenceDistance = 0.0f, maxDistance = 0.0f, rolloffFactor = 0.0f;
        bool relative = false, looping = false, linearModel = false;
        Vec3 position{0.0f};  // in OpenAL's right-handed frame (z negated)
    };
    std::optional<SourceState> Inspect(VoiceId voice) const;
    const char* DeviceName() const;
    int PoolSize() const;

private:
    struct Impl;
    explicit OpenALAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace quill
