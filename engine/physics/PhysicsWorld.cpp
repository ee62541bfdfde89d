#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/physics/PhysicsMeshes.h"
#include "engine/physics/Rigidbody.h"

namespace quill {

namespace detail {

struct BodyRecord;
struct ColliderRecord;

// What every Bullet object of ours points back to.
struct Proxy {
    enum class Kind { Body, Static, Trigger };
    Kind kind = Kind::Static;
    BodyRecord* body = nullptr;           // the owner (Body) or the attached body (Trigger), else null
    ColliderRecord* collider = nullptr;   // Static and Trigger: the one collider
    std::vector<ColliderRecord*> children;  // Body: the compound's children, by compound index
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btCollisionObject> object;
    int layer = 0;

    ColliderRecord* ColliderAt(int index) const {
        if (collider) return collider;
        if (children.empty()) return nullptr;
        return index >= 0 && index < static_cast<int>(children.size()) ? children[index] : children[0];
    }
};

struct ColliderRecord {
    Collider* collider = nullptr;
    uint64_t serial = 0;
    bool placed = false;
    BodyRecord* body = nullptr;  // the body it belongs to (compound child) or is attached to (trigger)
    bool trigger = false;
    Transform* parent = nullptr;
    ColliderShape shape;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btTriangleMesh> btMesh;
    std::unique_ptr<Proxy> standalone;  // static and trigger colliders
    bool standaloneDirty = false;
    Vec3 pos{0.0f};  // standalone: the pose pushed to Bullet; compound child: the pose relative to the body
    Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    void* receivers = nullptr;  // the world's receiver cache entry of the collider's object (see ReceiversOf)
    uint64_t receiversGeneration = 0;
};

struct BodyRecord {
    Rigidbody* rb = nullptr;
    uint64_t serial = 0;
    std::unique_ptr<Proxy> proxy;
    bool dirty = true;
    bool kinematic = false;
    float mass = 1.0f;
    RigidbodyConstraints constraints;
    CollisionDetectionMode ccd = CollisionDetectionMode::Discrete;
    Vec3 writtenPos{0.0f};
    Quat writtenRot{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 preVelocity{0.0f};
    btQuaternion preRotation;
    bool massReported = false;
    void* receivers = nullptr;  // the world's receiver cache entry of the body's object (see ReceiversOf)
    uint64_t receiversGeneration = 0;

    btRigidBody* Body() const { return proxy ? static_cast<btRigidBody*>(proxy->object.get()) : nullptr; }
};

}  // namespace detail

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::Proxy;

namespace {

btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform Pose(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// A transform's world pose; a root's is its local pose, read without the hierarchy walk.
void WorldPose(const Transform& t, Vec3& p, Quat& q) {
    if (!t.Parent()) {
        p = t.LocalPosition();
        q = t.LocalRotation();
    } else {
        p = t.Position();
        q = t.Rotation();
    }
}

// A collider serial as a Bullet user index (-1 when it doesn't fit).
int SerialIndex(uint64_t serial) { return serial <= 0x7FFFFFFFu ? static_cast<int>(serial) : -1; }

Vec3 FrozenMask(unsigned bits, unsigned x, unsigned y, unsigned z) {
    return Vec3(bits & x ? 0.0f : 1.0f, bits & y ? 0.0f : 1.0f, bits & z ? 0.0f : 1.0f);
}
Vec3 LinearMask(RigidbodyConstraints c) {
    return FrozenMask(c.bits, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                      RigidbodyConstraints::FreezePositionZ);
}
Vec3 AngularMask(RigidbodyConstraints c) {
    return FrozenMask(c.bits, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                      RigidbodyConstraints::FreezeRotationZ);
}

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };

using PairKey = std::pair<uint64_t, uint64_t>;

struct PairState {
    bool trigger = false;
    uint64_t lastStep = 0;
    Ref<Collider> a, b;
};

// A live pair; the world keeps them in one vector sorted by key (the step walks them in order every step).
struct PairEntry {
    PairKey key;
    PairState state;
};

// One run of a manifold's points for one collider pair; a pair may have several runs (several manifolds), which
// the step merges after sorting by key. The points live in a flat buffer reused from step to step.
struct FoundPair {
    PairKey key;
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    uint32_t pointBegin = 0;
    uint32_t pointCount = 0;
};

// An event waiting for delivery; holds copies, since callbacks may disable colliders (and free their records).
struct PendingEvent {
    EventKind kind;
    PairKey key;
    Ref<Collider> a, b;
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
    Vec3 velocityA{0.0f}, velocityB{0.0f};
    uint32_t pointBegin = 0;  // the points (normals toward a) in the world's event point buffer
    uint32_t pointCount = 0;
};

// The contact receivers of one object, rebuilt when its component list changes.
struct ReceiverCache {
    GameObject* key = nullptr;
    Ref<GameObject> object;
    size_t count = 0;
    const Component* last = nullptr;
    std::vector<std::pair<Ref<Component>, ContactReceiver*>> receivers;
};

}  // namespace

struct PhysicsWorld::Impl : public btOverlapFilterCallback {
    explicit Impl(PhysicsWorld& o) : owner(o) {
        world.getPairCache()->setOverlapFilterCallback(this);
        world.setGravity(btVector3(0, 0, 0));  // gravity is set per body each step
        world.getSolverInfo().m_splitImpulse = 1;
        for (auto& m : matrix) m = 0xFFFFFFFFu;
    }
    ~Impl() override {
        for (auto& [s, b] : bodies)
            if (b->Body()) world.removeRigidBody(b->Body());
        for (auto& [s, c] : colliders)
            if (c->standalone && c->standalone->object) world.removeCollisionObject(c->standalone->object.get());
        for (auto& [s, b] : bodies) b->rb->SetRecord(nullptr);
        for (auto& [s, c] : colliders) c->collider->SetRecord(nullptr);
        bodies.clear();
        colliders.clear();
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::map<uint64_t, std::unique_ptr<ColliderRecord>> colliders;
    std::map<uint64_t, std::unique_ptr<BodyRecord>> bodies;
    uint64_t nextBodySerial = 1;
    std::vector<ColliderRecord*> colliderList;
    std::vector<BodyRecord*> bodyList;
    bool listsDirty = true;
    bool topologyDirty = false;
    bool refreshAllProxies = false;
    unsigned matrix[32];
    std::vector<PairEntry> pairs;  // sorted by key
    std::vector<PairKey> pairKeys;  // the keys of `pairs`, packed for the per-manifold look-ups
    std::vector<uint32_t> manifoldHint;  // per manifold slot: where its resting pair was last found (checked by key)
    std::vector<PairEntry> newPairs;
    std::vector<std::unique_ptr<btCollisionShape>> garbageShapes;
    std::vector<std::unique_ptr<btTriangleMesh>> garbageMeshes;
    std::vector<FoundPair> found;
    std::vector<ContactPoint> foundPoints;
    std::vector<ContactPoint> eventPoints;
    std::vector<PendingEvent> exits, enters, stays;
    std::unordered_map<GameObject*, ReceiverCache> receiverCache;
    uint64_t receiverGeneration = 1;  // bumped when entries are erased: records' remembered entries are then stale

    bool LayersCollide(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return (matrix[a] >> b) & 1u;
    }

    // Pairs Bullet should look at: layers allowed, not two parts of one body, and the pair rules (a trigger pair
    // needs a body on one side; a solid pair needs a dynamic body on one side).
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        auto* a = o0 ? static_cast<Proxy*>(o0->getUserPointer()) : nullptr;
        auto* b = o1 ? static_cast<Proxy*>(o1->getUserPointer()) : nullptr;
        if (!a || !b) return true;
        if (a->body && a->body == b->body) return false;
        if (!LayersCollide(a->layer, b->layer)) return false;
        if (a->kind == Proxy::Kind::Trigger || b->kind == Proxy::Kind::Trigger) return a->body || b->body;
        return (a->body && !a->body->kinematic) || (b->body && !b->body->kinematic);
    }

