// The level goal and its animation proxy on the small walking level, played as the first kitchen level of the
// catalogue: the friend on show, the finish two seconds after the trigger (also after a death meanwhile), the
// mission and the unlock it leads to, and the proxy's own keyframe operations.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/WalkerFixture.h"
#include "game/core/AnimationEventProxy.h"
#include "game/core/LevelGoal.h"
#include "game/core/LevelHooks.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionManager.h"
#include "game/progress/SaveData.h"

namespace game::test {
namespace {

// Nothing exists until a test calls Load(): the constructor only stores the scene builder, and
// BuildGoal fills m_goal and m_proxy when the scene is built. Goal(), Proxy() and Finish() are
// therefore usable only after Load().
class LevelGoalTest : public WalkerFixture {
protected:
    LevelGoalTest() {
        // Chosen before any Load(), because the missions that Finish() reads and the next level
        // that gets unlocked both depend on the current level.
        GameManager::CurrentLevel = LevelDefinitions::LevelDefinitionsDict().Find("Ep001Level001");
        m_extraScene = [this] { BuildGoal(); };
        m_completedHook = IngameUIHooks::OnLevelCompleted.Bind([this] { ++m_completions; });
    }

    // Runs anew for each scene load and overwrites m_goal and m_proxy, so a test that loads
    // repeatedly reads the newest goal.
    void BuildGoal() {
        quill::GameObject::Create("Missions")->AddComponent<MissionManager>();
        // The goal stands at the far side of the ground, facing the character (its forward is -z).
        quill::GameObject* goal = quill::GameObject::Create("Goal");
        goal->GetTransform().SetPosition(quill::Vec3(0, 0, 2.5f));
        goal->GetTransform().SetEulerAngles(quill::Vec3(0, 180, 0));
        auto* proxy = goal->AddComponent<AnimationEventProxy>();
        auto* level = goal->AddComponent<LevelGoal>();
        // This link is what lets an event played on the proxy reach the goal.
        level->m_animProxy = proxy;
        for (const char* name : {"FriendA", "FriendB", "FriendC"}) {
            quill::GameObject* f = quill::GameObject::Create(name, &goal->GetTransform());
            level->m_friends.emplace_back(f);
        }
        // Both parts have local z 0, so they start at the goal's own world z of 2.5. The
        // completion test uses that value to see which way they flew.
        for (float x : {-0.6f, 0.6f}) {
            quill::GameObject* part = quill::GameObject::Create("Part", &goal->GetTransform());
            part->GetTransform().SetLocalPosition(quill::Vec3(x, 1.0f, 0.0f));
            part->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(0.2f);
            auto* body = part->AddComponent<quill::Rigidbody>();
            level->m_physicObjects.emplace_back(body);
        }
        m_goal = level;
        m_proxy = proxy;
    }

    LevelGoal& Goal() { return *m_goal.Get(); }
    AnimationEventProxy& Proxy() { return *m_proxy.Get(); }
    // Relies on the order of the level's missions: the finish is entry 0, the sugar cubes are
    // entry 1.
    const MissionManager::MissionPair& Finish() { return MissionManager::Instance.Get()->CurrentMissions().at(0); }
    bool NextLevelLocked() {
        // Looked up afresh at each call, so the same helper shows the lock before the finish and
        // its removal after.
        return SaveData::GetLevelSaveData(*LevelDefinitions::LevelDefinitionsDict().Find("Ep001Level002")).Locked;
    }

    quill::Ref<LevelGoal> m_goal;
    quill::Ref<AnimationEventProxy> m_proxy;
    int m_completions = 0;
    // Declared after m_completions, so it is destroyed first and the callback cannot outlive the
    // counter it increments.
    quill::Connection m_completedHook;
};

TEST_F(LevelGoalTest, ExactlyOneFriendIsShownAndARestartMayShowAnother) {
    std::set<std::string> shown;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // Seeded before the load, since the friend is picked during it: the count below is read
        // without stepping a frame. Fixed seeds keep the picks repeatable.
        quill::Random::Seed(seed);
        Load();
        int visible = 0;
        for (const auto& f : Goal().m_friends)
            if (f.Get()->ActiveSelf()) {
                ++visible;
                shown.insert(f.Get()->Name());
            }
        EXPECT_EQ(visible, 1) << "seed " << seed;
    }
    EXPECT_GT(shown.size(), 1u);
}

TEST_F(LevelGoalTest, TheLevelCompletesTwoSecondsAfterTheTriggerNotOnArrival) {
    Load();
    for (const auto& b : Goal().m_physicObjects) EXPECT_TRUE(b.Get()->IsKinematic()) << "held still until the finish";
    StartPlay();
    // A baseline: without it, the unlocked check at the end would also pass for a level that was
    // open from the start.
    ASSERT_TRUE(NextLevelLocked());

    Proxy().PlayExternalEvent();  // the goal animation's relayed event
    EXPECT_TRUE(Goal().m_activated);
    // The parts are released by the trigger itself, not by the completion two seconds later.
    for (const auto& b : Goal().m_physicObjects) EXPECT_FALSE(b.Get()->IsKinematic());
    // The two waits bracket the delay: 1.95 s is just short of it, and 1.95 + 0.1 = 2.05 s is just
    // past it.
    Seconds(1.95);
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
    EXPECT_FALSE(Finish().Completed);
    Seconds(0.1);
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    EXPECT_TRUE(Finish().Completed);
    EXPECT_EQ(m_completions, 1);
    EXPECT_FALSE(NextLevelLocked());
    // The explosion sits in front of the goal (towards -z), so the parts fly off behind it.
    for (const auto& b : Goal().m_physicObjects) EXPECT_GT(b.Get()->GetTransform().Position().z, 2.5f);
}

TEST_F(LevelGoalTest, ASecondTriggerIsIgnored) {
    Load();
    StartPlay();
    Goal().Trigger();
    Seconds(0.5);
    Proxy().PlayExternalEvent();
    // Ends 3.5 s after the first trigger. A wait started by the second one would have run out at
    // 0.5 + 2.0 = 2.5 s, so a double completion would show in both counts.
    Seconds(3.0);
    EXPECT_EQ(m_completions, 1);
    EXPECT_EQ(Finish().CurrentMission.Count, 1);
}

TEST_F(LevelGoalTest, ADeathDuringTheWaitStillEndsInACompletedLevel) {
    Load();
    StartPlay();
    Goal().Trigger();
    Seconds(0.5);
    Player()->Die(DeathCause::Squished);
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForRevive);
    // 0.5 + 1.6 = 2.1 s since the trigger: the wait keeps running while the game is waiting for a
    // revive.
    Seconds(1.6);
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    EXPECT_TRUE(Finish().Completed);
    // The revive offer that the death opened can no longer bring the level back.
    Manager()->Revive();
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    EXPECT_EQ(Manager()->TryCount, 1);
}

