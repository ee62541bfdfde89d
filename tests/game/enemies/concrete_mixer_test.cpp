// The concrete mixer beside the small walking level: its stream kills only while deadly, solid cover spares the
// character while triggers are ignored, the second after the spray is harmless, a second Activate changes nothing,
// and nothing happens after Kill.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/ConcreteMixerBoss.h"

namespace game::test {
namespace {

// Plays the mixer's cycle against a character at the far end of its stream and samples the flags
// and deaths at chosen times. BuildMixer runs as part of loading, so m_cover has to be set before
// Begin, which loads, starts play, notes the time and activates the mixer. Until then steps the
// game to a time counted from that activation. Deaths come from the trace sink, which stores the
// time of each death event.
class ConcreteMixerTest : public WalkerFixture {
protected:
    enum class Cover { None, Solid, Trigger };

    ConcreteMixerTest() {
        quill::Trace::SetSink([this](const std::string& line) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j.value("event", "") == "death") deaths.push_back(j.value("t", 0.0));
        });
        m_extraScene = [this] { BuildMixer(); };
    }
    ~ConcreteMixerTest() override { quill::Trace::SetSink({}); }

    void BuildMixer() {
        quill::GameObject* o = quill::GameObject::Create("Mixer");
        o->GetTransform().SetPosition({0.0f, 0.0f, -12.0f});
        o->GetTransform().SetRotation(quill::LookRotation({1.0f, 0.0f, 0.0f}));  // it must turn to face
        quill::GameObject* nozzle = quill::GameObject::Create("Nozzle", &o->GetTransform());
        nozzle->GetTransform().SetLocalPosition({0.0f, 0.7f, 0.0f});
        // The box is centred at nozzle height, halfway between the mixer at z = -12 and the
        // origin. It spans x from -2 to 2, so it lies across the line of the stream; as a trigger
        // it has the same shape and place.
        if (m_cover != Cover::None) {
            quill::GameObject* b = quill::GameObject::Create("Cover");
            b->GetTransform().SetPosition({0.0f, 0.7f, -6.0f});
            auto* box = b->AddComponent<quill::BoxCollider>();
            box->m_size = quill::Vec3(4.0f, 3.0f, 0.5f);
            box->m_isTrigger = m_cover == Cover::Trigger;
            cover = b;
        }
        mixer = o->AddComponent<ConcreteMixerBoss>();
        mixer.Get()->m_raycastTransform = nozzle;
        mixer.Get()->m_causeOfDeath = DeathCause::Squished;
        // The inverted bit selects every layer except Ground, so the floor cannot be the first
        // thing the stream meets.
        mixer.Get()->m_LayerMask = static_cast<int>(~(1u << quill::Layers::NameToLayer("Ground")));
    }
    // Play under way, then the mixer activated at `start` (seconds since the scene loaded).
    void Begin() {
        Load();
        StartPlay();
        start = quill::Time::SinceSceneLoad();
        mixer.Get()->Activate();
    }
    // Times are absolute, not added up: Until(5.2) followed by Until(10.4) runs about 5.2 s more.
    // It stops at the first step that reaches the time.
    void Until(double sinceStart) {
        while (quill::Time::SinceSceneLoad() - start < sinceStart) Step(1, kDt);
    }
    ConcreteMixerBoss& Mixer() { return *mixer.Get(); }

    Cover m_cover = Cover::None;
    quill::Ref<ConcreteMixerBoss> mixer;
    quill::Ref<quill::GameObject> cover;
    std::vector<double> deaths;
    double start = 0.0;
};

TEST_F(ConcreteMixerTest, TheStreamKillsOnceDeadlyUnlessSolidCoverIsFirstOnItsLine) {
    struct Case {
        Cover cover;
        bool dies;
    } cases[] = {{Cover::None, true}, {Cover::Solid, false}, {Cover::Trigger, true}};
    for (const Case& c : cases) {
        m_cover = c.cover;
        // The list belongs to the fixture and outlives a reload, so deaths of the previous case
        // are dropped before the next one begins.
        deaths.clear();
        Begin();
        Until(5.2);
        EXPECT_TRUE(deaths.empty()) << "harmless before the spray" << static_cast<int>(c.cover);
        Until(10.4);
        // Expecting exactly 1 also shows that a stream still running does not report the same
        // death again.
        EXPECT_EQ(deaths.size(), c.dies ? 1u : 0u) << static_cast<int>(c.cover);
    }
}

TEST_F(ConcreteMixerTest, TheSecondAfterTheSprayIsHarmless) {
    m_cover = Cover::Solid;
    Begin();
    Until(8.4);
    ASSERT_FALSE(Mixer().m_isDeadly);
    ASSERT_TRUE(Mixer().m_canShoot) << "the stream test still runs";
    // Cover kept the character alive through the spray. Taking it away now leaves the line open
    // while the stream test runs, so a death would show that the harmless state was ignored.
    cover.Get()->SetActive(false);
    Until(9.2);
    EXPECT_TRUE(deaths.empty());
}

TEST_F(ConcreteMixerTest, ASecondActivateRunsNoSecondCycle) {
    m_cover = Cover::Solid;
    Begin();
    Until(2.0);
    Mixer().Activate();
    // The first cycle has stopped spraying by 8.4 s. One begun at 2.0 s would run 2 s behind it
    // and still be deadly here.
    Until(8.4);
    EXPECT_FALSE(Mixer().m_isDeadly) << "a second cycle would spray until 10.3 s";
}

TEST_F(ConcreteMixerTest, AfterKillItNeitherTurnsNorSpraysNorComesBack) {
    Begin();
    Until(6.0);
    ASSERT_TRUE(Mixer().m_isDeadly);
    ASSERT_EQ(deaths.size(), 1u);
    Manager()->GameState = GameState::Ingame;  // as after a revive
    Mixer().Kill();
    // Taken after Kill, so it is the pose that the second Activate and the following 19 s must
    // leave unchanged; the comparison below is exact.
    const quill::Quat facing = Mixer().GetTransform().Rotation();
    Mixer().Activate();
    Until(25.0);
    EXPECT_EQ(deaths.size(), 1u);
    EXPECT_FALSE(Mixer().m_canShoot || Mixer().m_isActivated || Mixer().m_followPlayer);
    EXPECT_EQ(Mixer().GetTransform().Rotation(), facing);
}

}  // namespace
}  // namespace game::test
