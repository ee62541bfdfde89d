/*
 * Overwrites the velocity of a rigid body when its collider enters the trigger, unless its object
 * is on the ignore list. SetupProblem serves both the content check and the first frame, so the
 * two judge the object by one rule. The velocity is set once on entry, and nothing here restores
 * it on exit.
 */
#include "game/level/ChangeVelocityOnArea.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ChangeVelocityOnArea>("ChangeVelocityOnArea", [](auto& t) {
    t.Field("m_velocity", &ChangeVelocityOnArea::m_velocity);
    t.Field("m_ignoreObjects", &ChangeVelocityOnArea::m_ignoreObjects);
});

std::optional<level_setup::Problem> SetupProblem(const ChangeVelocityOnArea& c) {
    return level_setup::NeedTriggerCollider(c.GetGameObject(), "ChangeVelocityOnArea");
}
const bool kChecked = level_setup::CheckContent<ChangeVelocityOnArea>(&SetupProblem);
}  // namespace

void ChangeVelocityOnArea::OnFirstFrame() { level_setup::Accept(SetupProblem(*this), GetGameObject()); }

// Compares by identity, so a child of a listed object isn't ignored. The null test keeps an
// emptied reference in the list from matching a null argument.
bool ChangeVelocityOnArea::IsIgnoreObject(quill::GameObject* object) const {
    return object && std::any_of(m_ignoreObjects.begin(), m_ignoreObjects.end(),
                                 [object](const quill::Ref<quill::GameObject>& o) { return o.Get() == object; });
}

void ChangeVelocityOnArea::OnTriggerEnter(quill::Collider& other) {
    quill::GameObject& object = other.GetGameObject();
    if (IsIgnoreObject(&object)) return;
    // Replaces rather than adds: with m_velocity (3, 0, 0), a body falling at (0, -5, 0) is set to
    // (3, 0, 0).
    if (quill::Rigidbody* rb = object.GetComponent<quill::Rigidbody>()) rb->SetVelocity(m_velocity);
}

}  // namespace game
