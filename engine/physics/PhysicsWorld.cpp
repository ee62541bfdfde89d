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

struct PairState {
    bool trigger = false;
    uint64_t lastStep = 0;
    Ref<Collider> a, b;
};

struct PairKeyHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& k) const { return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second); }
};

struct FoundPair {
    std::pair<uint64_t, uint64_t> key;
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    std::vector<ContactPoint> points;  // normals toward a
};

// An event waiting for delivery; holds copies, since callbacks may disable colliders (and free their records).
struct PendingEvent {
    EventKind kind;
    std::pair<uint64_t, uint64_t> key;
    Ref<Collider> a, b;
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
    Vec3 velocityA{0.0f}, velocityB{0.0f};
    std::vector<ContactPoint> points;  // normals toward a
};

// The contact receivers of one object, rebuilt when its component list changes.
struct ReceiverCache {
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
    std::unordered_map<std::pair<uint64_t, uint64_t>, PairState, PairKeyHash> pairs;
    std::vector<std::unique_ptr<btCollisionShape>> garbageShapes;
    std::vector<std::unique_ptr<btTriangleMesh>> garbageMeshes;
    std::vector<FoundPair> found;
    std::unordered_map<std::pair<uint64_t, uint64_t>, size_t, PairKeyHash> foundIndex;
    std::vector<PendingEvent> exits, enters, stays;
    std::unordered_map<GameObject*, ReceiverCache> receiverCache;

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
            const Transform& t = rb.GetTransform();
            const Vec3 p = t.Position();
            const Quat q = t.Rotation();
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
            const Transform& t = r.collider->GetTransform();
            const Vec3 p = t.Position();
            const Quat q = t.Rotation();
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

    static Collision MakeCollision(const PendingEvent& e, int side) {
        Collision c;
        Collider* self = (side == 0 ? e.a : e.b).Get();
        Collider* other = (side == 0 ? e.b : e.a).Get();
        c.collider = other;
        c.gameObject = &other->GetGameObject();
        c.rigidbody = side == 0 ? e.bodyB : e.bodyA;
        c.thisCollider = self;
        c.relativeVelocity = side == 0 ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
        c.contacts.reserve(e.points.size());
        for (ContactPoint p : e.points) {
            if (side == 1) p.normal = -p.normal;
            p.thisCollider = self;
            p.otherCollider = other;
            c.contacts.push_back(p);
        }
        std::stable_sort(c.contacts.begin(), c.contacts.end(),
                         [](const ContactPoint& x, const ContactPoint& y) { return x.separation < y.separation; });
        return c;
    }

    PendingEvent MakeEvent(EventKind kind, const std::pair<uint64_t, uint64_t>& key, ColliderRecord& a, ColliderRecord& b) {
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

    void Contacts(uint64_t step) {
        const float reach = owner.m_settings.contactDistance;
        found.clear();
        foundIndex.clear();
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
                        if (auto held = pairs.find({std::min(a, b), std::max(a, b)}); held != pairs.end())
                            held->second.lastStep = step;
                        break;
                    }
                continue;
            }
            auto* p0 = static_cast<Proxy*>(o0->getUserPointer());
            auto* p1 = static_cast<Proxy*>(o1->getUserPointer());
            if (!p0 || !p1) continue;
            // The points of one manifold nearly always belong to one collider pair: look it up once.
            std::pair<uint64_t, uint64_t> lastKey{0, 0};
            size_t lastIndex = 0;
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
                const std::pair<uint64_t, uint64_t> key{c0->serial, c1->serial};
                if (key == lastKey) {
                    if (resting) continue;
                } else {
                    lastKey = key;
                    if (resting) {
                        if (auto held = pairs.find(key); held != pairs.end()) held->second.lastStep = step;
                        continue;
                    }
                    auto [it, added] = foundIndex.emplace(key, found.size());
                    if (added) found.push_back(FoundPair{key, c0, c1, {}});
                    lastIndex = it->second;
                }
                ContactPoint cp;
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.normal = normal;
                cp.separation = pt.getDistance();
                found[lastIndex].points.push_back(cp);
            }
        }
        std::sort(found.begin(), found.end(), [](const FoundPair& x, const FoundPair& y) { return x.key < y.key; });

        exits.clear();
        enters.clear();
        stays.clear();
        for (FoundPair& f : found) {
            const bool trigger = f.a->trigger || f.b->trigger;
            if (trigger ? !(f.a->body || f.b->body)
                        : !((f.a->body && !f.a->body->kinematic) || (f.b->body && !f.b->body->kinematic)))
                continue;
            auto it = pairs.find(f.key);
            bool isNew = it == pairs.end();
            if (!isNew && it->second.trigger != trigger) {
                exits.push_back(MakeEvent(it->second.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, f.key, *f.a, *f.b));
                pairs.erase(it);
                isNew = true;
            }
            if (isNew) it = pairs.emplace(f.key, PairState{trigger, step, Ref<Collider>(f.a->collider), Ref<Collider>(f.b->collider)}).first;
            it->second.lastStep = step;
            const EventKind kind = trigger ? (isNew ? EventKind::TriggerEnter : EventKind::TriggerStay)
                                           : (isNew ? EventKind::CollisionEnter : EventKind::CollisionStay);
            PendingEvent e = MakeEvent(kind, f.key, *f.a, *f.b);
            if (!trigger) e.points = std::move(f.points);
            (isNew ? enters : stays).push_back(std::move(e));
        }
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->second.lastStep == step) {
                ++it;
                continue;
            }
            Collider* a = it->second.a.Get();
            Collider* b = it->second.b.Get();
            if (a && b && a->Record() && b->Record())
                exits.push_back(MakeEvent(it->second.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, it->first,
                                          *a->Record(), *b->Record()));
            it = pairs.erase(it);
        }
        std::sort(exits.begin(), exits.end(), [](const PendingEvent& x, const PendingEvent& y) { return x.key < y.key; });
        for (auto* list : {&exits, &enters, &stays})
            for (PendingEvent& e : *list) Deliver(e);
        if (step % 256 == 0)
            for (auto it = receiverCache.begin(); it != receiverCache.end();)
                it = it->second.object ? std::next(it) : receiverCache.erase(it);
    }

    const std::vector<std::pair<Ref<Component>, ContactReceiver*>>& ReceiversOf(GameObject& obj) {
        ReceiverCache& cache = receiverCache[&obj];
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
            if (!exit && !pairs.count(e.key)) return;
            Collider* self = (side == 0 ? e.a : e.b).Get();
            Collider* other = (side == 0 ? e.b : e.a).Get();
            if (!self || !other) return;
            Rigidbody* body = side == 0 ? e.bodyA : e.bodyB;
            GameObject* objects[2] = {&self->GetGameObject(), nullptr};
            if (body && &body->GetGameObject() != objects[0]) objects[1] = &body->GetGameObject();
            std::optional<Collision> col;
            for (GameObject* obj : objects) {
                if (!obj) continue;
                // By index: the list is only rebuilt by a later look-up, never inside these callbacks.
                const auto& receivers = ReceiversOf(*obj);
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
        for (auto it = pairs.begin(); it != pairs.end();)
            it = (it->first.first == serial || it->first.second == serial) ? pairs.erase(it) : std::next(it);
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
