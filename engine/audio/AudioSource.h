// A sound source on an object (clip, volume, pitch, loop, mute, 3D settings) that follows the object, plays on in
// real time at time scale 0 and stops when disabled or deactivated. Expects the audio module (in every runtime).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioRolloff.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"

namespace quill {

class AudioClip;
class AudioSystem;

class AudioSource : public Component {
public:
    ~AudioSource() override;

    // Designer fields; changes reach the sound at the next frame's audio pass.
    SoundRef clip;
    float volume = 1.0f;        // 0..1
    float pitch = 1.0f;         // playback rate, 0..10
    bool loop = false;
    bool mute = false;          // silences the clip and one-shots without stopping them
    bool playOnAwake = true;    // plays the clip each time the source becomes enabled
    float spatialBlend = 0.0f;  // 0 2D, 1 3D
    float dopplerLevel = 1.0f;
    float spread = 0.0f;        // degrees, 0..360
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    int priority = 128;         // 0 most important, 256 least

    // The clip, decoded (loaded by name on first use); nullptr without one or when it doesn't load (logged once).
    std::shared_ptr<const AudioClip> Clip();
    // A decoded clip (made in code or loaded): `clip` becomes its name.
    void SetClip(std::shared_ptr<const AudioClip> decoded);
    void SetClip(const SoundRef& ref) { clip = ref; }
    // The clip's length in seconds at pitch 1; 0 without a clip.
    double ClipLength();

    // Starts the clip from the start (or from a time set while stopped); restarts it when it plays.
    void Play();
    // Plays a clip once over whatever plays, at volume × volumeScale; any number overlap. Stop ends them too.
    void PlayOneShot(const SoundRef& sound, float volumeScale = 1.0f);
    void PlayOneShot(std::shared_ptr<const AudioClip> sound, float volumeScale = 1.0f);
    // The content operation: a sound name, "Step01" or "@sound/Step01".
    void PlayOneShotByName(const std::string& sound);
    void Stop();
    void Pause();
    void UnPause();

    // The clip or a one-shot is playing (paused counts as not playing).
    bool IsPlaying() const;
    bool IsPaused() const { return m_paused; }
    // Clip time in seconds of the clip (not of one-shots). Set while stopped: where the next Play starts.
    double Time() const;
    void SetTime(double seconds);
    // One-shots still sounding.
    int OneShotCount() const;

    // The audio pass: pushes the current settings and position to the voices. `dt` real seconds.
    void Refresh(double dt, Vec3 listenerVelocity);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnAppSuspend() override;
    void OnAppResume() override;

private:
    AudioSystem* System() const;
    bool CanPlay(const char* operation) const;
    VoiceParams Params(float volumeScale) const;
    void StopVoices();

    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };
    std::shared_ptr<const AudioClip> m_decoded;  // the decoded `clip`, while its name matches
    VoiceId m_voice = 0;
    std::vector<OneShot> m_oneShots;
    double m_startTime = 0.0;
    bool m_paused = false;
    bool m_registered = false;
    Vec3 m_lastPosition{0.0f};
    Vec3 m_velocity{0.0f};
};

}  // namespace quill
