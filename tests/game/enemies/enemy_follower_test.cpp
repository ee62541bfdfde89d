// The ground enemy on a navigation mesh beside the small walking level: its chase and speed-up boundaries, its
// hit point stages and death, and where a revive puts it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavTestGeometry.h"
#include "engine/physics/SphereCollider.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/EnemyFollower.h"
#include "game/enemies/HitpointData.h"

namespace game::test {
namespace {

// Sets a ground enemy on a navigation floor and checks where it heads, how fast, how hits wear it
// down and where a revive puts it. The m_ fields without a reference type are settings that
// BuildEnemy reads during Load, so tests change them beforehand; the enemy's own tuning is changed
// through Enemy() afterwards. Two channels record what happens: the trace sink collects the hit
// point index of each enemy_hit event, and a subscription to OnDeath counts deaths.
class EnemyFollowerTest : public WalkerFixture {
protected:
    EnemyFollowerTest() {
        quill::Trace::SetSink([this](const std::string& line) {
            const nlohmann::json j = nlohmann::json::parse(line);
            // A line without an event name is passed over, but an enemy_hit line without a
            // hitpoint makes at() throw, so a changed trace format shows up at once.
            if (j.value("event", "") == "enemy_hit") hits.push_back(j.at("hitpoint").get<int>());
        });
        m_extraScene = [this] { BuildEnemy(); };
    }
    // Detaches the sink before the hits list it writes to is destroyed.
    ~EnemyFollowerTest() override { quill::Trace::SetSink({}); }

    void BuildEnemy() {
        quill::test::NavigationFloor(40.0f);

        quill::GameObject* o = quill::GameObject::Create("Vacuum");
        o->GetTransform().SetPosition(m_enemyAt);
        o->AddComponent<quill::NavMeshAgent>();
        o->AddComponent<quill::SphereCollider>()->m_isTrigger = true;
        enemy = o->AddComponent<EnemyFollower>();
        enemy.Get()->m_speed = m_speed;
        // The bait starts on the enemy's own spot, at distance 0 and so within chase range, until
        // a test moves it.
        if (m_chaseBait) {
            quill::GameObject* bait = quill::GameObject::Create("Bait");
            bait->GetTransform().SetPosition(m_enemyAt);
            enemy.Get()->m_chaseTarget = bait;
            this->bait = bait;
        }
        // Three setups come from one number: -1 adds no component, 0 adds one with an empty list,
        // and a positive count adds that many records.
        if (m_records >= 0) {
            auto* hp = o->AddComponent<HitpointData>();
            for (int i = 0; i < m_records; ++i) {
                quill::GameObject* shown = quill::GameObject::Create("Stage" + std::to_string(i), &o->GetTransform());
                // Stages start hidden, so one that is visible after Load was shown by the enemy's
                // own code.
                shown->SetActive(false);
                stages.push_back(shown);
                hp->m_hitpointData.push_back(HitpointData::Hitpoint{{shown}, {}, {}, 0.0f});
            }
            enemy.Get()->m_hitpointData = hp;
        }
        m_deathConnection = enemy.Get()->OnDeath.Subscribe(o, [this] { ++deaths; });
    }
    // One flag per record in list order, so {false, false, true} means that the last of three is
    // shown.
    std::vector<bool> StagesShown() const {
        std::vector<bool> shown;
        for (const auto& s : stages) shown.push_back(s.Get()->ActiveSelf());
        return shown;
    }
    EnemyFollower& Enemy() { return *enemy.Get(); }
    quill::NavMeshAgent* GetAgent() { return Enemy().GetGameObject().GetComponent<quill::NavMeshAgent>(); }
    quill::Vec3 EnemyPosition() { return Enemy().GetTransform().Position(); }

