// The spline chaser beside the small walking level: its catch-up and level-end speeds, its crash at the end of its
// path (which counts as its defeat, and after which revives leave it alone), feeding it until it explodes, and the
// starter that releases it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/navigation/SplineFollower.h"
#include "engine/navigation/SplinePath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/ChaserCustomEvent.h"
#include "game/enemies/ChaserGeneric.h"
#include "game/level/TriggerEvent.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionManager.h"

namespace game::test {
namespace {

// Runs a chaser along a straight path in the walking level and watches its speed, crash, feeding
// and release. The constructor stores BuildChaser as extra scene content, so a test sets
// m_startHidden before Load and reaches the chaser through the Ref members after it. Mission
// results are not asked of the manager: the trace sink parses each line as JSON and collects the
// type of the mission events, which the tests compare as a list.
class ChaserTest : public WalkerFixture {
protected:
    static constexpr float kLength = 40.0f;

    ChaserTest() {
        // The definitions have to be set up before one can be looked up by name.
        LevelDefinitions::Initialize();
        GameManager::CurrentLevel = LevelDefinitions::GetLevelDefinitionByLevelName("Ep001Level005");
        quill::Trace::SetSink([this](const std::string& line) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j.value("event", "") == "mission") missions.push_back(j.value("type", ""));
        });
        m_extraScene = [this] { BuildChaser(); };
    }
    // The sink captures this, so it is replaced before the fixture goes; a later trace line would
    // otherwise call into a destroyed object.
    ~ChaserTest() override { quill::Trace::SetSink({}); }

    void BuildChaser() {
        quill::GameObject::Create("Missions")->AddComponent<MissionManager>();
        auto* lane = quill::GameObject::Create("Lane")->AddComponent<quill::SplinePath>();
        // Filled before the next call because EndPathAt reaches the path through this member.
        this->lane = lane;
        EndPathAt(quill::Vec3(0.0f));
        quill::GameObject* pot = quill::GameObject::Create("Pot");
        auto* follower = pot->AddComponent<quill::SplineFollower>();
        follower->path = lane;
        follower->orient = false;
        // Kinematic while it rides the path; the crash test expects this to be switched off
        // afterwards.
        pot->AddComponent<quill::Rigidbody>()->m_isKinematic = true;
        quill::GameObject* body = quill::GameObject::Create("Body", &pot->GetTransform());
        auto* deadly = body->AddComponent<quill::SphereCollider>();
        deadly->m_isTrigger = true;
        quill::GameObject* lid = quill::GameObject::Create("Lid", &pot->GetTransform());
        crash = quill::GameObject::Create("Crash")->AddComponent<TriggerEvent>();
        chaser = pot->AddComponent<ChaserGeneric>();
        ChaserGeneric& c = *chaser.Get();
        c.followSpeed = 1.5f;
        c.crashTriggerEvent = crash;
        c.chaserDeathCollider = deadly;
        c.ObjectsTohideOnExplosion = {lid};
        // With a maximum of 2, the first item fed leaves the chaser whole and the second makes it
        // explode.
        c.collectableItemMaxAmount = 2;
        c.m_missionDefeatType = MissionSubType::Defeat_PotChaser;
        // Hidden after its components and fields are in place, so the starter test differs from
        // the others in this flag alone.
        if (m_startHidden) pot->SetActive(false);
        quill::GameObject* starter = quill::GameObject::Create("Release");
        release = starter->AddComponent<ChaserCustomEvent>();
        release.Get()->chaserGeneric = chaser;
    }
    // A straight path ending at `end`, so that a fraction gives the distance to it.
    void EndPathAt(quill::Vec3 end) {
        // The three points lie 40, 20 and 0 units before the end along x. With the end at the
        // origin they are x = -40, -20 and 0.
        quill::SplinePath& p = *lane.Get();
        p.points = {end - quill::Vec3(kLength, 0.0f, 0.0f), end - quill::Vec3(kLength / 2, 0.0f, 0.0f), end};
        p.MarkDirty();
    }
    ChaserGeneric& Chaser() { return *chaser.Get(); }
    // Looks the component up on each call, so it gives null once the chaser has dropped its
    // follower. The crash test relies on that.
    quill::SplineFollower* Follower() { return Chaser().GetGameObject().GetComponent<quill::SplineFollower>(); }
    // The fraction of the path at `distance` from its end (the character's start).
    static float AtDistance(float distance) { return 1.0f - distance / kLength; }

