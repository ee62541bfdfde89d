// The level's state machine in a small walking level and a racing set-up: start, cutscenes, the play timer,
// completion (unlocking, the dash flag, the end of the catalogue), failing and revive, laps and ranking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "game/core/LevelHooks.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/RacingLevelData.h"
#include "game/progress/SaveData.h"
#include "game/racing/AICar.h"
#include "game/racing/PlayerCar.h"
#include "../character/WalkerFixture.h"

namespace game::test {
namespace {

// Takes the level manager from state to state by touches, keys and direct calls, and checks the
// state, timer, try count and saved data after each move. Load comes first in the tests, and
// StartPlay brings the level to Ingame where play is needed. Anything the scene or the completion
// depends on, such as CurrentLevel or the racing set-up, is put in place before Load. The racing
// test replaces the level's mode by adding race data to the scene, then runs the countdown,
// ranking and laps in one go.
class GameManagerTest : public WalkerFixture {
protected:
    // The time scale is static; a test that stops early at 2.0 would otherwise speed up the next
    // one.
    ~GameManagerTest() override { quill::Time::SetTimeScale(1.0); }

    void PressKey(const std::string& key) {
        Input().Queue(quill::InputEvent::KeyDown(key));
        Step(1, kDt);
        Input().Queue(quill::InputEvent::KeyUp(key));
        Step(1, kDt);
    }
};

TEST_F(GameManagerTest, FirstTouchStartsPlayAfterAShortWait) {
    Load();
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForStart);
    Down();
    Step(1, kDt);
    // The touch sets the flag at once, but the state follows a few frames later, so the two
    // disagree for a short while.
    EXPECT_TRUE(Manager()->GameStarted);
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForStart);
    Step(4, kDt);  // 0.066 s after the touch
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
}

TEST_F(GameManagerTest, PlayTimerCountsRealSecondsOnlyInPlay) {
    Load();
    Seconds(0.5);  // before the first touch
    EXPECT_EQ(Manager()->PlayTimer, 0.0f);
    StartPlay();
    // StartPlay may already have run some frames in play, so later readings are taken relative to
    // this one.
    const float atStart = Manager()->PlayTimer;
    quill::Time::SetTimeScale(2.0);
    Seconds(1.0);
    // A timer on scaled time would have gained 2 s. The tolerance leaves room for about one frame.
    EXPECT_NEAR(Manager()->PlayTimer - atStart, 1.0f, 0.02f);
    quill::Time::SetTimeScale(1.0);

    GameManager::Paused = true;
    Seconds(0.5);
    GameManager::Paused = false;
    Manager()->StartCutscene();
    Seconds(0.5);
    // Same bounds as before: neither the half second of pause nor the half second of cutscene was
    // added.
    EXPECT_NEAR(Manager()->PlayTimer - atStart, 1.0f, 0.02f);
    Manager()->EndCutscene();  // not the introduction: straight back to play
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
    Manager()->OnLevelCompleted();
    const float atEnd = Manager()->PlayTimer;
    Seconds(0.5);
    // Exact, because a finished level must not add even one frame.
    EXPECT_EQ(Manager()->PlayTimer, atEnd);
}

TEST_F(GameManagerTest, ACutsceneSwitchesTouchOffAndATouchThenDoesNothing) {
    Load();
    StartPlay();
    Seconds(0.6);
    Manager()->StartCutscene();
    EXPECT_EQ(Manager()->GameState, GameState::InCutscene);
    LegPivotPoint* leg = Player()->CurrentLeg();
    // In play a tap changes the leg the character stands on, so an unchanged leg means the touch
    // was dropped.
    Tap();
    EXPECT_EQ(Player()->CurrentLeg(), leg);
    Manager()->EndCutscene();
    // The same tap works again, which shows that the cutscene was what blocked the one before.
    Tap();
    EXPECT_NE(Player()->CurrentLeg(), leg);
}

TEST_F(GameManagerTest, ReviveOnlyWhileWaitingForIt) {
    Load();
    StartPlay();
    Manager()->Revive();
    // Tries count from 1, and a revive during play is ignored instead of adding one.
    EXPECT_EQ(Manager()->TryCount, 1);
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
    Player()->Die(DeathCause::Squished);
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForRevive);
    Manager()->Revive();
    EXPECT_EQ(Manager()->TryCount, 2);
    // A revive doesn't resume play directly; the level waits to be started again.
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForStart);
}

