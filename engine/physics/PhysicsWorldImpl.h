// The physics world's private state, shared by its source files: collider and body records with their Bullet
// objects, the live contact pairs, the maths helpers. Included only by those files (it pulls in Bullet).
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/physics/PhysicsWorld.h"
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
    // The colliders whose `body` is this one (solid parts and attached triggers), in serial order: the order the
    // compound's children take, so that building a body never walks every collider of the world.
    std::vector<ColliderRecord*> members;

    btRigidBody* Body() const { return proxy ? static_cast<btRigidBody*>(proxy->object.get()) : nullptr; }
};

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// A transform's world pose; a root's is its local pose, read without the hierarchy walk.
inline void WorldPose(const Transform& t, Vec3& p, Quat& q) {
    if (!t.Parent()) {
        p = t.LocalPosition();
        q = t.LocalRotation();
    } else {
        p = t.Position();
        q = t.Rotation();
    }
}

// A collider serial as a Bullet user index (-1 when it doesn't fit).
inline int SerialIndex(uint64_t serial) { return serial <= 0x7FFFFFFFu ? static_cast<int>(serial) : -1; }

inline Vec3 FrozenMask(unsigned bits, unsigned x, unsigned y, unsigned z) {
    return Vec3(bits & x ? 0.0f : 1.0f, bits & y ? 0.0f : 1.0f, bits & z ? 0.0f : 1.0f);
}
inline Vec3 LinearMask(RigidbodyConstraints c) {
    return FrozenMask(c.bits, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                      RigidbodyConstraints::FreezePositionZ);
}
inline Vec3 AngularMask(RigidbodyConstraints c) {
    return FrozenMask(c.bits, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                      RigidbodyConstraints::FreezeRotationZ);
}

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };

using PairKey = std::pair<uint64_t, uint64_t>;

// The records stay valid while the pair is listed: a collider's unregistering queues its serial, and its pairs
// are dropped at the start of the next step, before anything reads them again.
struct PairState {
    bool trigger = false;
    uint64_t lastStep = 0;
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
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

// An event waiting for delivery. A pair with a receiver on either side holds handles to its colliders, since
// callbacks may disable or destroy them (and free their records). A pair nobody listens to holds only the
// records, read again at delivery only if no callback of the step dropped them.
struct PendingEvent {
    EventKind kind;
    PairKey key;
    bool listened = false;
    Ref<Collider> a, b;  // set when listened
    ColliderRecord* recordA = nullptr;
    ColliderRecord* recordB = nullptr;
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
    Vec3 velocityA{0.0f}, velocityB{0.0f};
    uint32_t foundBegin = 0;  // collisions: the step's found runs of the pair (their points, normals toward a)
    uint32_t foundEnd = 0;
};

// Bullet's hashed pair cache with an index of each proxy's pairs, so that removing an object touches its own
// pairs rather than walking every pair of the world. The pairs are removed and cleaned in exactly the order the
// walk would take (lowest slot first, a pair moved into a freed slot looked at again), so the pair list, the
// manifold list and so every later step come out as they would without the index. (Bullet reorders the pairs
// only in sortOverlappingPairs, which the dynamic tree broadphase with this cache never calls.)
class IndexedPairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    // One of a proxy's pairs: its slot in Bullet's array and which side of the pair the proxy is.
    struct Entry {
        int slot;
        int side;
    };
    void Link(int slot);
    void Unlink(int slot);
    void Move(int from, int to);
    std::unordered_map<btBroadphaseProxy*, std::vector<Entry>> m_pairsOf;
    std::vector<std::array<int, 2>> m_place;  // per slot: where each side's entry sits in its proxy's list
};

// Bullet's dynamics world with an index of the moving bodies' places in their list, so that removing a body
// doesn't search the list. The list changes exactly as Bullet's own removal changes it (swap with the last).
class IndexedDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

private:
    void Indexed(btRigidBody* body, int before);
    std::unordered_map<btRigidBody*, int> m_places;
};

// The contact receivers of one object, rebuilt when its component list changes.
struct ReceiverCache {
    GameObject* key = nullptr;
    Ref<GameObject> object;
    size_t count = 0;
    const Component* last = nullptr;
    std::vector<std::pair<Ref<Component>, ContactReceiver*>> receivers;
};

}  // namespace detail

