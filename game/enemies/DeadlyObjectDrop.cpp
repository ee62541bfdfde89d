/*
 * Moves the dropper and spawns its objects independently: OnUpdate places it over the character,
 * and DropCycle drops from wherever it is at that moment. Both depend on canDrop, which Activate
 * sets before it starts the routine.
 */
#include "game/enemies/DeadlyObjectDrop.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/character/PlayerCharacter.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<DeadlyObjectDrop>("DeadlyObjectDrop", [](auto& t) {
    t.Field("m_droppableObject", &DeadlyObjectDrop::m_droppableObject);
    t.Field("canDrop", &DeadlyObjectDrop::canDrop);
    t.Field("m_collider", &DeadlyObjectDrop::m_collider);
    t.Operation("Activate", &DeadlyObjectDrop::Activate);
});
}  // namespace

void DeadlyObjectDrop::Activate() {
    canDrop = true;
    if (!m_dropCycle.IsRunning()) m_dropCycle.Restart(*this, DropCycle());
}

// Waits before it drops, so the first object falls 4 s after activation, turned by up to 20
// degrees either way on each axis.
quill::Routine DeadlyObjectDrop::DropCycle() {
    while (canDrop) {
        co_await quill::Seconds{kDropInterval};
        const quill::Vec3 tilt(quill::Random::Range(-kTiltDegrees, kTiltDegrees),
                               quill::Random::Range(-kTiltDegrees, kTiltDegrees),
                               quill::Random::Range(-kTiltDegrees, kTiltDegrees));
        quill::Resources::Instantiate(m_droppableObject.Name(), GetTransform().Position(),
                                      GetTransform().Rotation() * quill::FromEuler(tilt));
    }
}

void DeadlyObjectDrop::OnUpdate() {
    if (!canDrop) return;
    const PlayerCharacter* player = PlayerCharacter::Instance.Get();
    const quill::Collider* area = m_collider.Get();
    if (!player || !area) return;
    const quill::Vec3 at = player->GetTransform().Position();
    // Outside the area the dropper stays at its last spot, and the drops go on from there.
    if (!area->Bounds().Contains(at)) return;
    // Only x and z follow the character; the dropper keeps its own height.
    GetTransform().SetPosition({at.x, GetTransform().Position().y, at.z});
}

}  // namespace game
