/*
 * Turns a flying piece of toast into harmless debris at its first collision. OnCreate finds the
 * body and the deadly volume, OnCollisionEnter changes both, and DestroyObject removes the whole
 * object after a wait.
 */
#include "game/enemies/ToastShootable.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ToastShootable>("ToastShootable", [](auto& t) {
    t.Field("toastShootableRigid", &ToastShootable::toastShootableRigid);
    t.Field("deathScript", &ToastShootable::deathScript);
    t.Field("toastHit", &ToastShootable::toastHit);
});
}  // namespace

void ToastShootable::OnCreate() {
    // References set in the content win; the search only fills those left empty.
    if (!toastShootableRigid.Get()) toastShootableRigid = GetGameObject().GetComponent<quill::Rigidbody>();
    if (!deathScript.Get()) deathScript = GetGameObject().GetComponentInChildren<DeathObject>(true);
}

void ToastShootable::OnCollisionEnter(const quill::Collision&) {
    // Later contacts, such as bounces on the floor, must not replay the sound or start a second
    // removal.
    if (hasCollided) return;
    hasCollided = true;
    if (DeathObject* deadly = deathScript.Get()) {
        deadly->Disable();  // harmless at once, before the removal at the frame's end
        deadly->Destroy();
    }
    if (quill::Rigidbody* rb = toastShootableRigid.Get()) {
        rb->SetUseGravity(true);
        rb->SetDrag(1.0f);
        // Clears whatever constraints held the toast in flight, so gravity can take it in any
        // direction.
        rb->m_constraints = quill::RigidbodyConstraints{};
    }
    if (toastHit.IsValid())
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(toastHit, GetTransform().Position());
    StartRoutine(DestroyObject());
}

quill::Routine ToastShootable::DestroyObject() {
    co_await quill::Seconds{kRemoveAfter};
    GetRuntime().Destroy(GetGameObject());
}

}  // namespace game
