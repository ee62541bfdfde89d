/*
 * Answers ray, sphere-sweep and overlap queries on the Bullet world. Before it touches Bullet a
 * query syncs it with the scene; a local callback then collects raw hits and maps each one back to
 * its ColliderRecord through the Proxy in the object's user pointer. Layer and trigger filtering
 * happens afterwards in Accept, and results are ordered by distance or serial, so they do not
 * depend on the order in which Bullet visits objects. The three overlap queries share
 * Impl::Overlap, and SphereCast builds on OverlapSphere and, without a radius, on RaycastAll.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <map>
#include <set>

namespace quill {

using namespace detail;

// Tests the layer of the collider's own object, which can differ from that of its body's object.
// Layer 3 with mask 8 passes, as (8 >> 3) & 1 is 1. The range test must come before the shift,
// because shifting by a negative count or by 32 is undefined.
bool PhysicsWorld::Impl::Accept(const ColliderRecord* c, unsigned layerMask, bool includeTriggers) const {
    if (!c) return false;
    if (!includeTriggers && c->trigger) return false;
    const int layer = c->collider->GetGameObject().Layer();
    return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u);
}

// Tests a temporary object that is never added to the world, so the simulation does not notice it.
// The caller owns the shape, which is needed only during the call. Each collider appears at most
// once, lowest serial first.
std::vector<Collider*> PhysicsWorld::Impl::Overlap(btCollisionShape& shape, const btTransform& pose, unsigned layerMask, bool includeTriggers) {
    Sync(true);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        std::set<ColliderRecord*> hits;
        // Replaces Bullet's group and mask test, so every candidate arrives here and Accept alone
        // decides.
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet also reports points that are merely close, with a positive distance; only
            // touching or penetrating ones count.
            if (cp.getDistance() > 0.0f) return 0;
            // The probe can arrive on either side of the pair. If it is the second, the hit object
            // is w0 and its part is index0.
            const bool probeFirst = w0->getCollisionObject() == probe;
            const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            auto* p = static_cast<Proxy*>(other->getUserPointer());
            if (p)
                if (ColliderRecord* c = p->ColliderAt(probeFirst ? index1 : index0)) hits.insert(c);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    world.contactTest(&probe, cb);
    std::vector<ColliderRecord*> sorted(cb.hits.begin(), cb.hits.end());
    // The set is ordered by address, which can change between runs; serials give a repeatable
    // order.
    std::sort(sorted.begin(), sorted.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
    std::vector<Collider*> out;
    for (ColliderRecord* c : sorted)
        if (Accept(c, layerMask, includeTriggers)) out.push_back(c->collider);
    return out;
}

// Returns one hit per collider, the nearest, sorted by distance. The direction may have any length
// except zero, which gives an empty result.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask,
                                                 bool includeTriggers) {
    m_impl->Sync(true);
    const float len = glm::length(direction);
    // The negated comparisons also catch NaN, for which a plain "less or equal" test would be
    // false.
    if (!(len > 1e-6f) || !(maxDistance > 0.0f)) return {};
    // The cap keeps an infinite maxDistance from producing an infinite end point.
    const float dist = std::min(maxDistance, 1.0e6f);
    const Vec3 dir = direction / len;
    struct Callback : btCollisionWorld::RayResultCallback {
        struct Hit {
            ColliderRecord* c;
            float fraction;
            Vec3 normal;
        };
        std::vector<Hit> hits;
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            auto* p = static_cast<Proxy*>(r.m_collisionObject->getUserPointer());
            if (!p) return m_closestHitFraction;
            // For a compound, Bullet stores the child's index in m_triangleIndex, and that tells
            // the colliders of one body apart. Without shape info the index is -1.
            const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            btVector3 n = normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (ColliderRecord* c = p->ColliderAt(index)) hits.push_back({c, r.m_hitFraction, FromBt(n)});
            // The fraction is returned unchanged, so the ray is not shortened and colliders behind
            // this one are reported too.
            return m_closestHitFraction;
        }
    } cb;
    m_impl->world.rayTest(ToBt(origin), ToBt(origin + dir * dist), cb);
    std::map<ColliderRecord*, Callback::Hit> nearest;
    for (const auto& h : cb.hits) {
        if (!m_impl->Accept(h.c, layerMask, includeTriggers)) continue;
        auto it = nearest.find(h.c);
        // A triangle mesh can be hit several times by one ray; of fractions 0.5 and 0.2 only 0.2
        // stays.
        if (it == nearest.end() || h.fraction < it->second.fraction) nearest[h.c] = h;
    }
    std::vector<RaycastHit> out;
    std::vector<std::pair<Callback::Hit, uint64_t>> ordered;
    for (auto& [c, h] : nearest) ordered.push_back({h, c->serial});
    std::sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) {
        return x.first.fraction != y.first.fraction ? x.first.fraction < y.first.fraction : x.second < y.second;
    });
    for (const auto& [h, serial] : ordered) {
        RaycastHit hit;
        hit.collider = h.c->collider;
        hit.rigidbody = h.c->body ? h.c->body->rb : nullptr;
        // The fraction refers to the capped length: 0.25 of a 20 m ray is 5 m.
        hit.distance = h.fraction * dist;
        hit.point = origin + dir * hit.distance;
        // Normalising a zero vector would give NaN, so such a normal stays zero.
        hit.normal = glm::length(h.normal) > 0 ? glm::normalize(h.normal) : Vec3(0.0f);
        out.push_back(hit);
    }
    return out;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   unsigned layerMask, bool includeTriggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-6f) || !(maxDistance > 0.0f)) return std::nullopt;
    if (!(radius > 0.0f)) {
        auto hits = RaycastAll(origin, direction, maxDistance, layerMask, includeTriggers);
        if (hits.empty()) return std::nullopt;
        return hits.front();
    }
    // Colliders the sphere already touches at its start are ignored (they would all hit at distance 0).
    std::vector<Collider*> inside = OverlapSphere(origin, radius, kAllLayers, true);
    const float dist = std::min(maxDistance, 1.0e6f);
    const Vec3 dir = direction / len;
    btSphereShape sphere(radius);
    struct Callback : btCollisionWorld::ConvexResultCallback {
        struct Hit {
            ColliderRecord* c;
            float fraction;
            Vec3 normal, point;
        };
        std::vector<Hit> hits;
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            auto* p = static_cast<Proxy*>(r.m_hitCollisionObject->getUserPointer());
            if (!p) return m_closestHitFraction;
            const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            btVector3 n = normalInWorld ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Bullet delivers this point in world space despite its name; only the normal may need
            // rotating.
            if (ColliderRecord* c = p->ColliderAt(index)) hits.push_back({c, r.m_hitFraction, FromBt(n), FromBt(r.m_hitPointLocal)});
            return m_closestHitFraction;
        }
    } cb;
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
    // OverlapSphere has already synced Bullet, so the sweep needs no Sync of its own.
    m_impl->world.convexSweepTest(&sphere, from, to, cb, 0.0f);
    // Points into cb.hits, which no longer grows once the sweep is over.
    const Callback::Hit* best = nullptr;
    for (const auto& h : cb.hits) {
        if (!m_impl->Accept(h.c, layerMask, includeTriggers)) continue;
        if (std::find(inside.begin(), inside.end(), h.c->collider) != inside.end()) continue;
        if (!best || h.fraction < best->fraction || (h.fraction == best->fraction && h.c->serial < best->c->serial)) best = &h;
    }
    if (!best) return std::nullopt;
    RaycastHit hit;
    hit.collider = best->c->collider;
    hit.rigidbody = best->c->body ? best->c->body->rb : nullptr;
    // This is how far the centre travels: a sphere of radius 1 moving towards a wall 10 m away
    // reports about 9, while its hit point lies on the wall.
    hit.distance = best->fraction * dist;
    hit.point = best->point;
    hit.normal = glm::length(best->normal) > 0 ? glm::normalize(best->normal) : Vec3(0.0f);
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 centre, float radius, unsigned layerMask, bool includeTriggers) {
    btSphereShape shape(std::max(radius, 1e-4f));
    return m_impl->Overlap(shape, btTransform(btQuaternion::getIdentity(), ToBt(centre)), layerMask, includeTriggers);
}

// Bullet's capsule height leaves out the caps and runs along Y, so the shape is turned onto the
// axis and centred between the points. From (0,0,0) to (4,0,0) with radius 1 the centre is (2,0,0)
// and x spans -1 to 5. Coinciding points have no axis to divide by and become a sphere.
std::vector<Collider*> PhysicsWorld::OverlapCapsule(Vec3 point0, Vec3 point1, float radius, unsigned layerMask,
                                                    bool includeTriggers) {
    const Vec3 axis = point1 - point0;
    const float len = glm::length(axis);
    if (len < 1e-6f) return OverlapSphere(point0, radius, layerMask, includeTriggers);
    btCapsuleShape shape(std::max(radius, 1e-4f), len);
    btQuaternion q = shortestArcQuat(btVector3(0, 1, 0), ToBt(axis / len));
    return m_impl->Overlap(shape, btTransform(q, ToBt((point0 + point1) * 0.5f)), layerMask, includeTriggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vec3 centre, Vec3 halfExtents, Quat rotation, unsigned layerMask,
                                                bool includeTriggers) {
    // Signs are dropped and flat sides get a minimal thickness: (-2, 0, 1) becomes (2, 0.0001, 1).
    btBoxShape shape(ToBt(glm::max(glm::abs(halfExtents), Vec3(1e-4f))));
    return m_impl->Overlap(shape, Pose(centre, rotation), layerMask, includeTriggers);
}

}  // namespace quill