TEST_F(GameManagerTest, CompletingUnlocksTheNextLevelAndStoresTheDashFlagFromIndexSeven) {
    struct Case {
        const char* scene;
        const char* next;  // nullptr: the end of the catalogue
        bool dashFlag;
    };
    const std::vector<const LevelDefinition*> story = LevelDefinitions::GetStoryLevelsAsList();
    ASSERT_FALSE(story.empty());
    // The flag depends on the index of the level that comes next: 6 is too low, 7 is enough, and
    // with no next level there is nothing to store it for.
    const std::vector<Case> cases = {
        {"Ep001Level005", "Ep002Level001", false},  // next has index 6
        {"Ep002Level001", "Ep002Level002", true},   // next has index 7
        {story.back()->Scene.c_str(), nullptr, false},
    };
    for (const Case& c : cases) {
        // Clears the dash flag and the unlocks of the case before; the last case expects no flag
        // right after one that sets it.
        Prefs().DeleteAll();
        GameManager::CurrentLevel = LevelDefinitions::GetLevelDefinitionByLevelName(c.scene);
        ASSERT_NE(GameManager::CurrentLevel, nullptr) << c.scene;
        // The last case expects null, so starting from null would pass even if the completion
        // never wrote the value.
        MenuHooks::NextLevel = reinterpret_cast<const LevelDefinition*>(1);  // overwritten by the completion
        Load();
        // Pressed straight after Load, so completion also works from a level that hasn't been
        // started.
        PressKey("Y");  // the developer shortcut completes the level
        const LevelDefinition* told = MenuHooks::NextLevel;
        EXPECT_EQ(Manager()->GameState, GameState::LevelEnd) << c.scene;
        if (c.next) {
            ASSERT_NE(told, nullptr) << c.scene;
            EXPECT_EQ(told->Scene, c.next);
            EXPECT_FALSE(SaveData::GetLevelSaveData(*told).Locked) << c.scene;
        } else {
            EXPECT_EQ(told, nullptr) << c.scene;
        }
        EXPECT_EQ(SaveData::HasDashLevelCompleted(), c.dashFlag) << c.scene;
    }
}

TEST_F(GameManagerTest, RacingRanksTheCarsAndTheFourthLapOfThreeEndsTheRace) {
    // Cars far off the floor with gravity off: only their progress matters here.
    Car* player = nullptr;
    Car* ahead = nullptr;
    Car* behind = nullptr;
    AICar* aheadDriver = nullptr;
    // Captures the local pointers by reference and fills them during Load, so they are null until
    // then.
    m_extraScene = [&] {
        quill::GameObject::Create("RaceData")->AddComponent<RacingLevelData>()->Laps = 3;
        quill::GameObject* playerObject = quill::GameObject::Create("PlayerCar");
        playerObject->GetTransform().SetPosition({0.0f, 50.0f, 0.0f});
        playerObject->AddComponent<quill::Rigidbody>()->m_useGravity = false;
        player = playerObject->AddComponent<Car>();
        player->MaxSpeed = 20.0f;
        playerObject->AddComponent<PlayerCar>();
        quill::GameObject* waypoint = quill::GameObject::Create("Waypoint");
        waypoint->GetTransform().SetPosition({0.0f, 50.0f, 40.0f});
        // CarA and CarB are built alike; only CarA hands its driver out, and the null third entry
        // makes the loop skip that for CarB.
        for (auto [name, car, driver] : {std::tuple{"CarA", &ahead, &aheadDriver}, std::tuple{"CarB", &behind, (AICar**)nullptr}}) {
            quill::GameObject* o = quill::GameObject::Create(name);
            o->GetTransform().SetPosition({0.0f, 80.0f, 0.0f});
            *car = o->AddComponent<Car>();
            AICar* ai = o->AddComponent<AICar>();
            ai->m_waypoints.emplace_back(waypoint->AddComponent<AIWaypoint>());
            if (driver) *driver = ai;
        }
    };
    // No valid rank is negative, so the check at the end also proves that the hook was called.
    // Declared before the hook, which writes to it by reference.
    int rankTold = -1;
    const quill::Connection statsHook =
        IngameUIHooks::SetFinalRacingStats.Bind([&rankTold](float, int rank, int) { rankTold = rank; });
    Load();
    EXPECT_EQ(GameManager::GameMode, GameMode::Racing);
    ASSERT_NE(PlayerCar::Instance.Get(), nullptr);
    // Laps count before progress within a lap. The order is 2 laps and 0.25, then 1 and 0.5, then
    // 0 and 0.9, so the car with the largest LapProgress still comes last.
    player->Lap = 1;
    player->LapProgress = 0.5f;
    ahead->Lap = 2;
    ahead->LapProgress = 0.25f;
    behind->Lap = 0;
    behind->LapProgress = 0.9f;
    Tap();
    Step(1, kDt);
    // The AI driver already has its target while the manager is still counting down.
    EXPECT_NE(aheadDriver->m_waypointTarget.Get(), nullptr);  // no start delay
    Seconds(1.0);
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForStart);  // the countdown runs 3 s
    // Brings the wait to a little over 3.1 s, just past the countdown.
    Seconds(2.1);
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
    // Rankings start at zero, so the player in second place has 1.
    EXPECT_EQ(ahead->Ranking, 0);
    EXPECT_EQ(player->Ranking, 1);
    EXPECT_EQ(PlayerCar::Instance.Get()->Rank, 1);
    EXPECT_EQ(behind->Ranking, 2);
    EXPECT_TRUE(PlayerCar::Instance.Get()->Driving);
    Tap();
    Step(1, kDt);
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);  // a second start is ignored

    // Reaching the number of laps isn't enough; the race ends when the count goes past it.
    for (int lap = 1; lap <= 3; ++lap) Manager()->AddLap();
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
    Manager()->AddLap();
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    EXPECT_FALSE(PlayerCar::Instance.Get()->Driving);
    EXPECT_EQ(rankTold, 1);
}

}  // namespace
}  // namespace game::test