    // ---- building ----

    void Retire(ColliderRecord& r) {
        if (r.btShape) garbageShapes.push_back(std::move(r.btShape));
        if (r.btMesh) garbageMeshes.push_back(std::move(r.btMesh));
    }

    void BuildShape(ColliderRecord& r, bool needConvex) {
        Retire(r);
        const ColliderShape& s = r.shape;
        switch (s.kind) {
        case ColliderShape::Kind::None: break;
        case ColliderShape::Kind::Box:
            r.btShape = std::make_unique<btBoxShape>(ToBt(glm::max(s.halfExtents, Vec3(1e-4f))));
            break;
        case ColliderShape::Kind::Sphere: r.btShape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-4f)); break;
        case ColliderShape::Kind::Capsule: {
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
                for (Vec3 v : m.vertices) hull->addPoint(ToBt(v * s.meshScale), false);
                hull->recalcLocalAabb();
                r.btShape = std::move(hull);
            } else {
                auto mesh = std::make_unique<btTriangleMesh>();
                for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
                    mesh->addTriangle(ToBt(m.vertices[m.indices[t]] * s.meshScale), ToBt(m.vertices[m.indices[t + 1]] * s.meshScale),
                                      ToBt(m.vertices[m.indices[t + 2]] * s.meshScale));
                if (mesh->getNumTriangles() > 0) {
                    r.btShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                    r.btMesh = std::move(mesh);
                }
            }
            break;
        }
        }
    }

    btTransform ColliderWorldPose(const ColliderRecord& r) const {
        const Transform& t = r.collider->GetTransform();
        Vec3 p = t.Position();
        Quat q = t.Rotation();
        return Pose(p + q * r.shape.center, q);
    }

    void RemoveStandalone(ColliderRecord& r) {
        if (!r.standalone) return;
        if (r.standalone->object) world.removeCollisionObject(r.standalone->object.get());
        r.standalone.reset();
    }

    void BuildStandalone(ColliderRecord& r) {
        RemoveStandalone(r);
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
        btTransform pose = Pose(r.pos + r.rot * r.shape.center, r.rot);
        if (r.trigger) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(r.btShape.get());
            o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
            o->setActivationState(DISABLE_DEACTIVATION);
            o->setWorldTransform(pose);
            o->setUserPointer(p.get());
            o->setUserIndex(SerialIndex(r.serial));
            world.addCollisionObject(o.get());
            p->object = std::move(o);
        } else {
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

    float SafeMass(BodyRecord& b) {
        const float m = b.rb->m_mass;
        if (m > 0.0f && std::isfinite(m)) return m;
        if (!b.massReported) {
            b.massReported = true;
            Log::Error("Rigidbody on \"" + b.rb->GetGameObject().Path() + "\": mass " + std::to_string(m) +
                       " is not positive; using 1");
        }
        return 1.0f;
    }

    btVector3 Inertia(BodyRecord& b, float mass) {
        btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
        if (b.proxy->compound) b.proxy->compound->calculateLocalInertia(mass, inertia);
        for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], 1e-4f * mass);
        return inertia;
    }

    void ApplyConstraints(BodyRecord& b) {
        btRigidBody* body = b.Body();
        const RigidbodyConstraints c = b.rb->m_constraints;
        body->setLinearFactor(ToBt(LinearMask(c)));
        body->setAngularFactor(ToBt(AngularMask(c)));
        // A body frozen on every axis never sleeps, so it keeps reporting its contacts.
        if (c.Has(RigidbodyConstraints::FreezeAll))
            body->forceActivationState(DISABLE_DEACTIVATION);
        else if (body->getActivationState() == DISABLE_DEACTIVATION)
            body->forceActivationState(ACTIVE_TAG);
        b.constraints = c;
    }

    void ApplyCcd(BodyRecord& b) {
        btRigidBody* body = b.Body();
        b.ccd = b.rb->m_collisionDetection;
        if (b.ccd == CollisionDetectionMode::Discrete) {
            body->setCcdMotionThreshold(0.0f);
            body->setCcdSweptSphereRadius(0.0f);
            return;
        }
        btVector3 mn, mx;
        body->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 extent = (mx - mn).absolute();
        float r = 0.5f * std::min({extent.x(), extent.y(), extent.z()});
        if (!(r > 0.0f) || r > 1e4f) r = 0.05f;
        body->setCcdMotionThreshold(std::max(r * 0.5f, 1e-3f));
        body->setCcdSweptSphereRadius(std::max(r * 0.8f, 1e-3f));
    }

    void BuildBody(BodyRecord& b) {
        Rigidbody& rb = *b.rb;
        int activation = -1;
        if (btRigidBody* old = b.Body()) {
            activation = old->getActivationState();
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
        for (auto& [s, c] : colliders)
            if (c->placed && c->body == &b && !c->trigger && c->btShape) p->children.push_back(c.get());
        btCollisionShape* shape = nullptr;
        if (!p->children.empty()) {
            p->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(p->children.size()));
            for (ColliderRecord* c : p->children) {
                const Transform& ct = c->collider->GetTransform();
                c->pos = inv * (ct.Position() - bp);
                c->rot = inv * ct.Rotation();
                p->compound->addChildShape(Pose(c->pos + c->rot * c->shape.center, c->rot), c->btShape.get());
            }
            shape = p->compound.get();
        } else {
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

    BodyRecord* FindBody(const Collider& c) const {
        for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
            const GameObject& o = t->GetGameObject();
            if (!o.ActiveInHierarchy()) continue;
            for (Rigidbody* rb : o.GetComponents<Rigidbody>())
                if (rb->Record()) return rb->Record();
        }
        return nullptr;
    }

    void ResolveTopology() {
        topologyDirty = false;
        for (auto& [s, rp] : colliders) {
            ColliderRecord& r = *rp;
            BodyRecord* body = FindBody(*r.collider);
            const bool trig = r.collider->m_isTrigger;
            r.parent = r.collider->GetTransform().Parent();
            if (r.placed && body == r.body && trig == r.trigger) continue;
            if (r.placed) {
                if (r.standalone)
                    RemoveStandalone(r);
                else if (r.body)
                    r.body->dirty = true;
            }
            r.body = body;
            r.trigger = trig;
            r.placed = true;
            r.shape = r.collider->Shape();
            BuildShape(r, body && !trig);
            if (trig || !body)
                r.standaloneDirty = true;
            else
                body->dirty = true;
        }
    }

    void RefreshProxy(btCollisionObject* o) {
        if (o && o->getBroadphaseHandle()) world.refreshBroadphaseProxy(o);
    }

    // Brings Bullet up to date. `forQuery`: also refresh the bounds of moved objects (the step does that itself).
    // Flat lists in creation order for the per-step passes (the maps own the records).
    void RefreshLists() {
        if (!listsDirty) return;
        listsDirty = false;
        colliderList.clear();
        bodyList.clear();
        for (auto& [serial, c] : colliders) colliderList.push_back(c.get());
        for (auto& [serial, b] : bodies) bodyList.push_back(b.get());
    }

    void Sync(bool forQuery) {
        RefreshLists();
        for (ColliderRecord* rp : colliderList) {
            ColliderRecord& r = *rp;
            Collider& c = *r.collider;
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
            if (!b.kinematic && rb.m_mass != b.mass) {
                b.mass = rb.m_mass;
                const float mass = SafeMass(b);
                body->setMassProps(mass, Inertia(b, mass));
                body->updateInertiaTensor();
            }
            Vec3 p;
            Quat q;
            WorldPose(rb.GetTransform(), p, q);
            if (p != b.writtenPos || q != b.writtenRot) {
                body->setWorldTransform(Pose(p, q));
                if (!b.kinematic) {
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
                o->setWorldTransform(Pose(p + q * r.shape.center, q));
                if (forQuery) world.updateSingleAabb(o);
            }
        }
        refreshAllProxies = false;
        garbageShapes.clear();
        garbageMeshes.clear();
    }

    // Forces, velocity writes, gravity and sleep requests, just before the step.
    void Prepare(float dt) {
        RefreshLists();
        const PhysicsSettings& settings = owner.m_settings;
        for (BodyRecord* bp : bodyList) {
            BodyRecord& b = *bp;
            Rigidbody& rb = *b.rb;
            Rigidbody::Pending& st = rb.State();
            btRigidBody* body = b.Body();
            if (b.kinematic) {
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
            Vec3 v = st.velocity + (st.force / mass + st.acceleration) * dt;
            Vec3 w = st.angularVelocity + st.angularAcceleration * dt;
            const Vec3 angularImpulse = st.torque * dt + st.angularImpulse;
            if (angularImpulse != Vec3(0.0f)) w += FromBt(body->getInvInertiaTensorWorld() * ToBt(angularImpulse));
            const bool pushed = st.force != Vec3(0.0f) || st.acceleration != Vec3(0.0f) || angularImpulse != Vec3(0.0f) ||
                                st.angularAcceleration != Vec3(0.0f);
            v *= LinearMask(b.constraints);
            w *= AngularMask(b.constraints);
            const float cap = std::max(0.0f, rb.m_maxAngularVelocity);
            if (glm::length(w) > cap) w *= cap / glm::length(w);
            if (st.sleep) {
                if (body->getActivationState() != DISABLE_DEACTIVATION) body->forceActivationState(ISLAND_SLEEPING);
                v = w = Vec3(0.0f);
            } else if (st.wake || pushed || (st.velocityWritten && (v != Vec3(0.0f) || w != Vec3(0.0f)))) {
                body->activate(true);
            }
            body->setLinearVelocity(ToBt(v));
            body->setAngularVelocity(ToBt(w));
            st = Rigidbody::Pending{};
            st.velocity = v;
            st.angularVelocity = w;
            b.preVelocity = v;
            b.preRotation = body->getWorldTransform().getRotation();
        }
    }

    // Exact fast spins, the drag model, the angular cap, frozen axes; then the transforms.
    void WriteBack(float dt) {
        RefreshLists();
        for (BodyRecord* bp : bodyList) {
            BodyRecord& b = *bp;
            Rigidbody& rb = *b.rb;
            btRigidBody* body = b.Body();
            Rigidbody::Pending& st = rb.State();
            if (b.kinematic) {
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
            if (speed * dt > SIMD_PI * 0.25f) {
                // Bullet limits a step's turn to an eighth of a turn; turn by exactly what the velocity says.
                btQuaternion turn(ToBt(w / speed), speed * dt);
                btQuaternion q = (turn * b.preRotation).normalized();
                btTransform& tr = body->getWorldTransform();
                tr.setRotation(q);
                body->setInterpolationWorldTransform(tr);
                body->updateInertiaTensor();
            }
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
            b.writtenPos = t.Position();
            b.writtenRot = t.Rotation();
        }
    }

    // ---- contacts ----

    static Vec3 VelocityOf(const ColliderRecord& r) { return r.body ? r.body->preVelocity : Vec3(0.0f); }

    Collision MakeCollision(const PendingEvent& e, int side) const {
        Collision c;
        Collider* self = (side == 0 ? e.a : e.b).Get();
        Collider* other = (side == 0 ? e.b : e.a).Get();
        c.collider = other;
        c.gameObject = &other->GetGameObject();
        c.rigidbody = side == 0 ? e.bodyB : e.bodyA;
        c.thisCollider = self;
        c.relativeVelocity = side == 0 ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
        c.contacts.reserve(e.pointCount);
        for (uint32_t i = 0; i < e.pointCount; ++i) {
            ContactPoint p = eventPoints[e.pointBegin + i];
            if (side == 1) p.normal = -p.normal;
            p.thisCollider = self;
            p.otherCollider = other;
            c.contacts.push_back(p);
        }
        std::stable_sort(c.contacts.begin(), c.contacts.end(),
                         [](const ContactPoint& x, const ContactPoint& y) { return x.separation < y.separation; });
        return c;
    }

    PendingEvent MakeEvent(EventKind kind, const PairKey& key, ColliderRecord& a, ColliderRecord& b) {
        PendingEvent e;
        e.kind = kind;
        e.key = key;
        e.a = a.collider;
        e.b = b.collider;
        e.bodyA = a.body ? a.body->rb : nullptr;
        e.bodyB = b.body ? b.body->rb : nullptr;
        e.velocityA = VelocityOf(a);
        e.velocityB = VelocityOf(b);
        return e;
    }

    static bool KeyLess(const PairKey& x, const PairKey& y) {
        return (x.first < y.first) | ((x.first == y.first) & (x.second < y.second));
    }

    // Branch-free binary search over the packed keys (the resting manifolds look up a pair each, every step).
    PairEntry* FindPair(const PairKey& key) {
        size_t n = pairKeys.size();
        if (n == 0) return nullptr;
        const PairKey* base = pairKeys.data();
        while (n > 1) {
            const size_t half = n >> 1;
            base = KeyLess(base[half - 1], key) ? base + half : base;
            n -= half;
        }
        if (KeyLess(*base, key)) ++base;
        const size_t index = static_cast<size_t>(base - pairKeys.data());
        return index < pairs.size() && pairKeys[index] == key ? &pairs[index] : nullptr;
    }

    // FindPair for a resting manifold: its pair rarely moves in the list between steps, so try the last place first.
    PairEntry* FindPairHinted(const PairKey& key, size_t slot) {
        if (slot >= manifoldHint.size()) manifoldHint.resize(slot + 1, 0);
        const uint32_t hint = manifoldHint[slot];
        if (hint < pairKeys.size() && pairKeys[hint] == key) return &pairs[hint];
        PairEntry* e = FindPair(key);
        if (e) manifoldHint[slot] = static_cast<uint32_t>(e - pairs.data());
        return e;
    }

    void RebuildPairKeys() {
        pairKeys.resize(pairs.size());
        for (size_t i = 0; i < pairs.size(); ++i) pairKeys[i] = pairs[i].key;
    }

    void Contacts(uint64_t step) {
        const float reach = owner.m_settings.contactDistance;
        found.clear();
        foundPoints.clear();
        eventPoints.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            // Both sides asleep (or static): the pair holds as it is, with no stay callbacks until one wakes.
            const bool resting = !o0->isActive() && !o1->isActive();
            if (resting && o0->getUserIndex() > 0 && o1->getUserIndex() > 0) {
                // Single-collider objects carry their collider's serial: no need to look further.
                for (int j = 0; j < m->getNumContacts(); ++j)
                    if (m->getContactPoint(j).getDistance() <= reach) {
                        const uint64_t a = static_cast<uint64_t>(o0->getUserIndex());
                        const uint64_t b = static_cast<uint64_t>(o1->getUserIndex());
                        if (PairEntry* held = FindPairHinted({std::min(a, b), std::max(a, b)}, static_cast<size_t>(i)))
                            held->state.lastStep = step;
                        break;
                    }
                continue;
            }
            auto* p0 = static_cast<Proxy*>(o0->getUserPointer());
            auto* p1 = static_cast<Proxy*>(o1->getUserPointer());
            if (!p0 || !p1) continue;
            // The points of one manifold nearly always belong to one collider pair: one run per change of pair.
            PairKey lastKey{0, 0};
            FoundPair* run = nullptr;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > reach) continue;
                ColliderRecord* c0 = p0->ColliderAt(pt.m_index0);
                ColliderRecord* c1 = p1->ColliderAt(pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                Vec3 normal = FromBt(pt.m_normalWorldOnB);  // from body 1 toward body 0
                if (c0->serial > c1->serial) {
                    std::swap(c0, c1);
                    normal = -normal;
                }
                const PairKey key{c0->serial, c1->serial};
                if (key == lastKey) {
                    if (resting) continue;
                } else {
                    lastKey = key;
                    if (resting) {
                        if (PairEntry* held = FindPairHinted(key, static_cast<size_t>(i))) held->state.lastStep = step;
                        continue;
                    }
                    found.push_back(FoundPair{key, c0, c1, static_cast<uint32_t>(foundPoints.size()), 0});
                    run = &found.back();
                }
                // Trigger pairs report no points.
                if (c0->trigger || c1->trigger) continue;
                ContactPoint cp;
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.normal = normal;
                cp.separation = pt.getDistance();
                foundPoints.push_back(cp);
                ++run->pointCount;
            }
        }
        // Runs of one pair end up next to each other in the order they were found (their points in that order).
        std::stable_sort(found.begin(), found.end(), [](const FoundPair& x, const FoundPair& y) { return x.key < y.key; });

        exits.clear();
        enters.clear();
        stays.clear();
        newPairs.clear();
        for (size_t g = 0; g < found.size();) {
            size_t groupEnd = g + 1;
            while (groupEnd < found.size() && found[groupEnd].key == found[g].key) ++groupEnd;
            const FoundPair& f = found[g];
            const size_t first = g;
            g = groupEnd;
            const bool trigger = f.a->trigger || f.b->trigger;
            if (trigger ? !(f.a->body || f.b->body)
                        : !((f.a->body && !f.a->body->kinematic) || (f.b->body && !f.b->body->kinematic)))
                continue;
            PairEntry* held = FindPair(f.key);
            bool isNew = held == nullptr;
            if (!isNew && held->state.trigger != trigger) {
                exits.push_back(MakeEvent(held->state.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, f.key, *f.a, *f.b));
                held->state = PairState{trigger, step, Ref<Collider>(f.a->collider), Ref<Collider>(f.b->collider)};
                isNew = true;
            } else if (isNew) {
                newPairs.push_back(PairEntry{f.key, PairState{trigger, step, Ref<Collider>(f.a->collider), Ref<Collider>(f.b->collider)}});
            } else {
                held->state.lastStep = step;
            }
            const EventKind kind = trigger ? (isNew ? EventKind::TriggerEnter : EventKind::TriggerStay)
                                           : (isNew ? EventKind::CollisionEnter : EventKind::CollisionStay);
            PendingEvent e = MakeEvent(kind, f.key, *f.a, *f.b);
            if (!trigger) {
                e.pointBegin = static_cast<uint32_t>(eventPoints.size());
                for (size_t r = first; r < groupEnd; ++r)
                    eventPoints.insert(eventPoints.end(), foundPoints.begin() + found[r].pointBegin,
                                       foundPoints.begin() + found[r].pointBegin + found[r].pointCount);
                e.pointCount = static_cast<uint32_t>(eventPoints.size()) - e.pointBegin;
            }
            (isNew ? enters : stays).push_back(std::move(e));
        }
        // Pairs not seen this step end (kept in key order, compacted in place).
        size_t kept = 0;
        for (size_t i = 0; i < pairs.size(); ++i) {
            PairEntry& entry = pairs[i];
            if (entry.state.lastStep != step) {
                Collider* a = entry.state.a.Get();
                Collider* b = entry.state.b.Get();
                if (a && b && a->Record() && b->Record())
                    exits.push_back(MakeEvent(entry.state.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, entry.key,
                                              *a->Record(), *b->Record()));
                continue;
            }
            if (kept != i) pairs[kept] = std::move(entry);
            ++kept;
        }
        const bool keysChanged = kept != pairs.size() || !newPairs.empty();
        pairs.resize(kept);
        if (!newPairs.empty()) {
            // New pairs come sorted by key (from the found runs) and are not in the list yet.
            const size_t mid = pairs.size();
            for (PairEntry& e : newPairs) pairs.push_back(std::move(e));
            std::inplace_merge(pairs.begin(), pairs.begin() + mid, pairs.end(),
                               [](const PairEntry& x, const PairEntry& y) { return x.key < y.key; });
            newPairs.clear();
        }
        if (keysChanged) RebuildPairKeys();
        std::sort(exits.begin(), exits.end(), [](const PendingEvent& x, const PendingEvent& y) { return x.key < y.key; });
        for (auto* list : {&exits, &enters, &stays})
            for (PendingEvent& e : *list) Deliver(e);
        if (step % 256 == 0)
            for (auto it = receiverCache.begin(); it != receiverCache.end();)
                if (it->second.object)
                    ++it;
                else {
                    it = receiverCache.erase(it);
                    ++receiverGeneration;
                }
    }

    // `hint`/`generation`: a record's remembered cache entry for this object (map nodes never move), which saves
    // the map look-up on every event.
    const std::vector<std::pair<Ref<Component>, ContactReceiver*>>& ReceiversOf(GameObject& obj, void** hint,
                                                                               uint64_t* generation) {
        ReceiverCache* entry = hint && *generation == receiverGeneration ? static_cast<ReceiverCache*>(*hint) : nullptr;
        if (!entry || entry->key != &obj) {
            entry = &receiverCache[&obj];
            entry->key = &obj;
            if (hint) {
                *hint = entry;
                *generation = receiverGeneration;
            }
        }
        ReceiverCache& cache = *entry;
        const auto& comps = obj.Components();
        const Component* last = comps.empty() ? nullptr : comps.back().get();
        if (cache.object.Get() != &obj || cache.count != comps.size() || cache.last != last) {
            cache.object = &obj;
            cache.count = comps.size();
            cache.last = last;
            cache.receivers.clear();
            for (const auto& c : comps)
                if (auto* r = dynamic_cast<ContactReceiver*>(c.get())) cache.receivers.emplace_back(Ref<Component>(c.get()), r);
        }
        return cache.receivers;
    }

    void Deliver(const PendingEvent& e) {
        const bool exit = e.kind == EventKind::TriggerExit || e.kind == EventKind::CollisionExit;
        const bool collision = e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionStay || e.kind == EventKind::CollisionExit;
        for (int side = 0; side < 2; ++side) {
            // A pair dropped by an earlier callback (a collider disabled or destroyed) delivers nothing more.
            if (!exit && !FindPair(e.key)) return;
            Collider* self = (side == 0 ? e.a : e.b).Get();
            Collider* other = (side == 0 ? e.b : e.a).Get();
            if (!self || !other) return;
            Rigidbody* body = side == 0 ? e.bodyA : e.bodyB;
            GameObject* objects[2] = {&self->GetGameObject(), nullptr};
            if (body && &body->GetGameObject() != objects[0]) objects[1] = &body->GetGameObject();
            std::optional<Collision> col;
            for (int k = 0; k < 2; ++k) {
                GameObject* obj = objects[k];
                if (!obj) continue;
                void** hint = nullptr;
                uint64_t* generation = nullptr;
                if (k == 0) {
                    if (ColliderRecord* r = self->Record()) {
                        hint = &r->receivers;
                        generation = &r->receiversGeneration;
                    }
                } else if (BodyRecord* r = body->Record()) {
                    hint = &r->receivers;
                    generation = &r->receiversGeneration;
                }
                // By index: the list is only rebuilt by a later look-up, never inside these callbacks.
                const auto& receivers = ReceiversOf(*obj, hint, generation);
                for (size_t i = 0; i < receivers.size(); ++i) {
                    ContactReceiver* r = receivers[i].second;
                    Component* c = receivers[i].first.Get();
                    if (!c || c->IsDestroyPending() || !c->GetGameObject().ActiveInHierarchy() ||
                        c->GetGameObject().IsDestroyPending())
                        continue;
                    if (collision && !col) col = MakeCollision(e, side);
                    switch (e.kind) {
                    case EventKind::TriggerEnter: r->OnTriggerEnter(*other); break;
                    case EventKind::TriggerStay: r->OnTriggerStay(*other); break;
                    case EventKind::TriggerExit: r->OnTriggerExit(*other); break;
                    case EventKind::CollisionEnter: r->OnCollisionEnter(*col); break;
                    case EventKind::CollisionStay: r->OnCollisionStay(*col); break;
                    case EventKind::CollisionExit: r->OnCollisionExit(*col); break;
                    }
                }
            }
        }
    }

    void DropPairs(uint64_t serial) {
        if (std::erase_if(pairs, [serial](const PairEntry& e) { return e.key.first == serial || e.key.second == serial; }))
            RebuildPairKeys();
    }

    // ---- queries ----

    bool Accept(const ColliderRecord* c, unsigned layerMask, bool includeTriggers) const {
        if (!c) return false;
        if (!includeTriggers && c->trigger) return false;
        const int layer = c->collider->GetGameObject().Layer();
        return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u);
    }

    std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, unsigned layerMask, bool includeTriggers) {
        Sync(true);
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(pose);
        struct Callback : btCollisionWorld::ContactResultCallback {
            const btCollisionObject* probe = nullptr;
            std::set<ColliderRecord*> hits;
            bool needsCollision(btBroadphaseProxy*) const override { return true; }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                     const btCollisionObjectWrapper* w1, int, int index1) override {
                if (cp.getDistance() > 0.0f) return 0;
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
        std::sort(sorted.begin(), sorted.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
        std::vector<Collider*> out;
        for (ColliderRecord* c : sorted)
            if (Accept(c, layerMask, includeTriggers)) out.push_back(c->collider);
        return out;
    }
};

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(Runtime& runtime) { return runtime.Service<PhysicsWorld>(); }
PhysicsWorld* PhysicsWorld::Current() {
    Runtime* r = Runtime::Current();
    return r ? Of(*r) : nullptr;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("Physics layer collision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                   " must both be 0..31");
        return;
    }
    auto set = [&](int x, int y) {
        if (collide)
            m_impl->matrix[x] |= 1u << y;
        else
            m_impl->matrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    m_impl->refreshAllProxies = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return m_impl->LayersCollide(a, b); }

bool PhysicsWorld::LoadSettings(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return true;
    const std::string where = file.string();
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(where + ": not a JSON object; physics keeps its defaults");
        return false;
    }
    bool ok = true;
    auto number = [&](const char* key, float& out) {
        if (!j.contains(key)) return;
        if (j[key].is_number())
            out = j[key].get<float>();
        else {
            Log::Error(where + ": \"" + key + "\" must be a number");
            ok = false;
        }
    };
    PhysicsSettings s = m_settings;
    if (j.contains("gravity")) {
        const auto& g = j["gravity"];
        if (g.is_array() && g.size() == 3 && g[0].is_number() && g[1].is_number() && g[2].is_number())
            s.gravity = Vec3(g[0].get<float>(), g[1].get<float>(), g[2].get<float>());
        else {
            Log::Error(where + ": \"gravity\" must be [x, y, z]");
            ok = false;
        }
    }
    number("sleepLinearVelocity", s.sleepLinearVelocity);
    number("sleepAngularVelocity", s.sleepAngularVelocity);
    number("sleepTime", s.sleepTime);
    number("contactDistance", s.contactDistance);
    m_settings = s;
    if (j.contains("ignoreLayerCollisions")) {
        const auto& list = j["ignoreLayerCollisions"];
        if (!list.is_array()) {
            Log::Error(where + ": \"ignoreLayerCollisions\" must be a list of [layerA, layerB]");
            return false;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& e = list[i];
            auto layerOf = [&](const nlohmann::json& v) {
                if (v.is_number_integer()) return v.get<int>();
                if (v.is_string()) return Layers::NameToLayer(v.get<std::string>());
                return -1;
            };
            int a = e.is_array() && e.size() == 2 ? layerOf(e[0]) : -1;
            int b = e.is_array() && e.size() == 2 ? layerOf(e[1]) : -1;
            if (a < 0 || a > 31 || b < 0 || b > 31) {
                Log::Error(where + ": ignoreLayerCollisions[" + std::to_string(i) + "] " + e.dump() +
                           " is not a pair of known layers");
                ok = false;
                continue;
            }
            SetLayerCollision(a, b, false);
        }
    }
    return ok;
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f)) return;
    gDeactivationTime = m_settings.sleepTime;
    m_impl->Sync(false);
    m_impl->Prepare(dt);
    m_impl->world.stepSimulation(dt, 0, dt);
    ++m_stepCount;
    m_impl->WriteBack(dt);
    m_impl->Contacts(m_stepCount);
}

