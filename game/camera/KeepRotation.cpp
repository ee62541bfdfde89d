/*
 * Records the world Euler angles once, then writes them back after each frame's other work,
 * undoing any turn inherited meanwhile.
 */
#include "game/camera/KeepRotation.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<KeepRotation>("KeepRotation");
}  // namespace

void KeepRotation::OnFirstFrame() { m_orig = GetTransform().EulerAngles(); }

void KeepRotation::OnAfterFrame() { GetTransform().SetEulerAngles(m_orig); }

}  // namespace game
