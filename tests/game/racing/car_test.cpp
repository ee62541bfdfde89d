// The player's car on a floor: steering by the pads, no turn at standstill, the stuck respawn and its 2 s
// without control, the airborne grace, respawns ignored while respawning or before a checkpoint, engine pitch.
#include <gtest/gtest.h>

#include <cmath>

#include "RaceFixture.h"

namespace game::test {
namespace {

class CarTest : public RaceFixture {
protected:
    // Loads the level and lets the car drive without starting the race (no stuck check outside play).
    void Drive() {
        Load();
        playerCar->OnGameStart();
    }
    // Signed heading change in degrees, in (-180, 180].
    static float Turned(float from, float to) {
        float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
        return d == -180.0f ? 180.0f : d;
    }
};

TEST_F(CarTest, PadsSteerRightClockwiseLeftAntiClockwiseAndBothAsNone) {
    struct Case {
        bool left, right;
        int turn;  // sign of the heading change (positive: clockwise seen from above)
    } cases[] = {{false, false, 0}, {true, true, 0}, {true, false, -1}, {false, true, 1}};
    for (const Case& c : cases) {
        Drive();
        if (c.left) playerCar->OnInputDown(Direction::Left);
        if (c.right) playerCar->OnInputDown(Direction::Right);
        const float start = Heading();
        Seconds(1.0);
        const float turned = Turned(start, Heading());
        if (c.turn == 0) {
            EXPECT_NEAR(turned, 0.0f, 0.5f) << c.left << c.right;
        }
        else EXPECT_GT(turned * c.turn, 5.0f) << c.left << c.right << " turned " << turned;
        EXPECT_GT(CarPosition().z, 3.0f) << "the car drives forward";
        if (c.turn == 1) {
            EXPECT_GT(CarPosition().x, 0.0f);
        }
        if (c.turn == -1) {
            EXPECT_LT(CarPosition().x, 0.0f);
        }
    }
}

TEST_F(CarTest, AStandingCarDoesNotTurnWithAPadHeld) {
    Load();
    car->Acceleration = 0.0f;
    playerCar->OnGameStart();
    playerCar->OnInputDown(Direction::Right);
    const float start = Heading();
    Seconds(1.0);
    EXPECT_NEAR(Turned(start, Heading()), 0.0f, 0.1f);
    EXPECT_LT(playerCar->Speed, 0.1f);
}

TEST_F(CarTest, DrivingIntoAWallRespawnsAtTheCheckpointThenTwoSecondsWithoutControl) {
    extraRace = [this] {
        Box("Wall", {0.0f, 1.0f, 2.5f}, {10.0f, 2.0f, 0.5f});
        quill::GameObject* checkpoint = quill::GameObject::Create("Checkpoint");
        checkpoint->GetTransform().SetPosition({-20.0f, 0.0f, 0.0f});
    };
    Load();
    playerCar->SaveRevivePoint(&runtime->FindObject("Checkpoint")->GetTransform());
    Tap();
    int frames = 0;
    while (Manager()->GameState != GameState::Ingame && frames++ < 400) Step(1, kDt);
    ASSERT_TRUE(playerCar->Driving);
    const float playStart = static_cast<float>(frames) * static_cast<float>(kDt);
    while (playerCar->Driving && frames++ < 600) Step(1, kDt);
    const float stuckFor = static_cast<float>(frames) * static_cast<float>(kDt) - playStart;
    EXPECT_NEAR(stuckFor, PlayerCar::kStuckTime, 0.1f);
    EXPECT_NEAR(CarPosition().x, -20.0f, 0.1f);
    const auto respawns = Events("respawn");
    ASSERT_EQ(respawns.size(), 1u);
    EXPECT_EQ(respawns[0]["cause"], "stuck");
    EXPECT_EQ(respawns[0]["position"], (nlohmann::json{-20.0f, 0.0f, 0.0f}));
    Seconds(1.9);
    EXPECT_FALSE(playerCar->Driving);
    EXPECT_LT(playerCar->Speed, 0.5f);
    Seconds(0.15);
    EXPECT_TRUE(playerCar->Driving);
}

TEST_F(CarTest, AirborneTheCarKeepsFullDriveForTheGraceThenAThirdAndTheDownForce) {
    carStart = quill::Vec3(0.0f, 60.0f, 0.0f);
    Drive();
    // Forward speed gained and vertical speed lost over 0.1 s.
    auto sample = [this] {
        const quill::Vec3 v0 = Body()->Velocity();
        Seconds(0.1);
        const quill::Vec3 v1 = Body()->Velocity();
        return std::pair{v1.z - v0.z, v1.y - v0.y};
    };
    const auto [graceDrive, graceFall] = sample();
    EXPECT_NEAR(graceDrive, kAcceleration * 0.1f, 0.25f);
    Seconds(0.7);
    ASSERT_FALSE(car->IsGrounded());
    const auto [airDrive, airFall] = sample();
    EXPECT_NEAR(airDrive, PlayerCar::kAirborneDrive * kAcceleration * 0.1f, 0.05f);
    // Gravity's 0.98 m/s per 0.1 s plus the down force (10000 x 0.02 N on 100 kg: 2 m/s^2).
    EXPECT_NEAR(airFall, -0.98f - 0.2f, 0.05f);
    EXPECT_EQ(Body()->Drag(), 0.0f);
}

TEST_F(CarTest, ReviveWhileRespawningAndBeforeAnyCheckpoint) {
    extraRace = [] { quill::GameObject::Create("Checkpoint")->GetTransform().SetPosition({30.0f, 0.0f, 0.0f}); };
    Drive();
    Seconds(0.5);
    playerCar->Revive();  // no checkpoint yet: the start pose, with a warning
    EXPECT_NEAR(glm::length(CarPosition() - carStart), 0.0f, 0.05f);
    Step(3, kDt);  // past the second placement
    playerCar->SaveRevivePoint(&runtime->FindObject("Checkpoint")->GetTransform());
    playerCar->Revive();  // already respawning: ignored
    Step(3, kDt);
    EXPECT_NEAR(CarPosition().x, 0.0f, 0.05f);
    EXPECT_EQ(Events("respawn").size(), 1u);
    Seconds(2.0);
    playerCar->Revive();
    EXPECT_NEAR(CarPosition().x, 30.0f, 0.05f);
    int warnings = 0;
    for (const auto& line : log) warnings += line.text.find("before any checkpoint") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(CarTest, EnginePitchFollowsTheSpeedWithinItsRange) {
    Load();
    car->m_pitchMinMax = quill::Vec2(0.5f, 2.0f);
    for (auto [speed, pitch] : {std::pair{0.0f, 0.5f}, {25.0f, 1.0f}, {50.0f, 2.0f}, {80.0f, 2.0f}})
        EXPECT_FLOAT_EQ(car->EnginePitch(speed), pitch) << speed;
}

TEST_F(CarTest, TheRaceEndingDuringTheCountdownOrARespawnLeavesTheCarStill) {
    Load();
    Tap();
    Seconds(1.0);
    Manager()->OnLevelCompleted();  // during the countdown
    Seconds(2.5);
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    EXPECT_FALSE(playerCar->Driving);

    Load();
    Tap();
    Seconds(3.2);
    ASSERT_TRUE(playerCar->Driving);
    playerCar->Revive();
    Manager()->OnLevelCompleted();  // during the respawn
    Seconds(2.5);
    EXPECT_FALSE(playerCar->Driving);
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
}

}  // namespace
}  // namespace game::test
