// The autoplay bot beside machines that kill without a deadly volume: it waits out a timed attacker's strike and
// crosses its death sphere between strikes, waits behind cover through a concrete mixer's spray (standing in the
// open instead is death), keeps its feet out of a sprinkler's jet, and gives up naming the waypoint when a wait
// never ends.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/Layers.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "game/bot/BotPlayer.h"
#include "game/bot/BotRoute.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/ConcreteMixerBoss.h"
#include "game/enemies/EnemySimpleAttack.h"
#include "game/enemies/Sprinkler.h"
#include "game/level/GenericAnimationProxy.h"

namespace game::test {
namespace {

using Action = BotWaypoint::Action;

BotWaypoint Waypoint(std::string name, quill::Vec3 at, Action action = Action::None, float seconds = 0.0f) {
    BotWaypoint w;
    w.m_name = std::move(name);
    w.m_position = at;
    w.m_radius = 0.4f;
    w.m_action = action;
    w.m_seconds = seconds;
    return w;
}

unsigned AllButGround() { return ~(1u << quill::Layers::NameToLayer("Ground")); }

class BotMachinesTest : public WalkerFixture {
protected:
    BotMachinesTest() {
        quill::Trace::SetSink([this](const std::string& line) {
            if (nlohmann::json::parse(line).value("event", "") == "death") ++deaths;
        });
    }
    ~BotMachinesTest() override { quill::Trace::SetSink({}); }

    // Builds the level with `machine` (made in the scene; the object every waiting waypoint watches) and starts
    // the bot on `waypoints`.
    void Play(std::vector<BotWaypoint> waypoints, std::function<quill::GameObject*()> machine) {
        m_extraScene = [this, waypoints, machine] {
            quill::GameObject* watched = machine();
            auto* route = quill::GameObject::Create("Route")->AddComponent<BotRoute>();
            route->m_waypoints = waypoints;
            for (BotWaypoint& w : route->m_waypoints)
                if (w.m_action == Action::WaitClear) w.m_object = watched;
            route->m_stuckTime = 3.0f;
        };
        Load();
        bot = std::make_unique<BotPlayer>(*runtime);
    }
    // Steps until the bot is done or has walked the route, at most `seconds`; `each` runs after every frame.
    void RunFor(double seconds, size_t waypoints, const std::function<void()>& each = {}) {
        for (int i = 0; i < static_cast<int>(seconds / kDt) && !bot->Finished() && bot->Waypoint() < waypoints; ++i) {
            Step(1, kDt);
            if (each) each();
        }
    }

    // A saw striking every `interval` s (a 1 s clip, its impact half-way) at a death sphere of radius 0.6 at z 1.4.
    quill::GameObject* Saw(float interval) {
        quill::GameObject* saw = quill::GameObject::Create("Saw");
        saw->GetTransform().SetPosition({-2.5f, 0.0f, 1.4f});
        quill::GameObject* model = quill::GameObject::Create("Model", &saw->GetTransform());
        auto* animation = model->AddComponent<quill::Animation>();
        animation->playAutomatically = false;
        auto strike = std::make_shared<quill::AnimationClip>("Strike", 1.0f);
        strike->AddEvent(0.5f, "OnAction001");
        animation->AddClip("Strike", strike);
        model->AddComponent<GenericAnimationProxy>();
        quill::GameObject* point = quill::GameObject::Create("DeathPoint");
        point->GetTransform().SetPosition({0.0f, 0.0f, 1.4f});
        attacker = saw->AddComponent<EnemySimpleAttack>();
        EnemySimpleAttack& a = *attacker.Get();
        a.m_deathPoint = point;
        a.m_deathRadius = 0.6f;
        a.m_attackInterval = interval;
        a.m_animator = animation;
        a.m_clipAttack = quill::ClipRef("Strike");
        a.m_deathCause = DeathCause::Cut;
        return saw;
    }