TEST_F(LevelGoalTest, TheProxyRelaysOnlyToAnEnabledGoal) {
    Load();
    Goal().SetEnabled(false);
    Proxy().PlayExternalEvent();
    EXPECT_FALSE(Goal().m_activated);
    // The event ignored while disabled does not use up the goal, which still accepts its first
    // real trigger.
    Goal().SetEnabled(true);
    Proxy().PlayExternalEvent();
    EXPECT_TRUE(Goal().m_activated);
}

TEST_F(LevelGoalTest, TheProxyReportsOneUnitOfItsMission) {
    Load();
    Proxy().m_missionType = MissionType::Collect;
    Proxy().m_missionSubType = MissionSubType::Collectible_SugarCube;
    // Must not influence the result: two reports give 2, not 10, because each adds a single unit
    // whatever this count says.
    Proxy().m_missionCount = 5;
    Proxy().ReportMissionProgress();
    Proxy().ReportMissionProgress();
    const MissionManager::MissionPair& cubes = MissionManager::Instance.Get()->CurrentMissions().at(1);
    EXPECT_EQ(cubes.CurrentMission.Count, 2);
    EXPECT_FALSE(cubes.Completed);
}

TEST_F(LevelGoalTest, TheProxyRewindsItsObjectsOnReviveOnlyWhenAsked) {
    for (bool rewind : {false, true}) {
        // Replaces the constructor's builder, so it has to call BuildGoal itself, and first,
        // because the settings below go onto the proxy that it creates.
        m_extraScene = [this, rewind] {
            BuildGoal();
            m_proxy.Get()->m_rewindOnRevive = rewind;
            m_proxy.Get()->m_hideObjects = {quill::GameObject::Create("Door")};
            m_proxy.Get()->m_showObjects = {quill::GameObject::Create("Hole")};
        };
        Load();
        Proxy().HideObjects();
        Proxy().ShowObjects();
        // Raised directly, so no death is needed. With rewind on, the door is back and the hole
        // gone; with it off, both stay as the two calls above left them.
        GameManager::OnRevive.Raise();
        EXPECT_EQ(Proxy().m_hideObjects[0].Get()->ActiveSelf(), rewind);
        EXPECT_EQ(Proxy().m_showObjects[0].Get()->ActiveSelf(), !rewind);
    }
}

TEST_F(LevelGoalTest, TheCharacterGlidesOntoItsParentAndIsLetGoAgain) {
    m_extraScene = [this] {
        BuildGoal();
        quill::GameObject* seat = quill::GameObject::Create("Seat");
        seat->GetTransform().SetPosition(quill::Vec3(1.0f, 0.5f, 2.0f));
        seat->GetTransform().SetEulerAngles(quill::Vec3(0, 90, 0));
        // A scale other than 1 makes the scale checks meaningful: keeping world size 1 under this
        // seat would need a local scale of 0.5, yet the glide must end at local scale 1.
        seat->GetTransform().SetLocalScale(quill::Vec3(2.0f));
        m_proxy.Get()->m_playerParent = seat;
    };
    Load();
    quill::Transform& player = Player()->GetGameObject().GetTransform();
    // Must match the position given to the seat object above, as all distances are measured
    // against it.
    const quill::Vec3 seat(1.0f, 0.5f, 2.0f);
    const float before = glm::length(player.Position() - seat);
    Proxy().ParentPlayerTo();
    // The parent changes at once; only the pose follows over the next frames.
    EXPECT_EQ(player.Parent(), &runtime->FindObject("Seat")->GetTransform());
    Step(2, kDt);
    const float gliding = glm::length(player.Position() - seat);
    EXPECT_LT(gliding, before);
    EXPECT_GT(gliding, 0.5f * before) << "a glide, not a jump";
    Seconds(0.8);
    // Local position zero means the character sits exactly on the seat, and the heading checked
    // below is the seat's own 90 degrees.
    EXPECT_NEAR(glm::length(player.LocalPosition()), 0.0f, 1e-5f);
    EXPECT_NEAR(player.LocalScale().x, 1.0f, 1e-6f);
    EXPECT_NEAR(player.EulerAngles().y, 90.0f, 1e-3f);

    Proxy().UnparentPlayer();
    EXPECT_EQ(player.Parent(), nullptr);
    // Letting go must not bake the seat's scale of 2 into the character.
    EXPECT_NEAR(player.LocalScale().x, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace game::test
