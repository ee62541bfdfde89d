// The indexed pair cache and dynamics world against Bullet's own, driven by the same random sequence of
// changes: the pair list and the body lists must stay in exactly Bullet's order (later steps depend on it).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"

namespace quill::test {
namespace {

// The pair list as (uid, uid) in slot order.
std::vector<std::pair<int, int>> Listed(btHashedOverlappingPairCache& cache) {
    std::vector<std::pair<int, int>> out;
    const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) out.emplace_back(pairs[i].m_pProxy0->getUid(), pairs[i].m_pProxy1->getUid());
    return out;
}

// The two caches get identical calls and their whole pair lists are compared after each change, so
// a mismatch is reported at the first change that causes it. The fixed seed makes a failure
// repeatable, and with just 24 proxies the random picks often repeat a pair or name one that is
// absent.
TEST(BulletIndexTest, PairCacheRemovesInBulletsOrder) {
    constexpr int kProxies = 24;
    std::vector<btBroadphaseProxy> proxies(kProxies);
    for (int i = 0; i < kProxies; ++i) {
        // There is no broadphase here to hand out ids, so they are set by hand. They must be
        // distinct, because Bullet's cache hashes and compares pairs by them. The filter values
        // let any two of these proxies pair.
        proxies[i].m_uniqueId = i + 1;
        proxies[i].m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
        proxies[i].m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    btHashedOverlappingPairCache plain;
    detail::IndexedPairCache indexed;
    std::mt19937 random(7);
    auto pick = [&] { return &proxies[std::uniform_int_distribution<int>(0, kProxies - 1)(random)]; };
    for (int op = 0; op < 4000; ++op) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        btBroadphaseProxy* a = pick();
        btBroadphaseProxy* b = pick();
        // Of the ten kinds, 0 to 5 add a pair, 6 and 7 remove one, and 8 and 9 remove whatever
        // contains one proxy.
        if (kind < 6) {  // mostly additions, so that proxies gather several pairs
            // Skipped before either cache is touched, so the two stay in step.
            if (a == b) continue;
            plain.addOverlappingPair(a, b);
            indexed.addOverlappingPair(a, b);
        } else if (kind < 8) {
            // The pair may not exist, or a and b may be the same proxy; both caches must then
            // leave their list as it was.
            plain.removeOverlappingPair(a, b, nullptr);
            indexed.removeOverlappingPair(a, b, nullptr);
        } else {
            // Bullet fills a freed slot with the last pair, so the order of removal shows in the
            // result. From P, Q, R, S, removing P then Q leaves S, R, while removing Q then P
            // leaves R, S. The indexed cache has to remove a proxy's pairs in the same order as
            // Bullet.
            plain.removeOverlappingPairsContainingProxy(a, nullptr);
            indexed.removeOverlappingPairsContainingProxy(a, nullptr);
        }
        ASSERT_EQ(Listed(plain), Listed(indexed)) << "after change " << op;
        if (op % 97 == 0) {
            // Cleaning keeps every pair where it is; a removed proxy leaves none behind.
            indexed.cleanProxyFromPairs(a, nullptr);
            ASSERT_EQ(Listed(plain), Listed(indexed));
        }
    }
    // A pair holds two of these proxies, so going through them all must empty both caches.
    for (auto& p : proxies) {
        plain.removeOverlappingPairsContainingProxy(&p, nullptr);
        indexed.removeOverlappingPairsContainingProxy(&p, nullptr);
    }
    EXPECT_EQ(indexed.getNumOverlappingPairs(), 0);
    EXPECT_EQ(Listed(plain), Listed(indexed));
}

// Two Bullet worlds fed the same additions and removals of moving, static and kinematic bodies.
struct Worlds {
    // Members are destroyed in reverse order, so the world goes first, while the dispatcher,
    // broadphase and solver it points to still exist.
    struct One {
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher{&config};
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        std::unique_ptr<btDiscreteDynamicsWorld> world;
    };
    One plain, indexed;
    btSphereShape shape{0.5f};
    std::vector<std::unique_ptr<btRigidBody>> plainBodies, indexedBodies;

