/*
 * Runs two linked steps per frame: the object turns toward TargetRotation, then TargetRotation is
 * recomputed from the object's distances to the two nodes. The turn therefore uses the target left
 * by an earlier frame. With another camera type, no manager or a missing node, TargetRotation
 * keeps its last value and an active object goes on turning toward it.
 */
#include "game/camera/InterpolateRotations.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "game/camera/CameraManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<InterpolateRotations>("InterpolateRotations", [](auto& t) {
    t.Field("m_startNode", &InterpolateRotations::m_startNode);
    t.Field("m_endNode", &InterpolateRotations::m_endNode);
    t.Field("m_active", &InterpolateRotations::m_active);
    t.Field("m_rotateSpeed", &InterpolateRotations::m_rotateSpeed);
});
}  // namespace

float InterpolateRotations::BlendFactor(float d1, float d2, float d3) {
    // With nodes 4 apart, distances 5 and 1 mean past the end (1), and 1 and 5 mean before the
    // start (0). Distances 3 and 1 pass both tests and give 3 / 4 = 0.75.
    if (d1 > d3 && d2 < d3) return 1.0f;
    if (d1 < d3 && d2 > d3) return 0.0f;
    // Standing exactly on two coinciding nodes would be 0 / 0.
    if (d1 + d2 <= 0.0f) return 0.0f;
    return d1 / (d1 + d2);
}

void InterpolateRotations::OnCreate() { TargetRotation = GetTransform().Rotation(); }

void InterpolateRotations::OnUpdate() {
    quill::Transform& self = GetTransform();
    if (m_active) {
        const float t = static_cast<float>(quill::Time::SmoothDeltaTime()) * m_rotateSpeed;
        self.SetRotation(quill::Nlerp(self.Rotation(), TargetRotation, t));
    }
    const CameraManager* manager = CameraManager::Instance.Get();
    if (!manager || manager->CurrentCameraType != CameraType::SmoothRotation) return;
    const quill::GameObject* start = m_startNode.Get();
    const quill::GameObject* end = m_endNode.Get();
    if (!start || !end) return;
    const quill::Vec3 a = start->GetTransform().Position();
    const quill::Vec3 b = end->GetTransform().Position();
    const quill::Vec3 p = self.Position();
    const float t = BlendFactor(quill::Distance(p, a), quill::Distance(p, b), quill::Distance(a, b));
    TargetRotation = quill::Nlerp(start->GetTransform().Rotation(), end->GetTransform().Rotation(), t);
}

}  // namespace game
