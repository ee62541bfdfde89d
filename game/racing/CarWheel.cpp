/*
 * Rolls a tyre when its caller passes an angle and steers a front wheel by itself each frame. The
 * two motions act through separate references, m_tireMesh and m_rotateParent, and each is skipped
 * while its reference is empty; the first frame looks for a tyre if none was set.
 */
#include "game/racing/CarWheel.h"

#include <glm/glm.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace game {
namespace {
const bool kPositions = quill::RegisterEnum<CarWheel::Position>(
    {{"Front", CarWheel::Position::Front}, {"Rear", CarWheel::Position::Rear}});
const bool kRegistered = quill::TypeRegistry::Register<CarWheel>("CarWheel", [](auto& t) {
    t.Field("m_position", &CarWheel::m_position);
    t.Field("IsGrounded", &CarWheel::IsGrounded);
    t.Field("m_turnTarget", &CarWheel::m_turnTarget);
    t.Field("m_turnSpeed", &CarWheel::m_turnSpeed);
    t.Field("m_rotateParent", &CarWheel::m_rotateParent);
    t.Field("m_tireMesh", &CarWheel::m_tireMesh);
    t.Operation("SetTargetRotation", &CarWheel::SetTargetRotation);
    t.Operation("RotateThroughSpeed", &CarWheel::RotateThroughSpeed);
});
}  // namespace

void CarWheel::OnFirstFrame() {
    if (m_tireMesh) return;
    for (quill::MeshRenderer* mesh : GetGameObject().GetComponentsInChildren<quill::MeshRenderer>(true)) {
        // The wheel's own mesh must not be taken: rolling it would turn the whole wheel object,
        // its collider included.
        if (&mesh->GetGameObject() == &GetGameObject()) continue;
        m_tireMesh = &mesh->GetGameObject();
        break;
    }
}

void CarWheel::RotateThroughSpeed(float velocity) {
    if (quill::GameObject* tyre = m_tireMesh.Get()) {
        quill::Transform& t = tyre->GetTransform();
        // Multiplying on the right turns the tyre about its own x axis, on top of the roll
        // gathered so far.
        t.SetLocalRotation(t.LocalRotation() * quill::AngleAxis(velocity, quill::Vec3(1.0f, 0.0f, 0.0f)));
    }
}

void CarWheel::OnUpdate() {
    if (m_position != Position::Front) return;
    quill::GameObject* part = m_rotateParent.Get();
    if (!part) return;
    quill::Transform& t = part->GetTransform();
    quill::Vec3 euler = t.LocalEulerAngles();
    // The cap at 1 stops a long frame from overshooting: a turn speed of 10 closes 0.2 of the gap
    // in 0.02 s, but would give 2 in 0.2 s.
    const float blend = std::min(1.0f, m_turnSpeed * static_cast<float>(quill::Time::DeltaTime()));
    // A plain mix knows no wrap at 360 degrees, so targets have to stay clear of that seam, as
    // those around 180 do.
    euler.y = glm::mix(euler.y, m_turnTarget, blend);
    t.SetLocalEulerAngles(euler);
}

}  // namespace game