void PhysicsWorld::SyncTransforms() { m_impl->Sync(true); }

void PhysicsWorld::StepSimulationOnly(float dt) { m_impl->world.stepSimulation(dt, 0, dt); }

void PhysicsWorld::Register(Collider& c) {
    if (c.Record()) return;
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &c;
    r->serial = c.Serial();
    c.SetRecord(r.get());
    m_impl->colliders[r->serial] = std::move(r);
    m_impl->topologyDirty = true;
    m_impl->listsDirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderRecord* r = c.Record();
    if (!r) return;
    m_impl->DropPairs(r->serial);
    m_impl->RemoveStandalone(*r);
    BodyRecord* body = r->placed && !r->trigger ? r->body : nullptr;
    m_impl->Retire(*r);
    c.SetRecord(nullptr);
    m_impl->colliders.erase(r->serial);
    m_impl->listsDirty = true;
    if (body && body->proxy) m_impl->BuildBody(*body);  // its compound referred to the collider's shape
    m_impl->garbageShapes.clear();
    m_impl->garbageMeshes.clear();
}

void PhysicsWorld::Register(Rigidbody& b) {
    if (b.Record()) return;
    auto r = std::make_unique<BodyRecord>();
    r->rb = &b;
    r->serial = m_impl->nextBodySerial++;
    b.SetRecord(r.get());
    m_impl->bodies[r->serial] = std::move(r);
    m_impl->topologyDirty = true;
    m_impl->listsDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    BodyRecord* r = b.Record();
    if (!r) return;
    if (btRigidBody* body = r->Body()) m_impl->world.removeRigidBody(body);
    for (auto& [s, c] : m_impl->colliders)
        if (c->body == r) {
            m_impl->RemoveStandalone(*c);
            c->body = nullptr;
            c->placed = false;
        }
    b.SetRecord(nullptr);
    m_impl->bodies.erase(r->serial);
    m_impl->listsDirty = true;
    m_impl->topologyDirty = true;
}