    std::unique_ptr<BotPlayer> bot;
    quill::Ref<EnemySimpleAttack> attacker;
    int deaths = 0;
};

TEST_F(BotMachinesTest, WaitsOutATimedAttackersStrikeAndCrossesItsDeathSphereBetweenStrikes) {
    const std::vector<BotWaypoint> route{Waypoint("BeforeSaw", {0, 0, 0}, Action::WaitClear, 12.0f),
                                         Waypoint("Across", {0, 0, 2.6f})};
    Play(route, [this] { return Saw(3.5f); });
    bool crossedBetweenStrikes = true;
    bool sawStrike = false;
    RunFor(30.0, route.size(), [&] {
        sawStrike = sawStrike || attacker.Get()->IsAttacking();
        if (std::abs(Position().z - 1.4f) < 0.6f) crossedBetweenStrikes = crossedBetweenStrikes && !attacker.Get()->IsAttacking();
    });
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_TRUE(sawStrike);
    EXPECT_TRUE(crossedBetweenStrikes);
    EXPECT_EQ(deaths, 0);
}

TEST_F(BotMachinesTest, AWaitForAStrikeThatNeverComesGivesUpNamingTheWaypoint) {
    const std::vector<BotWaypoint> route{Waypoint("BeforeSaw", {0, 0, 0}, Action::WaitClear, 2.0f),
                                         Waypoint("Across", {0, 0, 2.6f})};
    Play(route, [this] { return Saw(1000.0f); });
    RunFor(20.0, route.size());
    ASSERT_TRUE(bot->Finished());
    EXPECT_FALSE(bot->GetOutcome().completed);
    EXPECT_NE(bot->GetOutcome().report.find("waypoint 0 \"BeforeSaw\""), std::string::npos) << bot->GetOutcome().report;
    EXPECT_NE(bot->GetOutcome().report.find("\"Saw\" to turn harmless"), std::string::npos) << bot->GetOutcome().report;
}

TEST_F(BotMachinesTest, WaitingBehindCoverThroughASpraySparesTheWalkerAndStandingInTheOpenDoesNot) {
    struct Case {
        const char* name;
        std::vector<BotWaypoint> route;
        bool dies;
    } cases[] = {
        // Behind the crate through a whole spray, then out into the open and back within the harmless spell.
        {"waits", {Waypoint("Cover", {0, 0, 0}, Action::WaitClear, 14.0f), Waypoint("Open", {2.2f, 0, 0.3f}),
                   Waypoint("Back", {0, 0, -0.2f})}, false},
        // Out in the open when the spray comes.
        {"stands", {Waypoint("Open", {2.2f, 0, 0.3f}), Waypoint("Stay", {2.2f, 0, 0.3f}, Action::StandStill, 9.0f)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deaths = 0;
        quill::Ref<ConcreteMixerBoss> mixer;
        Play(c.route, [&] {
            quill::GameObject* o = quill::GameObject::Create("Mixer");
            o->GetTransform().SetPosition({0.0f, 0.0f, 9.0f});
            quill::GameObject* nozzle = quill::GameObject::Create("Nozzle", &o->GetTransform());
            nozzle->GetTransform().SetLocalPosition({0.0f, 0.7f, 0.0f});
            quill::GameObject* crate = quill::GameObject::Create("Crate");
            crate->GetTransform().SetPosition({0.0f, 1.0f, 1.4f});
            crate->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(1.4f, 2.0f, 0.4f);
            mixer = o->AddComponent<ConcreteMixerBoss>();
            mixer.Get()->m_raycastTransform = nozzle;
            mixer.Get()->m_causeOfDeath = DeathCause::Squished;
            mixer.Get()->m_LayerMask = static_cast<int>(AllButGround());
            return o;
        });
        mixer.Get()->Activate();
        RunFor(30.0, c.route.size());
        if (c.dies) {
            EXPECT_EQ(deaths, 1);
            EXPECT_TRUE(bot->Finished());
        } else {
            ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
            EXPECT_EQ(bot->Waypoint(), c.route.size());
            EXPECT_EQ(deaths, 0);
        }
        bot.reset();
    }
}

TEST_F(BotMachinesTest, KeepsItsFeetOutOfASprinklersJet) {
    const std::vector<BotWaypoint> route{Waypoint("Across", {0, 0, 2.9f})};
    Play(route, [] {
        // A jet across the floor's far edge (it reaches 2.1 to either side of z 4.6), from beyond its left edge.
        quill::GameObject* o = quill::GameObject::Create("Sprinkler");
        o->GetTransform().SetPosition({-8.0f, 0.6f, 4.6f});
        o->GetTransform().SetRotation(quill::LookRotation({1.0f, 0.0f, 0.0f}));
        auto* s = o->AddComponent<Sprinkler>();
        s->m_nozzle1 = o;
        s->m_LayerMask = static_cast<int>(AllButGround());
        return o;
    });
    RunFor(20.0, route.size());
    ASSERT_TRUE(bot->Finished());
    EXPECT_EQ(deaths, 0);
    EXPECT_NE(bot->GetOutcome().report.find("a sprinkler's jet"), std::string::npos) << bot->GetOutcome().report;
}

}  // namespace
}  // namespace game::test
