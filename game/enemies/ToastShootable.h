// A piece of toast: at its first contact, whatever it hits, it loses its deadly volume for good, falls freely and
// is removed 3 s later. Expects a Rigidbody and a DeathObject on its object; the hit sound is optional.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/AudioClipData.h"
#include "game/level/DeathObject.h"

namespace game {

class ToastShootable : public quill::Component, public quill::ContactReceiver {
public:
    static constexpr float kRemoveAfter = 3.0f;

    quill::Ref<quill::Rigidbody> toastShootableRigid;
    quill::Ref<DeathObject> deathScript;
    AudioClipData toastHit;
    bool hasCollided = false;

    void OnCollisionEnter(const quill::Collision& collision) override;

protected:
    void OnCreate() override;

private:
    quill::Routine DestroyObject();
};

}  // namespace game
