/*
 * Plays a toy car's move sound when its animation reports the first action, and does nothing if
 * the car, the clip or the audio manager is absent.
 */
#include "game/racing/RcCarGeneric.h"

#include "engine/content/TypeRegistry.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<RcCarGeneric>("RcCarGeneric", [](auto& t) {
    t.Field("m_animProxy", &RcCarGeneric::m_animProxy);
    t.Field("rcSoundBeginMove", &RcCarGeneric::rcSoundBeginMove);
    t.Field("rcCar", &RcCarGeneric::rcCar);
    t.Operation("PlayBeginMove", &RcCarGeneric::PlayBeginMove);
});
}  // namespace

// Subscribes on each enable and drops the connection on disable, so a disabled component ignores
// the animation.
void RcCarGeneric::OnEnable() {
    if (GenericAnimationProxy* proxy = m_animProxy.Get())
        m_actionConnection = proxy->OnAction01.Subscribe(this, &RcCarGeneric::PlayBeginMove);
}

void RcCarGeneric::OnDisable() { m_actionConnection.Disconnect(); }

void RcCarGeneric::PlayBeginMove() {
    quill::GameObject* car = rcCar.Get();
    if (!car || !rcSoundBeginMove.IsValid()) return;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(rcSoundBeginMove, car);
}

}  // namespace game