    quill::Vec3 m_enemyAt{-20.0f, 0.0f, 0.0f};
    float m_speed = 1.0f;
    bool m_chaseBait = true;
    int m_records = -1;  // -1: no HitpointData at all
    quill::Ref<EnemyFollower> enemy;
    quill::Ref<quill::GameObject> bait;
    std::vector<quill::Ref<quill::GameObject>> stages;
    std::vector<int> hits;
    int deaths = 0;
    quill::Connection m_deathConnection;
};

TEST_F(EnemyFollowerTest, ChasesUpToTheChaseDistanceAndSpeedsUpOnlyBeyondItsDistance) {
    Load();
    Enemy().m_useSpeedUp = true;
    Enemy().m_chaseDistance = 5.0f;
    Enemy().m_speedUpDistance = 10.0f;
    // The rows pin both boundaries: exactly 5 is still chased, and exactly 10 is still the normal
    // speed. Just past 10 the speed doubles from 1 to 2 even though the target is out of chase
    // range.
    struct Case {
        float distance;
        bool chased;
        float speed;
    } cases[] = {
        {4.0f, true, 1.0f}, {5.0f, true, 1.0f}, {5.01f, false, 1.0f}, {10.0f, false, 1.0f}, {10.01f, false, 2.0f},
    };
    for (const Case& c : cases) {
        const quill::Vec3 home = Enemy().Home();
        // Measured from where the enemy is now, since an earlier step may have moved it.
        const quill::Vec3 at = EnemyPosition() + quill::Vec3(c.distance, 0.0f, 0.0f);
        bait.Get()->GetTransform().SetPosition(at);
        Step(1, kDt);
        const quill::Vec3 expected = c.chased ? at : home;
        EXPECT_NEAR(glm::distance(Enemy().Destination(), expected), 0.0f, 1e-4f) << c.distance;
        EXPECT_FLOAT_EQ(Enemy().GetSpeed(), c.speed) << c.distance;
    }
}

TEST_F(EnemyFollowerTest, AnExternalTargetBeyondTheChaseDistanceIsWalkedToUntilReset) {
    m_floorSize = quill::Vec3(80.0f, 1.0f, 80.0f);  // the agents' mesh is the walkable ground
    Load();
    StartPlay();
    Enemy().m_chaseDistance = 5.0f;
    quill::GameObject* lure = quill::GameObject::Create("Lure");
    // At 12 units the lure is outside the chase distance of 5, so the enemy would not go there
    // without the external order.
    lure->GetTransform().SetPosition(EnemyPosition() + quill::Vec3(0.0f, 0.0f, 12.0f));
    Enemy().SetTargetExternally(lure);
    Seconds(1.0);
    // Stops the test if there is no destination, because the next line dereferences the optional.
    ASSERT_TRUE(GetAgent()->Destination().has_value());
    EXPECT_NEAR(glm::distance(*GetAgent()->Destination(), lure->GetTransform().Position()), 0.0f, 0.2f);
    EXPECT_GT(glm::length(GetAgent()->Velocity()), 0.1f) << "on its way";
    // Reset: the lure, now the one measured, is beyond the chase distance, so the enemy goes home.
    Enemy().ResetTargetToOrigin();
    Seconds(1.0);
    EXPECT_NEAR(glm::distance(*GetAgent()->Destination(), Enemy().Home()), 0.0f, 0.2f);
}

TEST_F(EnemyFollowerTest, ThreeRecordsAreShownInTurnAndTheThirdHitKillsOnce) {
    m_records = 3;
    Load();
    // Records are used from the last to the first: index 2 is shown at the start, then 1, then 0,
    // and the hit after that gives -1 and kills.
    EXPECT_EQ(StagesShown(), (std::vector<bool>{false, false, true}));
    Enemy().GetHit();
    EXPECT_EQ(StagesShown(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(Enemy().IsActive()) << "a hit stuns";
    // Waits out the stun, with 0.1 s to spare, before checking that the chase has resumed.
    Seconds(Enemy().m_delayOnHit + 0.1);
    EXPECT_TRUE(Enemy().IsActive() && Enemy().IsChasing());
    Enemy().GetHit();
    EXPECT_EQ(StagesShown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(deaths, 0);
    // No time passes after the second hit, so this one lands during the stun and still counts. The
    // fourth finds the enemy dead and adds neither a trace entry nor a death.
    Enemy().GetHit();
    Enemy().GetHit();
    EXPECT_EQ(StagesShown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(hits, (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(Enemy().IsDead());
}

TEST_F(EnemyFollowerTest, WithoutUsableHitPointsTheFirstHitKillsAndASecondIsIgnored) {
    for (int records : {-1, 0}) {
        m_records = records;
        hits.clear();
        deaths = 0;
        // Cleared before Load, not after, because the complaint about empty records is looked for
        // right after loading.
        log.clear();
        Load();
        // An empty list is reported, while having no HitpointData at all is accepted silently.
        // Both then die at the first hit with index -1.
        EXPECT_EQ(LoggedContaining("has no records"), records == 0) << records;
        Enemy().GetHit();
        Seconds(1.5);
        Enemy().GetHit();
        EXPECT_EQ(hits, std::vector<int>{-1}) << records;
        EXPECT_EQ(deaths, 1) << records;
    }
}

TEST_F(EnemyFollowerTest, AListedObstacleHitsOnceAndIsSwitchedOff) {
    // With two records the first hit leads to index 0, so the enemy survives and the obstacle's
    // effect can be told from a death.
    m_records = 2;
    Load();
    quill::GameObject* rock = quill::GameObject::Create("Rock");
    auto* obstacle = rock->AddComponent<quill::SphereCollider>();
    auto* other = quill::GameObject::Create("Pebble")->AddComponent<quill::SphereCollider>();
    Enemy().m_obstacles = {obstacle};
    // The handler is called directly, so the colliders need not overlap the enemy and no physics
    // step is involved.
    Enemy().OnTriggerEnter(*other);
    EXPECT_TRUE(hits.empty()) << "an unlisted collider is no obstacle";
    Enemy().OnTriggerEnter(*obstacle);
    EXPECT_EQ(hits, std::vector<int>{0});
    EXPECT_FALSE(obstacle->Enabled());
}

TEST_F(EnemyFollowerTest, AReviveWithTheAgentHaltedLeavesTheEnemyAtItsLastFarPose) {
    m_chaseBait = false;  // it chases the character, which stays 20 away: it stands at home
    Load();
    StartPlay();
    Step(3, kDt);
    const quill::Vec3 far = EnemyPosition();
    EXPECT_NEAR(glm::distance(Enemy().RevivePosition(), far), 0.0f, 1e-3f);
    // Placed near the character, the pose saved while it was far stays.
    Enemy().GetTransform().SetPosition(quill::Vec3(-8.0f, 0.0f, 0.0f));
    Step(3, kDt);
    EXPECT_NEAR(glm::distance(Enemy().RevivePosition(), far), 0.0f, 1e-3f);

    Manager()->GameState = GameState::WaitingForRevive;
    Step(1, kDt);
    ASSERT_FALSE(GetAgent()->Enabled());
    // Raised while the agent is still disabled, and before the state returns to Ingame. That order
    // is the case under test, so it should not be rearranged.
    GameManager::OnRevive.Raise();
    Manager()->GameState = GameState::Ingame;
    Step(5, kDt);
    ASSERT_TRUE(GetAgent()->Enabled());
    // The agent is running again, and the enemy stands at the saved pose and not at the nearer
    // place it was moved to.
    EXPECT_LT(glm::distance(EnemyPosition(), far), 0.1f);
}

}  // namespace
}  // namespace game::test