    Worlds() {
        plain.world = std::make_unique<btDiscreteDynamicsWorld>(&plain.dispatcher, &plain.broadphase, &plain.solver, &plain.config);
        indexed.world = std::make_unique<detail::IndexedDynamicsWorld>(&indexed.dispatcher, &indexed.broadphase,
                                                                       &indexed.solver, &indexed.config);
    }
    ~Worlds() {
        // The bodies are destroyed before the worlds, so they have to be taken out here or the
        // worlds would be left with dangling pointers. Going from the end keeps the remaining
        // indices valid.
        for (auto* w : {plain.world.get(), indexed.world.get()})
            for (int i = w->getNumCollisionObjects() - 1; i >= 0; --i) w->removeCollisionObject(w->getCollisionObjectArray()[i]);
    }
    static std::unique_ptr<btRigidBody> Make(btCollisionShape& shape, int kind, int i) {
        // Zero mass makes a body static in Bullet. There is no motion state, so the pose is set
        // directly below.
        btRigidBody::btRigidBodyConstructionInfo ci(kind == 1 ? 0.0f : 1.0f, nullptr, &shape, btVector3(1, 1, 1));
        auto b = std::make_unique<btRigidBody>(ci);
        // A grid seven wide: body 9 stands at x = 2, z = 1. Spheres of radius 0.5 one unit apart
        // touch their neighbours.
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(static_cast<float>(i % 7), 0, static_cast<float>(i / 7))));
        // The two worlds hold different body objects, so the lists are compared by this number.
        b->setUserIndex(i);
        // With its mass of 1 a kinematic body is not static to Bullet, so it belongs in the moving
        // list too.
        if (kind == 2) b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        return b;
    }
    static std::vector<int> Moving(btDiscreteDynamicsWorld& w) {
        std::vector<int> out;
        for (int i = 0; i < w.getNonStaticRigidBodies().size(); ++i) out.push_back(w.getNonStaticRigidBodies()[i]->getUserIndex());
        return out;
    }
    static std::vector<int> All(btDiscreteDynamicsWorld& w) {
        std::vector<int> out;
        for (int i = 0; i < w.getNumCollisionObjects(); ++i) out.push_back(w.getCollisionObjectArray()[i]->getUserIndex());
        return out;
    }
};

TEST(BulletIndexTest, WorldRemovesBodiesInBulletsOrder) {
    Worlds w;
    std::mt19937 random(11);
    std::vector<int> live;
    for (int op = 0, next = 0; op < 600; ++op) {
        // Two draws in three add a body, so the worlds grow while removals keep hitting random
        // places in the lists.
        const bool add = live.empty() || std::uniform_int_distribution<int>(0, 2)(random) > 0;
        if (add) {
            const int kind = std::uniform_int_distribution<int>(0, 2)(random);  // moving, static, kinematic
            w.plainBodies.push_back(Worlds::Make(w.shape, kind, next));
            w.indexedBodies.push_back(Worlds::Make(w.shape, kind, next));
            w.plain.world->addRigidBody(w.plainBodies.back().get());
            w.indexed.world->addRigidBody(w.indexedBodies.back().get());
            live.push_back(next++);
        } else {
            // An id is also the index into both body vectors. These never shrink, so removed
            // bodies stay allocated and later ids still fit.
            const size_t at = std::uniform_int_distribution<size_t>(0, live.size() - 1)(random);
            const int id = live[at];
            live.erase(live.begin() + static_cast<long>(at));
            w.plain.world->removeRigidBody(w.plainBodies[static_cast<size_t>(id)].get());
            w.indexed.world->removeRigidBody(w.indexedBodies[static_cast<size_t>(id)].get());
        }
        if (op % 50 == 0) {
            // With zero substeps allowed, Bullet takes one step of exactly the time given.
            // Stepping now and then checks that the orders also agree once the bodies have been
            // simulated.
            w.plain.world->stepSimulation(0.02f, 0, 0.02f);
            w.indexed.world->stepSimulation(0.02f, 0, 0.02f);
        }
        ASSERT_EQ(Worlds::Moving(*w.plain.world), Worlds::Moving(*w.indexed.world)) << "after change " << op;
        ASSERT_EQ(Worlds::All(*w.plain.world), Worlds::All(*w.indexed.world)) << "after change " << op;
    }
}

}  // namespace
}  // namespace quill::test