    bool m_startHidden = false;
    quill::Ref<quill::SplinePath> lane;
    quill::Ref<ChaserGeneric> chaser;
    quill::Ref<TriggerEvent> crash;
    quill::Ref<ChaserCustomEvent> release;
    std::vector<std::string> missions;
};

TEST_F(ChaserTest, CatchesUpBeyondSixteenUnitsAndHaltsAtTheLevelEnd) {
    Load();  // before play the character stands still
    // Moves the end of the path to the character, so the distance left on the path is also the
    // distance to the character.
    EndPathAt(Position());
    // The first two rows sit just either side of 16 units, at fractions 0.60025 and 0.59975. The
    // last two share a distance, so only the game state can explain the halt.
    struct Case {
        float distance;
        GameState state;
        float speed;
    } cases[] = {
        {15.99f, GameState::Ingame, 1.5f},
        {16.01f, GameState::Ingame, ChaserGeneric::kCatchUpSpeed},
        {30.0f, GameState::Ingame, ChaserGeneric::kCatchUpSpeed},
        {30.0f, GameState::LevelEnd, 0.0f},
    };
    for (const Case& c : cases) {
        Follower()->SetPercent(AtDistance(c.distance));
        Manager()->GameState = c.state;
        // One step lets the chaser work out its speed from the position and state just set.
        Step(1, kDt);
        EXPECT_FLOAT_EQ(Follower()->Speed(), c.speed) << c.distance;
    }
}

TEST_F(ChaserTest, ReachingTheEndCrashesReportsOnceAndLaterRevivesLeaveItAlone) {
    Load();
    StartPlay();
    Chaser().InitializeFollow();
    // This is 0.4 units before the end. At the follow speed of 1.5 that takes about 0.27 s, so the
    // half second below is enough to arrive.
    Follower()->SetPercent(0.99f);
    Seconds(0.5);
    ASSERT_TRUE(Chaser().Crashed());
    EXPECT_EQ(Follower(), nullptr) << "it left its path for good";
    EXPECT_FALSE(Chaser().GetGameObject().GetComponent<quill::Rigidbody>()->IsKinematic());
    EXPECT_TRUE(crash.Get()->m_activated);
    EXPECT_EQ(missions, std::vector<std::string>{"Defeat"});

    const quill::Vec3 crashedAt = Chaser().GetTransform().Position();
    // Emptied so that the check below sees just what the revive logs. The log.front() in its
    // message is evaluated only when the check fails, that is, when there is an entry to read.
    log.clear();
    GameManager::OnRevive.Raise();
    Step(3, kDt);
    EXPECT_TRUE(log.empty()) << log.front().text;
    // Compares x alone, since the body is no longer kinematic and may still drop. A return to the
    // start of the path would be a shift of about 40 units.
    EXPECT_LT(glm::distance(Chaser().GetTransform().Position().x, crashedAt.x), 0.5f) << "not back at the start";
}

TEST_F(ChaserTest, TheLastItemFedMakesItExplodeAndReport) {
    Load();
    StartPlay();
    Chaser().InitializeFollow();
    Chaser().CollectItem();
    EXPECT_TRUE(missions.empty());
    EXPECT_TRUE(Chaser().chaserDeathCollider.Get()->Enabled());
    Chaser().CollectItem();
    EXPECT_EQ(missions, std::vector<std::string>{"Defeat"});
    EXPECT_FALSE(Chaser().chaserDeathCollider.Get()->Enabled());
    EXPECT_FALSE(Chaser().ObjectsTohideOnExplosion.front().Get()->ActiveSelf());
    // Unlike a crash, which removes the follower, an explosion just stops it, so the pointer must
    // be valid before follow is read.
    ASSERT_NE(Follower(), nullptr) << "an exploded chaser keeps its path";
    EXPECT_FALSE(Follower()->follow);
}

TEST_F(ChaserTest, TheStarterShowsAndStartsTheChaserOnce) {
    // Has to come before Load, because BuildChaser reads it while the scene is built.
    m_startHidden = true;
    Load();
    StartPlay();
    release.Get()->InitializeChaser();
    EXPECT_TRUE(Chaser().GetGameObject().ActiveSelf());
    EXPECT_TRUE(Follower()->follow);
    // The starter has switched its own object off after the release.
    EXPECT_FALSE(release.Get()->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace game::test
