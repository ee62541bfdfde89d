/*
 * Answers what lies under a foot with two separate queries: a capsule overlap that sorts the
 * ground by collider tag, and a downward ray on the "Ground" layer that gives its height. A
 * collider can therefore count for one and not for the other. No result is cached, so each answer
 * holds for the foot's place at the time of the call.
 */
#include "game/character/LegPivotPoint.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"

namespace game {

namespace {
const bool kRegistered = [] {
    quill::RegisterEnum<LegPivotPoint::Side>({{"Left", LegPivotPoint::Side::Left}, {"Right", LegPivotPoint::Side::Right}});
    return quill::TypeRegistry::Register<LegPivotPoint>("LegPivotPoint", [](auto& t) {
        t.Field("LegSide", &LegPivotPoint::LegSide);
        t.Field("m_stepParticle", &LegPivotPoint::m_stepParticle);
    });
}();

std::vector<quill::Collider*> CollidersUnderFoot(quill::Vec3 pivot) {
    return quill::Physics::OverlapCapsule(pivot, pivot - quill::Vec3(0, LegPivotPoint::kProbeDepth, 0),
                                          LegPivotPoint::kProbeRadius);
}
}  // namespace

quill::Vec3 LegPivotPoint::GetPivotPoint() const { return GetGameObject().GetTransform().Position(); }

LegPivotPoint::GroundType LegPivotPoint::IntersectsGroundType() const { return GroundTypeAt(GetPivotPoint()); }

// The first tagged collider in query order decides, so where both kinds of ground overlap the
// result depends on that order.
LegPivotPoint::GroundType LegPivotPoint::GroundTypeAt(quill::Vec3 pivot) {
    for (quill::Collider* c : CollidersUnderFoot(pivot)) {
        const std::string& tag = c->GetGameObject().Tag();
        if (tag == "Ground") return GroundType::Normal;
        if (tag == "MovingGround") return GroundType::Moving;
    }
    return GroundType::None;
}

// Looks past "Ground" colliders, so it can return a platform even where GroundTypeAt says Normal.
quill::Transform* LegPivotPoint::GetIntersectingMovingGroundObject() const {
    for (quill::Collider* c : CollidersUnderFoot(GetPivotPoint()))
        if (c->GetGameObject().Tag() == "MovingGround") return &c->GetGameObject().GetTransform();
    quill::Log::Info("Moving platform shit fucked up!");
    return nullptr;
}

// The ray starts 2.5 above the pivot, so a foot sunk into the ground still finds the surface. Its
// length of 5.5 takes it 3 below the pivot.
quill::Vec3 LegPivotPoint::HitpointToGround(quill::Vec3 orig) const {
    const quill::Vec3 from = GetPivotPoint() + quill::Vec3(0, kRayLift, 0);
    auto hit = quill::Physics::Raycast(from, quill::Vec3(0, -1, 0), kRayLength, quill::Layers::Mask("Ground"));
    return hit ? hit->point : orig;
}

quill::Routine LegPivotPoint::DelayStepParticle() {
    co_await quill::Seconds{kStepParticleDelay};
    if (quill::ParticleSystem* p = m_stepParticle.Get()) p->Play();
}

}  // namespace game
