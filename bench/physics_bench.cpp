// Cost of the physics module: a frame with 500 dynamic bodies on a ground plane and 50 trigger volumes, against
// the raw Bullet step of the same world in the same run. "step_overhead" is physics step / raw Bullet step - 1;
// "frame_overhead" the same for the whole frame (which also runs the other modules' per-frame work).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

class StayCounter : public quill::Component, public quill::ContactReceiver {
public:
    long stays = 0;
    void OnTriggerStay(quill::Collider&) override { ++stays; }
};

// 500 bodies (boxes and spheres) resting apart on a ground box, 50 trigger volumes over groups of them.
void BuildWorld(bool keepAwake) {
    using namespace quill;
    GameObject* ground = GameObject::Create("Ground");
    ground->GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->m_size = Vec3(200, 1, 200);
    for (int i = 0; i < 500; ++i) {
        GameObject* o = GameObject::Create("Body");
        o->GetTransform().SetPosition(Vec3((i % 25) * 2.0f - 25.0f, 0.5f + (i % 3) * 0.6f, (i / 25) * 2.0f - 20.0f));
        if (i % 2)
            o->AddComponent<BoxCollider>();
        else
            o->AddComponent<SphereCollider>();
        o->AddComponent<Rigidbody>();
    }
    for (int i = 0; i < 50; ++i) {
        GameObject* t = GameObject::Create("Volume");
        t->GetTransform().SetPosition(Vec3((i % 10) * 5.0f - 25.0f, 1.0f, (i / 10) * 8.0f - 20.0f));
        auto* box = t->AddComponent<BoxCollider>();
        box->m_size = Vec3(3, 2, 3);
        box->m_isTrigger = true;
        t->AddComponent<StayCounter>();
    }
    if (keepAwake) {
        PhysicsSettings s = PhysicsWorld::Current()->Settings();
        s.sleepLinearVelocity = s.sleepAngularVelocity = 0.0f;
        PhysicsWorld::Current()->SetSettings(s);
    }
}

void BM_PhysicsFrameAgainstRawBullet(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    quill::Log::SetEcho(false);
    quill::Runtime runtime;
    BuildWorld(state.range(0) != 0);
    quill::PhysicsWorld& world = *quill::PhysicsWorld::Of(runtime);
    for (int i = 0; i < 100; ++i) runtime.Step(0.02);  // settle: bodies land, pairs exist
    double frameSeconds = 0.0, stepSeconds = 0.0, rawSeconds = 0.0;
    auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    for (auto _ : state) {
        auto t0 = Clock::now();
        runtime.Step(0.02);  // a whole frame: one fixed step plus every other module's frame work
        auto t1 = Clock::now();
        world.Step(0.02f);  // the physics step alone: sync, Bullet, write-back, contacts and callbacks
        auto t2 = Clock::now();
        world.StepSimulationOnly(0.02f);  // Bullet alone, same world
        auto t3 = Clock::now();
        frameSeconds += seconds(t0, t1);
        stepSeconds += seconds(t1, t2);
        rawSeconds += seconds(t2, t3);
        state.SetIterationTime(seconds(t1, t2));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = frameSeconds / n * 1e6;
    state.counters["physics_step_us"] = stepSeconds / n * 1e6;
    state.counters["raw_bullet_us"] = rawSeconds / n * 1e6;
    state.counters["step_overhead"] = rawSeconds > 0 ? stepSeconds / rawSeconds - 1.0 : 0.0;
    state.counters["frame_overhead"] = rawSeconds > 0 ? frameSeconds / rawSeconds - 1.0 : 0.0;
}
// Arg 1: every body kept awake (the worst case for Bullet); arg 0: bodies may fall asleep.
BENCHMARK(BM_PhysicsFrameAgainstRawBullet)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
