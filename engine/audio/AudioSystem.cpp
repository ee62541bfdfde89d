/*
 * Gives a runtime its audio backend, created on first need, and drives it from the frame loop.
 * Sources and listeners are added and removed from outside, and Update works out the listener's
 * speed, places the listener, refreshes the sources and then advances playback, in that order. The
 * suspended state is kept here and the listener pose can be recomputed, so a backend created or
 * swapped in later starts out with both.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"

namespace quill {
namespace {

AudioBackendChoice g_forced = AudioBackendChoice::Automatic;
// Once no device has opened, later runtimes of the process don't try again (and don't say so again).
bool g_noDevice = false;

// After animation and particles have moved their objects.
constexpr int kModuleOrder = 900;

const bool kInstalled = RuntimeModule::Register("audio", kModuleOrder, [](Runtime& runtime) {
    AudioSystem& system = runtime.AddService(std::make_unique<AudioSystem>(runtime));
    runtime.AddStageHook(FrameStage::Animation,
                         [&system, &runtime] { system.Update(runtime.GetTime().unscaledDeltaTime); });
});

std::unique_ptr<AudioBackend> MakeBackend() {
    AudioBackendChoice choice = g_forced;
    if (choice == AudioBackendChoice::Automatic)
        choice = Application::Headless() ? AudioBackendChoice::Null : AudioBackendChoice::OpenAL;
    // Once opening has failed, g_noDevice sends even a forced OpenAL choice straight to the null
    // backend.
    if (choice == AudioBackendChoice::OpenAL && !g_noDevice) {
        if (auto openal = OpenALAudioBackend::Open()) return openal;
        g_noDevice = true;
        Log::Info("no audio device; the game runs silently");
    }
    return std::make_unique<NullAudioBackend>();
}

}  // namespace

AudioSystem* AudioSystem::Of(Runtime& runtime) { return runtime.Service<AudioSystem>(); }

AudioSystem* AudioSystem::Current() {
    Runtime* r = Runtime::Current();
    return r ? Of(*r) : nullptr;
}

// A backend that already exists stays in use; the choice is read when a runtime first makes its
// own.
void AudioSystem::ForceBackend(AudioBackendChoice choice) { g_forced = choice; }
AudioBackendChoice AudioSystem::ForcedBackend() { return g_forced; }

AudioSystem::AudioSystem(Runtime& runtime) : m_runtime(runtime) {}

AudioSystem::~AudioSystem() = default;

AudioBackend& AudioSystem::Backend() {
    if (!m_backend) {
        m_backend = MakeBackend();
        // SetSuspended records the state without creating a backend, so it is applied here.
        // ApplyListener does nothing until m_backend is set, so it has to follow the assignment.
        if (m_suspended) m_backend->SetSuspended(true);
        ApplyListener();
    }
    return *m_backend;
}

// Asking creates the backend if there is none yet.
NullAudioBackend* AudioSystem::Null() { return dynamic_cast<NullAudioBackend*>(&Backend()); }

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    std::vector<AudioSource*> sources = m_sources;
    // Sources have to stop while the old backend is in place: they reach it through Backend(), and
    // their voice ids belong to it, not to the new one.
    if (m_backend)
        for (AudioSource* s : sources) s->Stop();
    m_backend = std::move(backend);
    if (m_suspended) m_backend->SetSuspended(true);
    ApplyListener();
}

// Listeners keep the order they were added in, so removing the front one hands over to the next.
AudioListener* AudioSystem::ActiveListener() const { return m_listeners.empty() ? nullptr : m_listeners.front(); }

void AudioSystem::SetSuspended(bool suspended) {
    if (m_suspended == suspended) return;
    m_suspended = suspended;
    if (m_backend) m_backend->SetSuspended(suspended);
}

void AudioSystem::AddSource(AudioSource& source) {
    if (std::find(m_sources.begin(), m_sources.end(), &source) == m_sources.end()) m_sources.push_back(&source);
}
void AudioSystem::RemoveSource(AudioSource& source) { std::erase(m_sources, &source); }
void AudioSystem::AddListener(AudioListener& listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end())
        m_listeners.push_back(&listener);
}
void AudioSystem::RemoveListener(AudioListener& listener) { std::erase(m_listeners, &listener); }

uint64_t AudioSystem::Frame() const { return m_runtime.GetTime().frameCount; }

const Transform* AudioSystem::ListeningTransform() const {
    if (AudioListener* l = ActiveListener()) return &l->GetTransform();
    if (m_cameraListens)
        if (Camera* camera = Camera::Main()) return &camera->GetTransform();
    return nullptr;
}

void AudioSystem::ApplyListener() {
    if (!m_backend) return;
    ListenerPose pose;
    if (const Transform* t = ListeningTransform()) {
        pose.position = t->Position();
        pose.rotation = t->Rotation();
    }
    m_backend->SetListener(pose);
}

void AudioSystem::Update(double unscaledDt) {
    // Nothing has been played yet: no backend to drive (and no device opened for nothing).
    if (!m_backend && m_sources.empty()) return;
    // A registered source is enough to create the backend here, even before it has played.
    AudioBackend& backend = Backend();
    if (m_listeners.size() > 1 && !m_warnedListeners) {
        m_warnedListeners = true;
        Log::Warning(std::to_string(m_listeners.size()) + " audio listeners are enabled; only the one on \"" +
                     m_listeners.front()->GetGameObject().Name() + "\" is heard");
    }
    Vec3 listenerVelocity(0.0f);
    if (const Transform* t = ListeningTransform()) {
        Vec3 position = t->Position();
        // The speed needs a position from the previous pass. On the first pass with a listener, or
        // after one without, it stays 0, so appearing somewhere doesn't count as moving there.
        if (unscaledDt > 0.0 && m_hadListener)
            listenerVelocity = (position - m_lastListenerPosition) / static_cast<float>(unscaledDt);
        m_lastListenerPosition = position;
        m_hadListener = true;
    } else {
        m_hadListener = false;
    }
    // Placed before the sources refresh because the null backend computes a voice's gain against
    // the listener on Update. Advance comes last and gets the frame number, by which that backend
    // recognizes voices started this frame.
    ApplyListener();
    std::vector<AudioSource*> sources = m_sources;
    for (AudioSource* s : sources) s->Refresh(unscaledDt, listenerVelocity);
    backend.Advance(unscaledDt, Frame());
}

}  // namespace quill
