// The output side of the audio module: voices (one playing clip each) with their gain, pitch, looping and 3D
// placement, and the listener's pose. AudioSystem drives it; sources never talk to a backend directly.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioRolloff.h"
#include "engine/core/Math.h"

namespace quill {

class AudioClip;

// 0 is "no voice". Ids are not reused while a backend lives, so a stale id reads as stopped.
using VoiceId = uint64_t;

// Everything a voice's sound depends on, set at start and refreshed every frame.
struct VoiceParams {
    float gain = 1.0f;          // volume × one-shot scale, 0 when muted; before distance roll-off
    float pitch = 1.0f;         // playback rate; 0 holds the voice still
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 plain stereo, 1 fully positional
    Vec3 position{0.0f};        // world position
    Vec3 velocity{0.0f};        // world velocity relative to the listener, already scaled by the Doppler level
    float spread = 0.0f;        // degrees, 0..360
    AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    int priority = 128;         // 0 most important, 256 least
};

struct ListenerPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // "null" or "openal".
    virtual const char* Name() const = 0;

    // Starts `clip` at `offset` seconds. `frame` is the runtime's frame number at the call: a virtual clock
    // does not advance a voice in the frame it was started in. Returns 0 when no voice could be had.
    virtual VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params, double offset,
                          uint64_t frame) = 0;
    virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    // Playing and not paused. False for a finished, stopped or unknown voice.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Whether the voice still exists (playing or paused).
    virtual bool IsAlive(VoiceId voice) const = 0;
    // Clip time in seconds (0 for an unknown voice); setting it clamps to the clip.
    virtual double Time(VoiceId voice) const = 0;
    virtual void SetTime(VoiceId voice, double seconds) = 0;

    virtual void SetListener(const ListenerPose& pose) = 0;
    // Once per frame with the real (unscaled) frame time: virtual clocks advance, finished voices are let go.
    virtual void Advance(double unscaledDt, uint64_t frame) = 0;
    // The app went to the background / came back: output pauses and resumes as a whole.
    virtual void SetSuspended(bool suspended) = 0;
};

}  // namespace quill
