/*
 * Lets a callback list start a chaser or play a sound through operations registered by name. After
 * a successful start the component deactivates its own object; if the chaser is missing, it logs
 * an error and stays active.
 */
#include "game/enemies/ChaserCustomEvent.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ChaserCustomEvent>("ChaserCustomEvent", [](auto& t) {
    t.Field("audioSet", &ChaserCustomEvent::audioSet);
    t.Field("chaserGeneric", &ChaserCustomEvent::chaserGeneric);
    t.Operation("PlayAudio", &ChaserCustomEvent::PlayAudio);
    t.Operation("InitializeChaser", &ChaserCustomEvent::InitializeChaser);
});
}  // namespace

void ChaserCustomEvent::PlayAudio() {
    if (!audioSet.IsValid()) return;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(audioSet);
}

void ChaserCustomEvent::InitializeChaser() {
    ChaserGeneric* chaser = chaserGeneric.Get();
    if (!chaser) {
        quill::Log::Error(GetGameObject().Path() + ": ChaserCustomEvent.chaserGeneric: Couldn't find the chaser");
        return;
    }
    // The chaser's OnEnable looks up the SplineFollower that InitializeFollow drives, so the
    // object is activated first.
    chaser->GetGameObject().SetActive(true);
    chaser->InitializeFollow();
    GetGameObject().SetActive(false);
}

}  // namespace game
