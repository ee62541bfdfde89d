/*
 * Carries state between game objects and Bullet around a physics step. Sync rebuilds what changed
 * and pushes poses in, Prepare turns pending forces and requests into velocities, and after the
 * step WriteBack returns velocities and poses to the components. They share the body records:
 * writtenPos and writtenRot hold the last pose exchanged, which lets Sync tell an outside move
 * from the simulation's own, and preRotation passes from Prepare to WriteBack. Both Prepare and
 * WriteBack need bodies that Sync has already built.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace quill {

using namespace detail;

// Zero, negative, NaN and infinite masses become 1, reported once per body record.
float PhysicsWorld::Impl::SafeMass(BodyRecord& b) {
    const float m = b.rb->m_mass;
    if (m > 0.0f && std::isfinite(m)) return m;
    if (!b.massReported) {
        b.massReported = true;
        Log::Error("Rigidbody on \"" + b.rb->GetGameObject().Path() + "\": mass " + std::to_string(m) +
                   " is not positive; using 1");
    }
    return 1.0f;
}

void PhysicsWorld::Impl::ApplyConstraints(BodyRecord& b) {
    btRigidBody* body = b.Body();
    const RigidbodyConstraints c = b.rb->m_constraints;
    body->setLinearFactor(ToBt(LinearMask(c)));
    body->setAngularFactor(ToBt(AngularMask(c)));
    // A body frozen on every axis never sleeps, so it keeps reporting its contacts.
    if (c.Has(RigidbodyConstraints::FreezeAll))
        body->forceActivationState(DISABLE_DEACTIVATION);
    else if (body->getActivationState() == DISABLE_DEACTIVATION)
        body->forceActivationState(ACTIVE_TAG);
    // Prepare compares against this copy to reapply only on change, and the velocity masks there
    // and in WriteBack read it.
    b.constraints = c;
}

void PhysicsWorld::Impl::ApplyCcd(BodyRecord& b) {
    btRigidBody* body = b.Body();
    b.ccd = b.rb->m_collisionDetection;
    if (b.ccd == CollisionDetectionMode::Discrete) {
        // A zero motion threshold turns Bullet's continuous detection off.
        body->setCcdMotionThreshold(0.0f);
        body->setCcdSweptSphereRadius(0.0f);
        return;
    }
    btVector3 mn, mx;
    body->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 extent = (mx - mn).absolute();
    // Half the thinnest side, so the swept sphere fits inside the body. A thinnest side of 1 gives
    // r = 0.5, a threshold of 0.25 and a sphere radius of 0.4.
    float r = 0.5f * std::min({extent.x(), extent.y(), extent.z()});
    // Flat, NaN or practically unbounded extents fall back to a small fixed radius.
    if (!(r > 0.0f) || r > 1e4f) r = 0.05f;
    body->setCcdMotionThreshold(std::max(r * 0.5f, 1e-3f));
    body->setCcdSweptSphereRadius(std::max(r * 0.8f, 1e-3f));
}

// Bullet re-creates the proxy and drops its cached pairs, so they are filtered again under the new
// layer. An object not yet in the broadphase has no handle and is skipped.
void PhysicsWorld::Impl::RefreshProxy(btCollisionObject* o) {
    if (o && o->getBroadphaseHandle()) world.refreshBroadphaseProxy(o);
}

// Flat lists in creation order for the per-step passes (the maps own the records).
void PhysicsWorld::Impl::RefreshLists() {
    if (!listsDirty) return;
    listsDirty = false;
    colliderList.clear();
    bodyList.clear();
    for (auto& [serial, c] : colliders) colliderList.push_back(c.get());
    for (auto& [serial, b] : bodies) bodyList.push_back(b.get());
}

// Brings Bullet up to date. `forQuery`: also refresh the bounds of moved objects (the step does that itself).
void PhysicsWorld::Impl::Sync(bool forQuery) {
    BuildPending();
    RefreshLists();
    for (ColliderRecord* rp : colliderList) {
        ColliderRecord& r = *rp;
        Collider& c = *r.collider;
        // Any of these can change which body the collider belongs to, so the shape check waits
        // until the topology is resolved.
        if (!r.placed || c.m_isTrigger != r.trigger || c.GetTransform().Parent() != r.parent) {
            topologyDirty = true;
            continue;
        }
        ColliderShape shape = c.Shape();
        const bool inBody = !r.trigger && r.body;
        if (!(shape == r.shape)) {
            r.shape = shape;
            BuildShape(r, inBody);
            if (inBody)
                r.body->dirty = true;
            else
                r.standaloneDirty = true;
        } else if (inBody && &c.GetGameObject() != &r.body->rb->GetGameObject()) {
            // For a collider on a child object, pos and rot hold its pose relative to the body;
            // for a standalone one they hold the world pose. The tolerances keep rounding from
            // rebuilding the compound, and the absolute dot product treats q and -q as the same
            // rotation.
            const Transform& bt = r.body->rb->GetTransform();
            const Quat inv = glm::conjugate(bt.Rotation());
            const Transform& ct = c.GetTransform();
            if (glm::length(inv * (ct.Position() - bt.Position()) - r.pos) > 1e-5f ||
                std::abs(std::abs(glm::dot(inv * ct.Rotation(), r.rot)) - 1.0f) > 1e-6f)
                r.body->dirty = true;
        }
    }
    for (BodyRecord* bp : bodyList) {
        BodyRecord& b = *bp;
        if (!b.proxy || b.rb->m_isKinematic != b.kinematic) {
            b.dirty = true;
            topologyDirty = true;  // solid pairs of this body change rules
        }
    }
    // Topology comes before the builds, and poses come last because they are written into the
    // objects those builds create.
    if (topologyDirty) ResolveTopology();
    RefreshLists();
    for (BodyRecord* bp : bodyList)
        if (bp->dirty) BuildBody(*bp);
    for (ColliderRecord* rp : colliderList)
        if (rp->standaloneDirty) BuildStandalone(*rp);

    // Poses, masses and layers.
    for (BodyRecord* bp : bodyList) {
        BodyRecord& b = *bp;
        btRigidBody* body = b.Body();
        Rigidbody& rb = *b.rb;
        const int layer = rb.GetGameObject().Layer();
        if (layer != b.proxy->layer || refreshAllProxies) {
            b.proxy->layer = layer;
            RefreshProxy(body);
        }
        // Compares the raw designer value, not the corrected one, so a mass of 0 is handled once
        // and not again on each sync.
        if (!b.kinematic && rb.m_mass != b.mass) {
            b.mass = rb.m_mass;
            const float mass = SafeMass(b);
            body->setMassProps(mass, Inertia(b, mass));
            body->updateInertiaTensor();
        }
        Vec3 p;
        Quat q;
        WorldPose(rb.GetTransform(), p, q);
        // WriteBack stores the pose it wrote, so a body moved only by the simulation compares
        // equal here and is left alone.
        if (p != b.writtenPos || q != b.writtenRot) {
            body->setWorldTransform(Pose(p, q));
            if (!b.kinematic) {
                // A dynamic body is teleported and woken. A kinematic one keeps its old
                // interpolation transform, because Bullet derives its velocity from the difference
                // between the two.
                body->setInterpolationWorldTransform(Pose(p, q));
                body->activate(true);
            }
            b.writtenPos = p;
            b.writtenRot = q;
            if (forQuery) world.updateSingleAabb(body);
        }
    }
    for (ColliderRecord* rp : colliderList) {
        ColliderRecord& r = *rp;
        if (!r.standalone) continue;
        btCollisionObject* o = r.standalone->object.get();
        const int layer = r.collider->GetGameObject().Layer();
        if (layer != r.standalone->layer || refreshAllProxies) {
            r.standalone->layer = layer;
            RefreshProxy(o);
        }
        Vec3 p;
        Quat q;
        WorldPose(r.collider->GetTransform(), p, q);
        if (p != r.pos || q != r.rot) {
            r.pos = p;
            r.rot = q;
            // The object's origin sits at the shape's centre: position (1, 0, 0), centre (0, 2, 0)
            // and a quarter turn about z give (-1, 0, 0).
            o->setWorldTransform(Pose(p + q * r.shape.center, q));
            if (forQuery) world.updateSingleAabb(o);
        }
    }
    refreshAllProxies = false;
    ClearGarbage();
}

// Forces, velocity writes, gravity and sleep requests, just before the step.
void PhysicsWorld::Impl::Prepare(float dt) {
    RefreshLists();
    const PhysicsSettings& settings = owner.m_settings;
    for (BodyRecord* bp : bodyList) {
        BodyRecord& b = *bp;
        Rigidbody& rb = *b.rb;
        Rigidbody::Pending& st = rb.State();
        btRigidBody* body = b.Body();
        if (b.kinematic) {
            // Forces and velocity writes do not apply to a kinematic body and are dropped, so they
            // cannot build up until it turns dynamic.
            st = Rigidbody::Pending{};
            continue;
        }
        if (!(rb.m_constraints == b.constraints)) ApplyConstraints(b);
        if (rb.m_collisionDetection != b.ccd) ApplyCcd(b);
        const Vec3 gravity = rb.m_useGravity ? settings.gravity : Vec3(0.0f);
        if (gravity != FromBt(body->getGravity())) body->setGravity(ToBt(gravity));
        if (body->getLinearSleepingThreshold() != settings.sleepLinearVelocity ||
            body->getAngularSleepingThreshold() != settings.sleepAngularVelocity)
            body->setSleepingThresholds(settings.sleepLinearVelocity, settings.sleepAngularVelocity);
        // A sleeping body nobody touched stays as it is.
        if (body->getActivationState() == ISLAND_SLEEPING && !st.wake && !st.sleep && !st.velocityWritten &&
            st.force == Vec3(0.0f) && st.acceleration == Vec3(0.0f) && st.torque == Vec3(0.0f) &&
            st.angularAcceleration == Vec3(0.0f) && st.angularImpulse == Vec3(0.0f)) {
            b.preVelocity = Vec3(0.0f);
            continue;
        }
        const float mass = SafeMass(b);
        // Force is divided by mass, acceleration is not: force 10 on mass 2 for 0.02 s adds 0.1 to
        // the velocity.
        Vec3 v = st.velocity + (st.force / mass + st.acceleration) * dt;
        Vec3 w = st.angularVelocity + st.angularAcceleration * dt;
        const Vec3 angularImpulse = st.torque * dt + st.angularImpulse;
        // Torque and angular impulse go through the world inverse inertia, whereas angular
        // acceleration was added directly.
        if (angularImpulse != Vec3(0.0f)) w += FromBt(body->getInvInertiaTensorWorld() * ToBt(angularImpulse));
        const bool pushed = st.force != Vec3(0.0f) || st.acceleration != Vec3(0.0f) || angularImpulse != Vec3(0.0f) ||
                            st.angularAcceleration != Vec3(0.0f);
        v *= LinearMask(b.constraints);
        w *= AngularMask(b.constraints);
        const float cap = std::max(0.0f, rb.m_maxAngularVelocity);
        // The cap is at least 0, so the length divided by here is above zero.
        if (glm::length(w) > cap) w *= cap / glm::length(w);
        // Sleep wins over a wake request or a push in the same step and clears the velocity. A
        // fully frozen body is stopped but not put to sleep.
        if (st.sleep) {
            if (body->getActivationState() != DISABLE_DEACTIVATION) body->forceActivationState(ISLAND_SLEEPING);
            v = w = Vec3(0.0f);
        } else if (st.wake || pushed || (st.velocityWritten && (v != Vec3(0.0f) || w != Vec3(0.0f)))) {
            // Writing a zero velocity alone does not lead here, so it leaves a sleeping body
            // asleep.
            body->activate(true);
        }
        body->setLinearVelocity(ToBt(v));
        body->setAngularVelocity(ToBt(w));
        // Clears the one-shot requests but keeps the resulting velocities, which the next step
        // starts from.
        st = Rigidbody::Pending{};
        st.velocity = v;
        st.angularVelocity = w;
        b.preVelocity = v;
        b.preRotation = body->getWorldTransform().getRotation();
    }
}

// Exact fast spins, the drag model, the angular cap, frozen axes; then the transforms.
void PhysicsWorld::Impl::WriteBack(float dt) {
    RefreshLists();
    for (BodyRecord* bp : bodyList) {
        BodyRecord& b = *bp;
        Rigidbody& rb = *b.rb;
        btRigidBody* body = b.Body();
        Rigidbody::Pending& st = rb.State();
        if (b.kinematic) {
            // The transform drives a kinematic body, so only the velocity Bullet derived is read
            // back and no pose is written.
            st.velocity = FromBt(body->getLinearVelocity());
            st.angularVelocity = FromBt(body->getAngularVelocity());
            b.preVelocity = st.velocity;
            continue;
        }
        if (body->getActivationState() == ISLAND_SLEEPING) {
            st.velocity = st.angularVelocity = Vec3(0.0f);
            continue;
        }
        Vec3 w = FromBt(body->getAngularVelocity());
        const float speed = glm::length(w);
        // At a step of 0.02 s this starts above about 39.3 radians per second.
        if (speed * dt > SIMD_PI * 0.25f) {
            // Bullet limits a step's turn to an eighth of a turn; turn by exactly what the velocity says.
            btQuaternion turn(ToBt(w / speed), speed * dt);
            // The turn multiplies from the left because the angular velocity is in world axes, and
            // starts from the rotation saved before the step.
            btQuaternion q = (turn * b.preRotation).normalized();
            btTransform& tr = body->getWorldTransform();
            tr.setRotation(q);
            body->setInterpolationWorldTransform(tr);
            body->updateInertiaTensor();
        }
        // Dividing lets strong drag slow a body without reversing it: drag 100 at 0.02 s divides
        // the speed by 3.
        Vec3 v = FromBt(body->getLinearVelocity()) / (1.0f + std::max(0.0f, rb.m_drag) * dt);
        w /= 1.0f + std::max(0.0f, rb.m_angularDrag) * dt;
        const float cap = std::max(0.0f, rb.m_maxAngularVelocity);
        if (glm::length(w) > cap) w *= cap / glm::length(w);
        v *= LinearMask(b.constraints);
        w *= AngularMask(b.constraints);
        body->setLinearVelocity(ToBt(v));
        body->setAngularVelocity(ToBt(w));
        st.velocity = v;
        st.angularVelocity = w;
        Transform& t = rb.GetTransform();
        const btTransform& tr = body->getWorldTransform();
        t.SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
        // Read back from the transform, not copied from Bullet, so that rounding in the transform
        // does not look like an outside move to the next Sync.
        b.writtenPos = t.Position();
        b.writtenRot = t.Rotation();
    }
}

}  // namespace quill
