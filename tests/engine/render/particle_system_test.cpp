// Particle systems: playing state of one-shot and looping systems, stop and clear, per-particle write-back,
// scaled time, simulation after re-parenting, children, bursts, limits, reproducibility and content fields.
#include <gtest/gtest.h>

#include <functional>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

class ParticleSystemTest : public test::HeadlessFixture {
protected:
    // A system configured before its enable callback runs (play on awake sees the configured values).
    ParticleSystem* Make(const std::function<void(ParticleSystem&)>& configure, Transform* parent = nullptr) {
        // The scope lasts until Make returns, after configure has run. Without it, adding the
        // component could start the system with its default values, and changes to settings such
        // as playOnAwake or prewarm would come too late.
        Runtime::BuildScope build(*runtime);
        GameObject* o = GameObject::Create("Effect", parent);
        auto* ps = o->AddComponent<ParticleSystem>();
        // Set before configure runs, so a test that needs another shape can still override it.
        ps->shape.type = ParticleShapeType::Point;
        configure(*ps);
        return ps;
    }
    // Steps `seconds` of 0.1 s frames.
    void Run(double seconds) { Step(static_cast<int>(seconds / 0.1 + 0.5), 0.1); }
};

TEST_F(ParticleSystemTest, OneShotPlaysUntilItsLastParticleHasDied) {
    // Ten particles a second for one second, each living two: the last are born near t = 1 and
    // gone by about t = 3.
    auto* ps = Make([](ParticleSystem& p) {
        p.looping = false;
        p.duration = 1.0f;
        p.startLifetime = 2.0f;
        p.emissionRate = 10.0f;
    });
    EXPECT_TRUE(ps->IsPlaying());
    Run(1.5);  // emission over; the particles born last live until about t = 3
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_GT(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    // In binary, 1.2 / 0.1 comes out just under 12. The half added in Run rounds it to 12 frames,
    // where plain truncation would give 11.
    Run(1.2);  // t = 2.7: only the last particles are left
    EXPECT_GT(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsPlaying());
    // Now t = 3.2, past duration plus lifetime, so the system has ended by itself without a call
    // to Stop.
    Run(0.5);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->IsStopped());
    // Playing again restarts it.
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    Run(0.5);
    EXPECT_GT(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, OneShotWhoseParticlesDiedEarlyPlaysOnUntilItsDurationHasPassed) {
    auto* ps = Make([](ParticleSystem& p) {
        p.looping = false;
        p.duration = 2.0f;
        p.startLifetime = 0.25f;
        p.emissionRate = 0.0f;
        // The burst's values are its time, its particle count, its number of cycles and the
        // interval between cycles. With the rate at zero, these five are all that is ever emitted.
        p.bursts = {ParticleBurst{0.0f, MinMaxFloat(5.0f), 1, 0.01f}};
    });
    Run(0.1);
    EXPECT_EQ(ps->ParticleCount(), 5);
    Run(0.5);
    EXPECT_EQ(ps->ParticleCount(), 0);
    // At t = 0.6 the particles, which live 0.25 s, are gone, but the duration of 2 s is not over.
    // A one-shot needs both to have ended; the next run takes it to t = 2.1.
    EXPECT_TRUE(ps->IsPlaying());
    Run(1.5);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleSystemTest, LoopingSystemNeverStopsByItself) {
    // At rate 0 the system never has a particle, so an empty looping system must not be mistaken
    // for a finished one. The 100 frames below cover 10 s, or twenty loops of 0.5 s.
    for (float rate : {0.0f, 20.0f}) {
        auto* ps = Make([rate](ParticleSystem& p) {
            p.looping = true;
            p.duration = 0.5f;
            p.startLifetime = 0.2f;
            p.emissionRate = rate;
        });
        for (int i = 0; i < 100; ++i) {
            Step(1, 0.1);
            ASSERT_TRUE(ps->IsPlaying()) << "rate " << rate << " frame " << i;
        }
        ps->Stop();
        EXPECT_FALSE(ps->IsPlaying());
    }
}

TEST_F(ParticleSystemTest, PrewarmedLoopStartsFull) {
    // A one-second loop, and one far longer than any prewarm: the prewarm ends (bounded), full all the same.
    struct Case {
        float duration;
        int fewest;
        int most;
    };
    // The shorter of loop and lifetime sets the count. A 1 s loop at 10 a second gives about 10
    // particles; with the endless one, only the last 2 s of births are still alive, about 20. The
    // ranges allow for one birth or death falling on the edge.
    for (const Case& c : {Case{1.0f, 9, 10}, Case{1e30f, 19, 21}}) {
        SCOPED_TRACE(c.duration);
        auto* ps = Make([&](ParticleSystem& p) {
            p.prewarm = true;
            p.duration = c.duration;
            p.startLifetime = 2.0f;
            p.emissionRate = 10.0f;
        });
        // No frame has been stepped, so these particles can only come from the prewarm done when
        // the system was enabled.
        EXPECT_GE(ps->ParticleCount(), c.fewest);
        EXPECT_LE(ps->ParticleCount(), c.most);
        EXPECT_TRUE(ps->IsPlaying());
    }
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinishAndStopAndClearEndsThemAtOnce) {
    auto* ps = Make([](ParticleSystem& p) {
        p.startLifetime = 1.0f;
        p.emissionRate = 50.0f;
    });
    // About 25 particles are born in half a second, and none has reached its one-second lifetime.
    Run(0.5);
    const int live = ps->ParticleCount();
    ASSERT_GT(live, 10);
    ps->Stop();
    // After Stop, IsPlaying is false at once although particles remain, unlike a one-shot whose
    // emission has run out. IsAlive is the call that still counts them.
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsAlive());
    int last = live;
    for (int i = 0; i < 5; ++i) {
        Step(1, 0.1);
        EXPECT_LE(ps->ParticleCount(), last);  // no new ones
        last = ps->ParticleCount();
    }
    // At t = 1.0 only the oldest are due to die; those born shortly before the stop at 0.5 live
    // until about 1.5. The next run reaches 1.6.
    EXPECT_GT(last, 0);
    Run(0.6);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();
    Run(0.5);
    ASSERT_GT(ps->ParticleCount(), 0);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, ClearRemovesParticlesAndKeepsPlaying) {
    auto* ps = Make([](ParticleSystem& p) { p.emissionRate = 20.0f; });
    Run(0.5);
    ASSERT_GT(ps->ParticleCount(), 0);
    // Only the particles go; emission carries on, so the count grows again without another Play.
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsPlaying());
    Run(0.5);
    EXPECT_GT(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesReadAndWriteInWorldSpace) {
    for (auto space : {ParticleSimulationSpace::Local, ParticleSimulationSpace::World}) {
        auto* ps = Make([space](ParticleSystem& p) {
            p.simulationSpace = space;
            p.startSpeed = 1.0f;
            p.shape.angle = 0.0f;  // straight along the object's forward
            p.startLifetime = 10.0f;
            p.emissionRate = 0.0f;
            // The object is moved and turned after Make, so the system must not start before it is
            // in place.
            p.playOnAwake = false;
        });
        Transform& t = ps->GetTransform();
        t.SetPosition({10.0f, 0.0f, 0.0f});
        t.SetRotation(FromEuler({0.0f, 90.0f, 0.0f}));  // forward is +x
        ps->Play();
        // The emission rate is zero, so exactly these three particles exist.
        ps->Emit(3);
        std::vector<Particle> particles = ps->GetParticles();
        ASSERT_EQ(particles.size(), 3u);
        // Checked before any frame has moved the particles. In local space they sit near the
        // object's origin, so reading x = 10 shows that GetParticles converts to world space.
        EXPECT_NEAR(particles[0].position.x, 10.0f, 1e-4f);
        EXPECT_NEAR(particles[0].velocity.x, 1.0f, 1e-4f);
        EXPECT_NEAR(particles[0].velocity.z, 0.0f, 1e-4f);

        // Keep only the first, moved and slowed; the others are cut.
        particles[0].position = {1.0f, 2.0f, 3.0f};
        particles[0].velocity = {0.0f, 0.0f, 0.0f};
        particles[0].size = 4.0f;
        particles[1].remainingLifetime = 0.0f;
        // Only the first two entries are taken, which drops the third particle; the second goes
        // because its remaining lifetime is zero. One is left.
        ps->SetParticles(particles, 2);
        EXPECT_EQ(ps->ParticleCount(), 1);
        // The velocity written back is zero, so half a second leaves the position alone and only
        // takes the remaining lifetime from 10 to 9.5.
        Run(0.5);
        particles = ps->GetParticles();
        ASSERT_EQ(particles.size(), 1u);
        EXPECT_NEAR(particles[0].position.x, 1.0f, 1e-4f);
        EXPECT_NEAR(particles[0].position.y, 2.0f, 1e-4f);
        EXPECT_NEAR(particles[0].position.z, 3.0f, 1e-4f);
        EXPECT_FLOAT_EQ(particles[0].size, 4.0f);
        EXPECT_NEAR(particles[0].remainingLifetime, 9.5f, 1e-3f);
        EXPECT_FLOAT_EQ(particles[0].startLifetime, 10.0f);

        // Moving the object carries local particles along and leaves world ones.
        t.SetPosition({20.0f, 0.0f, 0.0f});
        // The object moves by 10 in x: a local particle goes from 1 to 11, a world particle stays
        // at 1. No frame is stepped in between, so this tests the conversion on reading, not the
        // simulation.
        const float expectedX = space == ParticleSimulationSpace::Local ? 11.0f : 1.0f;
        EXPECT_NEAR(ps->GetParticles()[0].position.x, expectedX, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesParticles) {
    auto* ps = Make([](ParticleSystem& p) {
        // Gravity keeps changing the particles' motion, so a frame that did advance them would
        // show up in the exact comparisons below.
        p.gravityModifier = 1.0f;
        p.emissionRate = 20.0f;
    });
    Run(0.5);
    const std::vector<Particle> before = ps->GetParticles();
    const float time = ps->Time();
    // Frames are still stepped at scale zero, ten of them here; they just carry no scaled time.
    Time::SetTimeScale(0.0);
    Run(1.0);
    const std::vector<Particle> frozen = ps->GetParticles();
    ASSERT_EQ(frozen.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(frozen[i].position, before[i].position);
        EXPECT_EQ(frozen[i].remainingLifetime, before[i].remainingLifetime);
    }
    EXPECT_EQ(ps->Time(), time);
    Time::SetTimeScale(1.0);
    Run(0.2);
    EXPECT_GT(ps->Time(), time);
}

TEST_F(ParticleSystemTest, DetachedSystemSimulatesWhileItsOwnObjectStaysActive) {
    GameObject* parent = GameObject::Create("Pickup");
    auto* ps = Make([](ParticleSystem& p) { p.emissionRate = 20.0f; }, &parent->GetTransform());
    Run(0.3);
    // Detached before the old parent is deactivated; as its child, the system would become
    // inactive with it and stop simulating.
    ps->GetTransform().SetParent(nullptr);
    parent->SetActive(false);
    const float t = ps->Time();
    Run(0.3);
    EXPECT_GT(ps->Time(), t);
    EXPECT_TRUE(ps->IsPlaying());

    // Its own object deactivated: frozen.
    ps->GetGameObject().SetActive(false);
    const float frozen = ps->Time();
    Run(0.3);
    EXPECT_EQ(ps->Time(), frozen);
}

TEST_F(ParticleSystemTest, PlayStopAndPauseReachChildSystems) {
    auto* root = Make([](ParticleSystem& p) { p.playOnAwake = false; });
    auto* child = Make([](ParticleSystem& p) { p.playOnAwake = false; }, &root->GetTransform());
    // An inactive child does not simulate, so the checks on it look at its playing state and not
    // at its clock or particles.
    child->GetGameObject().SetActive(false);
    // Passing false limits the call to this system; the default also reaches the children.
    root->Play(false);
    EXPECT_TRUE(root->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());
    root->Play();
    EXPECT_TRUE(child->IsPlaying());  // inactive children are reached too
    root->Pause();
    EXPECT_TRUE(root->IsPaused());
    EXPECT_TRUE(child->IsPaused());
    EXPECT_FALSE(root->IsPlaying());
    const float t = root->Time();
    Run(0.3);
    EXPECT_EQ(root->Time(), t);
    // Play also ends a pause. No frame was stepped between the first Play and the pause, so the
    // check below shows that the clock runs again, not from which point it continues.
    root->Play();
    EXPECT_TRUE(root->IsPlaying());
    Run(0.3);
    EXPECT_GT(root->Time(), t);
    root->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->IsPlaying());
    EXPECT_FALSE(root->IsAlive());
}

TEST_F(ParticleSystemTest, DelayBurstsAndTheParticleLimit) {
    auto* ps = Make([](ParticleSystem& p) {
        // Burst times count from the end of the delay: 0 and 0.25 fall at t = 0.5 and 0.75, and in
        // the next loop at 1.5 and 1.75. The 5 s lifetime means no particle dies during the test,
        // so the counts only add up.
        p.startDelay = 0.5f;
        p.duration = 1.0f;
        p.emissionRate = 0.0f;
        p.startLifetime = 5.0f;
        p.bursts = {ParticleBurst{0.0f, MinMaxFloat(10.0f), 2, 0.25f}};
        p.maxParticles = 25;
    });
    Run(0.4);
    EXPECT_EQ(ps->ParticleCount(), 0);
    // Waiting out the delay counts as playing, even with nothing emitted yet.
    EXPECT_TRUE(ps->IsPlaying());
    Run(0.2);  // delay over: the first burst
    EXPECT_EQ(ps->ParticleCount(), 10);
    Run(0.3);  // the second cycle of the burst
    EXPECT_EQ(ps->ParticleCount(), 20);
    // At t = 1.7 the burst due at 1.5 would bring 20 to 30. The limit lets in only five of its ten
    // particles rather than refusing the whole burst.
    Run(0.8);  // next loop: capped at 25
    EXPECT_EQ(ps->ParticleCount(), 25);
}

TEST_F(ParticleSystemTest, EndlessBurstRepeatsEveryIntervalOfEachCycle) {
    auto* ps = Make([](ParticleSystem& p) {
        p.duration = 1.0f;
        p.emissionRate = 0.0f;
        p.startLifetime = 10.0f;
        // A cycle count of 0 repeats the burst until the loop ends. The next repeat would be at
        // 1.1, past the duration of 1, so each loop has four.
        p.bursts = {ParticleBurst{0.1f, MinMaxFloat(1.0f), 0, 0.25f}};  // at 0.1, 0.35, 0.6, 0.85
    });
    Step(20, 0.05);
    EXPECT_EQ(ps->ParticleCount(), 4);
    // The new loop's second burst falls at 1.35, just outside this frame, so exactly one particle
    // is added. Bursts must be found by the time span a frame covers, also when that span crosses
    // the loop's end.
    Step(1, 0.3);  // a long frame over the loop's end: 1.0-1.3 holds the next cycle's 0.1
    EXPECT_EQ(ps->ParticleCount(), 5);
}

TEST_F(ParticleSystemTest, RandomStartValuesRepeatWithTheSeed) {
    auto run = [this] {
        // Seeded before the system is made, so that both runs draw the same numbers from the
        // start.
        Random::Seed(42);
        auto* ps = Make([](ParticleSystem& p) {
            p.shape.type = ParticleShapeType::Sphere;
            p.startSpeed = MinMaxFloat(1.0f, 3.0f);
            p.startSize = MinMaxFloat(0.5f, 2.0f);
            p.startColor = MinMaxColor(Color::Red, Color::Blue);
            p.emissionRate = 30.0f;
        });
        Run(0.5);
        // The particles are copied out before the object is destroyed; ps must not be used after
        // that.
        std::vector<Particle> out = ps->GetParticles();
        runtime->Destroy(ps->GetGameObject());
        // A frame of zero length lets the runtime deal with the destroyed object without moving
        // time on, so the first system is not still running beside the second.
        Step(1, 0.0);
        return out;
    };
    const std::vector<Particle> a = run();
    const std::vector<Particle> b = run();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    bool sizesDiffer = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].color, b[i].color);
        EXPECT_GE(a[i].size, 0.5f);
        EXPECT_LE(a[i].size, 2.0f);
        // The range checks would also pass if every particle had the same size; this shows that
        // the sizes really vary.
        sizesDiffer |= a[i].size != a[0].size;
    }
    EXPECT_TRUE(sizesDiffer);
}