struct PhysicsWorld::Impl : public btOverlapFilterCallback {
    using BodyRecord = detail::BodyRecord;
    using ColliderRecord = detail::ColliderRecord;
    using Proxy = detail::Proxy;
    using EventKind = detail::EventKind;
    using PairKey = detail::PairKey;
    using PairEntry = detail::PairEntry;
    using FoundPair = detail::FoundPair;
    using PendingEvent = detail::PendingEvent;
    using ReceiverCache = detail::ReceiverCache;

    explicit Impl(PhysicsWorld& o);
    ~Impl() override;

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    detail::IndexedPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    detail::IndexedDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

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
    std::vector<uint64_t> droppedSerials;  // colliders gone since the last step: their pairs go at its start
    // A body that lost a collider while its object is being destroyed: its rebuild waits, since the body itself
    // is nearly always unregistered next (which cancels it). Any other use of the Bullet world builds it first,
    // so Bullet sees the same sequence of changes either way (the rebuilt body would be added last and removed
    // last, leaving every list as it was). The retired shapes its compound still refers to are kept until then.
    BodyRecord* pendingRebuild = nullptr;
    std::vector<std::unique_ptr<btCollisionShape>> garbageShapes;
    std::vector<std::unique_ptr<btTriangleMesh>> garbageMeshes;
    std::vector<FoundPair> found;
    std::vector<ContactPoint> foundPoints;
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

    // The members marked inline are used only inside the file that defines them (so the step's inner calls
    // can be inlined there); the others are called across the files.

    // Shape building (PhysicsShapes.cpp): Bullet shapes and objects made from the colliders and bodies.
    void Retire(ColliderRecord& r);
    void BuildShape(ColliderRecord& r, bool needConvex);
    void RemoveStandalone(ColliderRecord& r);
    void BuildStandalone(ColliderRecord& r);
    btVector3 Inertia(BodyRecord& b, float mass);
    void BuildBody(BodyRecord& b);
    inline BodyRecord* FindBody(const Collider& c) const;
    void ResolveTopology();
    // Runs the waiting rebuild (if any); every path that changes or reads the Bullet world calls it first.
    void BuildPending();
    void ClearGarbage();

    // Body sync (PhysicsBodySync.cpp): the scene pushed into Bullet before a step and read back after it.
    float SafeMass(BodyRecord& b);
    void ApplyConstraints(BodyRecord& b);
    void ApplyCcd(BodyRecord& b);
    inline void RefreshProxy(btCollisionObject* o);
    inline void RefreshLists();
    void Sync(bool forQuery);
    void Prepare(float dt);
    void WriteBack(float dt);

    // Contact tracking (PhysicsContacts.cpp): pairs found in the manifolds, their events and delivery.
    static inline Vec3 VelocityOf(const ColliderRecord& r);
    inline Collision MakeCollision(const PendingEvent& e, int side) const;
    inline PendingEvent MakeEvent(EventKind kind, const PairKey& key, ColliderRecord& a, ColliderRecord& b);
    // Whether the collider's object or its body's object has a contact receiver (from the receiver cache).
    inline bool Listened(ColliderRecord& r);
    inline bool DroppedThisStep(uint64_t serial) const;
    static inline bool KeyLess(const PairKey& x, const PairKey& y);
    inline PairEntry* FindPair(const PairKey& key);
    inline PairEntry* FindPairHinted(const PairKey& key, size_t slot);
    inline void RebuildPairKeys();
    void Contacts(uint64_t step);
    inline const std::vector<std::pair<Ref<Component>, ContactReceiver*>>& ReceiversOf(GameObject& obj, void** hint,
                                                                                      uint64_t* generation);
    // Forced inline into Contacts, its one caller: it runs for every event of every step.
    [[gnu::always_inline]] inline void Deliver(const PendingEvent& e);
    void DropPairs(uint64_t serial);
    inline void CompactDroppedPairs();
    // Moves a collider record to another body's member list (nullptr: none).
    static void SetBody(ColliderRecord& r, BodyRecord* body);

    // Queries (PhysicsQueries.cpp).
    inline bool Accept(const ColliderRecord* c, unsigned layerMask, bool includeTriggers) const;
    std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, unsigned layerMask, bool includeTriggers);
};

}  // namespace quill
