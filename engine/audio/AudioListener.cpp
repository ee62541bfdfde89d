/*
 * Passes the component's enable, disable and app events on to its runtime's AudioSystem: enabling
 * adds the listener, disabling removes it, and suspend and resume switch the whole system. With no
 * system found, each handler does nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/content/TypeRegistry.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<AudioListener>("AudioListener");
}  // namespace

void AudioListener::OnEnable() {
    if (AudioSystem* system = AudioSystem::Of(GetRuntime())) system->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* system = AudioSystem::Of(GetRuntime())) system->RemoveListener(*this);
}

void AudioListener::OnAppSuspend() {
    if (AudioSystem* system = AudioSystem::Of(GetRuntime())) system->SetSuspended(true);
}

void AudioListener::OnAppResume() {
    if (AudioSystem* system = AudioSystem::Of(GetRuntime())) system->SetSuspended(false);
}

}  // namespace quill
