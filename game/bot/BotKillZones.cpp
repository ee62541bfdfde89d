/*
 * Tests whether a body at a foothold would be inside a machine's kill zone at this moment.
 * KillZoneAt goes through the scene's attackers, mixers and sprinklers and stops at the first
 * match. Attackers are tested as spheres around their death points, the other two as a capsule
 * along the nozzle whose end comes from physics casts. MachineDeadly asks only about one object's
 * machine and ignores position.
 */
#include "game/bot/BotKillZones.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/enemies/ConcreteMixerBoss.h"
#include "game/enemies/EnemySimpleAttack.h"
#include "game/enemies/Sprinkler.h"

namespace game::bot {
namespace {

bool Live(const quill::Component& c) { return c.Enabled() && c.GetGameObject().ActiveInHierarchy(); }

// Distance from `p` to the segment from `a` to `b`.
float DistanceToSegment(quill::Vec3 p, quill::Vec3 a, quill::Vec3 b) {
    const quill::Vec3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    // Clamping keeps the nearest point on the segment: for a = (0,0,0), b = (4,0,0) and p =
    // (5,1,0), t = 1.25 becomes 1 and the distance is about 1.41. A segment of almost no length
    // uses a, which avoids dividing by zero.
    const float t = length2 > 1e-12f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + ab * t);
}

// Where a jet from `nozzle` ends: at its first solid obstacle, passing through the character (which it would
// kill, not stop), or at its reach.
quill::Vec3 JetEnd(const quill::Transform& nozzle, const StreamSweep& sweep) {
    quill::Vec3 from = nozzle.Position();
    const quill::Vec3 along = nozzle.Forward();
    float left = sweep.reach;
    // The limit of four casts bounds the work when several player colliders lie in line; once it
    // is used up, the jet counts as reaching its full length.
    for (int i = 0; i < 4 && left > 0.0f; ++i) {
        const auto hit = quill::Physics::SphereCast(from, sweep.radius, along, left, sweep.layerMask, false);
        if (!hit || !hit->collider) break;
        if (!hit->collider->GetGameObject().CompareTag("Player")) return from + along * hit->distance;
        // A cast starting inside the character's collider passes through it.
        from += along * (hit->distance + 2.0f * sweep.radius);
        // The remaining reach shrinks by the same step as the start moves. With reach 10, radius
        // 0.25 and the player hit at 3, the next cast starts 3.5 along with 6.5 left, so the total
        // never exceeds the reach.
        left -= hit->distance + 2.0f * sweep.radius;
    }
    return nozzle.Position() + along * sweep.reach;
}

bool InJet(quill::Vec3 centre, float reach, const quill::Transform& nozzle, const StreamSweep& sweep) {
    // Two round volumes touch when their centre distance is at most the sum of their radii, hence
    // the jet's radius plus the body's reach.
    return DistanceToSegment(centre, nozzle.Position(), JetEnd(nozzle, sweep)) <= sweep.radius + reach;
}

bool InAttack(quill::Vec3 centre, float reach, const EnemySimpleAttack& a) {
    auto near = [&](const quill::Ref<quill::GameObject>& point) {
        const quill::GameObject* p = point.Get();
        // An unassigned or destroyed death point counts as not near.
        return p && glm::distance(p->GetTransform().Position(), centre) <= a.m_deathRadius + reach;
    };
    if (near(a.m_deathPoint)) return true;
    for (const auto& point : a.m_extraDeathPoints)
        if (near(point)) return true;
    return false;
}

}  // namespace

const char* KillZoneAt(quill::Vec3 foothold, float height, float reach) {
    quill::Runtime* runtime = quill::Runtime::Current();
    if (!runtime) return nullptr;
    // Measured at the body's height over the foothold, and for the attackers at the foot (their spheres sit on
    // the ground).
    const quill::Vec3 body = foothold + quill::Vec3(0.0f, height, 0.0f);
    for (const EnemySimpleAttack* a : runtime->FindAll<EnemySimpleAttack>())
        if (Live(*a) && a->IsAttacking() && (InAttack(foothold, reach, *a) || InAttack(body, reach, *a)))
            return "a timed attacker's strike";
    // The cheap state checks come before InJet, so physics casts run only for machines that can
    // kill now. The nozzle's null check must also come before it is dereferenced.
    for (const ConcreteMixerBoss* m : runtime->FindAll<ConcreteMixerBoss>())
        if (const quill::Transform* nozzle = m->Nozzle(); Live(*m) && m->m_isDeadly && nozzle &&
                                                          InJet(body, reach, *nozzle, m->Stream()))
            return "a concrete mixer's stream";
    for (const Sprinkler* s : runtime->FindAll<Sprinkler>())
        if (const quill::Transform* nozzle = s->Nozzle(); Live(*s) && s->isAlive && nozzle &&
                                                          InJet(body, reach, *nozzle, s->Jet()))
            return "a sprinkler's jet";
    // The results are string literals, so the caller frees nothing; nullptr means no kill zone was
    // found.
    return nullptr;
}

// An empty result differs from false: false is a machine that is harmless now, while empty lets
// the caller fall back to looking for deadly volumes on the object. An attacker on the object is
// answered for before a mixer.
std::optional<bool> MachineDeadly(const quill::GameObject& object) {
    if (const EnemySimpleAttack* a = object.GetComponent<EnemySimpleAttack>())
        return Live(*a) && a->IsAttacking();
    if (const ConcreteMixerBoss* m = object.GetComponent<ConcreteMixerBoss>()) return Live(*m) && m->m_isDeadly;
    return std::nullopt;
}

}  // namespace game::bot
