/*
 * Blends the object's world rotation toward the raised target point, then puts locked axes back in
 * local angles. Nothing turns until Initialize has run, either from the first frame or through the
 * registered operation, because it supplies the angles that locked axes return to.
 */
#include "game/camera/LookAt.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "game/camera/LookDirection.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<LookAt>("LookAt", [](auto& t) {
    t.Field("m_initializeOnStart", &LookAt::m_initializeOnStart);
    t.Field("m_target", &LookAt::m_target);
    t.Field("m_heightOffset", &LookAt::m_heightOffset);
    t.Field("m_speed", &LookAt::m_speed);
    t.Field("m_rotateXAxis", &LookAt::m_rotateXAxis);
    t.Field("m_rotateYAxis", &LookAt::m_rotateYAxis);
    t.Field("m_rotateZAxis", &LookAt::m_rotateZAxis);
    t.Operation("Initialize", &LookAt::Initialize);
    t.Operation("Stop", &LookAt::Stop);
});
}  // namespace

// Calling this again makes the present local angles the new values for locked axes.
void LookAt::Initialize() {
    m_initialized = true;
    m_startEuler = GetTransform().LocalEulerAngles();
}

void LookAt::OnFirstFrame() {
    if (m_initializeOnStart) Initialize();
}

void LookAt::OnUpdate() {
    if (!m_initialized) return;
    const quill::GameObject* target = m_target.Get();
    if (!target) return;
    quill::Transform& self = GetTransform();
    const quill::Vec3 aim = target->GetTransform().Position() + quill::Vec3(0.0f, m_heightOffset, 0.0f);
    const quill::Quat desired = LookAlong(aim - self.Position(), self.Rotation());
    // At speed 1 a frame of 1/60 s covers about 0.017 of the turn; the clamp keeps a long frame
    // from overshooting.
    const float t = quill::Clamp01(m_speed * static_cast<float>(quill::Time::DeltaTime()));
    self.SetRotation(quill::Nlerp(self.Rotation(), desired, t));
    quill::Vec3 euler = self.LocalEulerAngles();
    // The blend above may have changed all three angles, so the locked ones are overwritten
    // afterwards.
    if (!m_rotateXAxis) euler.x = m_startEuler.x;
    if (!m_rotateYAxis) euler.y = m_startEuler.y;
    if (!m_rotateZAxis) euler.z = m_startEuler.z;
    self.SetLocalEulerAngles(euler);
}

}  // namespace game
