/*
 * Turns collider and body records into Bullet shapes and objects. ResolveTopology finds the body
 * of each collider, rebuilds the shape if its placement changed, and marks either the collider's
 * standalone object or the body as dirty; BuildStandalone and BuildBody create the objects. Bullet
 * holds raw pointers to shapes, so replaced ones move to garbage lists and are freed later by
 * ClearGarbage. That call holds off while a body rebuild is postponed in pendingRebuild, which
 * BuildPending carries out.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <memory>

#include "engine/physics/PhysicsMeshes.h"

namespace quill {

using namespace detail;

// Keeps the old shape alive, because a compound or collision object may still point to it. The
// triangle data is kept as well, since a BVH shape refers to it without owning it. Afterwards the
// record has neither.
void PhysicsWorld::Impl::Retire(ColliderRecord& r) {
    if (r.btShape) garbageShapes.push_back(std::move(r.btShape));
    if (r.btMesh) garbageMeshes.push_back(std::move(r.btMesh));
}

// Leaves btShape null for kind None and for a concave mesh without triangles; the builders below
// then create nothing for the collider. needConvex forces a hull, as Bullet does not support
// moving concave triangle meshes.
void PhysicsWorld::Impl::BuildShape(ColliderRecord& r, bool needConvex) {
    Retire(r);
    const ColliderShape& s = r.shape;
    switch (s.kind) {
    case ColliderShape::Kind::None: break;
    case ColliderShape::Kind::Box:
        r.btShape = std::make_unique<btBoxShape>(ToBt(glm::max(s.halfExtents, Vec3(1e-4f))));
        break;
    case ColliderShape::Kind::Sphere: r.btShape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-4f)); break;
    case ColliderShape::Kind::Capsule: {
        // The height includes both caps, while Bullet wants only the part between them: height 2
        // with radius 0.5 gives 1. Height 1 with the same radius leaves 0, and the capsule becomes
        // a sphere.
        float cyl = std::max(0.0f, s.height - 2.0f * s.radius);
        float radius = std::max(s.radius, 1e-4f);
        if (cyl <= 1e-6f)
            r.btShape = std::make_unique<btSphereShape>(radius);
        else if (s.axis == 0)
            r.btShape = std::make_unique<btCapsuleShapeX>(radius, cyl);
        else if (s.axis == 2)
            r.btShape = std::make_unique<btCapsuleShapeZ>(radius, cyl);
        else
            r.btShape = std::make_unique<btCapsuleShape>(radius, cyl);
        break;
    }
    case ColliderShape::Kind::Mesh: {
        const PhysicsMesh& m = *s.mesh;
        if (s.convex || needConvex) {
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false skips recomputing the bounds for each point; recalcLocalAabb does it
            // once at the end.
            for (Vec3 v : m.vertices) hull->addPoint(ToBt(v * s.meshScale), false);
            hull->recalcLocalAabb();
            r.btShape = std::move(hull);
        } else {
            auto mesh = std::make_unique<btTriangleMesh>();
            // Leftover indices that do not fill a triangle are ignored: 7 indices give 2
            // triangles.
            for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
                mesh->addTriangle(ToBt(m.vertices[m.indices[t]] * s.meshScale), ToBt(m.vertices[m.indices[t + 1]] * s.meshScale),
                                  ToBt(m.vertices[m.indices[t + 2]] * s.meshScale));
            if (mesh->getNumTriangles() > 0) {
                r.btShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                // Moving the unique_ptr does not move the mesh itself, so the pointer held by the
                // shape stays valid.
                r.btMesh = std::move(mesh);
            }
        }
        break;
    }
    }
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderRecord& r) {
    if (!r.standalone) return;
    // The world keeps a raw pointer, so the object must leave it before the reset frees it.
    if (r.standalone->object) world.removeCollisionObject(r.standalone->object.get());
    r.standalone.reset();
}

void PhysicsWorld::Impl::BuildStandalone(ColliderRecord& r) {
    RemoveStandalone(r);
    // Cleared before the shape test, so a collider without a shape does not stay dirty.
    r.standaloneDirty = false;
    if (!r.btShape) return;
    auto p = std::make_unique<Proxy>();
    p->kind = r.trigger ? Proxy::Kind::Trigger : Proxy::Kind::Static;
    p->collider = &r;
    p->body = r.trigger ? r.body : nullptr;
    p->layer = r.collider->GetGameObject().Layer();
    const Transform& t = r.collider->GetTransform();
    r.pos = t.Position();
    r.rot = t.Rotation();
    // The centre offset turns with the collider: (1,0,0) under a 90 degree turn about Y becomes
    // (0,0,-1).
    btTransform pose = Pose(r.pos + r.rot * r.shape.center, r.rot);
    if (r.trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(r.btShape.get());
        // Contacts are still found but push nothing. The activation state below keeps the trigger
        // active, so its overlap with a sleeping body is still tested, which Bullet skips when
        // both sides are inactive.
        o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
        o->setActivationState(DISABLE_DEACTIVATION);
        o->setWorldTransform(pose);
        o->setUserPointer(p.get());
        o->setUserIndex(SerialIndex(r.serial));
        world.addCollisionObject(o.get());
        p->object = std::move(o);
    } else {
        // Zero mass makes the body static in Bullet.
        btRigidBody::btRigidBodyConstructionInfo ci(0.0f, nullptr, r.btShape.get());
        ci.m_friction = owner.m_settings.friction;
        ci.m_restitution = owner.m_settings.restitution;
        auto b = std::make_unique<btRigidBody>(ci);
        b->setWorldTransform(pose);
        b->setUserPointer(p.get());
        b->setUserIndex(SerialIndex(r.serial));
        world.addRigidBody(b.get());
        p->object = std::move(b);
    }
    r.standalone = std::move(p);
}

// A body without a compound gets 0.1 x mass per axis, so 1 for mass 10. The floor matters for very
// thin shapes: Bullet reads zero inertia as an axis that cannot turn.
btVector3 PhysicsWorld::Impl::Inertia(BodyRecord& b, float mass) {
    btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
    if (b.proxy->compound) b.proxy->compound->calculateLocalInertia(mass, inertia);
    for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], 1e-4f * mass);
    return inertia;
}

// Builds a new Bullet body from the scene's pose and the velocities in State(), not from the old
// body. Only the old activation state is carried over, so a rebuild does not wake a sleeping body.
void PhysicsWorld::Impl::BuildBody(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    int activation = -1;
    if (btRigidBody* old = b.Body()) {
        activation = old->getActivationState();
        // Must happen before b.proxy is replaced below, which destroys the old body and compound.
        world.removeRigidBody(old);
    }
    auto p = std::make_unique<Proxy>();
    p->kind = Proxy::Kind::Body;
    p->body = &b;
    p->layer = rb.GetGameObject().Layer();
    const Transform& bt = rb.GetTransform();
    const Vec3 bp = bt.Position();
    const Quat bq = bt.Rotation();
    const Quat inv = glm::conjugate(bq);
    // Triggers stay out of the compound, as they have standalone objects of their own.
    for (ColliderRecord* c : b.members)
        if (c->placed && !c->trigger && c->btShape) p->children.push_back(c);
    btCollisionShape* shape = nullptr;
    if (!p->children.empty()) {
        p->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(p->children.size()));
        for (ColliderRecord* c : p->children) {
            const Transform& ct = c->collider->GetTransform();
            // Child poses are relative to the body: with an unrotated body at x = 5, a collider at
            // x = 7 lands at 2.
            c->pos = inv * (ct.Position() - bp);
            c->rot = inv * ct.Rotation();
            p->compound->addChildShape(Pose(c->pos + c->rot * c->shape.center, c->rot), c->btShape.get());
        }
        shape = p->compound.get();
    } else {
        // Bullet needs a shape even for a body without solid colliders; this one touches nothing
        // but lets it move.
        p->empty = std::make_unique<btEmptyShape>();
        shape = p->empty.get();
    }
    b.proxy = std::move(p);
    const bool kinematic = rb.m_isKinematic;
    const float mass = SafeMass(b);
    btVector3 inertia = kinematic ? btVector3(0, 0, 0) : Inertia(b, mass);
    btRigidBody::btRigidBodyConstructionInfo ci(kinematic ? 0.0f : mass, nullptr, shape, inertia);
    ci.m_friction = owner.m_settings.friction;
    ci.m_restitution = owner.m_settings.restitution;
    auto body = std::make_unique<btRigidBody>(ci);
    body->setWorldTransform(Pose(bp, bq));
    body->setInterpolationWorldTransform(Pose(bp, bq));
    body->setUserPointer(b.proxy.get());
    body->setUserIndex(b.proxy->children.size() == 1 ? SerialIndex(b.proxy->children[0]->serial) : -1);
    // No gyroscopic term and no world gravity: gravity is set per body, drag applied by us.
    body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    body->setDamping(0.0f, 0.0f);
    b.kinematic = kinematic;
    b.mass = rb.m_mass;
    b.writtenPos = bp;
    b.writtenRot = bq;
    btRigidBody* raw = body.get();
    b.proxy->object = std::move(body);
    // Set before the body is added, because Bullet picks its collision filter group from the flags
    // at that moment.
    if (kinematic) {
        raw->setCollisionFlags(raw->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        raw->setActivationState(DISABLE_DEACTIVATION);
    }
    world.addRigidBody(raw);
    if (!kinematic) {
        raw->setGravity(rb.m_useGravity ? ToBt(owner.m_settings.gravity) : btVector3(0, 0, 0));
        raw->setLinearVelocity(ToBt(rb.State().velocity));
        raw->setAngularVelocity(ToBt(rb.State().angularVelocity));
        raw->setSleepingThresholds(owner.m_settings.sleepLinearVelocity, owner.m_settings.sleepAngularVelocity);
        ApplyConstraints(b);
        ApplyCcd(b);
        if (activation == ISLAND_SLEEPING && !rb.State().wake && raw->getActivationState() != DISABLE_DEACTIVATION)
            raw->forceActivationState(ISLAND_SLEEPING);
    }
    b.dirty = false;
}

void PhysicsWorld::Impl::ClearGarbage() {
    if (pendingRebuild) return;  // its compound still refers to retired shapes
    // Shapes go first, since mesh shapes point into the triangle data.
    garbageShapes.clear();
    garbageMeshes.clear();
}

void PhysicsWorld::Impl::BuildPending() {
    BodyRecord* b = pendingRebuild;
    if (!b) return;
    // Cleared first, because ClearGarbage does nothing while it is set.
    pendingRebuild = nullptr;
    if (b->proxy) BuildBody(*b);
    ClearGarbage();
}

// Keeps members sorted by serial, so a compound's child order does not depend on when colliders
// joined: 7 goes into 2, 5, 9 before 9.
void PhysicsWorld::Impl::SetBody(ColliderRecord& r, BodyRecord* body) {
    if (r.body == body) return;
    if (r.body) std::erase(r.body->members, &r);
    r.body = body;
    if (!body) return;
    auto at = std::lower_bound(body->members.begin(), body->members.end(), r.serial,
                               [](const ColliderRecord* m, uint64_t serial) { return m->serial < serial; });
    body->members.insert(at, &r);
}

// Walks from the collider's object up to the root; the nearest registered body on an active object
// wins. Null means the collider stands alone.
BodyRecord* PhysicsWorld::Impl::FindBody(const Collider& c) const {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        if (!o.ActiveInHierarchy()) continue;
        for (Rigidbody* rb : o.GetComponents<Rigidbody>())
            if (rb->Record()) return rb->Record();
    }
    return nullptr;
}

void PhysicsWorld::Impl::ResolveTopology() {
    topologyDirty = false;
    for (auto& [s, rp] : colliders) {
        ColliderRecord& r = *rp;
        BodyRecord* body = FindBody(*r.collider);
        const bool trig = r.collider->m_isTrigger;
        // Stored before the early exit, so it is current for unchanged colliders too.
        r.parent = r.collider->GetTransform().Parent();
        if (r.placed && body == r.body && trig == r.trigger) continue;
        // Undoes the old placement while r.body still names the old body. That body is only marked
        // dirty: its compound keeps using the old shape, which BuildShape retires instead of
        // freeing.
        if (r.placed) {
            if (r.standalone)
                RemoveStandalone(r);
            else if (r.body)
                r.body->dirty = true;
        }
        SetBody(r, body);
        r.trigger = trig;
        r.placed = true;
        r.shape = r.collider->Shape();
        // A trigger on a body may stay concave, as it is not part of the compound.
        BuildShape(r, body && !trig);
        if (trig || !body)
            r.standaloneDirty = true;
        else
            body->dirty = true;
    }
}

}  // namespace quill
