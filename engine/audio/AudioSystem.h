// A runtime's audio service: picks the backend (null headless or without a device, else OpenAL) and, in the
// Animation stage each frame, moves voices with their objects, places the listener and advances playback.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace quill {

class AudioListener;
class AudioSource;
class NullAudioBackend;
class Runtime;
class Transform;

enum class AudioBackendChoice {
    Automatic,  // null when the app is headless, else OpenAL, falling back to null without a device
    Null,
    OpenAL,     // OpenAL, falling back to null without a device
};

class AudioSystem {
public:
    // The service of a runtime / of the current runtime (nullptr without one).
    static AudioSystem* Of(Runtime& runtime);
    static AudioSystem* Current();

    // Process-wide: the backend every runtime picks from now on (tests force Null). Default Automatic.
    static void ForceBackend(AudioBackendChoice choice);
    static AudioBackendChoice ForcedBackend();

    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The backend, chosen on first use (so runtimes that never play a sound never open a device).
    AudioBackend& Backend();
    // The null backend when that is the one in use (tests inspect its voices), else nullptr.
    NullAudioBackend* Null();
    // Replaces the backend; every playing source stops.
    void UseBackend(std::unique_ptr<AudioBackend> backend);

    // The listener that is heard: the first enabled one; nullptr when there is none (the origin listens).
    AudioListener* ActiveListener() const;
    // Whether the main camera listens while no listener is enabled (the window turns it on; off, the origin listens).
    void SetCameraListensWithoutListener(bool listens) { m_cameraListens = listens; }

    // App suspension: output pauses while suspended (the audio components report the app's notifications).
    void SetSuspended(bool suspended);
    bool Suspended() const { return m_suspended; }

    // Called by the components.
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    uint64_t Frame() const;

    // The per-frame pass (the Animation stage hook).
    void Update(double unscaledDt);

private:
    void ApplyListener();
    // Where the sound is heard from: the active listener, else the main camera when allowed; nullptr: the origin.
    const Transform* ListeningTransform() const;

    Runtime& m_runtime;
    std::unique_ptr<AudioBackend> m_backend;
    std::vector<AudioSource*> m_sources;
    std::vector<AudioListener*> m_listeners;
    bool m_suspended = false;
    bool m_cameraListens = false;
    bool m_warnedListeners = false;
    bool m_hadListener = false;
    Vec3 m_lastListenerPosition{0.0f};
};

}  // namespace quill