bool PhysicsWorld::ApplyAngularImpulseNow(Rigidbody& b, Vec3 angularImpulse) {
    BodyRecord* r = b.Record();
    if (!r || !r->Body() || r->kinematic || r->dirty) return false;
    Vec3 dw = FromBt(r->Body()->getInvInertiaTensorWorld() * ToBt(angularImpulse));
    b.State().angularVelocity += dw * AngularMask(b.m_constraints);
    b.State().velocityWritten = true;
    return true;
}

bool PhysicsWorld::IsSleeping(const Rigidbody& b) const {
    BodyRecord* r = b.Record();
    return r && r->Body() && !r->kinematic && r->Body()->getActivationState() == ISLAND_SLEEPING;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask,
                                                 bool includeTriggers) {
    m_impl->Sync(true);
    const float len = glm::length(direction);
    if (!(len > 1e-6f) || !(maxDistance > 0.0f)) return {};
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
            const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            btVector3 n = normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (ColliderRecord* c = p->ColliderAt(index)) hits.push_back({c, r.m_hitFraction, FromBt(n)});
            return m_closestHitFraction;
        }
    } cb;
    m_impl->world.rayTest(ToBt(origin), ToBt(origin + dir * dist), cb);
    std::map<ColliderRecord*, Callback::Hit> nearest;
    for (const auto& h : cb.hits) {
        if (!m_impl->Accept(h.c, layerMask, includeTriggers)) continue;
        auto it = nearest.find(h.c);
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
        hit.distance = h.fraction * dist;
        hit.point = origin + dir * hit.distance;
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
            if (ColliderRecord* c = p->ColliderAt(index)) hits.push_back({c, r.m_hitFraction, FromBt(n), FromBt(r.m_hitPointLocal)});
            return m_closestHitFraction;
        }
    } cb;
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
    m_impl->world.convexSweepTest(&sphere, from, to, cb, 0.0f);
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
    hit.distance = best->fraction * dist;
    hit.point = best->point;
    hit.normal = glm::length(best->normal) > 0 ? glm::normalize(best->normal) : Vec3(0.0f);
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 centre, float radius, unsigned layerMask, bool includeTriggers) {
    btSphereShape shape(std::max(radius, 1e-4f));
    return m_impl->Overlap(shape, btTransform(btQuaternion::getIdentity(), ToBt(centre)), layerMask, includeTriggers);
}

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
    btBoxShape shape(ToBt(glm::max(glm::abs(halfExtents), Vec3(1e-4f))));
    return m_impl->Overlap(shape, Pose(centre, rotation), layerMask, includeTriggers);
}

namespace {
void Install(Runtime& runtime) {
    PhysicsWorld& world = runtime.AddService(std::make_unique<PhysicsWorld>());
    if (ContentLibrary* lib = ContentLibrary::Current()) world.LoadSettings(lib->Folder() / "physics.json");
    Runtime* r = &runtime;
    PhysicsWorld* w = &world;
    runtime.AddStageHook(FrameStage::PhysicsStep, [r, w] { w->Step(static_cast<float>(r->GetTime().fixedDeltaTime)); });
}
const bool kInstalled = RuntimeModule::Register("physics", 100, Install);
}  // namespace

}  // namespace quill