TEST_F(ParticleSystemTest, ContentFieldsAndOperations) {
    auto* ps = Make([](ParticleSystem& p) { p.playOnAwake = false; });
    const TypeInfo* type = TypeRegistry::Find("ParticleSystem");
    ASSERT_NE(type, nullptr);
    // An array of two numbers is read as a minimum and a maximum, while the single number given to
    // startSpeed below makes a constant.
    EXPECT_TRUE(type->SetField(*ps, "startLifetime", nlohmann::json::array({1.0, 2.0})));
    EXPECT_EQ(ps->startLifetime, MinMaxFloat(1.0f, 2.0f));
    EXPECT_TRUE(type->SetField(*ps, "startSpeed", 3.0));
    EXPECT_TRUE(ps->startSpeed.IsConstant());
    // Each end may be a hex string or an array of components. The array has only three, and
    // comparing equal to Color::Blue shows that the alpha is filled in.
    EXPECT_TRUE(type->SetField(*ps, "startColor", {{"min", "#FF0000"}, {"max", {0, 0, 1}}}));
    EXPECT_EQ(ps->startColor, MinMaxColor(Color::Red, Color::Blue));
    EXPECT_TRUE(type->SetField(*ps, "shape", {{"type", "Box"}, {"boxSize", {2, 2, 2}}}));
    EXPECT_EQ(ps->shape.type, ParticleShapeType::Box);
    EXPECT_TRUE(type->SetField(*ps, "simulationSpace", "World"));

    EXPECT_FALSE(type->SetField(*ps, "startSize", "big"));
    EXPECT_FALSE(type->SetField(*ps, "shape", {{"type", "Torus"}}));
    // A colour range needs both ends; a "min" alone is refused.
    EXPECT_FALSE(type->SetField(*ps, "startColor", {{"min", "#FF0000"}}));
    // Each of the three refusals has to be reported as well as returned as false. The check is a
    // lower bound, so one refusal may log more than one error.
    EXPECT_GE(ErrorCount(), 3);

    // Operations are called by name with no arguments. playOnAwake is off, so it is this call that
    // starts the system.
    EXPECT_TRUE(type->Call(*ps, "Play"));
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_TRUE(type->Call(*ps, "Stop"));
    EXPECT_FALSE(ps->IsPlaying());
}

}  // namespace
}  // namespace quill
