// Cost of the physics module against raw Bullet: the peer world (500 dynamic 0.5 m boxes dropped on a 0.8 m grid
// over a 200 x 200 m ground, 50 trigger cubes of 2 m, 0.02 s steps) built once through the engine's components and
// once straight in Bullet, both fresh every iteration and stepped alternately from their first step, in one run.
// "physics_over_raw" is the engine's physics step (sync, Bullet, write-back, contacts, callbacks) / the raw step.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr int kBoxes = 500;
constexpr int kRow = 25;  // boxes per row of the grid (25 x 20)
constexpr float kSpacing = 0.8f;
constexpr float kBoxSize = 0.5f;
constexpr float kDropHeight = 2.0f;  // the boxes' centres at the start
constexpr float kGround = 200.0f;
constexpr int kTriggers = 50;
constexpr float kTriggerSize = 2.0f;
constexpr float kStep = 0.02f;
constexpr int kSteps = 150;  // 3 s: the drop, the landing and the first seconds at rest

quill::Vec3 BoxPosition(int i) {
    return quill::Vec3((i % kRow) * kSpacing - 10.0f, kDropHeight, (i / kRow) * kSpacing - 8.0f);
}
// 10 x 5 cubes over the grid, each holding a few boxes once they have landed.
quill::Vec3 TriggerPosition(int i) { return quill::Vec3((i % 10) * 2.0f - 9.0f, 1.0f, (i / 10) * 3.2f - 7.0f); }

class StayCounter : public quill::Component, public quill::ContactReceiver {
public:
    long stays = 0;
    void OnTriggerStay(quill::Collider&) override { ++stays; }
};

void BuildEngineWorld() {
    using namespace quill;
    GameObject* ground = GameObject::Create("Ground");
    ground->GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->m_size = Vec3(kGround, 1, kGround);
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* o = GameObject::Create("Box");
        o->GetTransform().SetPosition(BoxPosition(i));
        o->AddComponent<BoxCollider>()->m_size = Vec3(kBoxSize);
        o->AddComponent<Rigidbody>();
    }
    for (int i = 0; i < kTriggers; ++i) {
        GameObject* t = GameObject::Create("Volume");
        t->GetTransform().SetPosition(TriggerPosition(i));
        auto* box = t->AddComponent<BoxCollider>();
        box->m_size = Vec3(kTriggerSize);
        box->m_isTrigger = true;
        t->AddComponent<StayCounter>();
    }
}

// The same world as a program using Bullet directly would build it, with the engine's solver and sleep settings
// so that both simulate the same thing.
struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(kGround * 0.5f, 0.5f, kGround * 0.5f)};
    btBoxShape boxShape{btVector3(kBoxSize * 0.5f, kBoxSize * 0.5f, kBoxSize * 0.5f)};
    btBoxShape triggerShape{btVector3(kTriggerSize * 0.5f, kTriggerSize * 0.5f, kTriggerSize * 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    RawWorld() {
        const quill::PhysicsSettings settings;
        world.setGravity(btVector3(settings.gravity.x, settings.gravity.y, settings.gravity.z));
        world.getSolverInfo().m_splitImpulse = 1;
        auto body = [&](float mass, btCollisionShape& shape, btVector3 at) {
            btVector3 inertia(0, 0, 0);
            if (mass > 0) shape.calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, &shape, inertia);
            ci.m_friction = settings.friction;
            ci.m_restitution = settings.restitution;
            auto b = std::make_unique<btRigidBody>(ci);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            b->setSleepingThresholds(settings.sleepLinearVelocity, settings.sleepAngularVelocity);
            world.addRigidBody(b.get());
            objects.push_back(std::move(b));
        };
        body(0.0f, groundShape, btVector3(0, -0.5f, 0));
        for (int i = 0; i < kBoxes; ++i) {
            const quill::Vec3 p = BoxPosition(i);
            body(1.0f, boxShape, btVector3(p.x, p.y, p.z));
        }
        for (int i = 0; i < kTriggers; ++i) {
            const quill::Vec3 p = TriggerPosition(i);
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&triggerShape);
            o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
            o->setActivationState(DISABLE_DEACTIVATION);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            // Sensors meet the bodies only, as the engine's trigger pairs do.
            world.addCollisionObject(o.get(), btBroadphaseProxy::SensorTrigger,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(o));
        }
    }
    ~RawWorld() {
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
};

void BM_PeerWorldAgainstRawBullet(benchmark::State& state) {
    quill::Log::SetEcho(false);
    quill::bench::Ratio ratio;
    double engineSeconds = 0.0, rawSeconds = 0.0;
    for (auto _ : state) {
        auto runtime = std::make_unique<quill::Runtime>();
        BuildEngineWorld();
        quill::PhysicsWorld& engine = *quill::PhysicsWorld::Of(*runtime);
        auto raw = std::make_unique<RawWorld>();
        double e = 0.0, r = 0.0;
        for (int i = 0; i < kSteps; ++i) {
            e += quill::bench::Seconds([&] { engine.Step(kStep); });
            r += quill::bench::Seconds([&] { raw->world.stepSimulation(kStep, 0, kStep); });
        }
        ratio.Add(e, r);
        engineSeconds += e;
        rawSeconds += r;
        state.SetIterationTime(e);
        raw.reset();
        runtime.reset();
    }
    const double steps = static_cast<double>(state.iterations()) * kSteps;
    state.counters["physics_step_us"] = engineSeconds / steps * 1e6;
    state.counters["raw_bullet_us"] = rawSeconds / steps * 1e6;
    ratio.Report(state, "physics_over_raw");
}
BENCHMARK(BM_PeerWorldAgainstRawBullet)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
